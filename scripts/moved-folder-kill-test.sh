#!/usr/bin/env bash
# Kills rasterbok-cli while it moves a chain of ".htm" pages into place over an older chain of
# another game, then moves the folder elsewhere: a save of another file into the folder where it
# is now (which finishes the interrupted commit) must leave the chain wholly old or wholly new,
# with no temporary file or commit record behind, and a kill after the commit record was final
# must leave the new chain.
#
#   scripts/moved-folder-kill-test.sh [BUILD_FOLDER [TRIES]]      (default: build, 20 tries)
set -euo pipefail
tries=${2:-20}
source "$(dirname "$0")/cli-test-common.sh" "${1:-build}"

tool() { timeout 60 "$cli" --trie "$trie" --turns 50 "$@" >/dev/null; }

tool auto --seed 11 -o old.txt
tool auto --seed 22 -o new.txt
mkdir ref-old ref-new
tool save old.txt ref-old/p.htm
tool save new.txt ref-new/p.htm

same_as() { diff -rq --exclude=probe.txt --exclude=.rasterbok-lock "$1" "$2" >/dev/null; }
leftovers() { find "$1" -mindepth 1 -name '.*' ! -name .rasterbok-lock | wc -l; }

# Waits (without starting a process per look) until the save in the background has its commit
# record or has begun to rename its files, then returns.
wait_for_commit() {
  local pid=$1 peak=0 count
  shopt -s nullglob dotglob
  while kill -0 "$pid" 2>/dev/null; do
    local temporaries=(out/.*.tmp) records=(out/.rasterbok-set-*.commit)
    count=${#temporaries[@]}
    (( count > peak )) && peak=$count
    if (( ${#records[@]} > 0 || count < peak )); then break; fi
  done
  shopt -u nullglob dotglob
}

start=$(date +%s)
with_record=0 whole_old=0 whole_new=0
for ((try = 1; try <= tries; ++try)); do
  rm -rf out moved && cp -r ref-old out
  "$cli" --trie "$trie" --turns 50 save new.txt out/p.htm >/dev/null 2>&1 &
  pid=$!
  wait_for_commit "$pid"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  record=0
  compgen -G 'out/.rasterbok-set-*.commit' >/dev/null && record=1 && with_record=$((with_record + 1))

  mv out moved
  tool save old.txt moved/probe.txt
  if same_as ref-old moved && (( record == 0 )); then
    whole_old=$((whole_old + 1))
  elif same_as ref-new moved; then
    whole_new=$((whole_new + 1))
  else
    echo "try $try: after the kill and the move the chain is not whole (commit record left: $record)"
    diff -rq ref-new moved || true; exit 1
  fi
  (( $(leftovers moved) == 0 )) || { echo "try $try: left behind:"; find moved -name '.*'; exit 1; }
done
echo "moved folder kill test: $tries kills in $(( $(date +%s) - start )) s, $with_record with the commit record" \
     "final; after the move $whole_new left the new chain whole, $whole_old the old one"
