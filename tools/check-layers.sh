#!/usr/bin/env bash
# Fails when a product source includes a header of a higher layer, or when a DSP block
# includes the framework's windowing or file code. The layers, lowest first (see
# docs/layout.md); a folder may include its own headers and those of lower layers.
#   usage: tools/check-layers.sh [source root]
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
layers=(engine/dsp engine/voices engine/processor state vornik notifications editor plugin)

# The layer index of a path from the source root, or nothing outside the layers.
layer_of() {
  local path=$1 index
  for index in "${!layers[@]}"; do
    case $path in "${layers[index]}"/*) echo "$index"; return ;; esac
  done
}

faults=0
for index in "${!layers[@]}"; do
  folder=${layers[index]}
  [ -d "$root/$folder" ] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    header=$(sed -E 's/^[^"]*"([^"]+)".*/\1/' <<<"${rest#*:}")
    included=$(layer_of "$header")
    if [ -n "$included" ] && [ "$included" -gt "$index" ]; then
      echo "$file:$line: the ${layers[index]} layer includes $header of the higher ${layers[included]} layer"
      faults=$((faults + 1))
    fi
  done < <(cd "$root" && grep -rnE '^\s*#\s*include\s+"' --include='*.h' --include='*.cpp' "$folder")
done

# DSP blocks process signals only: no windows, graphics or files.
while IFS= read -r hit; do
  echo "$hit: a DSP block includes windowing or file code"
  faults=$((faults + 1))
done < <(cd "$root" && grep -rnE '^\s*#\s*include\s+<(juce_gui_basics|juce_gui_extra|juce_graphics|juce_opengl|juce_audio_utils|juce_audio_formats|fstream|filesystem|cstdio)' \
  --include='*.h' --include='*.cpp' engine/dsp)

if [ "$faults" -gt 0 ]; then
  echo "check-layers: $faults include(s) against the layer order"
  exit 1
fi
echo "check-layers: every include follows the layer order"
