#!/usr/bin/env bash
# Fails when a tracked C++ source differs from what clang-format makes of it with the
# project's .clang-format, and names the files. Skips (exit 0, with a message) where
# clang-format is not installed. tools/install-deps.sh installs it.
#   usage: tools/check-format.sh [source root]
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
formatter=${CLANG_FORMAT:-clang-format}
if ! command -v "$formatter" >/dev/null 2>&1; then
  echo "check-format: skipped: $formatter is not installed"
  exit 0
fi
cd "$root" || exit 1
unformatted=()
while IFS= read -r -d '' file; do
  if ! "$formatter" --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
    unformatted+=("$file")
  fi
done < <(git ls-files -z '*.cpp' '*.h' '*.mm')
if [ ${#unformatted[@]} -gt 0 ]; then
  printf 'check-format: not formatted: %s\n' "${unformatted[@]}"
  echo "check-format: ${#unformatted[@]} file(s) differ; run: clang-format -i --style=file <file>"
  exit 1
fi
echo "check-format: every C++ source is formatted"
