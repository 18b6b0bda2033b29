#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each for a bounded time (seconds per
# target, default 30) or a number of runs:
#   scripts/fuzz.sh [SECONDS] [RUNS] [TARGET...]
# Targets: reply (recognition of a broadcast reply and the reading of its
# values) and dispatch (the datagram dispatcher with the program's sequences
# behind it); both when none is named.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
runs=${2:--1}
shift $(($# < 2 ? $# : 2))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(reply dispatch)

out=build-fuzz
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
  -Isrc)

build_reply() {
  clang++-14 "${flags[@]}" fuzz/ReplyFuzzer.cpp src/wmxos/ReplyFrame.cpp \
    src/wmxos/BroadcastFrame.cpp src/devices/Utf8Text.cpp -o "$out/reply_fuzzer"
}

build_dispatch() {
  # The whole core below the front ends: the dispatcher reaches every
  # family's sequences, and the factory-defaults sequence finds its record
  # files through Qt Core. The ARP helper's netlink half stays out.
  local core=(src/net/*.cpp src/arp/ArpArguments.cpp src/arp/MacAddressText.cpp src/program/*.cpp
    src/devices/*.cpp src/xport/*.cpp src/wmxos/*.cpp src/core/*.cpp)
  # shellcheck disable=SC2046
  clang++-14 "${flags[@]}" -fPIC -Itests $(pkg-config --cflags Qt6Core) fuzz/DispatchFuzzer.cpp \
    "${core[@]}" $(pkg-config --libs Qt6Core) -o "$out/dispatch_fuzzer"
}

for target in "${targets[@]}"; do
  case $target in
    reply) seeds=fuzz/corpus; dict=() ;;
    dispatch) seeds=; dict=(-dict=fuzz/dispatch.dict) ;;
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
