#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: once in a plain
# build and once under AddressSanitizer + UndefinedBehaviorSanitizer. Between
# the two the Windows build's tests run under Wine, and the Debian package is
# built, installed, checked and removed.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

jobs=${TRELVIX_JOBS:-2}

echo "== layers =="
./scripts/check-layers.sh

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DTRELVIX_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  # A hung test ends at the limit instead of holding the run.
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 900
}

echo "== plain build =="
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The Windows platform layers, cross-built and run under Wine.
echo "== Windows build under Wine =="
./scripts/windows-tests.sh build-mingw

# The package is made from the plain build, installed, checked and removed.
echo "== package =="
./scripts/check-package.sh build

echo "== sanitizer build =="
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DTRELVIX_SANITIZE=ON

echo "== fuzzing (bounded: 30 s for each of the two targets) =="
./scripts/fuzz.sh "${TRELVIX_FUZZ_SECONDS:-30}"

echo "All tests passed."
