#!/usr/bin/env bash
# Installs what is missing, builds everything (the tests and benchmarks too, also in a build
# tree that the start command configured without them) and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" tests
"$root/scripts/build.sh" "$root/build" -DRASTERBOK_TESTS=ON -DRASTERBOK_BENCH=ON -DRASTERBOK_WERROR=ON
jobs=$(nproc 2>/dev/null || echo 2)
cd "$root/build"
status=0
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs" --timeout 900 || status=$?
# ctest names the skipped tests without their reasons (only -V shows them): the reasons from its
# log, a GoogleTest skip's message (the line after "...: Skipped") or a script's "Skipped: ..." line.
skipped=$(awk '/^[0-9]+\/[0-9]+ Test: / { name = $3; reason = "" }
               /: Skipped$/ { getline reason }
               /^Skipped: / && reason == "" { reason = substr($0, 10) }
               /^<end of output>$/ && reason != "" { print "  " name ": " reason; reason = "" }' \
          Testing/Temporary/LastTest.log 2>/dev/null || true)
if [[ -n "$skipped" ]]; then
  echo "Skipped, and why:"
  echo "$skipped"
fi
exit "$status"
