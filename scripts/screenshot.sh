#!/usr/bin/env bash
# Renews docs/main-window.png: a few turns of a seeded game in the main window, on a virtual
# 1600 x 1000 screen; then docs/answers-dialog.png and docs/ranking-window.png, four players'
# answers to that game, and docs/room-display.png, the room display of that evening beside the
# main window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" "$root/build"
cmake --build "$root/build" --target rasterbok_screenshot
mkdir -p "$root/docs"
xvfb-run -a -s "-screen 0 1600x1000x24" "$root/build/ui/rasterbok_screenshot" "$root/build/home" "$root/docs/main-window.png" "${1:-4}" \
  "$root/docs/answers-dialog.png" "$root/docs/ranking-window.png" "$root/docs/room-display.png"
echo "docs/main-window.png docs/answers-dialog.png docs/ranking-window.png docs/room-display.png"
