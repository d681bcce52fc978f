#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one for a while.
# Usage: scripts/fuzz.sh NAME [SECONDS]   (corpus: fuzz/corpus/NAME, findings kept in build/fuzz/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/fuzz"
CC=clang CXX=clang++ "$root/scripts/build.sh" "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLAYER_TESTS=OFF -DPLAYER_FUZZ=ON -- "fuzz_$1" >&2
mkdir -p "$build/corpus-$1" "$build/findings-$1"
"$build/fuzz/fuzz_$1" -max_total_time="${2:-120}" -rss_limit_mb=2048 -artifact_prefix="$build/findings-$1/" \
  "$build/corpus-$1" "$root/fuzz/corpus/$1"
