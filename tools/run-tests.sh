#!/usr/bin/env bash
# Installs what the build needs, builds the plug-ins with the tests and runs them all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/tests"

"$root/tools/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$build"

# Editor tests need an X display; a private virtual one serves every test.
cd "$build"
xvfb-run -a -s "-screen 0 1400x1200x24" ctest --output-on-failure -j "$(nproc)"
