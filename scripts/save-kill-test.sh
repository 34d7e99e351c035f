#!/usr/bin/env bash
# Kills rasterbok-cli at random moments while it saves a chain of ".htm" pages over an older
# chain of another game. After each kill, a save of another file into the folder (which finishes
# an interrupted commit) must leave the chain wholly old or wholly new; one more save of the chain
# must then leave it wholly new, with no temporary file, commit record or staging folder behind.
#
#   scripts/save-kill-test.sh [BUILD_FOLDER [TRIES]]      (default: build, 40 tries)
set -euo pipefail
tries=${2:-40}
source "$(dirname "$0")/cli-test-common.sh" "${1:-build}"

tool() { timeout 60 "$cli" --trie "$trie" --turns 50 "$@" >/dev/null; }

# Two games of 50 turns at most (the bag runs out before) and their chains, made once as references.
tool auto --seed 11 -o old.txt
tool auto --seed 22 -o new.txt
mkdir ref-old ref-new out
tool save old.txt ref-old/p.htm
tool save new.txt ref-new/p.htm
pages=$(ls ref-new | wc -l)
[[ $(ls ref-old | wc -l) == "$pages" ]] || { echo "the two chains differ in length"; exit 1; }

# The folder's lock file (.rasterbok-lock) stays, empty, beside the pages.
same_as() { diff -rq --exclude=probe.txt --exclude=.rasterbok-lock "$1" out >/dev/null; }
leftovers() { find out -mindepth 1 -name '.*' ! -name .rasterbok-lock | wc -l; }

start=$(date +%s%N)
tool save new.txt out/p.htm
save_ns=$(( $(date +%s%N) - start ))

# Waits (without starting a process per look) until the save in the background has written a
# temporary file (stage 1) or has begun to move its files into place (stage 2), then returns.
wait_for_stage() {
  local pid=$1 stage=$2 peak=0 count
  shopt -s nullglob dotglob
  while kill -0 "$pid" 2>/dev/null; do
    local temporaries=(out/.*.tmp) records=(out/.rasterbok-set-*.commit)
    count=${#temporaries[@]}
    (( count > peak )) && peak=$count
    if (( stage == 1 && count > 0 )) || (( stage == 2 && (${#records[@]} > 0 || count < peak) )); then break; fi
  done
  shopt -u nullglob dotglob
}

caught=0 whole_old=0 whole_new=0
for ((try = 1; try <= tries; ++try)); do
  rm -rf out && cp -r ref-old out
  "$cli" --trie "$trie" --turns 50 save new.txt out/p.htm >/dev/null 2>&1 &
  pid=$!
  # A third of the kills at a random moment of the whole save, the others while it writes its
  # files and while it moves them into place.
  case $((try % 3)) in
    0) sleep "$(printf '0.%09d' $(( (RANDOM * 32768 + RANDOM) % (save_ns * 12 / 10 + 1) )))" ;;
    1) wait_for_stage "$pid" 1 ;;
    2) wait_for_stage "$pid" 2 ;;
  esac
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  (( $(leftovers) > 0 )) && caught=$((caught + 1))

  tool save old.txt out/probe.txt
  if same_as ref-old; then
    whole_old=$((whole_old + 1))
  elif same_as ref-new; then
    whole_new=$((whole_new + 1))
  else
    echo "try $try: after the kill the chain mixes two games"; diff -rq ref-new out || true; exit 1
  fi
  (( $(leftovers) == 0 )) || { echo "try $try: left behind:"; find out -name '.*'; exit 1; }

  tool save new.txt out/p.htm
  same_as ref-new || { echo "try $try: the chain is not the new one after saving again"; exit 1; }
  (( $(leftovers) == 0 )) || { echo "try $try: left behind:"; find out -name '.*'; exit 1; }
done
echo "save kill test: $tries kills of a $pages-page save ($((save_ns / 1000000)) ms): $whole_old left the old" \
     "chain, $whole_new the new one, $caught left files of the save for the next one to clear"
