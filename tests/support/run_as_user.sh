#!/usr/bin/env bash
# Runs GoogleTest cases as an unprivileged user, as they would run on a user's machine: for tests
# of what the system refuses (files marked read-only, unreadable files), which root would pass.
#
#   tests/support/run_as_user.sh TEST-BINARY FILTER [FIXTURE...]
#
# The binary and the fixture files are copied into a fresh folder that the user owns (the build
# may sit below a folder that user cannot enter); the fixtures keep their names in its folder
# fixtures/. The tests run there (the current folder, HOME and TMPDIR all point into it) with
# --gtest_filter=FILTER, and the folder is removed afterwards. The user is "rasterbok-test", a
# system user without home or login, made when missing.
#
# Only root can switch users: run by anyone else, or where no such user can be made, the script
# says why and exits with 77, which CTest counts as skipped (SKIP_RETURN_CODE).
set -euo pipefail
if (($# < 2)); then
  echo "usage: $0 TEST-BINARY FILTER [FIXTURE...]" >&2
  exit 2
fi
binary=$1
filter=$2
shift 2
user=rasterbok-test
skipped=77

if (($(id -u) != 0)); then
  echo "Skipped: not run as root, so the tests cannot be run as another user (run as this user, they run in the suite itself)"
  exit "$skipped"
fi
if ! id -u "$user" >/dev/null 2>&1; then
  if ! command -v useradd >/dev/null || ! useradd --system --no-create-home --home-dir /nonexistent \
        --shell /usr/sbin/nologin --user-group "$user" >/dev/null 2>&1; then
    echo "Skipped: the user $user is missing and could not be made (useradd)"
    exit "$skipped"
  fi
fi
uid=$(id -u "$user")
gid=$(id -g "$user")

folder=$(mktemp -d /tmp/rasterbok-as-user.XXXXXX)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/fixtures" "$folder/tmp"
cp "$binary" "$folder/"
for fixture in "$@"; do
  cp -R "$fixture" "$folder/fixtures/"
done
chown -R "$uid:$gid" "$folder"
chmod 700 "$folder"

cd "$folder"
# No capabilities kept or inheritable, no supplementary groups, a plain environment with only
# the settings of the test run (the Qt platform, the sanitizers', the reduced case counts).
environment=(PATH=/usr/bin:/bin HOME="$folder" TMPDIR="$folder/tmp" LANG=C.UTF-8)
for name in QT_QPA_PLATFORM ASAN_OPTIONS UBSAN_OPTIONS TSAN_OPTIONS RASTERBOK_SANITIZER_BUILD; do
  [[ -v $name ]] && environment+=("$name=${!name}")
done
setpriv --reuid="$uid" --regid="$gid" --clear-groups --inh-caps=-all --bounding-set=-all --no-new-privs \
  env -i "${environment[@]}" "./$(basename "$binary")" --gtest_filter="$filter"
