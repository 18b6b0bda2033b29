#!/usr/bin/env bash
# Installs what is missing, makes a release build and starts Trelvix.
#   ./run.sh           Trelvix on this machine's network
#   ./run.sh --demo    Trelvix on a demo segment of simulated controllers (needs root)
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
if [ "${1:-}" = "--demo" ]; then
  cmake --build build-release -j "${TRELVIX_JOBS:-2}" --target trelvix trelvix-sim
  exec ./scripts/demo.sh build-release
fi
cmake --build build-release -j "${TRELVIX_JOBS:-2}" --target trelvix
exec ./build-release/src/shell/trelvix "$@"
