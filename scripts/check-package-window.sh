#!/usr/bin/env bash
# Part of scripts/check-package.sh, run on the virtual screen: starts the unpacked program
# ($RASTERBOK_CHECK_ROOT) with the fresh home $RASTERBOK_CHECK_HOME and without network, and
# waits for its maximised main window. A question (the self-installer's) would be a small box
# and the folder would not be made.
set -euo pipefail
log="$RASTERBOK_CHECK_HOME/program.log"
env -u RASTERBOK_HOME -u RASTERBOK_WORDLIST_URL HOME="$RASTERBOK_CHECK_HOME" \
  unshare --net "$RASTERBOK_CHECK_ROOT/usr/games/rasterbok" >"$log" 2>&1 &
program=$!
trap 'kill "$program" 2>/dev/null || true' EXIT

for _ in $(seq 1 60); do
  kill -0 "$program" 2>/dev/null || { echo "the program ended: $(cat "$log")" >&2; exit 1; }
  # The main window: a top-level window "Rasterbok" almost as wide as the screen.
  if window=$(xwininfo -root -tree 2>/dev/null | grep -E -m 1 '"Rasterbok": \(.*\) +(1[0-9]{3})x[0-9]+\+'); then
    [[ -s "$RASTERBOK_CHECK_HOME/Rasterbok/comp.trie" ]] || { echo "no word list in the program folder" >&2; exit 1; }
    echo "main window up:$window"
    echo "program folder $RASTERBOK_CHECK_HOME/Rasterbok made with comp.trie"
    exit 0
  fi
  sleep 0.5
done
echo "no main window after 30 seconds; windows: $(xwininfo -root -tree | grep Rasterbok || true)" >&2
exit 1
