#!/usr/bin/env bash
# Makes the Windows installer of a program folder laid out by program-folder.sh: the NSIS lines
# that install and remove exactly the files of its list (rasterbok-files.txt, itself among them),
# then makensis on rasterbok.nsi.
#
#   installer/make-installer.sh PROGRAM_FOLDER VERSION SETUP.exe
set -euo pipefail
[[ $# -eq 3 ]] || { echo "usage: $0 PROGRAM_FOLDER VERSION SETUP.exe" >&2; exit 2; }
folder=$(cd "$1" && pwd) version=$2 setup=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mapfile -t files < <(tr -d '\r' <"$folder/rasterbok-files.txt")
files+=(rasterbok-files.txt)
# The folders under the program folder, deepest first, for the uninstaller to remove when empty.
mapfile -t folders < <(printf '%s\n' "${files[@]}" | sed -n 's/\\[^\\]*$//p' | sort -u | sort -r)
{
  last="-"
  for file in "${files[@]}"; do
    dir=""
    [[ $file == *\\* ]] && dir="\\${file%\\*}"
    [[ $dir != "$last" ]] && echo "SetOutPath \"\$INSTDIR$dir\"" && last=$dir
    echo "File \"$folder/${file//\\//}\""
  done
  echo "SetOutPath \"\$INSTDIR\""
} >"$work/install-files.nsh"
{
  for file in "${files[@]}"; do echo "Delete \"\$INSTDIR\\$file\""; done
  for dir in "${folders[@]}"; do echo "RMDir \"\$INSTDIR\\$dir\""; done
} >"$work/uninstall-files.nsh"

makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DOUTFILE="$(realpath -m "$setup")" \
  -DINSTALL_FILES="$work/install-files.nsh" -DUNINSTALL_FILES="$work/uninstall-files.nsh" \
  "$here/rasterbok.nsi"
