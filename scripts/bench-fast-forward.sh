#!/usr/bin/env bash
# Times the bundled demo's end-to-end tour (6,400 frame slots) in a real window under a virtual X
# server, played at the game's own pace and with the fast-forward key (Tab) held throughout, and
# reports the median wall time of each and their ratio. The two runs end in the same state; only
# the wall time differs. Usage: scripts/bench-fast-forward.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
"$root/scripts/install-deps.sh"
build="$root/build/release"
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DPLAYER_TESTS=OFF -- player make-demo >&2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/scripts/make-demo.sh" "$build" "$work/demo"
tour="$root/tests/e2e/demo_tour/input.txt"
{ cat "$tour"; echo "1-6400 Tab"; } >"$work/fast.txt"

# One timed run: prints its wall time in seconds.
run() {
  rm -f "$work"/demo/Save*.lsd
  local start end
  start=$(date +%s.%N)
  XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1024x768x24' \
    "$build/src/player" --game "$work/demo" --seed 1 --frames 6400 --input "$1" --dump-state "$work/$2.json" \
    Play Title Window 2>/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

paced=$(for _ in $(seq "$runs"); do run "$tour" paced; done | median)
fast=$(for _ in $(seq "$runs"); do run "$work/fast.txt" fast; done | median)
cmp -s "$work/paced.json" "$work/fast.json" || { echo "the two runs ended in different states" >&2; exit 1; }
printf 'paced: median %.2f s of %d runs\nfast-forward: median %.2f s\nratio: %.1f times as fast\n' \
  "$paced" "$runs" "$fast" "$(awk -v a="$paced" -v b="$fast" 'BEGIN { print a / b }')"
