#!/usr/bin/env bash
# A demo segment of network namespaces with simulated controllers of both
# families, and Trelvix started on its PC side. The segment is removed when
# Trelvix exits (or this script is interrupted). Needs root.
#
#   scripts/demo.sh BUILD_DIR [--screenshot FILE [ADDRESS] [--part PART] [--plan PLAN [--apply]]]
# With --screenshot, Trelvix runs under a virtual X server with a common
# laptop's 1366 x 768 screen and a small window manager, so that the window
# has its title bar and frame; it searches, selects the row of ADDRESS (or the
# first), saves a picture of the window with its frame, or of the PART named
# (window, network, table, editor, editor-right, conflict, plan), to FILE and ends. With
# --plan it pictures the preview of that commissioning plan instead, and with
# --apply the report box at the end of its run. It starts with no saved
# layout, so the pictures do not depend on who ran the demo before.
set -euo pipefail

build=${1:?usage: demo.sh BUILD_DIR [--screenshot FILE]}
shot=""
if [ "${2:-}" = "--screenshot" ]; then
  shot=$(realpath -m "${3:?--screenshot needs a file name}")
  shift 3
  rest=()
  for arg in "$@"; do
    # A plan file is read from inside the namespace, by its full path.
    if [ "${prev:-}" = "--plan" ]; then arg=$(realpath "$arg"); fi
    if [ -n "$arg" ]; then rest+=("$arg"); fi
    prev=$arg
  done
fi
sim="$build/tools/sim/trelvix-sim"
trelvix="$build/bin/trelvix"
tag="tvxdemo$$"
pc="${tag}pc"
work=$(mktemp -d)
pids=()

if [ "$(id -u)" -ne 0 ]; then
  echo "The demo builds network namespaces and needs root (sudo ./run.sh --demo)." >&2
  exit 1
fi

cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  for ns in $(ip netns list | awk '{print $1}' | grep "^$tag" || true); do ip netns del "$ns"; done
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# host NAME ADDRESS/PREFIX [MAC]: a namespace on the demo bridge.
host() {
  local ns="$tag$1" addr=$2 mac=${3:-}
  ip netns add "$ns"
  ip -n "${tag}br" link add "p$1" type veth peer name eth0 netns "$ns"
  ip -n "${tag}br" link set "p$1" master br0 up
  [ -n "$mac" ] && ip -n "$ns" link set eth0 address "$mac"
  ip -n "$ns" addr add "$addr" brd + dev eth0
  ip -n "$ns" link set eth0 up
  ip -n "$ns" link set lo up
}

# sim NAME CONFIG: trelvix-sim in that namespace, waited for.
sim() {
  local ns="$tag$1"
  printf '%s\n' "$2" > "$work/$1.json"
  ip netns exec "$ns" "$sim" --config "$work/$1.json" --record "$work/$1.jsonl" --ready "$work/$1.ready" &
  pids+=($!)
  for _ in $(seq 200); do [ -e "$work/$1.ready" ] && return 0; sleep 0.05; done
  echo "trelvix-sim in $ns did not start" >&2
  exit 1
}

ip netns add "${tag}br"
ip -n "${tag}br" link add br0 type bridge
ip -n "${tag}br" link set br0 up

host pc 192.168.1.10/24
ip netns exec "$pc" sysctl -qw net.ipv4.conf.all.rp_filter=0 net.ipv4.conf.default.rp_filter=0

host a 192.168.1.2/24
sim a '{"controllers":[
  {"family":"xport","ip":"192.168.1.20","mac":"00-20-4A-00-01-20","type":"X5","extVersion":"V6.10.0.3"},
  {"family":"xport","ip":"192.168.1.21","mac":"00-20-4A-00-01-21","type":"X5","knobs":{"restartDelayMs":1500}},
  {"family":"wmxos","ip":"192.168.1.40","mac":"00-50-C2-00-01-40","config":{"ID":"WMX-200","HOSTNAME":"press-line-1"}},
  {"family":"wmxos","ip":"192.168.1.41","mac":"00-50-C2-00-01-41",
   "error":{"message":"Configuration locked","data":"unlock the controller at its front panel"}},
  {"family":"wmxos","ip":"192.168.1.43","mac":"00-50-C2-00-01-43","knobs":{"readError":true},
   "error":{"message":"Configuration unreadable","data":"settings memory failed its check"}},
  {"family":"wmxos","ip":"192.168.1.42","mac":"00-50-C2-00-01-42","config":{"VERS":"","OSVERS":"4.2"},
   "odd":{"valWrapped":true,"byteOrderMark":true,"numbersAsStrings":true},"knobs":{"reply":"limited"}}]}'

# An XPort outside the PC's subnet, on its own wire address, for the temporary IP.
host b 192.168.5.20/24 00:20:4a:00:05:20
ip -n "${tag}b" route add broadcast 192.168.1.255 dev eth0 table local scope link
sim b '{"controllers":[{"family":"xport","ip":"192.168.5.20","mac":"00-20-4A-00-05-20","type":"X5"}]}'

# A WMX-OS controller at the XPort's 192.168.1.21, as when one address was
# given twice. A second XPort there would share the XPort's row, which is kept
# per address; a controller of the other family gets a row of its own.
host c 192.168.1.3/24
sim c '{"controllers":[{"family":"wmxos","ip":"192.168.1.21","mac":"00-50-C2-00-02-21","config":{"HOSTNAME":"packer-2"}}]}'

cat <<TXT
Demo segment is up: the PC side is namespace $pc (192.168.1.10/24).
  XPort 192.168.1.20 and .21, WMX-OS .40 (firmware version 2.1.4), .41 (refuses writes),
  .43 (answers the search with an error) and .42 (odd JSON forms, no firmware version: shown as its OS version 4.2),
  an unreachable XPort at 192.168.5.20 (MAC 00-20-4A-00-05-20), and a WMX-OS controller at
  192.168.1.21 too (MAC 00-50-C2-00-02-21): an address conflict.
  Wire records: $work/*.jsonl
  Another shell on the PC side: sudo ip netns exec $pc bash
Starting Trelvix there; the segment goes when it exits.
TXT
if [ -n "$shot" ]; then
  mkdir "$work/config"
  # The window manager tells when it has started (--startup); a window shown
  # before that would stand unframed.
  ip netns exec "$pc" env XDG_CONFIG_HOME="$work/config" \
    xvfb-run -a -s "-screen 0 1366x768x24" bash -c '
      ready=$1; shift
      openbox --sm-disable --startup "touch $ready" & wm=$!
      for _ in $(seq 200); do [ -e "$ready" ] && break; sleep 0.05; done
      [ -e "$ready" ] || { echo "the window manager did not start" >&2; kill $wm; exit 1; }
      rc=0; "$@" || rc=$?
      kill $wm; wait $wm 2>/dev/null || true
      exit $rc' _ "$work/wm.ready" "$trelvix" --screenshot "$shot" "${rest[@]}"
  echo "Screenshot: $shot"
  exit 0
fi
ip netns exec "$pc" "$trelvix" || true
if [ -t 0 ]; then
  read -r -p "Trelvix has ended. Press Enter to remove the demo segment. " _
fi
