#!/usr/bin/env bash
# Builds the release (tests off, the build folder ./run.sh uses) and packs it as a Debian package with cpack; prints
# the path of the .deb. Install it with: sudo apt install ./player_VERSION_ARCH.deb
# Usage: scripts/package-deb.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/release}")
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DPLAYER_TESTS=OFF -- player player-data >&2
cd "$build"
rm -f ./*.deb
cpack -G DEB >&2
deb=$(ls "$build"/*.deb)
echo "$deb"
