#!/usr/bin/env bash
# Builds a release player and plays the given game folder, or the bundled demo game.
# Usage: ./run.sh [GAME_FOLDER] [ARGS...]
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DPLAYER_TESTS=OFF >&2
game=""
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then game=$1; shift; fi
if [ -z "$game" ]; then
  game="$root/build/release/demo-game"
  "$root/scripts/make-demo.sh" "$root/build/release" "$game" >&2
fi
# With no game arguments (the words that are neither options nor their values), play in a window:
# the third game argument "Window".
words=0
expect_value=0
for arg in "$@"; do
  if [ $expect_value -eq 1 ]; then expect_value=0; continue; fi
  case "$arg" in
    --headless|--help) ;;
    --*=*) ;;
    --*) expect_value=1 ;;
    *) words=$((words + 1)) ;;
  esac
done
[ $words -eq 0 ] && set -- "$@" Play Title Window
exec "$root/build/release/src/player" --game "$game" "$@"
