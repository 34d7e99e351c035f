#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the program from the program folder
# that the build prepares (build/home, with the Dutch word list).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
export RASTERBOK_HOME="${RASTERBOK_HOME:-$root/build/home}"
exec "$root/build/ui/Tavik2002" "$@"
