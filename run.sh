#!/usr/bin/env bash
# Installs what is missing, makes a release build and starts Trelvix.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-release -j "${TRELVIX_JOBS:-2}" --target trelvix
exec ./build-release/src/shell/trelvix "$@"
