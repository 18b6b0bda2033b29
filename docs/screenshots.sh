#!/usr/bin/env bash
# Regenerates the pictures of the window for the README and the manual: the
# demo segment (scripts/demo.sh) under a 1366 x 768 Xvfb screen with a window
# manager, after a search. Each picture is the window with its frame, or a
# part of it narrow enough to print at its own size within a page's text
# width; the preview and the report of the commissioning plan
# docs/commissioning-plan.csv. Needs root: the demo segment is made of network
# namespaces.
#
#   docs/screenshots.sh            with the release build that ./run.sh makes
#   docs/screenshots.sh BUILD_DIR  with a build already made (trelvix, trelvix-sim)
set -euo pipefail
cd "$(dirname "$0")/.."

shoot() {
  if [ -n "${1:-}" ]; then
    local build=$1
    shift
    ./scripts/demo.sh "$build" --screenshot "$@"
  else
    shift
    ./run.sh --screenshot "$@"
  fi
}

b=${1:-}
shoot "$b" docs/main-window.png 192.168.1.20
shoot "$b" docs/network-field.png 192.168.1.20 --part network
shoot "$b" docs/table-states.png 192.168.1.20 --part table
shoot "$b" docs/address-conflict.png 192.168.1.20 --part conflict
shoot "$b" docs/editor-xport.png 192.168.1.20 --part editor
shoot "$b" docs/editor-wmxos.png 192.168.1.40 --part editor-right
shoot "$b" docs/plan-preview.png 192.168.1.20 --plan docs/commissioning-plan.csv
shoot "$b" docs/plan-report.png 192.168.1.20 --plan docs/commissioning-plan.csv --apply
# What each picture showed, for a check beside it; not part of the documentation.
rm -f docs/*.png.txt
