#!/usr/bin/env bash
# Cross-builds the Windows (64-bit) deliverables in Release with Debian's MinGW-w64:
# Vemo.vst3, Vemo.dll (VST2), Vemo.clap and the AAX bundle, plus the command-line
# host vemo-host.exe. Installs what the cross build needs first.
#
#   tools/build-windows.sh [BUILD_DIR] [-- extra cmake configure options]
#
# BUILD_DIR defaults to build/windows. The static MinGW libpng and libjpeg are kept in
# build/win-deps (VEMO_WIN_DEPS overrides), shared by every Windows build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/windows"
if [ $# -gt 0 ] && [ "$1" != "--" ]; then build=$1; shift; fi
[ "${1:-}" = "--" ] && shift
mkdir -p "$build"
build=$(cd "$build" && pwd)
deps=${VEMO_WIN_DEPS:-$root/build/win-deps}

"$root/tools/install-windows-deps.sh" "$deps"

# The settings of the "windows" preset in CMakePresets.json, with this build folder.
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 \
  -DVEMO_WIN_DEPS_PREFIX="$deps" \
  -DCMAKE_BUILD_TYPE=Release "$@" >"$build/configure.log" 2>&1 \
  || { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" --target Vemo_All vemo-host

artefacts="$build/plugin/Vemo_artefacts/Release"
echo
echo "Windows deliverables (x86_64):"
show() { # label, path
  if [ -e "$2" ]; then
    printf '  %-6s %s\n' "$1" "$2"
  else
    printf '  %-6s (not built)\n' "$1"
  fi
}
show VST3 "$artefacts/VST3/Vemo.vst3"
show VST2 "$artefacts/VST/Vemo.dll"
show CLAP "$artefacts/CLAP/Vemo.clap"
show AAX "$artefacts/AAX/Vemo.aaxplugin"
show host "$build/tools/vemo-host.exe"
echo
echo "On Windows, copy the whole Vemo.vst3 folder into C:\\Program Files\\Common Files\\VST3\\,"
echo "Vemo.dll into your VST2 folder (for example C:\\Program Files\\VSTPlugins\\ or the one your"
echo "host is set to scan) and Vemo.clap into C:\\Program Files\\Common Files\\CLAP\\."
