#!/usr/bin/env bash
# The whole Windows program, cross-built with the Qt of scripts/build-windows-qt.sh (the preset
# windows-window), tested under Wine:
# - every suite of that build, the window's among them, on Qt's offscreen platform. Wine hands no
#   QT_* variable of this side to a Windows program, so it is set in the prefix's registry
#   (HKCU\Environment). What cannot mean anything under Wine is skipped, and says why.
# - rasterbok-cli.exe and mktrie.exe of the program folder against the Linux build's, command by
#   command (scripts/compare-windows-cli.sh);
# - the installer run silently (/S) into a fresh prefix, and the installed program started from
#   C:\Rasterbok on a virtual 1600 x 1000 screen: the main window comes up (maximised by Wine),
#   F5 deals, F3 starts the clock, F4 lays the best move, "&Bewaren" writes a game file, and the
#   board of the screenshot passes the pixel checks of the layout formulas (rasterbok_board_check
#   of the Linux build LINUX_BUILD); started with its phones' server on loopback, F11's room
#   display shows a QR code that zbarimg reads as that address with the code the server takes;
# - the installer once more over it, keeping a settings file and a saved game, and the
#   uninstaller, which leaves exactly those.
# With PICTURES (docs/ renews them) the main window after F4 and the installer's first page are
# kept there as windows-main-window.png and windows-installer.png.
# The installer's work is judged by the files, never by exit codes: an installer that cannot run
# here (a 32-bit one under this 64-bit Wine) exits 0 having installed nothing.
#
#   scripts/test-windows-window.sh LINUX_BUILD [PICTURES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
[[ $# -ge 1 ]] || { echo "usage: $0 LINUX_BUILD [PICTURES]" >&2; exit 2; }
linux_build=$(cd "$1" && pwd)
pictures=${2:-}
build=build-windows-window
jobs=${RASTERBOK_JOBS:-$(nproc 2>/dev/null || echo 2)}  # parallel builds and tests
version=$(sed -nE 's/^project\(Rasterbok VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)

step() { echo "-- $*"; }
fail() { echo "test-windows-window: $*" >&2; exit 1; }

servers=()
stop_servers() {
  local prefix
  for prefix in "${servers[@]}"; do scripts/wine-run.sh "$prefix" --stop; done
  [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null || true
}
trap stop_servers EXIT
# A fresh prefix with one Wine server kept for its programs; VARIABLE=VALUE pairs go into its
# registry's user environment.
fresh_prefix() {
  local prefix=$1 pair
  shift
  rm -rf "$prefix"
  scripts/wine-run.sh "$prefix" --init >/dev/null 2>&1
  scripts/wine-run.sh "$prefix" --serve
  servers+=("$prefix")
  for pair in "$@"; do
    scripts/wine-run.sh "$prefix" reg add 'HKCU\Environment' /v "${pair%%=*}" /d "${pair#*=}" /f >/dev/null
  done
}

# ---- The build and its suites.
step "build (preset windows-window)"
fresh_prefix "$build/wine-prefix" QT_QPA_PLATFORM=offscreen
source scripts/compile-cache.sh
cmake --preset windows-window -DRASTERBOK_WERROR=ON "${compile_cache_options[@]}" >/dev/null
cmake --build "$build" --parallel "$jobs"
step "suites under Wine"
# A program that Wine fails to start on a loaded machine (no output at all) gets a second try.
(cd "$build" && RASTERBOK_SANITIZER_BUILD=1 ctest --output-on-failure --parallel "$jobs" --timeout 300 --repeat until-pass:2)
awk '/: Skipped$/ { getline reason } /\[  SKIPPED \] .* \([0-9]+ ms\)$/ { print "skipped under Wine: " $4 ": " reason }' \
  "$build/Testing/Temporary/LastTest.log"
step "rasterbok-cli.exe of the program folder against the Linux build"
scripts/compare-windows-cli.sh "$linux_build" "$build"

# ---- The installer and the installed program.
setup="$build/rasterbok-setup-$version.exe"
[[ -f $setup ]] || fail "no installer $setup"
desktop="$build/wine-desktop"
fresh_prefix "$desktop"
drive_c="$desktop/drive_c"
installed="$drive_c/Rasterbok"
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Rasterbok.lnk"
mapfile -t listed < <(tr -d '\r' <"$build/Rasterbok/rasterbok-files.txt" | tr '\\' '/')
listed+=(rasterbok-files.txt "Verwijder Rasterbok.exe")

# Every file of the program folder's list is installed, byte for byte, and nothing else.
check_installed() {
  local file
  for file in "${listed[@]:0:${#listed[@]}-1}"; do
    cmp -s "$build/Rasterbok/$file" "$installed/$file" || fail "$1: $file is not installed as built"
  done
  [[ -f "$installed/Verwijder Rasterbok.exe" ]] || fail "$1: no uninstaller"
  [[ -f $start_menu ]] || fail "$1: no Start menu entry"
}
# The files under C:\Rasterbok, one relative path a line.
folder_files() { (cd "$installed" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }

step "installer /S"
scripts/wine-run.sh "$desktop" "$setup" /S
check_installed "install"
[[ $(folder_files) == "$(printf '%s\n' "${listed[@]}" | LC_ALL=C sort)" ]] || fail "the installer put other files in C:\\Rasterbok"
echo "installed: ${#listed[@]} files in C:\\Rasterbok, a Start menu entry"

step "the installed program on a virtual screen"
# A display number nobody else uses: the server picks it and says which.
rm -f "$build/xvfb-display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$build/xvfb-display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do [[ -s $build/xvfb-display ]] && break; sleep 0.1; done
[[ -s $build/xvfb-display ]] || fail "the virtual screen did not start"
display=:$(tr -d '\n' <"$build/xvfb-display")
export DISPLAY=$display
# Wine's own programs (the desktop's among them) must start with the display: the server kept
# since the prefix was made started them without one.
scripts/wine-run.sh "$desktop" --stop
# The phones' server on a loopback port where nothing listens now.
phones_port=""
for port in $(shuf -i 20000-60000 -n 50); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { phones_port=$port; break; }
done
[[ -n $phones_port ]] || fail "no free port on 127.0.0.1 for the phones' server"
RASTERBOK_WINE_DISPLAY=$display scripts/wine-run.sh "$desktop" 'C:\Rasterbok\Tavik2002.exe' "/telefoons=127.0.0.1:$phones_port" \
  >"$build/program.log" 2>&1 &
program=$!
window=""
for _ in $(seq 1 120); do
  kill -0 "$program" 2>/dev/null || fail "the program ended: $(cat "$build/program.log")"
  window=$(xdotool search --onlyvisible --name '^Rasterbok' 2>/dev/null | head -n 1 || true)
  [[ -n $window ]] && break
  sleep 0.5
done
[[ -n $window ]] || fail "no main window after 60 seconds"
sleep 3
# Its X window is the client area (Wine draws the caption), whose size the layout formulas take.
read -r client_width client_height < <(xdotool getwindowgeometry "$window" | sed -nE 's/.*Geometry: ([0-9]+)x([0-9]+).*/\1 \2/p')
echo "main window up: $(xdotool getwindowname "$window"), $(xdotool getwindowgeometry "$window" | tail -n 1 | xargs)"
keys() {
  local key
  for key in "$@"; do
    xdotool key --window "$window" "$key" 2>/dev/null
    sleep 1.5
  done
}
# The first visible window whose name matches $1, after at most $2 half seconds; else nothing.
await_window() {
  local found=""
  for _ in $(seq 1 "$2"); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [[ -n $found ]] && break
    sleep 0.5
  done
  echo "$found"
}
keys F5 F3 F4
sleep 2
import -display "$display" -window root "$build/after-f4.png"
"$linux_build/tests/rasterbok_board_check" "$build/after-f4.png" "$client_width" "$client_height"
[[ -z $pictures ]] || import -display "$display" -window "$window" "$pictures/windows-main-window.png"
# "&Bewaren": the game file dialog (the one other window), a name, Enter.
keys alt+b
dialog=$(xdotool search --onlyvisible --name . 2>/dev/null | grep -vx "$window" | head -n 1 || true)
[[ -n $dialog ]] || fail "\"&Bewaren\" opened no dialog"
xdotool type --window "$dialog" --delay 80 "avond1"
sleep 1
xdotool key --window "$dialog" Return
for _ in $(seq 1 20); do [[ -s "$installed/avond1.txt" ]] && break; sleep 0.5; done
[[ -s "$installed/avond1.txt" ]] || fail "\"&Bewaren\" wrote no game file C:\\Rasterbok\\avond1.txt"
grep -q . "$installed/avond1.txt"
echo "game file written: C:\\Rasterbok\\avond1.txt, $(wc -c <"$installed/avond1.txt") bytes"
# The room display (F11) with the phones' address: its QR code, read on this side from the
# screenshot, is exactly that address with a code, and the server takes that code (204, where a
# wrong one gets 403), so it is the code the display shows beside it.
keys F11
room=$(await_window '^Zaalscherm$' 20)
[[ -n $room ]] || fail "F11 showed no room display"
sleep 2
import -display "$display" -window "$room" "$build/room-display.png"
decoded=$(zbarimg --raw -q --nodbus "$build/room-display.png" | tr -d '\r' || true)
[[ $decoded =~ ^http://127\.0\.0\.1:$phones_port/\?code=([A-Z0-9]{4})$ ]] ||
  fail "the room display's QR code reads \"$decoded\", not the phones' address on port $phones_port"
code=${BASH_REMATCH[1]}
code_status() {  # the HTTP status of the server's answer to the join code $1
  local status=""
  exec 3<>"/dev/tcp/127.0.0.1/$phones_port"
  printf 'GET /code?code=%s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' "$1" >&3
  IFS=' ' read -r -t 10 _ status _ <&3 || true
  exec 3<&-
  echo "$status"
}
[[ $(code_status "$code") == 204 ]] || fail "the server does not take the code $code of the QR code"
[[ $(code_status "${code:1}${code:0:1}") == 403 || ${code:1}${code:0:1} == "$code" ]] ||
  fail "the server takes a wrong code as well"
echo "room display's QR code: $decoded, the server's code"
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
scripts/wine-run.sh "$desktop" wineboot -e >/dev/null 2>&1 || true

if [[ -n $pictures ]]; then
  # The installer as a club member meets it: its first page, then cancelled.
  RASTERBOK_WINE_DISPLAY=$display scripts/wine-run.sh "$desktop" "$setup" >/dev/null 2>&1 &
  installer=$!
  page=$(await_window 'Rasterbok.*nstallatie' 60)
  [[ -n $page ]] || fail "the installer showed no page"
  sleep 2
  import -display "$display" -window "$page" "$pictures/windows-installer.png"
  kill "$installer" 2>/dev/null || true
  wait "$installer" 2>/dev/null || true
fi

step "upgrade and uninstall"
# The user's files: the saved game, the settings file (made here when the program wrote none;
# the installer must keep it whatever it holds) and whatever else the program left.
[[ -f $installed/Tavik2002.cfg ]] || head -c 512 /dev/urandom >"$installed/Tavik2002.cfg"
kept=(avond1.txt Tavik2002.cfg)
while IFS= read -r file; do
  [[ " ${listed[*]} " == *" $file "* ]] || kept+=("$file")
done < <(folder_files)
mapfile -t kept < <(printf '%s\n' "${kept[@]}" | LC_ALL=C sort -u)
declare -A before
for file in "${kept[@]}"; do before[$file]=$(sha256sum <"$installed/$file"); done
echo "stale" >"$installed/Qt6Core.dll"
scripts/wine-run.sh "$desktop" "$setup" /S
check_installed "upgrade"
for file in "${kept[@]}"; do
  [[ $(sha256sum <"$installed/$file") == "${before[$file]}" ]] || fail "the upgrade changed $file"
done
echo "upgrade kept: ${kept[*]}"
scripts/wine-run.sh "$desktop" 'C:\Rasterbok\Verwijder Rasterbok.exe' /S
# The uninstaller copies itself away and works from there: wait for the folder to settle.
for _ in $(seq 1 40); do
  [[ -e "$installed/Verwijder Rasterbok.exe" || -e $start_menu ]] || break
  sleep 0.5
done
[[ ! -e $start_menu ]] || fail "the uninstaller left the Start menu entry"
[[ $(folder_files) == "$(printf '%s\n' "${kept[@]}")" ]] ||
  fail "the uninstaller left $(folder_files | tr '\n' ' ')instead of exactly ${kept[*]}"
echo "uninstalled: C:\\Rasterbok holds exactly ${kept[*]}"
