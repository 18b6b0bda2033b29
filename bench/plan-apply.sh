#!/usr/bin/env bash
# A whole line re-addressed two ways on one segment of trelvix-sim
# controllers, timed in the same run: first as one plan (every controller a
# new address and gateway, WMX-OS ones a host name too; written several at a
# time and verified by one search at the end), then the same kind of change
# as one `trelvix-cli set` per controller, one after the other, as a
# technician would type them. A last search checks that nothing was lost.
# Needs root.
#
#   bench/plan-apply.sh BUILD_DIR [XPORTS [WMXOS]]    (default 100 100)
set -euo pipefail

build=${1:?usage: plan-apply.sh BUILD_DIR [XPORTS [WMXOS]]}
xports=${2:-100}
wmxs=${3:-100}
sim="$build/tools/sim/trelvix-sim"
cli="$build/bin/trelvix-cli"
run="$build/bench/plan_apply_run"
. "$(dirname "$0")/sim-segment.sh"
sim_segment "tvxplan$$" 10.204 "$xports" "$wmxs" 00-20-4A-60-00-00 00-50-C2-60-00-00
tag=$segment_tag
total=$((xports + wmxs))

# 1. The plan: XPorts to 10.204.130.x, WMX-OS to 10.204.162.x, gateway .0.254.
ip netns exec "${tag}pc" "$run" 10.204.0.1 255.255.0.0 10.204.255.255 \
  10.204.130.1 10.204.162.1 10.204.0.254 l4a | tee "$work/plan.txt"
plan_s=$(sed -n 's/^PLAN_SECONDS=//p' "$work/plan.txt")
plan_done=$(sed -n 's/^PLAN_DONE=//p' "$work/plan.txt")

# 2. The same change one controller at a time: to 10.204.132.x / .164.x, gateway .0.253.
address() { echo "10.204.$1.$(( $2 % 256 ))"; }
set_failed=0
start=$(date +%s.%N)
for i in $(seq 1 "$xports"); do
  ip netns exec "${tag}pc" "$cli" set "$(address 130 "$i")" --adapter 10.204.0.1 \
    --ip "$(address 132 "$i")" --gateway 10.204.0.253 --yes >/dev/null 2>>"$work/set.err" \
    || set_failed=$((set_failed + 1))
done
for i in $(seq 1 "$wmxs"); do
  ip netns exec "${tag}pc" "$cli" set "$(address 162 "$i")" --adapter 10.204.0.1 \
    --ip "$(address 164 "$i")" --gateway 10.204.0.253 --hostname "$(printf 'l4b%03d' "$i")" \
    --yes >/dev/null 2>>"$work/set.err" || set_failed=$((set_failed + 1))
done
end=$(date +%s.%N)
single_s=$(echo "$end - $start" | bc)

# 3. Nothing lost: every controller where the single sets put it.
ip netns exec "${tag}pc" "$cli" search --adapter 10.204.0.1 --format csv > "$work/rows.csv"
found=$(awk -F, 'NR > 1 && $6 == "10.204.0.253" && ($1 ~ /^10\.204\.132\./ || $1 ~ /^10\.204\.164\./)' \
  "$work/rows.csv" | wc -l)

printf 'plan:        %d controllers applied and verified in %.2f s, %d verified\n' \
  "$total" "$plan_s" "$plan_done"
printf 'single sets: %d trelvix-cli set runs in %.2f s, %d failed; %d found as set afterwards\n' \
  "$total" "$single_s" "$set_failed" "$found"
printf 'ratio:       single sets take %.1f times as long as the plan\n' \
  "$(echo "$single_s / $plan_s" | bc -l)"
[ "$plan_done" -eq "$total" ] && [ "$set_failed" -eq 0 ] && [ "$found" -eq "$total" ]
