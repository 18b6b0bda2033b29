#!/usr/bin/env bash
# Builds the libFuzzer target for reply recognition and value reading with
# clang, and runs it for a bounded time (seconds, default 60) or a number of
# runs: scripts/fuzz.sh [SECONDS] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
runs=${2:--1}
out=build-fuzz
mkdir -p "$out/corpus"
cp -n fuzz/corpus/* "$out/corpus/" 2>/dev/null || true

clang++-14 -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Isrc fuzz/ReplyFuzzer.cpp src/wmxos/ReplyFrame.cpp src/wmxos/BroadcastFrame.cpp \
  -o "$out/reply_fuzzer"

"$out/reply_fuzzer" -max_total_time="$seconds" -runs="$runs" -print_final_stats=1 \
  "$out/corpus" 2>&1 | tail -n 25
