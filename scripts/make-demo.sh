#!/usr/bin/env bash
# Writes the bundled demo game into a folder: the hand-written files of demo/ plus everything the
# demo generator makes with the project's own data writers.
# Usage: scripts/make-demo.sh BUILD_DIR OUT_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1; out=$2
mkdir -p "$out"
cp -r "$root/demo/." "$out/"
if [ -x "$build/tools/make-demo" ]; then
  "$build/tools/make-demo" "$out"
fi
