#!/usr/bin/env bash
# Every fuzz target of a fuzz build for SECONDS each (30 by default), as many at once as the
# process may use cores (at most 8, each may take 2 GB): each target's corpus grows in
# BUILD/corpus/NAME from the seeds in fuzz/seeds/, its last lines are printed in the targets'
# order, and a target that finds a crash, a leak or a timeout fails the run, with what it found
# kept in BUILD/fuzz-logs (its output and its artifact).
#
#   scripts/run-fuzz-targets.sh BUILD [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[[ $# -ge 1 ]] || { echo "usage: $0 BUILD [SECONDS]" >&2; exit 2; }
build=$(cd "$1" && pwd)
seconds=${2:-30}
jobs=$(nproc 2>/dev/null || echo 2)
(( jobs > 8 )) && jobs=8
logs="$build/fuzz-logs"
rm -rf "$logs"
mkdir -p "$logs"

# run_target TARGET: one target's run; its output in logs/NAME.log, its status in logs/NAME.status.
run_target() {
  local target=$1 name
  name=$(basename "$target")
  local corpus="$build/corpus/$name" seeds="$root/fuzz/seeds/${name#fuzz_}" status=0
  mkdir -p "$corpus"
  [[ -d $seeds ]] || seeds=""
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="$logs/$name-" "$corpus" $seeds >"$logs/$name.log" 2>&1 || status=$?
  echo "$status" >"$logs/$name.status"
}

targets=()
for target in "$build"/fuzz/fuzz_*; do
  [[ -x $target && -f $target ]] && targets+=("$target")
done
[[ ${#targets[@]} -gt 0 ]] || { echo "$0: no fuzz target in $build/fuzz" >&2; exit 1; }

running=0
for target in "${targets[@]}"; do
  if (( running >= jobs )); then
    wait -n
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
wait

failed=()
for target in "${targets[@]}"; do
  name=$(basename "$target")
  echo "-- $name"
  tail -n 3 "$logs/$name.log"
  [[ $(cat "$logs/$name.status" 2>/dev/null) == 0 ]] || failed+=("$name")
done
echo "fuzz targets: ${#targets[@]}, $seconds s each, $jobs at once"
[[ ${#failed[@]} -eq 0 ]] || { echo "fuzz targets that found a fault: ${failed[*]} (see $logs)" >&2; exit 1; }
