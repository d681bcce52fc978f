#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and play. Idempotent and quiet
# when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache clang dpkg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libsdl2-dev libfluidsynth-dev libglib2.0-dev libmpg123-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libfreetype-dev xfonts-shinonome timgm6mb-soundfont
  xvfb xauth imagemagick sox ffmpeg libpng-dev time bc nlohmann-json3-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
