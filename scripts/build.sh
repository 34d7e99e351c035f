#!/usr/bin/env bash
# Configures and builds one build tree. Usage: scripts/build.sh BUILD_DIR [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$1
shift
jobs=$(nproc 2>/dev/null || echo 2)
source "$root/scripts/compile-cache.sh"
cmake -S "$root" -B "$build_dir" -G Ninja "${compile_cache_options[@]}" "$@" >/dev/null
cmake --build "$build_dir" --parallel "$jobs"
