#!/usr/bin/env bash
# scripts/wine-run.sh for the programs of the window's Windows build (the preset windows-window):
# they take Qt and the C++ runtime as DLLs, which Wine finds on WINEPATH here, in Qt's folder
# and MinGW-w64's, as they are found beside the program once it is installed.
#
#   scripts/wine-run-window.sh QT_FOLDER PREFIX PROGRAM.exe [ARGUMENT...]
set -euo pipefail
[[ $# -ge 3 ]] || { echo "usage: $0 QT_FOLDER PREFIX PROGRAM.exe [ARGUMENT...]" >&2; exit 2; }
windows_path() { local path=${1//\//\\}; echo "Z:$path"; }
qt=$1
shift
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
export WINEPATH="$(windows_path "$qt/bin");$(windows_path "$runtime");$(windows_path /usr/x86_64-w64-mingw32/lib)"
exec "$(dirname "$0")/wine-run.sh" "$@"
