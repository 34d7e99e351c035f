#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Rasterbok need, and only
# those that are missing: when everything is there it runs no package manager at all.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  qt6-base-dev qt6-multimedia-dev libqt6opengl6-dev qt6-qpa-plugins libxkbcommon-dev
  wdutch fonts-liberation2 fonts-dejavu-core
  chromium xvfb xauth poppler-utils
  g++-mingw-w64-x86-64-posix wine wine64
)

missing=()
for package in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
