#!/usr/bin/env bash
# Builds the Qt the Windows program needs (qtbase and Qt Multimedia), and the QR library of the
# room display (libqrencode), for 64-bit Windows from Debian's own sources, with Debian's
# MinGW-w64 and the host's Qt tools (moc, rcc, uic, qsb):
#
#   scripts/build-windows-qt.sh
#
# The result lives outside the clone, one folder per recipe: RASTERBOK_QT_WINDOWS (by default
# ~/.cache/rasterbok/qt-windows) is a link to "<that name>-<hash>", the hash being taken of the
# recipe below (its commands, not its comments) and of the source versions, which are the host
# Qt's (the host tools must be of the same version) and the host libqrencode's (the Linux build's,
# so that both draw the same code). A folder that is complete (its
# .rasterbok-complete written last) is taken as it is: then the script does nothing but point
# the link. The downloaded source packages stay in "<that name>-sources", so that a build still
# works once the archive has moved on to another version.
#
# RASTERBOK_QT_JOBS sets the build's parallel jobs (all cores by default).
set -euo pipefail

link=${RASTERBOK_QT_WINDOWS:-$HOME/.cache/rasterbok/qt-windows}
link=${link%/}
jobs=${RASTERBOK_QT_JOBS:-$(nproc 2>/dev/null || echo 2)}
mingw=x86_64-w64-mingw32
host_cmake=/usr/lib/x86_64-linux-gnu/cmake

say() { echo "build-windows-qt: $*"; }
die() { echo "build-windows-qt: $*" >&2; exit 1; }

# The Debian source package and version of the package that installed a host Qt module.
source_of() {
  dpkg-query -W -f='${source:Package}=${source:Version}' "$1" 2>/dev/null ||
    die "$1 is not installed (scripts/install-deps.sh tests installs it)"
}

for tool in "$mingw-g++-posix" cmake ninja dpkg-source apt-get; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/install-deps.sh tests installs it)"
done
sources=("$(source_of qt6-base-dev-tools)" "$(source_of qt6-multimedia-dev)" "$(source_of libqrencode-dev)")
[[ -d $host_cmake/Qt6ShaderToolsTools ]] || die "the host's qsb is missing (Debian package qt6-shadertools-dev)"

# ---- The recipe: everything here goes into the folder's hash.

# A MinGW-w64 toolchain for Qt's own build: the posix thread model, the shared C++ runtime (the
# program and every Qt DLL share one), no time stamps in the DLLs. The folder of case links
# (below) is searched as a second root.
write_toolchain() {
  local file=$1 cases=$2
  cat >"$file" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $mingw-gcc-posix)
set(CMAKE_CXX_COMPILER $mingw-g++-posix)
set(CMAKE_RC_COMPILER $mingw-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$mingw $cases)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp")
set(CMAKE_C_FLAGS_INIT "-I$cases/include")
set(CMAKE_CXX_FLAGS_INIT "-I$cases/include")
EOF
}

# Qt Multimedia's sources name some Windows SDK headers and libraries, and a few of Qt's own
# headers, with capitals (Mferror.h, Mfplat, QUrl.h) where MinGW-w64 and Qt spell them in lower
# case: a folder of links gives them those names. Qt's headers are there once qtbase is built.
write_case_links() {
  local src=$1 cases=$2 prefix=$3 name lower dir
  mkdir -p "$cases/include" "$cases/lib"
  while read -r name; do
    lower=${name,,}
    [[ $name != "$lower" ]] || continue
    for dir in "/usr/$mingw/include" "$prefix"/include/Qt*; do
      if [[ -e $dir/$lower && ! -e $dir/$name ]]; then
        ln -sfn "$dir/$lower" "$cases/include/$name"
        break
      fi
    done
  done < <(grep -rhoE '#include [<"][A-Za-z0-9_]+\.h[>"]' "$src" | sed -E 's/#include [<"](.*)[>"]/\1/' | sort -u)
  while read -r name; do
    lower=${name,,}
    if [[ $name != "$lower" && -e /usr/$mingw/lib/lib$lower.a && ! -e /usr/$mingw/lib/lib$name.a ]]; then
      ln -sfn "/usr/$mingw/lib/lib$lower.a" "$cases/lib/lib$name.a"
    fi
  done < <(grep -rhoE '\b[A-Z][A-Za-z0-9_]+\b' --include=CMakeLists.txt --include='*.cmake' "$src" | sort -u)
}

# qtbase: release, shared, no tests or examples; no D-Bus, ICU, OpenGL or OpenSSL (Windows'
# own schannel), no SQL; Qt's bundled zlib, libpng, libjpeg, FreeType, HarfBuzz and PCRE2.
# Debian's tarball has neither the Wintab headers (hence no tablet events) nor SQLite.
build_qtbase() {
  local src=$1 build=$2 prefix=$3 toolchain=$4
  mkdir -p "$build"
  (cd "$build" && "$src/configure" -prefix "$prefix" -xplatform win32-g++ -qt-host-path /usr \
    -release -shared -nomake tests -nomake examples \
    -no-dbus -no-icu -no-opengl -no-openssl -schannel \
    -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre \
    -no-feature-tabletevent -no-feature-sql \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH_CMAKE_DIR="$host_cmake") &&
    cmake --build "$build" --parallel "$jobs" &&
    cmake --install "$build"
}

# Qt Multimedia (its Windows Media Foundation back end) on that qtbase, with the host's shader
# tool.
build_qtmultimedia() {
  local src=$1 build=$2 prefix=$3
  "$prefix/bin/qt-cmake" -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQt6ShaderTools_DIR="$host_cmake/Qt6ShaderTools" -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF &&
    cmake --build "$build" --parallel "$jobs" &&
    cmake --install "$build"
}

# libqrencode as a DLL beside Qt's in bin/ (its own install puts it in lib/), where the tests'
# WINEPATH and the program folder's copy of every imported DLL find it: it is under the LGPL as
# Qt is, and ships the same way, as a library that can be replaced. The library only: its
# command-line tool and tests need libpng and iconv, which the program does not.
build_qrencode() {
  local src=$1 build=$2 prefix=$3 toolchain=$4
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=ON -DWITH_TOOLS=OFF -DWITH_TESTS=OFF &&
    cmake --build "$build" --parallel "$jobs" &&
    cmake --install "$build" &&
    mv "$prefix/lib/libqrencode.dll" "$prefix/bin/libqrencode.dll"
}

# ---- End of the recipe.

recipe_hash=$( { declare -f write_toolchain write_case_links build_qtbase build_qtmultimedia build_qrencode; printf '%s\n' "${sources[@]}"; } |
  sha256sum | cut -c1-16)
target="$link-$recipe_hash"
mkdir -p "$(dirname "$link")"
# What a build of another recipe left unfinished is of no use.
for other in "$link"-*; do
  [[ $other == "$link-sources" || $other == "$target" || $other == "$target.work" ]] && continue
  [[ -d $other && ! -f $other/.rasterbok-complete ]] && rm -rf "$other"
done
if [[ -f $target/.rasterbok-complete ]]; then
  ln -sfn "$(basename "$target")" "$link"
  say "$link -> $target (complete, nothing to build)"
  exit 0
fi

# ---- The sources: Debian's source packages of exactly the host's versions, fetched through a
# private copy of the system's own package sources marked deb-src (the system's lists stay as
# they are), kept beside the builds.
store="$link-sources"
mkdir -p "$store"
fetch_sources() {
  local missing=() entry package version
  for entry in "${sources[@]}"; do
    package=${entry%%=*} version=${entry#*=}
    [[ -f $store/${package}_${version#*:}.dsc ]] || missing+=("$entry")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  local apt_dir system_list
  apt_dir=$(mktemp -d)
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts"
  for system_list in /etc/apt/sources.list.d/*.sources; do
    [[ -f $system_list ]] && sed -E 's/^Types:.*/Types: deb-src/' "$system_list" >"$apt_dir/parts/$(basename "$system_list")"
  done
  for system_list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $system_list ]] && sed -nE 's/^deb /deb-src /p' "$system_list" >"$apt_dir/parts/$(basename "$system_list" .list).list"
  done
  chmod 755 "$apt_dir"
  local list_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/parts"
                      -o "Dir::State::Lists=$apt_dir/lists")
  say "fetching the sources of ${missing[*]}"
  apt-get "${list_options[@]}" update -qq
  # apt's download user cannot write into a cache in root's home: as root, it downloads as root.
  [[ $(id -u) -eq 0 ]] && list_options+=(-o APT::Sandbox::User=root)
  (cd "$store" && apt-get "${list_options[@]}" source --download-only -qq "${missing[@]}")
  rm -rf "$apt_dir"
}
fetch_sources

start=$(date +%s)
rm -rf "$target" "$target.work"
work="$target.work"
mkdir -p "$work"
unpack() {  # package=version -> the unpacked, patched source folder
  local package=${1%%=*} version=${1#*=}
  dpkg-source --no-check -x "$store/${package}_${version#*:}.dsc" "$work/$package" >/dev/null
  echo "$work/$package"
}
qtbase_src=$(unpack "${sources[0]}")
qtmultimedia_src=$(unpack "${sources[1]}")
qrencode_src=$(unpack "${sources[2]}")
# The toolchain and the case links stay with the Qt they built (its qt-cmake names them).
recipe="$target/rasterbok-recipe"
mkdir -p "$recipe"
write_toolchain "$recipe/mingw-w64-qt.cmake" "$recipe/cases"
say "building qtbase for Windows into $target ($jobs jobs)"
build_qtbase "$qtbase_src" "$work/qtbase-build" "$target" "$recipe/mingw-w64-qt.cmake" >"$work/qtbase.log" 2>&1 ||
  { tail -n 40 "$work/qtbase.log" >&2; die "qtbase failed (whole log: $work/qtbase.log)"; }
write_case_links "$qtmultimedia_src" "$recipe/cases" "$target"
say "building Qt Multimedia"
build_qtmultimedia "$qtmultimedia_src" "$work/qtmultimedia-build" "$target" >"$work/qtmultimedia.log" 2>&1 ||
  { tail -n 40 "$work/qtmultimedia.log" >&2; die "Qt Multimedia failed (whole log: $work/qtmultimedia.log)"; }
say "building libqrencode"
part_start=$(date +%s)
build_qrencode "$qrencode_src" "$work/qrencode-build" "$target" "$recipe/mingw-w64-qt.cmake" >"$work/qrencode.log" 2>&1 ||
  { tail -n 40 "$work/qrencode.log" >&2; die "libqrencode failed (whole log: $work/qrencode.log)"; }
[[ -f $target/include/qrencode.h && -f $target/lib/libqrencode.dll.a && -f $target/bin/libqrencode.dll ]] ||
  die "libqrencode installed no header, import library and DLL"
say "libqrencode built in $(( $(date +%s) - part_start )) s"
printf '%s\n' "${sources[@]}" >"$target/.rasterbok-sources"
rm -rf "$work"
touch "$target/.rasterbok-complete"
ln -sfn "$(basename "$target")" "$link"
say "$link -> $target, built in $(( ($(date +%s) - start) / 60 )) min $(( ($(date +%s) - start) % 60 )) s"
