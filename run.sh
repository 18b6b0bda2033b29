#!/usr/bin/env bash
# Installs what is missing, makes a release build and starts Trelvix.
#   ./run.sh           Trelvix on this machine's network
#   ./run.sh --demo    Trelvix on a demo segment of simulated controllers (needs root)
#   ./run.sh --cli ARGS...
#                      trelvix-cli, the command-line program, with those arguments
#   ./run.sh --package
#                      the Debian package trelvix_<version>_<arch>.deb, left in build-release
#   ./run.sh --windows
#                      the Windows installer trelvix-<version>-win64-setup.exe and the portable
#                      zip, left in build-windows-qt (the first run builds Qt for Windows: see
#                      scripts/build-qt-windows.sh)
#   ./run.sh --screenshot FILE [ADDRESS] [--part PART] [--plan PLAN [--apply]]
#                      a picture of the main window on the demo segment after a search, with
#                      the row of ADDRESS selected, under Xvfb with a window manager (needs
#                      root); PART: window, network, table, editor, editor-right, conflict,
#                      plan; with --plan the preview of that commissioning plan, with
#                      --apply its report
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

# The temporary IP assignment changes the ARP cache through trelvix-arp, the
# one binary that gets CAP_NET_ADMIN; Trelvix itself runs without it. A build
# replaces the file and drops its capability, so it is granted after each one.
grant_arp_helper() {
  local helper=build-release/bin/trelvix-arp
  if [ "$(id -u)" -eq 0 ]; then
    setcap cap_net_admin+ep "$helper"
  elif ! getcap "$helper" 2>/dev/null | grep -q cap_net_admin; then
    echo "note: $helper lacks CAP_NET_ADMIN; \"Assign temp. IP-Address\" will report missing rights." >&2
    echo "      Grant it once per build: sudo setcap cap_net_admin+ep $helper" >&2
  fi
}

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
if [ "${1:-}" = "--demo" ]; then
  cmake --build build-release -j "${TRELVIX_JOBS:-2}" --target trelvix trelvix-arp trelvix-sim
  grant_arp_helper
  exec ./scripts/demo.sh build-release
fi
if [ "${1:-}" = "--cli" ]; then
  cmake --build build-release -j "${TRELVIX_JOBS:-2}" --target trelvix-cli trelvix-arp
  grant_arp_helper
  shift
  exec ./build-release/bin/trelvix-cli "$@"
fi
if [ "${1:-}" = "--package" ]; then
  cmake --build build-release -j "${TRELVIX_JOBS:-2}" --target package
  ls build-release/trelvix_*.deb
  exit 0
fi
if [ "${1:-}" = "--windows" ]; then
  exec ./scripts/windows-program.sh build-release build-windows-qt
fi
if [ "${1:-}" = "--screenshot" ]; then
  cmake --build build-release -j "${TRELVIX_JOBS:-2}" --target trelvix trelvix-arp trelvix-sim
  exec ./scripts/demo.sh build-release --screenshot "${2:?usage: ./run.sh --screenshot FILE [ADDRESS]}" "${@:3}"
fi
cmake --build build-release -j "${TRELVIX_JOBS:-2}" --target trelvix trelvix-arp
grant_arp_helper
exec ./build-release/bin/trelvix "$@"
