#!/usr/bin/env bash
# Measures the CPU cost of the player's frame pacing in a real window against a bare SDL loop that
# presents the same 320 x 240 picture at 60 fps in the same window size. Both run under one X server
# (Xvfb when there is no display), alternately, several times; prints the medians and their ratio,
# and the wall time of the player's 300 frames.
# Usage: scripts/measure-pacing.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
build="$root/build/release"
if [ -z "${DISPLAY:-}" ]; then
  "$root/scripts/install-deps.sh"
  "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DPLAYER_TESTS=OFF -- player bare-loop make-demo >&2
fi
game=$(mktemp -d)
trap 'rm -rf "$game"' EXIT
"$root/scripts/make-demo.sh" "$build" "$game"

measure() {
  # user+system CPU seconds and wall seconds of one command
  /usr/bin/env time -f "%U %S %e" "$@" 2>&1 >/dev/null | tail -n 1
}

inner() {
  p300=(); p600=(); b300=(); b600=(); wall=()
  for _ in $(seq "$runs"); do
    for n in 300 600; do
      read -r u s e < <(measure "$build/src/player" --game "$game" --frames "$n" Play Title Window)
      eval "p$n+=(\"$(echo "$u + $s" | bc)\")"
      [ "$n" = 300 ] && wall+=("$e")
      read -r u s e < <(measure "$build/tools/bare-loop" "$n")
      eval "b$n+=(\"$(echo "$u + $s" | bc)\")"
    done
  done
  median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
  P3=$(median "${p300[@]}"); P6=$(median "${p600[@]}"); B3=$(median "${b300[@]}"); B6=$(median "${b600[@]}")
  echo "runs: $runs (medians)"
  echo "player 300 frames: CPU $P3 s, wall $(median "${wall[@]}") s; 600 frames: CPU $P6 s"
  echo "bare SDL loop 300 frames: CPU $B3 s; 600 frames: CPU $B6 s"
  echo "ratio of whole 300-frame runs (start-up included): $(echo "scale=2; $P3 / $B3" | bc)"
  echo "ratio of 300 frames in steady state (600 minus 300): $(echo "scale=2; ($P6 - $P3) / ($B6 - $B3)" | bc)"
}

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$runs"
fi
inner
