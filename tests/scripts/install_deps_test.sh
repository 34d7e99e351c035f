#!/usr/bin/env bash
# scripts/install-deps.sh with a stand-in package manager: the groups of packages, and the wait
# for a dpkg lock that another process holds.
set -euo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/install-deps.sh
scratch=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$scratch"' EXIT

# dpkg-query that knows only what installed.txt lists; apt-get that records its calls.
cat >"$scratch/dpkg-query" <<'STANDIN'
#!/usr/bin/env bash
package=${!#}
grep -qx "$package" "$(dirname "$0")/installed.txt" && printf 'install ok installed'
exit 0
STANDIN
cat >"$scratch/apt-get" <<'STANDIN'
#!/usr/bin/env bash
echo "$*" >>"$(dirname "$0")/calls.txt"
STANDIN
chmod +x "$scratch/dpkg-query" "$scratch/apt-get"
: >"$scratch/installed.txt"
touch "$scratch/lock-frontend"
export RASTERBOK_APT_GET="$scratch/apt-get" RASTERBOK_DPKG_QUERY="$scratch/dpkg-query"
export RASTERBOK_DPKG_LOCKS="$scratch/absent-lock $scratch/lock-frontend"

fail() { echo "FAIL: $*" >&2; exit 1; }
calls() { cat "$scratch/calls.txt" 2>/dev/null || true; }

# The program's group installs Qt and the word list but none of the test tool chain.
bash "$script" program >"$scratch/out" 2>&1 || fail "program group: $(cat "$scratch/out")"
install=$(calls | grep ' install ')
[[ "$install" == *" qt6-base-dev "* && "$install" == *" wdutch "* ]] || fail "program group lacks Qt or wdutch: $install"
for tool in chromium clang libgtest-dev libbenchmark-dev poppler-utils lintian; do
  [[ " $install " != *" $tool "* ]] || fail "program group installs $tool"
done
[[ $(calls | head -n 1) == *"DPkg::Lock::Timeout=600 update"* ]] || fail "no update first: $(calls)"

# The tests' group (the default) adds them; nothing missing: no package manager at all.
rm -f "$scratch/calls.txt"
bash "$script" >"$scratch/out" 2>&1 || fail "tests group: $(cat "$scratch/out")"
[[ $(calls | grep ' install ') == *" chromium "*" lintian"* ]] || fail "tests group: $(calls)"
calls | grep ' install ' | tr ' ' '\n' | grep -E '^[a-z0-9]' | grep -v -e '^install$' -e '^DPkg' >"$scratch/installed.txt"
rm -f "$scratch/calls.txt"
bash "$script" >"$scratch/out" 2>&1 || fail "all installed: $(cat "$scratch/out")"
[[ -z $(calls) ]] || fail "a package manager ran with everything installed: $(calls)"
bash "$script" bogus >/dev/null 2>&1 && fail "an unknown group was taken"
: >"$scratch/installed.txt"

# Another process holds the lock for two seconds: the script says it waits, then installs.
flock "$scratch/lock-frontend" sleep 2 &
sleep 0.3
start=$SECONDS
bash "$script" program >"$scratch/out" 2>&1 || fail "waiting: $(cat "$scratch/out")"
grep -q "holds the dpkg lock .*waiting for it, up to 10 minutes" "$scratch/out" || fail "no word of the wait: $(cat "$scratch/out")"
grep -q "free again" "$scratch/out" || fail "no word of the end of the wait: $(cat "$scratch/out")"
((SECONDS - start >= 1)) || fail "did not wait"
[[ $(calls | grep -c ' install ') -eq 1 ]] || fail "no install after the wait: $(calls)"
wait

# A lock held longer than the wait: the script gives up, exits non-zero, installs nothing.
rm -f "$scratch/calls.txt"
flock "$scratch/lock-frontend" sleep 10 &
sleep 0.3
RASTERBOK_LOCK_WAIT=2 bash "$script" program >"$scratch/out" 2>&1 && fail "gave no error after the wait ran out"
grep -q "up to 2 seconds" "$scratch/out" || fail "wait not told: $(cat "$scratch/out")"
grep -q "still held after 2 seconds: giving up" "$scratch/out" || fail "giving up not told: $(cat "$scratch/out")"
[[ -z $(calls) ]] || fail "the package manager ran while the lock was held: $(calls)"
echo "install-deps.sh: groups and lock wait pass"
