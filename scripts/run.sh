#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the program from the program folder
# that the build prepares (build/home, with the Dutch word list).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
export RASTERBOK_HOME="${RASTERBOK_HOME:-$root/build/home}"
# The build puts the program into build/home: started there it does not offer to install.
exec "$root/build/home/Tavik2002" "$@"
