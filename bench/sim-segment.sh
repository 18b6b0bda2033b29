# Sourced by the measurements under bench/: a segment of two network
# namespaces on a bridge, the PC side and one trelvix-sim playing every
# controller, on a /16 that no test takes its segments from. Removed, with
# the simulator and the work folder, however the script ends. Needs root.
#
#   sim_segment TAG NET XPORTS WMXOS XPORT_MAC WMXOS_MAC
# NET is the /16's first two numbers (10.204); the PC is NET.0.1, the XPorts
# count up from NET.128.1 and the WMX-OS controllers from NET.160.1, their
# MACs from the two given, so MAC order is address order. Sets $work (a
# temporary folder) and leaves the namespaces ${TAG}pc and ${TAG}sim.

if [ "$(id -u)" -ne 0 ]; then
  echo "The measurement builds network namespaces and needs root." >&2
  exit 1
fi

sim_segment() {
  local net=$2 xports=$3 wmxs=$4 xmac=$5 wmac=$6 side
  segment_tag=$1
  work=$(mktemp -d)
  segment_sim=""
  trap sim_segment_cleanup EXIT INT TERM

  ip netns add "${segment_tag}br"
  ip -n "${segment_tag}br" link add br0 type bridge
  ip -n "${segment_tag}br" link set br0 up
  for side in pc sim; do
    ip netns add "$segment_tag$side"
    ip -n "${segment_tag}br" link add "p$side" type veth peer name eth0 netns "$segment_tag$side"
    ip -n "${segment_tag}br" link set "p$side" master br0 up
    ip -n "$segment_tag$side" link set lo up
  done
  ip -n "${segment_tag}pc" addr add "$net.0.1/16" brd + dev eth0
  ip -n "${segment_tag}sim" addr add "$net.0.2/16" brd + dev eth0
  ip -n "${segment_tag}pc" link set eth0 up
  ip -n "${segment_tag}sim" link set eth0 up

  cat > "$work/sim.json" <<JSON
{"generate":[
  {"family":"xport","first":"$net.128.1","count":$xports,"prefix":16,"firstMac":"$xmac"},
  {"family":"wmxos","first":"$net.160.1","count":$wmxs,"prefix":16,"firstMac":"$wmac"}]}
JSON
  ip netns exec "${segment_tag}sim" "$sim" --config "$work/sim.json" --ready "$work/ready" &
  segment_sim=$!
  for _ in $(seq 600); do [ -e "$work/ready" ] && break; sleep 0.1; done
  [ -e "$work/ready" ] || { echo "trelvix-sim did not start" >&2; exit 1; }
  echo "segment: $xports XPort + $wmxs WMX-OS controllers on $net.0.0/16"
}

sim_segment_cleanup() {
  if [ -n "$segment_sim" ]; then kill "$segment_sim" 2>/dev/null && wait "$segment_sim" 2>/dev/null; fi
  local ns
  for ns in pc sim br; do ip netns del "$segment_tag$ns" 2>/dev/null || true; done
  rm -rf "$work"
}
