#!/usr/bin/env bash
# Installs what the build needs, builds every deliverable in Release, installs them
# into the user's plug-in folders and plays a hi-hat groove through the fresh VST3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"

"$root/tools/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEMO_BUILD_TESTS=OFF -DVEMO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build"

artefacts="$build/plugin/Vemo_artefacts/Release"
install_bundle() { # source, destination folder
  mkdir -p "$2"
  rm -rf "$2/$(basename "$1")"
  cp -R "$1" "$2/"
  echo "Installed $2/$(basename "$1")"
}
install_bundle "$artefacts/VST3/Vemo.vst3" "$HOME/.vst3"
mkdir -p "$HOME/.vst"
cp "$artefacts/VST/libVemo.so" "$HOME/.vst/Vemo.so"
echo "Installed $HOME/.vst/Vemo.so"
if [ -e "$artefacts/CLAP/Vemo.clap" ]; then
  mkdir -p "$HOME/.clap"
  cp "$artefacts/CLAP/Vemo.clap" "$HOME/.clap/Vemo.clap"
  echo "Installed $HOME/.clap/Vemo.clap"
fi

mkdir -p "$root/out"
"$build/tools/vemo-host" "$HOME/.vst3/Vemo.vst3" --pattern --seconds 4 --out "$root/out/vemo-demo.wav"
