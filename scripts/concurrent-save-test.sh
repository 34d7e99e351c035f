#!/usr/bin/env bash
# Two saves of one chain of ".htm" pages with its result page at once, each of another game with
# its players, PAIRS times: both must succeed, and the folder must then hold the one game or the
# other whole (every page and the result page), with no temporary file or commit record behind.
# Then a game file saved with its players file beside it, PAIRS / 4 times the same way.
#
#   scripts/concurrent-save-test.sh [BUILD_FOLDER [PAIRS]]      (default: build, 200 pairs)
set -euo pipefail
pairs=${2:-200}
source "$(dirname "$0")/cli-test-common.sh" "${1:-build}"

tool() { timeout 60 "$cli" --trie "$trie" --turns 30 "$@" >/dev/null; }

# Two games of 30 turns with two players each; the chains and result pages made once as references.
tool auto --seed 11 -o a.txt
tool auto --seed 22 -o b.txt
for game in a b; do
  score=$([[ $game == a ]] && echo 1 || echo 2)
  tool answer "$game.txt" "$game.spelers" Anna 1 "=1$score"
  tool answer "$game.txt" "$game.spelers" Bert 2 "=2$score"
  mkdir "ref-$game" "ref-$game-txt"
  tool save "$game.txt" "ref-$game/p.htm"
  tool save "$game.txt" "ref-$game-txt/g.txt"
done
[[ -f ref-a/p_uitslag.html && -f ref-a-txt/g.spelers ]] || { echo "the references lack the players' files"; exit 1; }

same_as() { diff -rq --exclude=.rasterbok-lock "$1" "$2" >/dev/null; }
leftovers() { find "$1" -mindepth 1 -name '.*' ! -name .rasterbok-lock | wc -l; }

start=$(date +%s)
wins_a=0 wins_b=0
for ((pair = 1; pair <= pairs + pairs / 4; ++pair)); do
  if (( pair > pairs )); then out=out-txt target=g.txt suffix=-txt; else out=out target=p.htm suffix=; fi
  mkdir -p "$out"
  "$cli" --trie "$trie" --turns 30 save a.txt "$out/$target" >/dev/null 2>a.err & first=$!
  "$cli" --trie "$trie" --turns 30 save b.txt "$out/$target" >/dev/null 2>b.err & second=$!
  status_a=0 status_b=0
  wait "$first" || status_a=$?
  wait "$second" || status_b=$?
  if (( status_a != 0 || status_b != 0 )); then
    echo "pair $pair: a save failed ($status_a, $status_b):"; cat a.err b.err; exit 1
  fi
  if same_as "ref-a$suffix" "$out"; then
    wins_a=$((wins_a + 1))
  elif same_as "ref-b$suffix" "$out"; then
    wins_b=$((wins_b + 1))
  else
    echo "pair $pair: $out mixes the two games"; diff -rq "ref-a$suffix" "$out" || true; exit 1
  fi
  (( $(leftovers "$out") == 0 )) || { echo "pair $pair: left behind:"; find "$out" -name '.*'; exit 1; }
done
echo "concurrent save test: $pairs pairs of saves of a chain and $((pairs / 4)) of a game file at once in" \
     "$(( $(date +%s) - start )) s: $wins_a left game a whole, $wins_b game b, none failed"
