#!/usr/bin/env bash
# CI for the Windows deliverables, end to end: installs what is needed, cross-builds
# the Windows build with its test programs, builds the Linux reference the renders are
# compared with, and runs everything under Wine.
#
#   tests/windows/ci.sh [NATIVE_BUILD_DIR]
#
# The Windows build goes to build/windows (VEMO_WIN_BUILD overrides). Without
# NATIVE_BUILD_DIR a Linux Release build of the plug-ins and vemo-host is made in
# build/windows/native-ref. Prints the time of each phase and closes with
# "N passed, M failed[, K skipped]"; exits non-zero on any failure.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
win_build=${VEMO_WIN_BUILD:-$root/build/windows}
native_build=${1:-}

mkdir -p "$win_build"
win_build=$(cd "$win_build" && pwd)
log_dir="$win_build/ci-logs"
mkdir -p "$log_dir"

timings=()
phase_failed=""
run_phase() { # name, log file, command...
  local name=$1 log=$2 started status
  shift 2
  started=$(date +%s)
  echo "== $name"
  "$@" >"$log" 2>&1
  status=$?
  timings+=("$name $(( $(date +%s) - started )) s")
  if [ $status -ne 0 ]; then
    echo "$name failed (exit $status); the end of $log:"
    tail -n 40 "$log"
    phase_failed="$name"
  fi
  return $status
}

finish() { # passed, failed, skipped
  echo
  echo "Times: $(IFS=,; echo "${timings[*]}" | sed 's/,/, /g')"
  local line="$1 passed, $2 failed"
  [ "${3:-0}" -gt 0 ] && line+=", $3 skipped"
  echo "$line"
  [ "$2" -eq 0 ]
  exit $?
}

build_native_reference() {
  "$root/tools/install-deps.sh" &&
  cmake -S "$root" -B "$native_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVEMO_BUILD_TESTS=OFF -DVEMO_BUILD_BENCH=OFF &&
  cmake --build "$native_build" --target Vemo_All vemo-host
}

build_windows() {
  "$root/tools/build-windows.sh" "$win_build" &&
  cmake --build "$win_build" --target vemo_wine_tests
}

run_phase "Windows dependencies" "$log_dir/deps.log" "$root/tools/install-windows-deps.sh" || finish 0 1
run_phase "Windows cross build" "$log_dir/build.log" build_windows || finish 0 1
sed -n '/^Windows deliverables/,/^$/p' "$log_dir/build.log"
if [ -z "$native_build" ]; then
  native_build="$win_build/native-ref"
  run_phase "Linux reference build" "$log_dir/native.log" build_native_reference || finish 0 1
fi

summary="$win_build/wine-tests/summary"
rm -f "$summary"
started=$(date +%s)
echo "== Wine tests"
"$root/tests/windows/run-wine-tests.sh" "$win_build" "$native_build"
status=$?
timings+=("Wine tests $(( $(date +%s) - started )) s")

if [ -r "$summary" ]; then
  read -r passed failed skipped <"$summary"
else
  passed=0 failed=1 skipped=0
fi
[ $status -ne 0 ] && [ "$failed" -eq 0 ] && failed=1
finish "$passed" "$failed" "$skipped"
