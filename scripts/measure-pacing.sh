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
  "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DPLAYER_TESTS=OFF -- player bare-loop >&2
fi
game=$(mktemp -d)
trap 'rm -rf "$game"' EXIT
printf '[Velmar]\r\nFullPackageFlag=1\r\nGameTitle=Pacing\r\n' > "$game/Velmar.ini"

measure() {
  # user+system CPU seconds and wall seconds of one command
  /usr/bin/env time -f "%U %S %e" "$@" 2>&1 >/dev/null | tail -n 1
}

inner() {
  player_cpu=(); bare_cpu=(); player_wall=()
  for _ in $(seq "$runs"); do
    read -r u s e < <(measure "$build/src/player" --game "$game" --frames 300 Play Title Window)
    player_cpu+=("$(echo "$u + $s" | bc)"); player_wall+=("$e")
    read -r u s e < <(measure "$build/tools/bare-loop" 300)
    bare_cpu+=("$(echo "$u + $s" | bc)")
  done
  median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
  p=$(median "${player_cpu[@]}"); b=$(median "${bare_cpu[@]}"); w=$(median "${player_wall[@]}")
  echo "runs: $runs"
  echo "player, 300 frames: CPU ${p} s (median), wall ${w} s (median)"
  echo "bare SDL loop, 300 frames: CPU ${b} s (median)"
  echo "ratio player / bare: $(echo "scale=2; $p / $b" | bc)"
}

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$runs"
fi
inner
