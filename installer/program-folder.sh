#!/usr/bin/env bash
# Lays out the Windows program as it stands in C:\Rasterbok: the programs, the word list, Qt's
# plugins the window uses, Qt's Dutch texts in translations\, and every DLL that these need,
# found by following each file's imports (a cross build has no windeployqt). An import found
# neither in Qt's folder nor in MinGW-w64's must be one of Windows' own DLLs, else it stops.
# Last it writes the list of files laid out, one Windows path a line, for the installer.
#
#   installer/program-folder.sh FOLDER QT_FOLDER WORD_LIST QTBASE_NL_QM PROGRAM.exe...
set -euo pipefail
[[ $# -ge 5 ]] || { echo "usage: $0 FOLDER QT_FOLDER WORD_LIST QTBASE_NL_QM PROGRAM.exe..." >&2; exit 2; }
folder=$1 qt=$2 word_list=$3 translation=$4
shift 4
mingw=x86_64-w64-mingw32
objdump=$mingw-objdump
runtime=$(dirname "$($mingw-g++-posix -print-file-name=libstdc++-6.dll)")
search=("$qt/bin" "$runtime" "/usr/$mingw/lib")
# Windows' own DLLs, as Wine has them (the names Windows has too).
system_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows

# Qt's plugins the window needs: the Windows platform and style, image formats, the TLS back
# ends (the word list's download) and Windows' sound (Media Foundation).
plugins=(platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qico.dll imageformats/qjpeg.dll
         imageformats/qgif.dll tls/qschannelbackend.dll tls/qcertonlybackend.dll multimedia/windowsmediaplugin.dll)

rm -rf "$folder"
mkdir -p "$folder/translations"
cp "$@" "$folder/"
cp "$word_list" "$folder/comp.trie"
[[ -f $word_list.sha256 ]] && cp "$word_list.sha256" "$folder/comp.trie.sha256"
[[ -f $word_list.letters ]] && cp "$word_list.letters" "$folder/comp.trie.letters"
cp "$translation" "$folder/translations/qtbase_nl.qm"
for plugin in "${plugins[@]}"; do
  [[ -f $qt/plugins/$plugin ]] || { echo "$0: Qt has no plugin $plugin" >&2; exit 1; }
  mkdir -p "$folder/$(dirname "$plugin")"
  cp "$qt/plugins/$plugin" "$folder/$plugin"
done

imports() { "$objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
find_dll() {
  local name=$1 dir file
  for dir in "${search[@]}"; do
    # MinGW-w64 and Qt name their DLLs in any case; Windows looks them up without regard to it.
    file=$(find "$dir" -maxdepth 1 -iname "$name" -print -quit 2>/dev/null)
    [[ -n $file ]] && { echo "$file"; return 0; }
  done
  return 1
}
pending=()
while IFS= read -r -d '' file; do pending+=("$file"); done < <(find "$folder" -iname '*.exe' -print0 -o -iname '*.dll' -print0)
while [[ ${#pending[@]} -gt 0 ]]; do
  file=${pending[0]}
  pending=("${pending[@]:1}")
  while read -r name; do
    [[ -e $folder/$name ]] && continue
    if dll=$(find_dll "$name"); then
      cp "$dll" "$folder/$name"
      pending+=("$folder/$name")
    elif [[ ${name,,} == api-ms-win-* || -e $system_dlls/${name,,} ]]; then
      continue
    else
      echo "$0: $(basename "$file") imports $name, which is neither Qt's, MinGW-w64's nor Windows'" >&2
      exit 1
    fi
  done < <(imports "$file" | tr -d '\r')
done

# The programs are built with debug information, and MinGW-w64's C++ runtime comes with it.
find "$folder" \( -iname '*.exe' -o -iname '*.dll' \) -exec "$mingw-strip" --strip-debug {} +
(cd "$folder" && find . -type f ! -name rasterbok-files.txt | sed 's|^\./||' | LC_ALL=C sort | tr '/' '\\') >"$folder/rasterbok-files.txt"
