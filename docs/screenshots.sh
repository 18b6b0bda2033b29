#!/usr/bin/env bash
# Regenerates the pictures of the main window: the demo segment under a
# 1366 x 768 Xvfb screen after a search, with an XPort row, a WMX-OS row and
# the row beside the shared address selected. Needs root: the demo segment is made of
# network namespaces.
set -euo pipefail
cd "$(dirname "$0")/.."

./run.sh --screenshot docs/main-window-xport.png 192.168.1.20
./run.sh --screenshot docs/main-window-wmxos.png 192.168.1.40
./run.sh --screenshot docs/main-window-conflict.png 192.168.1.20
