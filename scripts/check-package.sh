#!/usr/bin/env bash
# Builds the Debian package from a build tree and checks it as a user would meet it: unpacked
# into a scratch root (dpkg-deb -x), its rasterbok-cli answers from the packaged word list, its
# program starts under a virtual screen with a fresh home and no network (no install question,
# the program folder made with the list in it, the main window up), and lintian passes it.
# Usage: scripts/check-package.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
scratch=$(mktemp -d)
program=
cleanup() {
  [[ -n "$program" ]] && kill "$program" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "package check FAILED: $*" >&2; exit 1; }

rm -f "$build"/rasterbok_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/rasterbok_*.deb)
echo "-- $(basename "$deb")"
dpkg-deb -x "$deb" "$scratch/root"
packaged_list="$scratch/root/usr/share/rasterbok/comp.trie"
[[ -s "$packaged_list" ]] || fail "no word list in the package"

echo "-- rasterbok-cli check huis, unpacked"
mkdir -p "$scratch/home-cli"
answer=$(env -u RASTERBOK_HOME HOME="$scratch/home-cli" "$scratch/root/usr/bin/rasterbok-cli" check huis) ||
  fail "rasterbok-cli check huis: exit $?"
[[ "$answer" == "huis: Woord staat in de woordenlijst" ]] || fail "rasterbok-cli check huis said: $answer"

echo "-- the unpacked program, fresh home, no network"
export RASTERBOK_CHECK_ROOT="$scratch/root" RASTERBOK_CHECK_HOME="$scratch/home"
mkdir -p "$RASTERBOK_CHECK_HOME"
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$root/scripts/check-package-window.sh" ||
  fail "the unpacked program did not come up as it should"
cmp -s "$packaged_list" "$RASTERBOK_CHECK_HOME/Rasterbok/comp.trie" || fail "the program folder did not get the packaged list"

echo "-- lintian"
lintian --fail-on error,warning "$deb" || fail "lintian"
echo "package check passed"
