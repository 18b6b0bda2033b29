#!/usr/bin/env bash
# The Windows program proven under Wine: the installer runs silently in a
# throwaway prefix and puts the files, the Start-menu entries and the
# uninstall registration where they belong; the installed programs run on a
# namespace segment beside the Linux ones (wine_program_tests); the silent
# uninstall leaves none of the program's files. Needs root for the segments.
#   scripts/windows-program-tests.sh [LINUX_BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

linux_build=${1:-build}
out=${2:-build-windows-qt}
jobs=${TRELVIX_JOBS:-2}
started=$SECONDS
step() { echo "== Windows program under Wine: $1 (after $((SECONDS - started)) s) =="; }

scripts/windows-program.sh "$linux_build" "$out"
version=$(sed -nE 's/^project\(Trelvix VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
setup=$(realpath "$out/trelvix-$version-win64-setup.exe")

step "the Linux side of the comparison"
cmake --build "$linux_build" -j "$jobs" --target wine_program_tests trelvix-cli trelvix trelvix-sim

export WINEPREFIX=$(realpath -m "$out/wine-prefix")
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no offers to install Mono or Gecko
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
step "a fresh Wine prefix"
wine wineboot --init
# Console programs on the null display driver; the window test switches to X11.
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
wineserver -w

failures=0
check() {  # check WHAT CONDITION...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
drive_c=$WINEPREFIX/drive_c
folder="$drive_c/Program Files/Trelvix"
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Trelvix'

step "an upgrade stays where the earlier installation is"
elsewhere="$drive_c/Tools/Trelvix"
wine "$setup" /S '/D=C:\Tools\Trelvix'
wineserver -w
wine "$setup" /S
wineserver -w
check "the second run installed over the first" test -f "$elsewhere/trelvix.exe" -a -f "$elsewhere/uninstall.exe"
check "the second run left Program Files alone" test ! -e "$folder"
check "one registration, at the first folder" bash -c "wine reg query '$uninstall_key' /v InstallLocation 2>/dev/null | tr -d '\r' | grep -qF 'C:\Tools\Trelvix'"
wine "$elsewhere/uninstall.exe" /S
wineserver -w
check "the uninstaller removed the upgraded folder" test ! -e "$elsewhere"

step "silent install"
wine "$setup" /S
wineserver -w
for f in trelvix.exe trelvix-cli.exe trelvix.pdf Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
         platforms/qwindows.dll styles/qwindowsvistastyle.dll libstdc++-6.dll \
         libgcc_s_seh-1.dll libwinpthread-1.dll LICENSE.txt LGPL-3.0.txt uninstall.exe; do
  check "installed $f" test -f "$folder/$f"
done
check "Start-menu entry Trelvix" test -f "$menu/Trelvix.lnk"
check "Start-menu entry Trelvix manual" test -f "$menu/Trelvix manual.lnk"
check "setup-record folder with its README" test -f "$drive_c/ProgramData/ZEL/trelvix/README.txt"
registration=$(wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r' || true)
for value in "DisplayName    REG_SZ    Trelvix" "Publisher    REG_SZ    ZEL" \
             "DisplayVersion    REG_SZ    $version" "DisplayIcon    REG_SZ    C:\\Program Files\\Trelvix\\trelvix.exe" \
             "EstimatedSize    REG_DWORD"; do
  check "uninstall registration: $value" grep -qF "$value" <<<"$registration"
done
wineserver -w

step "the installed programs on namespace segments"
mkdir -p "$out/wine-tests"
status=0
TRELVIX_WINDOWS_PROGRAM=$folder \
TRELVIX_WINDOWS_SCREENSHOT=$(realpath -m "$out/wine-tests/windows-main-window.png") \
  "$linux_build/tests/wine_program_tests" --gtest_color=no || status=1
[ "$status" -eq 0 ] || failures=$((failures + 1))
echo "The ARP entry of a temporary IP is not tried under Wine: Wine's IP Helper leaves the ARP cache unchanged."

step "silent uninstall"
wineserver -k 2>/dev/null || true
wine "$folder/uninstall.exe" /S
wineserver -w
check "no program folder left" test ! -e "$folder"
check "no Start-menu entries left" test ! -e "$menu/Trelvix.lnk" -a ! -e "$menu/Trelvix manual.lnk"
check "no uninstall registration left" bash -c "! wine reg query '$uninstall_key' >/dev/null 2>&1"
wineserver -k 2>/dev/null || true

step "done"
if [ "$failures" -ne 0 ]; then
  echo "Windows program under Wine: $failures check(s) failed"
  exit 1
fi
echo "Windows program under Wine: passed (screenshot: $out/wine-tests/windows-main-window.png)"
