#!/usr/bin/env bash
# Renews docs/main-window.png: a few turns of a seeded game in the main window, on a virtual
# 1600 x 1000 screen; then docs/answers-dialog.png and docs/ranking-window.png, five players'
# answers to that game (the ranking window over the main window as the screen shows them);
# then docs/ranking-printed.png, the first page of the printed ranking (through pdftoppm), and
# docs/result-page.png, that evening's result page in Chromium. The same seeded evening is then
# played again on a 1920 x 1080 screen for docs/room-display.png and docs/room-display-stop.png:
# the room display full screen with twelve players, its clock running and then stopped with F3;
# and docs/phone-page.png, the phones' page, with docs/room-display-phones.png, the room display
# with the phones' QR code.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" "$root/build"
cmake --build "$root/build" --target rasterbok_screenshot
mkdir -p "$root/docs"
shot="$root/build/ui/rasterbok_screenshot"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xvfb-run -a -s "-screen 0 1600x1000x24" "$shot" "$root/build/home" "$root/docs/main-window.png" "${1:-4}" \
  "$root/docs/answers-dialog.png" "$root/docs/ranking-window.png" "$work/room.png" "$work/room-stop.png" \
  "$work/klassement.pdf" "$work/clubavond.html"
pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$work/klassement.pdf" "$root/docs/ranking-printed"
sandbox=()
[[ $(id -u) -eq 0 ]] && sandbox=(--no-sandbox)  # the sandbox refuses to run as root
chromium --headless --disable-gpu --no-first-run "${sandbox[@]}" --user-data-dir="$work/profile" \
  --window-size=1200,1400 --hide-scrollbars --screenshot="$root/docs/result-page.png" \
  "file://$work/clubavond_uitslag.html" 2>/dev/null
xvfb-run -a -s "-screen 0 1920x1080x24" "$shot" "$root/build/home" "$work/main.png" "${1:-4}" \
  "$work/answers.png" "$work/ranking.png" "$root/docs/room-display.png" "$root/docs/room-display-stop.png"
# docs/phone-page.png: the phones' page as a phone first shows it (Chromium as a Pixel 7, 412 x 839).
# docs/room-display-phones.png: the room display with the phones' QR code (1280 x 720).
(cd "$root/build" && QT_QPA_PLATFORM=offscreen RASTERBOK_PHONE_PAGE_PICTURE="$root/docs/phone-page.png" \
  RASTERBOK_ROOM_QR_PICTURE="$root/docs/room-display-phones.png" tests/ui_tests --gtest_brief=1 \
  --gtest_filter='*PhonesInBrowsersTest.ThreePhonesAnswerAsTheEveningsAnswers/Chromium:PhonesWindowTest.TheRoomDisplaysQrCode*')
echo "docs/phone-page.png docs/room-display-phones.png" \
  "docs/main-window.png docs/answers-dialog.png docs/ranking-window.png docs/ranking-printed.png" \
  "docs/result-page.png docs/room-display.png docs/room-display-stop.png"
