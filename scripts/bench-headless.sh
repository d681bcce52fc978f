#!/usr/bin/env bash
# Frames per second of the headless loop on a game that stays on an empty title scene: the ceiling
# for replays and end-to-end tests. Prints the median of several runs.
# Usage: scripts/bench-headless.sh [FRAMES] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
frames=${1:-200000}; runs=${2:-5}
"$root/scripts/install-deps.sh"
build="$root/build/release"
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DPLAYER_TESTS=OFF -- player make-demo >&2
game=$(mktemp -d)
trap 'rm -rf "$game"' EXIT
"$root/scripts/make-demo.sh" "$build" "$game"
walls=()
for _ in $(seq "$runs"); do
  start=$(date +%s.%N)
  "$build/src/player" --headless --game "$game" --frames "$frames" --seed 1
  walls+=("$(echo "$(date +%s.%N) - $start" | bc)")
done
median=$(printf '%s\n' "${walls[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
echo "headless, $frames frames: median ${median} s over $runs runs = $(echo "$frames / $median" | bc) frames/s"
