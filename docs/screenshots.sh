#!/usr/bin/env bash
# Regenerates the README's two pictures of the main window: the demo segment
# under a 1366 x 768 Xvfb screen after a search, once with an XPort row and
# once with a WMX-OS row selected. Needs root: the demo segment is made of
# network namespaces.
set -euo pipefail
cd "$(dirname "$0")/.."

./run.sh --screenshot docs/main-window-xport.png 192.168.1.20
./run.sh --screenshot docs/main-window-wmxos.png 192.168.1.40
