#!/usr/bin/env bash
# The phones in a room's network: three network namespaces made for this run, one holding the
# room's bridge and the program with its phones' server on the bridge's address, two holding a
# phone each (headless Chromium, driven by tests/browser/phones.js) joined to the bridge by a veth
# pair, as phones on a club's network reach the laptop. Every address lives inside those
# namespaces, which are removed at the end whatever happens; every step is bounded in time. Needs
# root (CI runs as root): skipped with the reason otherwise.
#   scripts/phones-room-test.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
tests="$build/tests/ui_tests"
skip() { echo "phones-room-test: skipped: $*"; exit 0; }
[[ $(id -u) -eq 0 ]] || skip "network namespaces need root"
command -v ip >/dev/null || skip "ip (iproute2) is not installed"
command -v chromium >/dev/null || command -v chromium-browser >/dev/null || skip "chromium is not installed"
command -v node >/dev/null || command -v nodejs >/dev/null || skip "node (nodejs) is not installed"
[[ -f "$(dirname "$0")/../node_modules/playwright-core/package.json" ]] ||
  skip "playwright-core is not installed (npm ci, as scripts/install-deps.sh tests does)"
[[ -x "$tests" ]] || { echo "phones-room-test: $tests is not built" >&2; exit 1; }
ip netns add "rbk-probe-$$" 2>/dev/null || skip "this machine does not allow network namespaces"
ip netns del "rbk-probe-$$"

started=$(date +%s)
room="rbk-$$-zaal"
phones=("rbk-$$-tel1" "rbk-$$-tel2")
players=(Anna Bert)
folder=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  for ns in "$room" "${phones[@]}"; do ip netns del "$ns" 2>/dev/null || true; done
  rm -rf "$folder"
}
trap cleanup EXIT

ip netns add "$room"
ip -n "$room" link set lo up
ip -n "$room" link add br0 type bridge
ip -n "$room" addr add 10.77.0.1/24 dev br0
ip -n "$room" link set br0 up
for i in 0 1; do
  ns=${phones[$i]}
  ip netns add "$ns"
  ip -n "$ns" link set lo up
  ip link add "rbk$$p$i" netns "$ns" type veth peer name "rbk$$z$i" netns "$room"
  ip -n "$room" link set "rbk$$z$i" master br0 up
  ip -n "$ns" addr add "10.77.0.$((i + 2))/24" dev "rbk$$p$i"
  ip -n "$ns" link set "rbk$$p$i" up
done

cp "$build/home/comp.trie" "$folder/comp.trie"
export QT_QPA_PLATFORM=offscreen RASTERBOK_ROOM_FOLDER="$folder"
ip netns exec "$room" env RASTERBOK_ROOM_ADDRESS=10.77.0.1:8080 \
  timeout 240 "$tests" --gtest_filter=PhonesRoomNetwork.Server --gtest_brief=1 >"$folder/zaal.log" 2>&1 &
server=$!
pids+=("$server")
phonePids=()
for i in 0 1; do
  ip netns exec "${phones[$i]}" env RASTERBOK_ROOM_PLAYER="${players[$i]}" \
    timeout 240 "$tests" --gtest_filter=PhonesRoomNetwork.Phone --gtest_brief=1 >"$folder/tel$i.log" 2>&1 &
  phonePids+=("$!")
  pids+=("$!")
done

failed=0
wait "$server" || failed=1
for pid in "${phonePids[@]}"; do wait "$pid" || failed=1; done
for log in zaal tel0 tel1; do
  if [[ $failed -ne 0 ]] || grep -q "SKIPPED" "$folder/$log.log"; then
    echo "-- $log"; cat "$folder/$log.log"
  else
    echo "-- $log: $(grep -E '^\[==========\]|PASSED' "$folder/$log.log" | tr '\n' ' ')"
  fi
  if grep -q "SKIPPED\|\[  PASSED  \] 0 tests" "$folder/$log.log"; then failed=1; fi
done
echo "phones-room-test: $([[ $failed -eq 0 ]] && echo passed || echo FAILED) in $(( $(date +%s) - started )) s"
exit $failed
