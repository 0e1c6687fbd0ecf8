#!/usr/bin/env bash
# Runs the Windows build's tests under Wine, on a virtual X display of its own, in a
# Wine prefix inside the build folder (never the user's own), and compares the Windows
# renders with the Linux build's renders of the same input.
#
#   tests/windows/run-wine-tests.sh WINDOWS_BUILD_DIR NATIVE_BUILD_DIR
#
# WINDOWS_BUILD_DIR: a cross build (tools/build-windows.sh) with its test programs
# built (target vemo_wine_tests). NATIVE_BUILD_DIR: a Linux build of the same tree with
# tools/vemo-host and the Linux deliverables. Set VEMO_WINE_FRESH_PREFIX=1 to make a new
# prefix even when one is there.
#
# Prints one PASS/FAIL/SKIP line per check (a test program's tests count one each) and
# closes with "wine: N passed, M failed, K skipped"; exits non-zero on any failure.
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 WINDOWS_BUILD_DIR NATIVE_BUILD_DIR" >&2
  exit 2
fi
win_build=$(cd "$1" && pwd) || exit 2
native_build=$(cd "$2" && pwd) || exit 2

# Wine makes no window at all without a display driver, not even the framework's hidden
# message window: the messages its timer thread posts then go to no window (so no timer,
# animation or editor poll ever runs) and no editor can open. The whole run gets a
# virtual display of its own, never the user's screen.
if [ -z "${VEMO_WINE_OWN_DISPLAY:-}" ]; then
  export VEMO_WINE_OWN_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1400x1200x24" "$0" "$win_build" "$native_build"
fi

work="$win_build/wine-tests"
out="$work/out"
rm -rf "$out" "$work/home" "$work/native-home"
mkdir -p "$out" "$work/home" "$work/native-home"

# Wine: a prefix of our own, no installer prompts for Mono or Gecko, no debug chatter.
# Its HOME is a folder of ours too: Wine links the user's Documents, Desktop and so on
# to folders of HOME.
export WINEPREFIX="$work/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
# Desktop menu entries (winemenubuilder) are of no use to a test run.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WAYLAND_DISPLAY
wine_home="$work/home"
native_home="$work/native-home"
unset XDG_DOCUMENTS_DIR XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
# Everything below, Wine included, sees HOME inside the build folder.
export HOME="$wine_home"

passed=0 failed=0 skipped=0
pass() { echo "PASS $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1${2:+: $2}"; failed=$((failed + 1)); }
skip() { echo "SKIP $1${2:+: $2}"; skipped=$((skipped + 1)); }

wine_run() { HOME="$wine_home" wine "$@"; }
native_run() { HOME="$native_home" "$@"; }
# Wine shows the build machine's root as drive Z:; the framework reads "Z:/..." as an
# absolute Windows path.
winpath() { printf 'Z:%s' "$(realpath -m "$1")"; }

# A GoogleTest program under Wine; each of its tests counts as one check.
run_gtest() { # label, program, arguments...
  local label=$1 program=$2 log
  shift 2
  log="$out/$label.log"
  if [ ! -e "$program" ]; then
    fail "$label" "$program was not built"
    return
  fi
  # Windows programs end their lines with CR LF.
  wine_run "$program" --gtest_color=no "$@" 2>&1 | tr -d '\r' >"$log"
  local status=${PIPESTATUS[0]} ok bad skp
  ok=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p' "$log" | tail -n1)
  bad=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below:$/\1/p' "$log" | tail -n1)
  skp=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?, listed below:$/\1/p' "$log" | tail -n1)
  grep -E '^\[ +(OK|FAILED|SKIPPED) +\] .* \([0-9]+ ms\)$' "$log" \
    | sed -E 's/^\[ +OK +\] /PASS /; s/^\[ +FAILED +\] /FAIL /; s/^\[ +SKIPPED +\] /SKIP /; s/ \([0-9]+ ms\)$//'
  passed=$((passed + ${ok:-0}))
  failed=$((failed + ${bad:-0}))
  skipped=$((skipped + ${skp:-0}))
  if [ $status -ne 0 ] && [ -z "$bad" ]; then
    fail "$label" "exited with $status without a test result (see $log)"
  fi
  if [ -n "$bad" ]; then
    echo "  details: $log"
    grep -E -A8 '^[^ ]+\.cpp:[0-9]+: Failure' "$log" | head -n 60 | sed 's/^/    /'
  fi
}

# -----------------------------------------------------------------------------------
# The Wine prefix, made once and kept in the build folder.
stamp="$WINEPREFIX/.vemo-wine-version"
if [ "${VEMO_WINE_FRESH_PREFIX:-0}" = 1 ] || [ ! -e "$stamp" ] || [ "$(cat "$stamp")" != "$(wine --version 2>/dev/null)" ]; then
  rm -rf "$WINEPREFIX"
  started=$(date +%s)
  if HOME="$wine_home" wineboot -i >"$work/wineboot.log" 2>&1 && HOME="$wine_home" wineserver -w; then
    wine --version >"$stamp" 2>/dev/null
    echo "Wine prefix made in $(( $(date +%s) - started )) s: $WINEPREFIX"
  else
    fail "wine-prefix" "wineboot failed (see $work/wineboot.log)"
  fi
fi
# One Wine server for the whole run, stopped (it and only it) when done. Left to itself
# the server quits a few seconds after its last program ends, and a program starting in
# that moment loses its connection ("recvmsg: Connection reset by peer"). The first
# program also starts Wine's own services, which outlive it and keep whatever output it
# had: started here with none, they never hold a test's output pipe open.
HOME="$wine_home" wineserver -p
HOME="$wine_home" wine cmd /c exit </dev/null >/dev/null 2>&1 || true
trap 'HOME="$wine_home" wineserver -k >/dev/null 2>&1 || true' EXIT

drive_c="$WINEPREFIX/drive_c"
documents="$drive_c/users/Public/Documents"
data_root="$documents/Quendrafix"
# Each run starts without the data folder, so the tests see it appear; only the
# maker-wide file is there, with the notifications switched off, so that no plug-in
# instance of the run asks the outside for news.
rm -rf "$data_root" "$drive_c/vemo-links"
mkdir -p "$data_root/Settings"
printf '<?xml version="1.0" encoding="UTF-8"?>\r\n<QUENDRAFIX_GLOBAL_SETTINGS QX-pn1="0"/>\r\n' >"$data_root/Settings/Quendrafix.qxs"

artefacts="$win_build/plugin/Vemo_artefacts/Release"
vst3="$artefacts/VST3/Vemo.vst3/Contents/x86_64-win/Vemo.vst3"
vst2="$artefacts/VST/Vemo.dll"
clap="$artefacts/CLAP/Vemo.clap"
aax="$artefacts/AAX/Vemo.aaxplugin/Contents/x64/Vemo.aaxplugin"
tests_dir="$win_build/tests/windows"
host_exe="$win_build/tools/vemo-host.exe"
compare_exe="$tests_dir/vemo_render_compare_artefacts/Release/vemo_render_compare.exe"

native_artefacts="$native_build/plugin/Vemo_artefacts/Release"
native_host="$native_build/tools/vemo-host"

# -----------------------------------------------------------------------------------
# The DLLs themselves: the entry points a host looks for, and nothing imported but
# Windows' own DLLs (the MinGW runtime and the codec libraries are linked in).
system_dlls=" kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll oleaut32.dll comdlg32.dll "
system_dlls+="imm32.dll shlwapi.dll version.dll wininet.dll winmm.dll ws2_32.dll wsock32.dll dxgi.dll msvcrt.dll "
system_dlls+="opengl32.dll rpcrt4.dll comctl32.dll dwmapi.dll uxtheme.dll crypt32.dll bcrypt.dll setupapi.dll "
check_dll() { # label, file, exports...
  local label=$1 file=$2 dump missing="" foreign=""
  shift 2
  if [ ! -e "$file" ]; then
    fail "$label-dll" "$file is missing"
    return
  fi
  dump=$(x86_64-w64-mingw32-objdump -p "$file")
  for symbol in "$@"; do
    grep -qE "^[[:space:]]+\[ *[0-9]+\] $symbol\$" <<<"$dump" || missing+=" $symbol"
  done
  for dll in $(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump" | tr 'A-Z' 'a-z'); do
    [[ "$system_dlls" == *" $dll "* ]] || foreign+=" $dll"
  done
  if [ -z "$missing" ] && [ -z "$foreign" ]; then
    pass "$label-dll exports $* and imports only system DLLs"
  else
    fail "$label-dll" "${missing:+missing exports:$missing}${foreign:+ foreign imports:$foreign}"
  fi
}
check_dll VST3 "$vst3" GetPluginFactory InitDll ExitDll
check_dll VST2 "$vst2" VSTPluginMain
if [ -e "$clap" ]; then check_dll CLAP "$clap" clap_entry; else skip "CLAP-dll" "not built"; fi
if [ -e "$aax" ]; then
  check_dll AAX "$aax" ACFRegisterPlugin ACFRegisterComponent ACFGetClassFactory ACFCanUnloadNow \
    ACFStartup ACFShutdown ACFGetSDKVersion
else
  skip "AAX-dll" "not built"
fi

# -----------------------------------------------------------------------------------
# The deliverables through the headless host, in process, and the AAX and CLAP modules
# through the test hosts of their Linux suites.
run_gtest hosting "$tests_dir/vemo_wine_hosting_tests_artefacts/Release/vemo_wine_hosting_tests.exe"

# What the plug-ins left behind, seen from the build machine's side of the prefix.
missing=""
for entry in Settings/Quendrafix.qxs Settings/Vemo.qxs; do
  [ -f "$data_root/$entry" ] || missing+=" $entry"
done
for entry in Presets/Vemo Samples/Vemo; do
  [ -d "$data_root/$entry" ] || missing+=" $entry/"
done
if [ -z "$missing" ]; then
  pass "settings files and data folders under C:\\users\\Public\\Documents\\Quendrafix"
else
  fail "settings-files" "missing under $data_root:$missing"
fi
strays=$(find "$wine_home" "$drive_c/users" -path "$documents" -prune -o -iname 'Quendrafix*' -print 2>/dev/null | head -n 3)
if [ -z "$strays" ]; then
  pass "nothing of the maker's outside the shared Documents folder"
else
  fail "stray-files" "$strays"
fi

if [ -e "$aax" ]; then
  run_gtest aax "$tests_dir/vemo_wine_aax_tests.exe"
fi
if [ -e "$clap" ]; then
  run_gtest clap "$tests_dir/vemo_wine_clap_tests.exe"
fi

# The widget kit in process: fonts, look-and-feel drawing and the small panels.
run_gtest kit "$tests_dir/vemo_wine_kit_tests_artefacts/Release/vemo_wine_kit_tests.exe"

# -----------------------------------------------------------------------------------
# The embedded artwork and the picture tests, against the Linux suite's references.
run_gtest pictures "$tests_dir/vemo_wine_picture_tests_artefacts/Release/vemo_wine_picture_tests.exe"

# The artwork both builds embed: drawn by the same generator from the same source, so
# the same bytes.
artwork_differences=""
for file in "$native_build"/artwork/*.png "$native_build"/artwork/*.svg; do
  name=$(basename "$file")
  [ "$name" = contact-sheet.png ] && continue
  cmp -s "$file" "$win_build/artwork/$name" || artwork_differences+=" $name"
done
if [ ! -d "$native_build/artwork" ]; then
  fail "artwork-same-as-linux" "no artwork in $native_build"
elif [ -n "$artwork_differences" ]; then
  fail "artwork-same-as-linux" "differs from the Linux build:$artwork_differences"
else
  pass "artwork-same-as-linux"
fi

# The platform layer in process, first with ordinary folders...
platform_exe="$tests_dir/vemo_wine_platform_tests_artefacts/Release/vemo_wine_platform_tests.exe"
run_gtest platform "$platform_exe" '--gtest_filter=-DriverLinks.*'

# ...then with the data root as a link. Wine 8's mklink /J reports success and makes
# nothing (Wine has no junctions), so the links are the build machine's symbolic links
# inside drive C, which Wine reports as reparse points (FILE_ATTRIBUTE_REPARSE_POINT)
# and resolves when they are opened.
links="$drive_c/vemo-links"
mkdir -p "$links/mklink-target"
wine_run cmd /c mklink /J 'C:\vemo-links\mklink-junction' 'C:\vemo-links\mklink-target' >/dev/null 2>&1
if [ -e "$links/mklink-junction" ] || [ -L "$links/mklink-junction" ]; then
  pass "mklink /J makes a junction"
else
  skip "mklink /J makes a junction" "this Wine ($(wine --version 2>/dev/null)) makes none"
fi

mkdir -p "$links/data-root" "$links/chain-end"
mv "$data_root" "$links/data-root.real"
ln -s ../../../vemo-links/data-root "$data_root"
ln -s chain-end "$links/chain-hop2"
ln -s "$links/chain-hop2" "$links/chain-hop1"
VEMO_WINE_LINKED_ROOT_TARGET='C:\vemo-links\data-root' \
VEMO_WINE_LINK_CHAIN_START='C:\vemo-links\chain-hop1' \
VEMO_WINE_LINK_CHAIN_END='C:\vemo-links\chain-end' \
  run_gtest links "$platform_exe" '--gtest_filter=DriverLinks.*'
if [ -f "$links/data-root/Settings/Vemo.qxs" ] && [ -f "$links/data-root/Settings/Quendrafix.qxs" ]; then
  pass "settings written through the linked data root land in its target"
else
  fail "linked-data-root" "no settings files in $links/data-root/Settings"
fi
rm "$data_root"
mv "$links/data-root.real" "$data_root"

# -----------------------------------------------------------------------------------
# One hit (note 48, velocity 1, 1 s at 44100 Hz in blocks of 512, Randomness 0) from
# each Windows deliverable under Wine and from its Linux counterpart, compared.
render_args=(--set Randomness=0 --note 48:1.0 --seconds 1 --rate 44100 --block 512)
# "RMS -38.0/-37.9 dBFS, level peak -25.8/-25.5 dBFS" (Linux/Wine) from a comparison's log.
levels() {
  tr -d '\r' <"$1" | awk '
    /^(reference|candidate) / { for (i = 1; i <= NF; i++) { if ($i == "RMS") r[++n] = $(i + 1); if ($i == "level") p[n] = $(i + 2) } }
    END { printf "RMS %s/%s dBFS, level peak %s/%s dBFS", r[1], r[2], p[1], p[2] }'
}
render_pair() { # label, windows plug-in, linux plug-in
  local label=$1 windows=$2 linux=$3 line
  if [ ! -e "$windows" ]; then skip "render-$label" "no Windows $label"; return; fi
  if [ ! -e "$linux" ]; then skip "render-$label" "no Linux $label in $native_build"; return; fi
  if ! line=$(wine_run "$host_exe" "$(winpath "$windows")" "${render_args[@]}" --out "$(winpath "$out/wine-$label.wav")" 2>&1) \
     || [[ "$line" != *"1.00 s, 2 channels at 44100 Hz"* ]]; then
    fail "render-$label" "Wine render failed: $line"
    return
  fi
  if ! native_run "$native_host" "$linux" "${render_args[@]}" --out "$out/linux-$label.wav" >/dev/null 2>&1; then
    fail "render-$label" "Linux render failed"
    return
  fi
  if wine_run "$compare_exe" "$(winpath "$out/linux-$label.wav")" "$(winpath "$out/wine-$label.wav")" >"$out/compare-$label.log" 2>&1; then
    pass "render-$label: Wine and Linux agree within 1 dB ($(levels "$out/compare-$label.log"))"
  else
    fail "render-$label" "$(grep -E '^DIFFERENT|cannot' "$out/compare-$label.log")"
    sed 's/^/    /' "$out/compare-$label.log"
  fi
}
if [ ! -x "$native_host" ]; then
  fail "renders" "no Linux vemo-host in $native_build/tools"
else
  render_pair VST3 "$vst3" "$native_artefacts/VST3/Vemo.vst3"
  render_pair VST2 "$vst2" "$native_artefacts/VST/libVemo.so"
  render_pair CLAP "$clap" "$native_artefacts/CLAP/Vemo.clap"

  # The comparison must be able to fail: a render 3 dB quieter is told apart.
  if [ ! -e "$out/wine-VST3.wav" ]; then
    skip "render comparison tells a 3 dB quieter render apart" "no Wine render of the VST3"
  elif ! native_run "$native_host" "$native_artefacts/VST3/Vemo.vst3" "${render_args[@]}" --set-text 'Master Gain=-3.0dB' \
          --out "$out/linux-VST3-quieter.wav" >/dev/null 2>&1; then
    fail "render-quieter" "the Linux render at -3 dB failed"
  elif wine_run "$compare_exe" "$(winpath "$out/linux-VST3-quieter.wav")" "$(winpath "$out/wine-VST3.wav")" \
         >"$out/compare-quieter.log" 2>&1; then
    fail "render comparison tells a 3 dB quieter render apart" "it called them equal"
  else
    pass "render comparison tells a 3 dB quieter render apart"
  fi

  # State saved by the Windows VST3 under Wine restores in the Linux VST3, and back.
  state_args=(--set "Noise Grain=0.25" --set "Decay Long=0.8" --set "Filter Frequency=0.125" --set "Reverb Wet=0.6")
  wine_list() { wine_run "$host_exe" "$@" --list 2>/dev/null | tr -d '\r'; }
  native_list() { native_run "$native_host" "$@" --list 2>/dev/null; }
  wine_list "$(winpath "$vst3")" "${state_args[@]}" --save-state "$(winpath "$out/windows.state")" >"$out/windows-list.txt"
  native_list "$native_artefacts/VST3/Vemo.vst3" --load-state "$out/windows.state" >"$out/linux-list.txt"
  if [ "$(wc -l <"$out/windows-list.txt")" -eq 35 ] && cmp -s "$out/windows-list.txt" "$out/linux-list.txt"; then
    pass "VST3 state saved under Wine restores in the Linux VST3"
  else
    fail "state-windows-to-linux" "parameter lists differ (see $out/windows-list.txt, $out/linux-list.txt)"
  fi
  native_list "$native_artefacts/VST3/Vemo.vst3" "${state_args[@]}" --set "Master Gain=0.4" --save-state "$out/linux.state" \
    >"$out/linux-list2.txt"
  wine_list "$(winpath "$vst3")" --load-state "$(winpath "$out/linux.state")" >"$out/windows-list2.txt"
  if [ "$(wc -l <"$out/linux-list2.txt")" -eq 35 ] && cmp -s "$out/linux-list2.txt" "$out/windows-list2.txt"; then
    pass "VST3 state saved on Linux restores in the Windows VST3 under Wine"
  else
    fail "state-linux-to-windows" "parameter lists differ (see $out/linux-list2.txt, $out/windows-list2.txt)"
  fi
fi

# -----------------------------------------------------------------------------------
# The headless host's editor snapshot, on the run's display and without one: a process
# with no display driver makes no window, and the host must say so rather than crash.
if [ -e "$vst3" ]; then
  snapshot="$out/vst3-editor-200.png"
  line=$(wine_run "$host_exe" "$(winpath "$vst3")" --editor-snapshot "$(winpath "$snapshot")" --scale 2 2>&1 | tr -d '\r')
  if [[ "$line" == *"1400 x 1200"* ]] && [ -s "$snapshot" ]; then
    pass "vemo-host --editor-snapshot writes the VST3 editor's window at 2"
  else
    fail "editor-snapshot" "$line"
  fi
  env -u DISPLAY HOME="$wine_home" wine "$host_exe" "$(winpath "$vst3")" --editor-snapshot "$(winpath "$out/no-display.png")" \
    >"$out/no-display.log" 2>&1
  status=$?
  line=$(tr -d '\r' <"$out/no-display.log")
  if [ "$status" -ne 0 ] && [[ "$line" == *"no editor snapshot: no display"* ]] && [ ! -e "$out/no-display.png" ]; then
    pass "vemo-host --editor-snapshot without a display driver fails and says why"
  else
    fail "editor-snapshot-no-display" "exit $status: $(tail -n 3 <<<"$line")"
  fi
fi

echo "wine: $passed passed, $failed failed, $skipped skipped"
printf '%s %s %s\n' "$passed" "$failed" "$skipped" >"$work/summary"
[ "$failed" -eq 0 ]
