#!/usr/bin/env bash
# scripts/install-deps.sh with a stand-in package manager: the groups of packages, and the wait
# for a dpkg lock that another process holds.
set -euo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/install-deps.sh
scratch=$(mktemp -d)
holder=""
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
# npm that records its calls and makes the folder npm ci makes, in a project of the scratch's own.
cat >"$scratch/npm" <<'STANDIN'
#!/usr/bin/env bash
echo "$* in $PWD" >>"$(dirname "$0")/npm-calls.txt"
mkdir -p node_modules
STANDIN
chmod +x "$scratch/dpkg-query" "$scratch/apt-get" "$scratch/npm"
: >"$scratch/installed.txt"
touch "$scratch/lock-frontend"
mkdir "$scratch/project"
echo '{"lockfileVersion": 3}' >"$scratch/project/package-lock.json"
export RASTERBOK_APT_GET="$scratch/apt-get" RASTERBOK_DPKG_QUERY="$scratch/dpkg-query"
export RASTERBOK_NPM="$scratch/npm" RASTERBOK_NPM_FOLDER="$scratch/project"
export RASTERBOK_DPKG_LOCKS="$scratch/absent-lock $scratch/lock-frontend"

fail() { echo "FAIL: $*" >&2; exit 1; }
calls() { cat "$scratch/calls.txt" 2>/dev/null || true; }
npm_calls() { cat "$scratch/npm-calls.txt" 2>/dev/null || true; }

# Another process takes the lock and keeps it until release_lock: the subshell becomes the
# sleep itself, so the process that holds the lock is the one killed. Returns once the lock is
# held (at most 10 seconds).
hold_lock() {
  (exec 9>"$scratch/lock-frontend" && flock 9 && exec sleep 60) &
  holder=$!
  local tries=0
  while flock -n "$scratch/lock-frontend" true; do
    ((++tries < 500)) || fail "the lock was not taken"
    sleep 0.02
  done
}
release_lock() {
  [[ -n "$holder" ]] || return 0
  kill "$holder" 2>/dev/null || true
  wait "$holder" 2>/dev/null || true
  holder=""
}
# Waits until the output file says the script waits for the lock (at most 10 seconds).
wait_for_output() {
  local tries=0
  until grep -q "$1" "$scratch/out" 2>/dev/null; do
    ((++tries < 500)) || fail "the script never said: $1"
    sleep 0.02
  done
}

# The program's group installs Qt and the word list but none of the test tool chain.
bash "$script" program >"$scratch/out" 2>&1 || fail "program group: $(cat "$scratch/out")"
install=$(calls | grep ' install ')
[[ "$install" == *" qt6-base-dev "* && "$install" == *" wdutch "* ]] || fail "program group lacks Qt or wdutch: $install"
for tool in chromium clang libgtest-dev libbenchmark-dev poppler-utils lintian; do
  [[ " $install " != *" $tool "* ]] || fail "program group installs $tool"
done
[[ $(calls | head -n 1) == *"DPkg::Lock::Timeout=600 update"* ]] || fail "no update first: $(calls)"
[[ -z $(npm_calls) ]] || fail "program group ran npm: $(npm_calls)"

# The tests' group (the default) adds them; nothing missing: no package manager at all.
rm -f "$scratch/calls.txt"
bash "$script" >"$scratch/out" 2>&1 || fail "tests group: $(cat "$scratch/out")"
[[ $(calls | grep ' install ') == *" chromium webkit2gtk-driver "*" lintian"* ]] || fail "tests group: $(calls)"
[[ $(npm_calls) == "ci --ignore-scripts "*" in $scratch/project" ]] || fail "tests group, npm: $(npm_calls)"
calls | grep ' install ' | tr ' ' '\n' | grep -E '^[a-z0-9]' | grep -v -e '^install$' -e '^DPkg' >"$scratch/installed.txt"
rm -f "$scratch/calls.txt"
bash "$script" >"$scratch/out" 2>&1 || fail "all installed: $(cat "$scratch/out")"
[[ -z $(calls) ]] || fail "a package manager ran with everything installed: $(calls)"
[[ $(npm_calls | wc -l) -eq 1 ]] || fail "npm ci ran again for the same lock file: $(npm_calls)"
# A new lock file: npm ci again. No npm at all: Debian's nodejs and npm asked for, and a clear fault.
echo '{"lockfileVersion": 3, "packages": {}}' >"$scratch/project/package-lock.json"
bash "$script" >"$scratch/out" 2>&1 || fail "new lock file: $(cat "$scratch/out")"
[[ $(npm_calls | wc -l) -eq 2 ]] || fail "npm ci did not run for a new lock file: $(npm_calls)"
echo '{"lockfileVersion": 3, "packages": {"": {}}}' >"$scratch/project/package-lock.json"
RASTERBOK_NPM="$scratch/no-npm" bash "$script" >"$scratch/out" 2>&1 && fail "no npm, and no fault"
[[ $(calls | grep ' install ') == *" nodejs npm"* ]] || fail "no npm, and Debian's not asked for: $(calls)"
grep -q "npm is not installed" "$scratch/out" || fail "no npm, not told: $(cat "$scratch/out")"
rm -f "$scratch/calls.txt"
bash "$script" bogus >/dev/null 2>&1 && fail "an unknown group was taken"
: >"$scratch/installed.txt"

# Another process holds the lock: the script says it waits, and installs once it is free.
hold_lock
bash "$script" program >"$scratch/out" 2>&1 &
installer=$!
wait_for_output "holds the dpkg lock .*waiting for it, up to 10 minutes"
[[ -z $(calls) ]] || fail "the package manager ran while the lock was held: $(calls)"
release_lock
wait "$installer" || fail "waiting: $(cat "$scratch/out")"
grep -q "free again" "$scratch/out" || fail "no word of the end of the wait: $(cat "$scratch/out")"
[[ $(calls | grep -c ' install ') -eq 1 ]] || fail "no install after the wait: $(calls)"

# A lock held longer than the wait: the script gives up, exits non-zero, installs nothing.
rm -f "$scratch/calls.txt"
hold_lock
RASTERBOK_LOCK_WAIT=2 bash "$script" program >"$scratch/out" 2>&1 && fail "gave no error after the wait ran out"
release_lock
grep -q "up to 2 seconds" "$scratch/out" || fail "wait not told: $(cat "$scratch/out")"
grep -q "still held after 2 seconds: giving up" "$scratch/out" || fail "giving up not told: $(cat "$scratch/out")"
[[ -z $(calls) ]] || fail "the package manager ran while the lock was held: $(calls)"
echo "install-deps.sh: groups and lock wait pass"
