#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs one (or all) of them with repetitions, reporting
# medians. Usage: scripts/bench.sh [NAME] [benchmark args...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/bench"
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DPLAYER_TESTS=OFF -DPLAYER_BENCH=ON >&2
name=${1:-}; [ $# -gt 0 ] && shift
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  if [ -n "$name" ] && [ "$(basename "$b")" != "bench_$name" ]; then continue; fi
  "$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
done
