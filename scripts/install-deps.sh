#!/usr/bin/env bash
# Installs the Debian packages that Rasterbok needs, and only those that are missing: when
# everything is there it runs no package manager at all.
#
#   scripts/install-deps.sh program   what building and running the program needs (the start command)
#   scripts/install-deps.sh [tests]   that, and what the tests, benchmarks, sanitizer and fuzz
#                                     builds and the Debian package add (the test command), with
#                                     the browser tests' npm package (npm ci, package-lock.json)
#
# While another package manager holds the dpkg lock (unattended upgrades on a fresh machine), it
# waits for it, up to 10 minutes, and says so.
#
# For tests of this script: RASTERBOK_APT_GET and RASTERBOK_DPKG_QUERY name stand-ins for
# apt-get and dpkg-query, RASTERBOK_DPKG_LOCKS the lock files to watch (separated by blanks),
# RASTERBOK_LOCK_WAIT the longest wait in seconds, RASTERBOK_NPM a stand-in for npm and
# RASTERBOK_NPM_FOLDER the folder of package-lock.json (the project's top folder).
set -euo pipefail

# ---- The program's packages: compiler and build tools, Qt 6 with its Dutch translation, Boost's
# headers (the phones' transport), the QR code library (the phones' address on the room display),
# the Dutch word list, fonts.
PROGRAM_PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-multimedia-dev libqt6opengl6-dev qt6-qpa-plugins libxkbcommon-dev
  libboost1.74-dev libqrencode-dev
  wdutch fonts-liberation2 fonts-dejavu-core qt6-translations-l10n
)

# ---- The tests' packages: GoogleTest and Google Benchmark, clang for the sanitizer and fuzz
# builds, the browser and PDF tools of the export and printing tests, the virtual screen with
# its window lister and a window manager, the Debian package's checker, the compile cache that
# CI's builds go through (ccache), and the MinGW-w64 cross compiler and Wine of the Windows build;
# for the Windows program with its window, Qt's sources' unpacker, the host's shader tool and Qt's
# Dutch texts, NSIS, and the key sender and picture converter of its test; the QR code reader
# that checks the room display's code; WebKitGTK's WebDriver, the phones' second browser.
TEST_PACKAGES=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  chromium webkit2gtk-driver xvfb xauth x11-utils poppler-utils openbox zbar-tools
  lintian ccache
  g++-mingw-w64-x86-64-posix wine wine64
  dpkg-dev qt6-shadertools-dev qt6-translations-l10n nsis xdotool imagemagick
)

npm=${RASTERBOK_NPM:-npm}
npm_folder=${RASTERBOK_NPM_FOLDER:-$(cd "$(dirname "$0")/.." && pwd)}
# The browser tests drive their browsers from Node (playwright-core, installed by npm below):
# Debian's nodejs and npm, unless a Node with its npm is there already.
if ! command -v "$npm" >/dev/null; then TEST_PACKAGES+=(nodejs npm); fi

group=${1:-tests}
case "$group" in
  program) PACKAGES=("${PROGRAM_PACKAGES[@]}") ;;
  tests) PACKAGES=("${PROGRAM_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *) echo "usage: $0 [program|tests]" >&2; exit 2 ;;
esac

# The tests' npm package, exactly as package-lock.json has it (its checksums checked, no install
# scripts run, no browser downloaded: the tests use Debian's); nothing is done when node_modules
# was made from this very lock file.
install_npm_packages() {
  local lock="$npm_folder/package-lock.json" made="$npm_folder/node_modules/.made-from-lock"
  [[ -f "$lock" ]] || return 0
  local sum
  sum=$(sha256sum "$lock" | cut -d' ' -f1)
  [[ -f "$made" && $(cat "$made") == "$sum" ]] && return 0
  if ! command -v "$npm" >/dev/null; then
    echo "npm is not installed: the browser tests' package (playwright-core) is left out" >&2
    return 1
  fi
  echo "Installing the browser tests' npm package (npm ci in $npm_folder)"
  (cd "$npm_folder" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 "$npm" ci --ignore-scripts --no-audit --no-fund --loglevel=error)
  echo "$sum" >"$made"
}

apt_get=${RASTERBOK_APT_GET:-apt-get}
dpkg_query=${RASTERBOK_DPKG_QUERY:-dpkg-query}
read -r -a lock_files <<<"${RASTERBOK_DPKG_LOCKS:-/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock}"
lock_wait=${RASTERBOK_LOCK_WAIT:-600}
if ((lock_wait % 60 == 0)); then wait_text="$((lock_wait / 60)) minutes"; else wait_text="${lock_wait} seconds"; fi

missing=()
for package in "${PACKAGES[@]}"; do
  status=$("$dpkg_query" -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
if [[ ${#missing[@]} -eq 0 ]]; then
  [[ "$group" == tests ]] && install_npm_packages
  exit 0
fi

# Whether a process holds a lock (POSIX or flock) on one of the lock files: /proc/locks names
# the locked files by device and inode.
lock_held() {
  local file inode
  [[ -r /proc/locks ]] || return 1
  for file in "${lock_files[@]}"; do
    [[ -e "$file" ]] || continue
    inode=$(stat -L -c %i "$file") || continue
    grep -Eq "^[0-9]+: .* [0-9a-f]+:[0-9a-f]+:${inode} " /proc/locks && return 0
  done
  return 1
}

# Waits until no lock is held, at most lock_wait seconds in all; false when the time ran out.
wait_for_lock() {
  local waited=0
  lock_held || return 0
  echo "Another package manager holds the dpkg lock (${lock_files[*]}): waiting for it, up to ${wait_text} ..."
  while lock_held; do
    if ((waited >= lock_wait)); then
      echo "The dpkg lock is still held after ${wait_text}: giving up. Run this again once the other package manager is done." >&2
      return 1
    fi
    sleep 1
    waited=$((waited + 1))
  done
  echo "The dpkg lock is free again after ${waited} seconds."
}

echo "Installing: ${missing[*]}"
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
# apt waits too, should another manager take the lock between the check and the call.
apt_options=(-o "DPkg::Lock::Timeout=${lock_wait}")
wait_for_lock
"${sudo_cmd[@]}" "$apt_get" "${apt_options[@]}" update -qq
wait_for_lock
"${sudo_cmd[@]}" "$apt_get" "${apt_options[@]}" install -y -qq "${missing[@]}"
[[ "$group" == tests ]] && install_npm_packages
exit 0
