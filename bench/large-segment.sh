#!/usr/bin/env bash
# One full search by trelvix-cli on a segment of many controllers played by
# trelvix-sim in a network namespace: how long it takes, how many rows of
# each family it lists and how many it lost. Needs root. The XPort count
# takes as many entries of the kernel's neighbour table (one for the whole
# machine, 1,024 on a stock kernel), so run it on an otherwise quiet machine.
#
#   bench/large-segment.sh BUILD_DIR [XPORTS [WMXOS [RUNS]]]    (default 1000 10000 3)
set -euo pipefail

build=${1:?usage: large-segment.sh BUILD_DIR [XPORTS [WMXOS [RUNS]]]}
xports=${2:-1000}
wmxs=${3:-10000}
runs=${4:-3}
sim="$build/tools/sim/trelvix-sim"
cli="$build/bin/trelvix-cli"
# A /16, so that eleven thousand controllers fit beside the PC.
. "$(dirname "$0")/sim-segment.sh"
sim_segment "tvxbench$$" 10.203 "$xports" "$wmxs" 00-20-4A-50-00-00 00-50-C2-50-00-00
tag=$segment_tag
for run in $(seq "$runs"); do
  start=$(date +%s.%N)
  code=0
  ip netns exec "${tag}pc" "$cli" search --adapter 10.203.0.1 --format csv \
    > "$work/rows.csv" 2> "$work/err.txt" || code=$?
  end=$(date +%s.%N)
  # The grid's columns: Stored IP is the 3rd (from the setup record), the
  # additional information the 9th (the extended version), Type the 10th.
  read -r x complete w < <(awk -F, 'NR > 1 && $10 == "X5" { x++; if ($3 != "" && $9 != "") c++ }
                                    NR > 1 && $10 == "WMX-200" { w++ }
                                    END { print x + 0, c + 0, w + 0 }' "$work/rows.csv")
  lost=$((xports - complete + wmxs - w))
  printf 'run %d: %.2f s, exit %d, XPort rows %d (%d complete), WMX-OS rows %d, lost %d\n' \
    "$run" "$(echo "$end - $start" | bc)" "$code" "$x" "$complete" "$w" "$lost"
  grep -a '^Network-Error' "$work/err.txt" || true
done
