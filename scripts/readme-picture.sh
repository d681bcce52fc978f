#!/usr/bin/env bash
# Regenerates docs/map-view.png, the picture in the README: the one-screen test map written by
# make-demo (three waters, terrains with their edges, tiles above a character, the panorama), as
# the map viewer shows it headless after 30 frames.
# Usage: scripts/readme-picture.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/release"
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DPLAYER_TESTS=OFF -- player make-demo >&2
game=$(mktemp -d)
trap 'rm -rf "$game"' EXIT
"$build/tools/make-demo" --readme-map "$game"
"$build/src/player" --headless --game "$game" --view-map 1 --frames 31 --screenshot "30:$root/docs/map-view.png"
echo "wrote $root/docs/map-view.png"
