#!/usr/bin/env bash
# Regenerates the pictures of the README, all taken headless with --screenshot from a release build:
#   docs/demo-title.png    the bundled demo's title (the start of its end-to-end tour, frame 399);
#   docs/demo-village.png  the elder's greeting in the village (the same tour, frame 699);
#   docs/demo-battle.png   the demo's battle test against the hound: Brina's commands, the arrow
#                          on the beast, Aldo's damage number (frame 335);
#   docs/map-view.png      the one-screen test map written by make-demo --readme-map, as the map
#                          viewer shows it after 30 frames.
# Usage: scripts/readme-pictures.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/release"
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DPLAYER_TESTS=OFF -- player make-demo >&2
player="$build/src/player"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$root/scripts/make-demo.sh" "$build" "$work/demo"
"$player" --headless --game "$work/demo" --seed 1 --input "$root/tests/e2e/demo_tour/input.txt" --frames 700 \
  --screenshot "399:$root/docs/demo-title.png" --screenshot "699:$root/docs/demo-village.png"
# Fight; then, once both gauges are full, Aldo's Attack on the hound, and Brina chosen.
printf '100 Decision\n300 Decision\n320 Decision\n' >"$work/battle.txt"
"$player" --headless --game "$work/demo" --seed 1 --input "$work/battle.txt" --frames 336 \
  --screenshot "335:$root/docs/demo-battle.png" BattleTest x Window 2 0 0 0

mkdir -p "$work/showcase"
"$build/tools/make-demo" --readme-map "$work/showcase"
"$player" --headless --game "$work/showcase" --view-map 1 --frames 31 --screenshot "30:$root/docs/map-view.png"
echo "wrote docs/demo-title.png, docs/demo-village.png, docs/demo-battle.png and docs/map-view.png"
