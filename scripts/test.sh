#!/usr/bin/env bash
# Installs what is missing, builds everything (the tests and benchmarks too, also in a build
# tree that the start command configured without them) and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" tests
"$root/scripts/build.sh" "$root/build" -DRASTERBOK_TESTS=ON -DRASTERBOK_BENCH=ON -DRASTERBOK_WERROR=ON
jobs=$(nproc 2>/dev/null || echo 2)
cd "$root/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs" --timeout 900
