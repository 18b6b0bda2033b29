#!/usr/bin/env bash
# The Windows build, cross-compiled with mingw-w64 and run under Wine: the
# core with its Windows platform layers (Winsock, the notification window and
# the event thread, IP Helper) and their tests. Fails when a test fails, and
# names every test that was skipped, with its reason.
#   scripts/windows-tests.sh [BUILD_DIR]     (default: build-mingw)
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build-mingw}
jobs=${TRELVIX_JOBS:-2}

wine=$(command -v wine || command -v wine64 || true)
wineserver=$(command -v wineserver || true)
if [ -z "$wine" ] || [ -z "$wineserver" ] || ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  echo "error: mingw-w64 or Wine is missing (scripts/install-deps.sh installs them)" >&2
  exit 1
fi

cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" -DTRELVIX_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$dir" -j "$jobs" --target unit_tests integration_tests

# A Wine prefix of the build's own, made once and thrown away with the build.
# Windows are real windows there (the endpoint's notification window), drawn
# by Wine's null display driver: no X server is needed.
export WINEPREFIX="$(cd "$dir" && pwd)/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no offers to install Mono or Gecko
if [ ! -f "$WINEPREFIX/.trelvix-ready" ]; then
  echo "== Wine prefix $WINEPREFIX =="
  "$wine" wineboot --init
  "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
  # The session that made the prefix keeps the display it started with: it
  # ends here, and the tests start a new one on the null driver.
  "$wineserver" -w
  touch "$WINEPREFIX/.trelvix-ready"
fi

status=0
for test in unit_tests integration_tests; do
  echo "== $test.exe under Wine =="
  log="$dir/tests/$test.log"
  # Wine's console writes line ends as Windows does.
  if "$wine" "$dir/tests/$test.exe" --gtest_color=no 2>&1 | tr -d '\r' >"$log"; then
    result=passed
  else
    result=failed
    status=1
    sed -n '/^\[ RUN/,/^\[  FAILED/p' "$log" | grep -v '^\[       OK' || true
  fi
  # Each skip with the reason the test gave for it.
  awk '/: Skipped$/ {reason = ""; skipping = 1; next}
       skipping && /^\[  SKIPPED \]/ {print "skipped: " $4 " - " reason; skipping = 0; next}
       skipping {reason = reason (reason == "" ? "" : " ") $0}' "$log"
  grep -E '^\[==========\] [0-9]+ tests? from|^\[  PASSED  \]|^\[  FAILED  \] [0-9]+' "$log" || true
  echo "$test: $result (full output: $log)"
done

# The prefix's server lingers for a few seconds after its last program; it is ended here.
"$wineserver" -k 2>/dev/null || true
exit "$status"
