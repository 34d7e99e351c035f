#!/usr/bin/env bash
# The Windows build of rasterbok-cli (under Wine) against the Linux build on a real game: each
# command must print the same (the Windows build's CR LF read as LF), end with the same status
# and write the same files, byte for byte; mktrie.exe must have made the same comp.trie.
# WINDOWS_BUILD is the whole program's build (its program folder Rasterbok/, where the program
# runs with the DLLs beside it, as installed) or the build below the window (one static program).
#
#   scripts/compare-windows-cli.sh LINUX_BUILD WINDOWS_BUILD
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[[ $# -eq 2 ]] || { echo "usage: $0 LINUX_BUILD WINDOWS_BUILD" >&2; exit 2; }
linux=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
game="$root/tests/fixtures/games/dutch_2011.txt"
program="$windows/Rasterbok/rasterbok-cli.exe"
[[ -f $program ]] || program="$windows/tools/cli/rasterbok-cli.exe"
work=$(mktemp -d "$windows/compare-cli.XXXXXX")
trap 'rm -rf "$work"' EXIT

cmp "$linux/home/comp.trie" "$windows/home/comp.trie"
cmp "$linux/home/comp.trie.sha256" "$windows/home/comp.trie.sha256"
echo "comp.trie and comp.trie.sha256: the same from mktrie and mktrie.exe"

failed=0
# run_windows NAME ARGUMENT...: the Windows build in NAME/windows/out, its output beside it.
run_windows() {
  local name=$1
  shift
  (cd "$work/$name/windows/out" && RASTERBOK_HOME="Z:$windows/home" \
    timeout 600 "$root/scripts/wine-run.sh" "$windows/wine-prefix" "$program" "$@") \
    >"$work/$name/windows/stdout.crlf" 2>"$work/$name/windows/stderr.crlf"
}
# compare NAME ARGUMENT...: runs both builds in fresh folders NAME/linux and NAME/windows.
compare() {
  local name=$1
  shift
  mkdir -p "$work/$name/linux/out" "$work/$name/windows/out"
  local linuxStatus=0 windowsStatus=0
  (cd "$work/$name/linux/out" && RASTERBOK_HOME="$linux/home" "$linux/tools/cli/rasterbok-cli" "$@") \
    >"$work/$name/linux/stdout" 2>"$work/$name/linux/stderr" || linuxStatus=$?
  run_windows "$name" "$@" || windowsStatus=$?
  # Wine now and then fails to start a program on a loaded machine: a status, no output and no
  # file at all. That run is told and made once more; a program that fails so twice is compared.
  if [[ $windowsStatus -ne 0 && ! -s $work/$name/windows/stdout.crlf && ! -s $work/$name/windows/stderr.crlf &&
        -z $(ls -A "$work/$name/windows/out") ]]; then
    echo "Wine ended $name with status $windowsStatus before it wrote anything: once more"
    windowsStatus=0
    run_windows "$name" "$@" || windowsStatus=$?
  fi
  sed -z 's/\r\n/\n/g' "$work/$name/windows/stdout.crlf" >"$work/$name/windows/stdout"
  sed -z 's/\r\n/\n/g' "$work/$name/windows/stderr.crlf" >"$work/$name/windows/stderr"
  local problems=()
  [[ $linuxStatus -eq $windowsStatus ]] || problems+=("status $linuxStatus against $windowsStatus")
  cmp -s "$work/$name/linux/stdout" "$work/$name/windows/stdout" || problems+=("standard output differs")
  cmp -s "$work/$name/linux/stderr" "$work/$name/windows/stderr" || problems+=("standard error differs")
  diff -r "$work/$name/linux/out" "$work/$name/windows/out" >/dev/null || problems+=("the files written differ")
  local files
  files=$(find "$work/$name/linux/out" -type f | wc -l)
  if [[ ${#problems[@]} -eq 0 ]]; then
    echo "same: $name (status $linuxStatus, $(wc -l <"$work/$name/linux/stdout") lines, $files files)"
  else
    echo "DIFFERENT: $name: ${problems[*]}"
    diff "$work/$name/linux/stdout" "$work/$name/windows/stdout" | head -n 10 || true
    diff "$work/$name/linux/stderr" "$work/$name/windows/stderr" | head -n 10 || true
    diff -r "$work/$name/linux/out" "$work/$name/windows/out" | head -n 10 || true
    failed=1
  fi
}

# The first seven turns and the rack of the eighth (its best moves and the moves per square),
# and the first seven alone (a draw for the eighth).
head -n 7 "$game" >"$work/partij7.txt"
{ cat "$work/partij7.txt"; sed -n 8p "$game" | cut -c1-7; } >"$work/partij8.txt"
partial="$work/partij7.txt"
rack="$work/partij8.txt"

compare analyse analyse "$game"
compare analyse-rack analyse "$rack"
compare analyse-best-squares analyse "$rack" --beste --squares
compare save-game save "$game" partij.txt
compare save-analysis save "$game" partij.max --showmore
compare save-page save "$game" partij.html
compare save-turn-pages save "$game" partij.htm
compare save-non-ascii-name save "$game" "$(printf '\xc5\x92uvre \xc3\xa9\xc3\xa9n \xc5\x91.htm')"
compare draw draw "$partial" --seed 2024 --loops 20 --threads 2 -o getrokken.max
compare auto auto --seed 7 --loops 2 --threads 2 --turns 11 -o avond.htm
compare check check kwispelt kwispeltx
# The sample evening of the documentation: its analysis, a slip stored into a new players file,
# and the ranking of its players with every answer and the result page.
sample="$root/docs/voorbeeld.txt"
compare sample-analyse analyse "$sample"
compare answer answer "$sample" avond.spelers "$(printf 'Ren\xc3\xa9')" 1 "ZOEKT D8h"
compare answer-refused answer "$sample" avond.spelers Anna 3 "DOORZEND A1h"
# The page is dated by --datum, not by the file's date in each run's time zone.
compare results results "$sample" "$root/fuzz/seeds/players_file/evening.spelers" --per-beurt -o web/uitslag.html \
  --datum 2024-03-15
# A simultaneous evening on the sample game: the prepared game and a room's result made by each
# build, then two rooms (the same name in both, different answers) merged from inputs both share.
compare prepare prepare "$sample" -o avond.simultaan --title "$(printf 'Clubavond \xc3\xa9\xc3\xa9n')" --date 2027-01-04
RASTERBOK_HOME="$linux/home" "$linux/tools/cli/rasterbok-cli" prepare "$sample" -o "$work/avond.simultaan" \
  --title Clubavond --date 2027-01-04
printf 'Rasterbok spelers 1\nAnna\tZOEKT D8h\tCOUPEN E7v\t=25\nBert\t=20\tCOUPEN E7v\tCG F10v\neinde 2\n' >"$work/noord.spelers"
printf 'Rasterbok spelers 1\nAnna\tZOEKT 8D\t=55\nDirk\tZOEKT D8v\t\tCG F10v\neinde 2\n' >"$work/zuid.spelers"
compare room-result room-result "$work/avond.simultaan" "$work/noord.spelers" --club Noord -o avond_Noord.uitslag
for club in Noord Zuid; do
  RASTERBOK_HOME="$linux/home" "$linux/tools/cli/rasterbok-cli" room-result "$work/avond.simultaan" \
    "$work/${club,,}.spelers" --club "$club" -o "$work/avond_$club.uitslag"
done
compare merge merge "$work/avond.simultaan" "$work/avond_Noord.uitslag" "$work/avond_Zuid.uitslag" -o totaal.html
compare missing-game analyse absent.txt

[[ $failed -eq 0 ]] || { echo "the Windows build of rasterbok-cli differs from the Linux build" >&2; exit 1; }
echo "rasterbok-cli.exe: the same as the Linux build"
