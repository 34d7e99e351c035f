#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine the same way on every machine: no display, no
# Wine messages, nothing fetched for a new prefix, the prefix given (a throw-away one in the
# build folder), an English-language locale with UTF-8 names on this side, which gives Windows
# the ANSI code page 1252 of the program's texts.
#
#   scripts/wine-run.sh PREFIX PROGRAM.exe [ARGUMENT...]
#   scripts/wine-run.sh PREFIX --init     # makes the prefix, once, before programs run in parallel
set -euo pipefail
[[ $# -ge 2 ]] || { echo "usage: $0 PREFIX PROGRAM.exe [ARGUMENT...] | PREFIX --init" >&2; exit 2; }

mkdir -p "$1"
export WINEPREFIX=$(cd "$1" && pwd)
shift
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC
unset DISPLAY WAYLAND_DISPLAY

wine=$(command -v wine64 || command -v wine || true)
[[ -n "$wine" ]] || { echo "$0: Wine is not installed (Debian packages wine, wine64)" >&2; exit 2; }
[[ -x /usr/lib/wine/wine64 ]] && wine=/usr/lib/wine/wine64

if [[ $1 == --init ]]; then
  "$wine" wineboot -i
  wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
  "$wineserver" -w
  exit 0
fi
exec "$wine" "$@"
