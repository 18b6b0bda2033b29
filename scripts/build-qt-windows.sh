#!/usr/bin/env bash
# Qt for 64-bit Windows, built here with Debian's mingw-w64 from Debian's own
# qt6-base source of exactly the Qt version this machine has, so that the
# machine's moc, rcc and uic serve the cross build. Only what Trelvix uses is
# configured. The result lands in a cache folder keyed by the Qt version and
# the options, and every later run reuses it.
#   scripts/build-qt-windows.sh            prints the Qt folder on its last line
# Environment: TRELVIX_JOBS (default 2), TRELVIX_CACHE (default ~/.cache/trelvix).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${TRELVIX_JOBS:-2}
cache=${TRELVIX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/trelvix}
triple=x86_64-w64-mingw32

step_start=$SECONDS
step() {
  echo "== Qt for Windows: $1 (after $((SECONDS - step_start)) s) ==" >&2
}

for tool in dpkg-query apt-get dpkg-source cmake ninja ${triple}-g++-posix; do
  if ! command -v "$tool" >/dev/null; then
    echo "error: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

debian_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
if [ -z "$debian_version" ]; then
  echo "error: qt6-base-dev is not installed: its tools build the Windows Qt" >&2
  exit 1
fi
qt_version=${debian_version%%+*}
qt_version=${qt_version#*:}

# The toolchain that Qt records and that every program built with it chains to.
# No -static here, unlike the core's cross build: Qt's DLLs need the compiler's
# run-time DLLs, and the programs share them with Qt.
toolchain_text=$(cat <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
)

options=(
  -DCMAKE_BUILD_TYPE=Release
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  # Debian's source leaves out the tablet header the Windows plugin includes.
  -DFEATURE_tabletevent=OFF
  # Modules the programs do not link.
  -DFEATURE_dbus=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_network=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_testlib=OFF
  -DFEATURE_vulkan=OFF
  -DFEATURE_direct2d=OFF
  # In 6.4.2 the windows plugin refers to the DirectWrite font database, which
  # Gui builds only with Direct2D; the plugin uses it only when asked for.
  -DFEATURE_directwrite3=OFF
  # Image formats: PNG for Qt's own resources and the screenshots, ICO for icons.
  -DFEATURE_gif=OFF
  -DFEATURE_jpeg=OFF
  # Qt's bundled third-party code, never a library of the build machine.
  -DFEATURE_system_zlib=OFF
  -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_freetype=OFF
  -DFEATURE_system_png=OFF
  -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_system_libb2=OFF
  -DFEATURE_zstd=OFF
  -DFEATURE_icu=OFF
  -DFEATURE_openssl=OFF
)

key=$(printf '%s\n' "$debian_version" "$toolchain_text" "${options[@]}" \
  "$(${triple}-g++-posix -dumpversion)" | sha256sum | cut -c1-12)
prefix=$cache/qt-$qt_version-mingw-w64-$key

if [ -f "$prefix/.trelvix-complete" ]; then
  echo "== Qt for Windows: $prefix (cached) ==" >&2
  echo "$prefix"
  exit 0
fi

# --- the source, through an apt configuration of this script's own ----------
step "source of qt6-base $debian_version"
apt_dir=$cache/apt
src_dir=$cache/src/qt6-base-$debian_version
if [ ! -f "$src_dir/.complete" ]; then
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  rm -f "$apt_dir/sources.list.d/"*
  # The machine's own archives, as source archives: the same mirror and release.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
  done
  apt_options=(
    -o Dir::Etc::sourcelist="$apt_dir/none.list"
    -o Dir::Etc::sourceparts="$apt_dir/sources.list.d"
    -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::Cache="$apt_dir/cache"
    -o APT::Sandbox::User="$(id -un)"
  )
  apt-get "${apt_options[@]}" -qq update
  rm -rf "$src_dir"
  mkdir -p "$src_dir"
  (cd "$src_dir" && apt-get "${apt_options[@]}" -q source "qt6-base=$debian_version")
  touch "$src_dir/.complete"
fi
source_tree=$(find "$src_dir" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
if [ ! -f "$source_tree/CMakeLists.txt" ]; then
  echo "error: no unpacked qt6-base source in $src_dir" >&2
  exit 1
fi

# --- configure, build, install -----------------------------------------------
build_dir=$cache/build-qt-$qt_version-mingw-w64-$key
mkdir -p "$prefix"
printf '%s\n' "$toolchain_text" >"$prefix/mingw-w64-toolchain.cmake"

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DQT_USE_CCACHE=ON)
  # Precompiled headers and the compile-time macros would otherwise miss, and
  # paths relative to the cache let a build under other options reuse objects.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  export CCACHE_BASEDIR=$cache
fi

step "configure in $build_dir"
cmake -S "$source_tree" -B "$build_dir" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64-toolchain.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${launcher[@]}" "${options[@]}" >"$build_dir.configure.log" 2>&1 || {
  tail -n 40 "$build_dir.configure.log" >&2
  exit 1
}
grep -E '^(-- )?Qt (Core|Gui|Widgets)|Tablet|OpenGL' "$build_dir.configure.log" | head -n 20 >&2 || true

step "build with $jobs jobs"
cmake --build "$build_dir" -j "$jobs"

step "install into $prefix"
cmake --install "$build_dir" --strip >/dev/null

# What the source was and under which licence: the programs' installer ships it.
{
  echo "qt6-base $debian_version (Debian source package), Qt $qt_version"
  echo "built with $(${triple}-g++-posix --version | head -n1)"
  printf '%s\n' "${options[@]}"
} >"$prefix/trelvix-qt-source.txt"
cp "$source_tree/LICENSES/LGPL-3.0-only.txt" "$prefix/LGPL-3.0-only.txt" 2>/dev/null ||
  cp /usr/share/common-licenses/LGPL-3 "$prefix/LGPL-3.0-only.txt"
cp "$source_tree/LICENSES/GPL-3.0-only.txt" "$prefix/GPL-3.0-only.txt" 2>/dev/null ||
  cp /usr/share/common-licenses/GPL-3 "$prefix/GPL-3.0-only.txt"
# Debian's account of every copyright and licence in the source, the bundled
# third-party code's included.
cp "$source_tree/debian/copyright" "$prefix/qt6-base-copyright.txt"

touch "$prefix/.trelvix-complete"
rm -rf "$build_dir"
step "done"
echo "$prefix"
