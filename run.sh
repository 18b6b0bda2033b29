#!/usr/bin/env bash
# Installs what is missing, makes a release build and starts Trelvix.
#   ./run.sh           Trelvix on this machine's network
#   ./run.sh --demo    Trelvix on a demo segment of simulated controllers (needs root)
#   ./run.sh --screenshot FILE [ADDRESS]
#                      a picture of the main window on the demo segment after a search, with
#                      the row of ADDRESS selected, under Xvfb (needs root)
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
if [ "${1:-}" = "--demo" ]; then
  cmake --build build-release -j "${TRELVIX_JOBS:-2}" --target trelvix trelvix-sim
  exec ./scripts/demo.sh build-release
fi
if [ "${1:-}" = "--screenshot" ]; then
  cmake --build build-release -j "${TRELVIX_JOBS:-2}" --target trelvix trelvix-sim
  exec ./scripts/demo.sh build-release --screenshot "${2:?usage: ./run.sh --screenshot FILE [ADDRESS]}" "${3:-}"
fi
cmake --build build-release -j "${TRELVIX_JOBS:-2}" --target trelvix
exec ./build-release/src/shell/trelvix "$@"
