#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine the same way on every machine: no display (unless
# RASTERBOK_WINE_DISPLAY names one), no Wine messages, nothing fetched for a new prefix, the
# prefix given (a throw-away one in the build folder), an English-language locale with UTF-8
# names on this side, which gives Windows the ANSI code page 1252 of the program's texts.
#
#   scripts/wine-run.sh PREFIX PROGRAM.exe [ARGUMENT...]
#   scripts/wine-run.sh PREFIX --init     # makes the prefix, once, before programs run in parallel
#   scripts/wine-run.sh PREFIX --serve    # keeps one Wine server running for the programs to come
#   scripts/wine-run.sh PREFIX --stop     # ends that server
set -euo pipefail
[[ $# -ge 2 ]] || { echo "usage: $0 PREFIX PROGRAM.exe [ARGUMENT...] | PREFIX --init" >&2; exit 2; }

mkdir -p "$1"
export WINEPREFIX=$(cd "$1" && pwd)
shift
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC
unset WAYLAND_DISPLAY
# A program that is to show its window gets the display named by RASTERBOK_WINE_DISPLAY.
if [[ -n ${RASTERBOK_WINE_DISPLAY:-} ]]; then export DISPLAY=$RASTERBOK_WINE_DISPLAY; else unset DISPLAY; fi

wine=$(command -v wine64 || command -v wine || true)
[[ -n "$wine" ]] || { echo "$0: Wine is not installed (Debian packages wine, wine64)" >&2; exit 2; }
[[ -x /usr/lib/wine/wine64 ]] && wine=/usr/lib/wine/wine64

wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
case $1 in
  --init)
    "$wine" wineboot -i
    "$wineserver" -w
    exit 0 ;;
  --serve)
    # Wine's own server quits three seconds after its last program; a program that starts just
    # then finds it gone ("recvmsg: Connection reset by peer"), which tests run in parallel on a
    # loaded machine meet now and then. One server that stays until --stop has no such moment.
    # Wine's own programs (services and devices) start with the first program and live as long as
    # the server: started here, with no output to hold, so that no test's output stays open.
    "$wineserver" -p
    "$wine" wineboot </dev/null >/dev/null 2>&1
    exit 0 ;;
  --stop)
    "$wineserver" -k 2>/dev/null || true
    exit 0 ;;
esac
exec "$wine" "$@"
