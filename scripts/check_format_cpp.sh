#!/usr/bin/env bash
# Fails when a C or C++ file of host/, sandbox/, bench/ or e2e/tools/ is not
# formatted as .clang-format says. Nothing is rewritten; to format a file:
# clang-format -i <file>.
# Usage: scripts/check_format_cpp.sh [file ...]   (default: every such file)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

if ! command -v clang-format >/dev/null; then
  echo "check_format_cpp: clang-format not found (Debian package clang-format, see scripts/setup.sh)" >&2
  exit 2
fi

files=("$@")
if ((${#files[@]} == 0)); then
  # Tracked and new files alike, without the ignored ones (build folders).
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- host sandbox bench e2e/tools |
    grep -E '\.(c|cc|cpp|cxx|h|hh|hpp|hxx)$' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
fi

failed=()
for file in "${files[@]}"; do
  clang-format --dry-run --Werror --style=file "$file" >/dev/null 2>&1 || failed+=("$file")
done

if ((${#failed[@]})); then
  printf '%s\n' "${failed[@]}" | sed 's/^/check_format_cpp: not formatted: /' >&2
  echo "check_format_cpp: ${#failed[@]} of ${#files[@]} files need clang-format -i" >&2
  exit 1
fi
echo "check_format_cpp: ${#files[@]} files formatted"
