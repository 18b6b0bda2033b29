#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: once in a plain
# build and once under AddressSanitizer + UndefinedBehaviorSanitizer. Between
# the two the Windows build's tests run under Wine, the Windows program is
# built, installed and run under Wine, and the Debian package is built,
# installed, checked and removed. Each part prints how long the run had taken
# when it started.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

jobs=${TRELVIX_JOBS:-2}

# Each part's heading says when it started, for the CI budget.
started=$SECONDS
section() { echo "== $1 (after $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s) =="; }

section "layers"
./scripts/check-layers.sh

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DTRELVIX_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  # Most tests spend their time waiting for simulated controllers' replies and
  # timeouts, not on the CPU, so more of them run at once than there are cores.
  # A hung test ends at the limit instead of holding the run.
  ctest --test-dir "$dir" --output-on-failure -j "${TRELVIX_TEST_JOBS:-4}" --timeout 900
}

section "plain build"
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The Windows platform layers, cross-built and run under Wine.
section "Windows build under Wine"
./scripts/windows-tests.sh build-mingw

# The Windows program itself: Qt for Windows (built once per machine, then
# taken from ~/.cache/trelvix), the programs, the installer, and both
# programs under Wine on namespace segments beside the Linux ones.
section "Windows program under Wine"
./scripts/windows-program-tests.sh build build-windows-qt

# The package is made from the plain build, installed, checked and removed.
section "package"
./scripts/check-package.sh build

section "sanitizer build"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DTRELVIX_SANITIZE=ON

section "fuzzing (bounded: 30 s for each of the three targets)"
./scripts/fuzz.sh "${TRELVIX_FUZZ_SECONDS:-30}"

section "end"
echo "All tests passed."
