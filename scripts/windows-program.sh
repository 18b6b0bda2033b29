#!/usr/bin/env bash
# The Windows programs and their installer: Qt for Windows from the cache
# (scripts/build-qt-windows.sh builds it once), trelvix.exe and trelvix-cli.exe
# cross-built with it, laid out with Qt's DLLs, then the NSIS installer and a
# portable zip of the same files. Prints the time of each step.
#   scripts/windows-program.sh [LINUX_BUILD_DIR] [OUT_DIR]
# LINUX_BUILD_DIR (default: build) renders the manual PDF that both ship;
# OUT_DIR (default: build-windows-qt) gets the build, the installed folder
# (stage/Trelvix), trelvix-<version>-win64-setup.exe and -portable.zip.
set -euo pipefail
cd "$(dirname "$0")/.."

linux_build=${1:-build}
out=${2:-build-windows-qt}
jobs=${TRELVIX_JOBS:-2}
started=$SECONDS
step() { echo "== Windows program: $1 (after $((SECONDS - started)) s) =="; }

for tool in makensis zip rsvg-convert icotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "error: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

step "Qt for Windows"
qt=$(scripts/build-qt-windows.sh | tail -n 1)

step "the manual, from the Linux build"
cmake --build "$linux_build" -j "$jobs" --target manual >/dev/null
manual=$(realpath "$linux_build/bin/trelvix.pdf")

# RelWithDebInfo (-O2) as the core's cross build; the install strips it.
step "cross build"
version=$(sed -nE 's/^project\(Trelvix VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
stage=$(realpath -m "$out/stage/Trelvix")
cmake -S . -B "$out" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELVIX_FRONT_ENDS=ON -DTRELVIX_WERROR=ON \
  -DTRELVIX_JSON_INCLUDE=/usr/include -DTRELVIX_MANUAL_PDF="$manual" \
  -DCMAKE_INSTALL_PREFIX="$stage" >/dev/null
cmake --build "$out" -j "$jobs" --target trelvix trelvix-cli

step "installed folder $stage"
rm -rf "$stage"
cmake --install "$out" --strip >/dev/null
qt_debian_version=$(head -n 1 "$qt/trelvix-qt-source.txt" | awk '{print $2}')
# The project's own licence goes in whole, from the one file that states it.
sed -e "s/@VERSION@/$version/" -e "s/@QT_VERSION@/${qt_debian_version%%+*}/" \
    -e "s/@QT_DEBIAN_VERSION@/$qt_debian_version/g" \
    -e '/^@TRELVIX_LICENCE@$/{r LICENSE' -e 'd}' \
    packaging/windows/licence-notice.txt.in >"$stage/LICENSE.txt"
grep -q '^Permission is hereby granted' "$stage/LICENSE.txt" ||
  { echo "error: LICENSE.txt lacks the project's licence" >&2; exit 1; }
cp "$qt/LGPL-3.0-only.txt" "$stage/LGPL-3.0.txt"
cp "$qt/GPL-3.0-only.txt" "$stage/GPL-3.0.txt"
cp "$qt/trelvix-qt-source.txt" "$stage/qt-source.txt"
cp "$qt/qt6-base-copyright.txt" "$stage/qt6-base-copyright.txt"
cp packaging/setup-records-README "$stage/setup-records-README.txt"
# Text files as Windows' editors expect them.
for f in "$stage"/*.txt; do sed -i 's/\r\?$/\r/' "$f"; done

step "portable zip"
zip_file=$(realpath -m "$out/trelvix-$version-win64-portable.zip")
rm -f "$zip_file"
(cd "$stage/.." && zip -qr9 "$zip_file" Trelvix)

step "installer"
lists=$out/nsis
mkdir -p "$lists"
# Every file by name, so that the uninstaller removes only what was installed.
(cd "$stage" && find . -type d ! -name . | sed 's|^\./||' | sort) >"$lists/dirs"
(cd "$stage" && find . -type f | sed 's|^\./||' | sort) >"$lists/files"
{
  while read -r d; do echo "CreateDirectory \"\$INSTDIR\\${d//\//\\}\""; done <"$lists/dirs"
  while read -r f; do
    dir=$(dirname "$f")
    [ "$dir" = . ] && dir="" || dir="\\${dir//\//\\}"
    echo "SetOutPath \"\$INSTDIR$dir\""
    echo "File \"$stage/$f\""
  done <"$lists/files"
  echo "SetOutPath \"\$INSTDIR\""
} >"$lists/install.nsh"
{
  while read -r f; do echo "Delete \"\$INSTDIR\\${f//\//\\}\""; done <"$lists/files"
  sort -r "$lists/dirs" | while read -r d; do echo "RMDir \"\$INSTDIR\\${d//\//\\}\""; done
} >"$lists/uninstall.nsh"
setup=$(realpath -m "$out/trelvix-$version-win64-setup.exe")
makensis -V2 -WX -DVERSION="$version" -DSTAGE="$stage" -DLISTS="$(realpath "$lists")" \
  -DOUTFILE="$setup" packaging/windows/trelvix.nsi

step "done"
echo "installer: $setup"
echo "portable:  $zip_file"
