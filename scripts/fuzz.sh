#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each for a bounded time (seconds per
# target, default 30) or a number of runs:
#   scripts/fuzz.sh [SECONDS] [RUNS] [TARGET...]
# Targets: reply (recognition of a broadcast reply and the reading of its
# values), dispatch (the datagram dispatcher with the program's sequences
# behind it) and plan (a commissioning plan read and checked against a small
# segment); all three when none is named.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
runs=${2:--1}
shift $(($# < 2 ? $# : 2))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(reply dispatch plan)

out=build-fuzz
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
  -Isrc)

# Every target links the whole core below the front ends: the dispatcher reaches
# every family's sequences, the frames read addresses through the devices'
# rules, and the endpoint's notifier is Qt Core's. The ARP helper's netlink
# half stays out, and so do the files only a front end reaches (the helper
# client and where the package put things, whose paths the build system
# gives) and the Windows build's platform files.
core=()
for source in src/net/*.cpp src/arp/ArpArguments.cpp src/arp/MacAddressText.cpp src/program/*.cpp \
  src/devices/*.cpp src/xport/*.cpp src/wmxos/*.cpp src/core/*.cpp src/plan/*.cpp; do
  case $source in
    src/program/InstallLayout.cpp | src/devices/HelperArpCache.cpp) ;;
    src/*/Win*.cpp | src/devices/IpHelperArpCache.cpp) ;;
    *) core+=("$source") ;;
  esac
done

qt_cflags=$(pkg-config --cflags Qt6Core)
qt_libs=$(pkg-config --libs Qt6Core)

# The core is compiled once, two files at a time, for every target.
build_core() {
  mkdir -p "$out/obj"
  local source object
  for source in "${core[@]}"; do
    object="$out/obj/$(echo "${source%.cpp}" | tr / _).o"
    # shellcheck disable=SC2086
    clang++-14 "${flags[@]/-fsanitize=fuzzer,/-fsanitize=fuzzer-no-link,}" -fPIC $qt_cflags \
      -c "$source" -o "$object" &
    while [ "$(jobs -rp | wc -l)" -ge "${TRELVIX_JOBS:-2}" ]; do wait -n; done
  done
  while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n; done
}

build_target() {
  local source=$1 binary=$2
  # shellcheck disable=SC2086
  clang++-14 "${flags[@]}" -fPIC -Itests $qt_cflags "$source" "$out"/obj/*.o $qt_libs \
    -o "$out/$binary"
}

build_reply() { build_target fuzz/ReplyFuzzer.cpp reply_fuzzer; }
build_dispatch() { build_target fuzz/DispatchFuzzer.cpp dispatch_fuzzer; }
build_plan() { build_target fuzz/PlanFuzzer.cpp plan_fuzzer; }

mkdir -p "$out"
rm -rf "$out/obj"
echo "== building the core for fuzzing =="
build_core

for target in "${targets[@]}"; do
  case $target in
    reply) seeds=fuzz/corpus; dict=() ;;
    dispatch) seeds=; dict=(-dict=fuzz/dispatch.dict) ;;
    plan) seeds=fuzz/plan-corpus; dict=() ;;
    *) echo "unknown fuzz target: $target" >&2; exit 2 ;;
  esac
  corpus="$out/$target-corpus"
  mkdir -p "$corpus"
  [ -z "$seeds" ] || cp -n "$seeds"/* "$corpus/" 2>/dev/null || true
  echo "== fuzzing $target =="
  "build_$target"
  # Crash files land in the output folder, not in the source tree.
  "$out/${target}_fuzzer" -max_total_time="$seconds" -runs="$runs" -print_final_stats=1 \
    -artifact_prefix="$out/$target-" "${dict[@]}" "$corpus" 2>&1 | tail -n 25
done
