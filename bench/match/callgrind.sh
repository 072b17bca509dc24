#!/usr/bin/env bash
# Instructions the match server executes per second of play (two bot phones, in memory).
# Usage: bench/match/callgrind.sh [build dir, default build/release]
set -euo pipefail
build=${1:-build/release}
out=$(mktemp -d)
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/callgrind.out" \
  "$build/bench/match/bench_match" --benchmark_filter=BM_ServerTenMatchSeconds >/dev/null 2>&1
total=$(callgrind_annotate "$out/callgrind.out" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
echo "server instructions per match second: $((total / 10))"
rm -rf "$out"
