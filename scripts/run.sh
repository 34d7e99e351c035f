#!/usr/bin/env bash
# Installs what the program needs and is missing, builds the program and its word list (not
# rasterbok-cli, the tests or the benchmarks: the test command builds those) and starts it from
# the program folder that the build prepares (build/home, with the Dutch word list).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" program
# A first configuration leaves the tests and benchmarks out (their packages may be missing);
# one that the test command made keeps them, and only the program (which depends on the word
# list) is built here.
options=()
[[ -f "$root/build/CMakeCache.txt" ]] || options=(-DRASTERBOK_TESTS=OFF -DRASTERBOK_BENCH=OFF)
cmake -S "$root" -B "$root/build" -G Ninja "${options[@]}" >/dev/null
cmake --build "$root/build" --parallel "$(nproc 2>/dev/null || echo 2)" --target program_folder_copy
export RASTERBOK_HOME="${RASTERBOK_HOME:-$root/build/home}"
# The build puts the program into build/home: started there it does not offer to install.
exec "$root/build/home/Tavik2002" "$@"
