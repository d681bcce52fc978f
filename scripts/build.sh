#!/usr/bin/env bash
# Configures and builds one build folder. Builds on this machine share two cores, so every build
# (ours, a second checkout's, a helper's) takes the same lock and they run one after another.
# Usage: scripts/build.sh BUILD_DIR [extra cmake -D options...] [-- targets...]
set -euo pipefail
dir=$1; shift
cmake_args=(); targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then shift; targets=("$@"); break; fi
  cmake_args+=("$1"); shift
done
src=$(cd "$(dirname "$0")/.." && pwd)
lock=${PLAYER_BUILD_LOCK:-/tmp/player-build.lock}
exec 9>"$lock"
flock 9
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$src" -B "$dir" -G Ninja "${cmake_args[@]}" >/dev/null
elif [ ${#cmake_args[@]} -gt 0 ]; then
  cmake -S "$src" -B "$dir" "${cmake_args[@]}" >/dev/null
fi
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$dir" --target "${targets[@]}"
else
  cmake --build "$dir"
fi
