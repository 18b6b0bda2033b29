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
tag="tvxbench$$"
work=$(mktemp -d)
simpid=""

if [ "$(id -u)" -ne 0 ]; then
  echo "The measurement builds network namespaces and needs root." >&2
  exit 1
fi

cleanup() {
  [ -n "$simpid" ] && kill "$simpid" 2>/dev/null && wait "$simpid" 2>/dev/null
  for ns in pc sim br; do ip netns del "$tag$ns" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# A /16, so that eleven thousand controllers fit beside the PC; 10.203 is
# not one the tests take their segments from.
ip netns add "${tag}br"
ip -n "${tag}br" link add br0 type bridge
ip -n "${tag}br" link set br0 up
for side in pc sim; do
  ip netns add "$tag$side"
  ip -n "${tag}br" link add "p$side" type veth peer name eth0 netns "$tag$side"
  ip -n "${tag}br" link set "p$side" master br0 up
  ip -n "$tag$side" link set lo up
done
ip -n "${tag}pc" addr add 10.203.0.1/16 brd + dev eth0
ip -n "${tag}sim" addr add 10.203.0.2/16 brd + dev eth0
ip -n "${tag}pc" link set eth0 up
ip -n "${tag}sim" link set eth0 up

cat > "$work/sim.json" <<JSON
{"generate":[
  {"family":"xport","first":"10.203.128.1","count":$xports,"prefix":16,"firstMac":"00-20-4A-50-00-00"},
  {"family":"wmxos","first":"10.203.160.1","count":$wmxs,"prefix":16,"firstMac":"00-50-C2-50-00-00"}]}
JSON
ip netns exec "${tag}sim" "$sim" --config "$work/sim.json" --ready "$work/ready" &
simpid=$!
for _ in $(seq 600); do [ -e "$work/ready" ] && break; sleep 0.1; done
[ -e "$work/ready" ] || { echo "trelvix-sim did not start" >&2; exit 1; }

echo "segment: $xports XPort + $wmxs WMX-OS controllers on 10.203.0.0/16"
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
