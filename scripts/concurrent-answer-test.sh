#!/usr/bin/env bash
# Two answers of two players stored at once in one players file ("answer" reads, changes and
# writes it), PAIRS times: both calls must succeed and both answers must be in the file.
#
#   scripts/concurrent-answer-test.sh [BUILD_FOLDER [PAIRS]]      (default: build, 200 pairs)
set -euo pipefail
pairs=${2:-200}
source "$(dirname "$0")/cli-test-common.sh" "${1:-build}"

timeout 60 "$cli" --trie "$trie" auto --seed 7 -o avond.txt >/dev/null

start=$(date +%s)
for ((pair = 1; pair <= pairs; ++pair)); do
  turn=$(( pair % 5 + 1 ))
  # Every other pair starts from a players file that is there already, the others from none.
  if (( pair % 2 == 0 )); then
    printf 'Rasterbok spelers 1\r\nCarla\t=1\r\neinde 1\r\n' > avond.spelers
  else
    rm -f avond.spelers
  fi
  "$cli" --trie "$trie" answer avond.txt avond.spelers Anna "$turn" "=1$pair" >/dev/null 2>anna.err & anna=$!
  "$cli" --trie "$trie" answer avond.txt avond.spelers Bert "$turn" "=2$pair" >/dev/null 2>bert.err & bert=$!
  status_anna=0 status_bert=0
  wait "$anna" || status_anna=$?
  wait "$bert" || status_bert=$?
  if (( status_anna != 0 || status_bert != 0 )); then
    echo "pair $pair: an answer failed ($status_anna, $status_bert):"; cat anna.err bert.err; exit 1
  fi
  players=$(tr -d '\r' < avond.spelers)
  cell() { awk -F'\t' -v name="$1" -v column=$(( turn + 1 )) '$1 == name { print $column }' <<<"$players"; }
  if [[ $(cell Anna) != "=1$pair" || $(cell Bert) != "=2$pair" ]]; then
    echo "pair $pair: an answer was lost:"; cat avond.spelers; exit 1
  fi
  expected_players=$(( pair % 2 == 0 ? 3 : 2 ))
  grep -q "^einde $expected_players\$" <<<"$players" || { echo "pair $pair: not $expected_players players:"; cat avond.spelers; exit 1; }
done
echo "concurrent answer test: $pairs pairs of answers at once in $(( $(date +%s) - start )) s, every answer kept"
