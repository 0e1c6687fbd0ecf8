#!/usr/bin/env bash
# Installs what the build needs, builds the plug-ins with the tests and runs them all:
#   1. the Release build: the layer-order and formatting checks of the sources, the
#      unit, integration and format tests, then the third-party
#      checkers (VST3 validator, clap-info, pluginval) on the built deliverables when
#      their folder is there (../shared/tools beside the clone; VEMO_CHECKERS_DIR
#      overrides), each counted as one entry;
#   2. the same built with AddressSanitizer and UndefinedBehaviorSanitizer (clang),
#      plus the fuzz targets, each for a bounded time (the concurrency entries, which
#      repeat tests already run one by one, are left to stage 3);
#   3. the concurrency tests built with ThreadSanitizer (clang);
#   4. the Windows deliverables, cross-built and tested under Wine, when that build exists.
# Any failure makes the command fail. VEMO_STAGES="release asan tsan windows" picks stages.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
stages=${VEMO_STAGES:-"release asan tsan windows"}
# VEMO_JOBS caps the build and test jobs on a machine shared with other work.
jobs=${VEMO_JOBS:-$(nproc)}

"$root/tools/install-deps.sh" || exit 1

passed=0
failed=0
failures=()

# Runs ctest in a build folder and adds its counts to the totals.
run_ctest() { # stage, build folder, ctest arguments...
  local stage=$1 build=$2
  shift 2
  local log="$build/ctest-$stage.log"
  (cd "$build" && xvfb-run -a -s "-screen 0 1400x1200x24" ctest --output-on-failure -j "${ctest_jobs:-$jobs}" "$@") 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  local summary
  summary=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -n "$summary" ]; then
    local total bad
    bad=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
    total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$summary")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  fi
  if [ "$status" -ne 0 ]; then
    failures+=("$stage")
    [ -z "$summary" ] && failed=$((failed + 1))
  fi
}

# Tests that open windows or menus on the display run one at a time, after the rest: all
# tests share one X server, where a menu closes itself as soon as another test's window
# takes the focus, and a grab of a window sees whatever window overlaps it.
desktop_tests='Editor|KnobTest|ButtonTest|BubbleTest|VornikBox[.]|ComboBox|NotificationWindow|NotificationRows|NotificationBadge|NotificationPicture|WidgetPictures|ClapGui|TopBar|OptionsMenu|PresetBox|SettingsWindow|AboutWindow|LinksMenu|NotificationsButton|WindowChrome|PresetActions'

# Runs a stage's tests: everything else in parallel, then the desktop tests one by one.
run_ctest_desktop_last() { # stage, build folder, ctest arguments...
  local stage=$1 build=$2
  shift 2
  run_ctest "$stage" "$build" "$@" -E "$desktop_tests"
  ctest_jobs=1 run_ctest "$stage-desktop" "$build" "$@" -R "$desktop_tests"
}

checkers_dir=${VEMO_CHECKERS_DIR:-"$root/../shared/tools"}

# Runs one third-party checker, with HOME in a folder of its own (the plug-in makes its
# data folders there), and counts it as one entry. Clean means exit 0 and, when a
# pattern is given, the checker's last line of that kind says so.
run_checker() { # stage, name, result-line pattern, clean-result pattern, command...
  local stage=$1 name=$2 result_line=$3 clean=$4
  shift 4
  local log="$build/checker-$name.log" home status summary=""
  home=$(mktemp -d)
  # The checkers open many instances: none of them asks the outside for news (the
  # maker-wide switch is off, and any request would end at a closed loopback port).
  mkdir -p "$home/Documents/Quendrafix/Settings"
  printf '<?xml version="1.0" encoding="UTF-8"?>\r\n<QUENDRAFIX_GLOBAL_SETTINGS QX-pn1="0"/>\r\n' \
    >"$home/Documents/Quendrafix/Settings/Quendrafix.qxs"
  HOME=$home XDG_CONFIG_HOME=$home/.config https_proxy=http://127.0.0.1:9 all_proxy=http://127.0.0.1:9 \
    "$@" >"$log" 2>&1
  status=$?
  rm -rf "$home"
  [ -n "$result_line" ] && summary=$(grep -E "$result_line" "$log" | tail -n 1)
  if [ "$status" -eq 0 ] && { [ -z "$clean" ] || grep -Eq "$clean" <<<"$summary"; }; then
    echo "checker $name: passed (${summary:-exit 0})"
    passed=$((passed + 1))
  else
    echo "checker $name: FAILED (exit $status${summary:+, $summary}); the end of $log:"
    tail -n 30 "$log"
    failed=$((failed + 1))
    failures+=("$stage ($name)")
  fi
}

run_checkers() { # stage, build folder
  local stage=$1 build=$2
  if [ ! -d "$checkers_dir" ]; then
    echo "== $stage: third-party checkers skipped: no folder $checkers_dir"
    return
  fi
  echo "== $stage: third-party checkers from $checkers_dir"
  local artefacts="$build/plugin/Vemo_artefacts/Release"
  run_checker "$stage" vst3-validator '^Result: ' 'Result: [0-9]+ tests passed, 0 tests failed' \
    "$checkers_dir/vst3-validator" -e "$artefacts/VST3/Vemo.vst3"
  if [ -e "$artefacts/CLAP/Vemo.clap" ]; then
    run_checker "$stage" clap-info '' '' "$checkers_dir/clap-info" "$artefacts/CLAP/Vemo.clap"
  else
    echo "checker clap-info: skipped: no CLAP built"
  fi
  run_checker "$stage" pluginval '.' '^SUCCESS$' xvfb-run -a -s "-screen 0 1400x1200x24" \
    "$checkers_dir/pluginval" --strictness-level 10 --validate "$artefacts/VST3/Vemo.vst3"
}

# Runs one of the source checks (layer order, formatting) and counts it as one entry.
run_source_check() { # stage, name, command...
  local stage=$1 name=$2
  shift 2
  if "$@"; then
    passed=$((passed + 1))
  else
    echo "check $name: FAILED"
    failed=$((failed + 1))
    failures+=("$stage ($name)")
  fi
}

# Each stage's build settings are its preset in CMakePresets.json.
configure_and_build() { # stage, build folder, cmake arguments...
  local stage=$1 build=$2
  shift 2
  echo "== $stage: building in $build"
  if ! cmake -S "$root" -B "$build" -G Ninja "$@" >"$build.configure.log" 2>&1; then
    cat "$build.configure.log"
    failures+=("$stage (configure)")
    failed=$((failed + 1))
    return 1
  fi
  if ! cmake --build "$build" -j "$jobs"; then
    failures+=("$stage (build)")
    failed=$((failed + 1))
    return 1
  fi
}

for stage in $stages; do
  case $stage in
    release)
      build="$root/build/tests"
      mkdir -p "$build"
      run_source_check release layers "$root/tools/check-layers.sh" "$root"
      run_source_check release format "$root/tools/check-format.sh" "$root"
      configure_and_build release "$build" --preset release \
        && { run_ctest_desktop_last release "$build" -LE fuzz; run_checkers release "$build"; }
      ;;
    asan)
      build="$root/build/asan"
      mkdir -p "$build"
      export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
      export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
      export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/sanitizers/ubsan.supp"
      configure_and_build asan "$build" --preset asan \
        && run_ctest_desktop_last asan "$build" -LE concurrency
      unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
      ;;
    tsan)
      build="$root/build/tsan"
      mkdir -p "$build"
      export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/sanitizers/tsan.supp"
      configure_and_build tsan "$build" --preset tsan \
        && run_ctest tsan "$build" -L concurrency
      unset TSAN_OPTIONS
      ;;
    windows)
      if [ -x "$root/tests/windows/ci.sh" ]; then
        echo "== windows: cross build and Wine tests"
        log="$root/build/windows-ci.log"
        mkdir -p "$root/build"
        "$root/tests/windows/ci.sh" 2>&1 | tee "$log"
        status=${PIPESTATUS[0]}
        summary=$(grep -E '^([A-Za-z]+: )?[0-9]+ passed, [0-9]+ failed' "$log" | tail -n 1)
        if [ -n "$summary" ]; then
          passed=$((passed + $(sed -E 's/^([A-Za-z]+: )?([0-9]+) passed.*/\2/' <<<"$summary")))
          failed=$((failed + $(sed -E 's/.* ([0-9]+) failed.*/\1/' <<<"$summary")))
        fi
        [ "$status" -ne 0 ] && failures+=("windows") && [ -z "$summary" ] && failed=$((failed + 1))
      fi
      ;;
    *) echo "unknown stage $stage"; exit 2 ;;
  esac
done

[ ${#failures[@]} -gt 0 ] && echo "Failed stages: ${failures[*]}"
echo "Total: $passed passed, $failed failed"
[ ${#failures[@]} -eq 0 ] && [ "$failed" -eq 0 ]
