#!/usr/bin/env bash
# Regenerates the pictures of the main window: the demo segment under a
# 1366 x 768 Xvfb screen after a search, with an XPort row, a WMX-OS row and
# the row beside the shared address selected, and the preview and the report
# of the commissioning plan docs/commissioning-plan.csv. Needs root: the demo segment is made of
# network namespaces.
set -euo pipefail
cd "$(dirname "$0")/.."

./run.sh --screenshot docs/main-window-xport.png 192.168.1.20
./run.sh --screenshot docs/main-window-wmxos.png 192.168.1.40
./run.sh --screenshot docs/main-window-conflict.png 192.168.1.20
./run.sh --screenshot docs/plan-preview.png 192.168.1.20 --plan docs/commissioning-plan.csv
./run.sh --screenshot docs/plan-report.png 192.168.1.20 --plan docs/commissioning-plan.csv --apply
