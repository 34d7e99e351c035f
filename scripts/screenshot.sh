#!/usr/bin/env bash
# Renews docs/main-window.png: a few turns of a seeded game in the main window, on a virtual
# 1600 x 1000 screen; then docs/answers-dialog.png and docs/ranking-window.png, four players'
# answers to that game. The same seeded evening is then played again on a 1920 x 1080 screen
# for docs/room-display.png and docs/room-display-stop.png: the room display full screen with
# twelve players, its clock running and then stopped with F3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" "$root/build"
cmake --build "$root/build" --target rasterbok_screenshot
mkdir -p "$root/docs"
shot="$root/build/ui/rasterbok_screenshot"
xvfb-run -a -s "-screen 0 1600x1000x24" "$shot" "$root/build/home" "$root/docs/main-window.png" "${1:-4}" \
  "$root/docs/answers-dialog.png" "$root/docs/ranking-window.png"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
xvfb-run -a -s "-screen 0 1920x1080x24" "$shot" "$root/build/home" "$scratch/main.png" "${1:-4}" \
  "$scratch/answers.png" "$scratch/ranking.png" "$root/docs/room-display.png" "$root/docs/room-display-stop.png"
echo "docs/main-window.png docs/answers-dialog.png docs/ranking-window.png docs/room-display.png docs/room-display-stop.png"
