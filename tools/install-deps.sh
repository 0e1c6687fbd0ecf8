#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Idempotent: packages already present are skipped and nothing is printed for them.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  juce-modules-source fst-dev dpf-source fonts-open-sans fonts-dejavu-core
  libasound2-dev libfreetype-dev libgl-dev libx11-dev libxext-dev libxinerama-dev
  libxrandr-dev libxcursor-dev libfontconfig1-dev libcurl4-gnutls-dev
  libpng-dev libjpeg-dev zlib1g-dev libflac-dev libvorbis-dev libogg-dev
  libgtest-dev libbenchmark-dev
  dragonfly-reverb-vst # the peer plate reverb the benchmark times ours against
  clang libclang-rt-dev clang-format
  xvfb xauth libxtst-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
