#!/usr/bin/env bash
# The house rules, run before the long suites and failing fast: C++ format,
# interface format, lint (layers included), import circles, types, and the
# Windows sources compiled against mingw-w64's headers.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PRETTIER="$ROOT/ui/node_modules/.bin/prettier"

step() {
  local name="$1"
  shift
  echo "check: $name"
  if ! "$@"; then
    echo "check: FAILED: $name"
    exit 1
  fi
}

# Windows' file system ignores letter case: two names that differ only by it collide there.
case_collisions() {
  local clashes
  clashes="$(cd "$ROOT" && git ls-files | sort -f | uniq -di)"
  [ -z "$clashes" ] || { echo "names that differ only by letter case: $clashes"; return 1; }
}

step "file names distinct without letter case" case_collisions
step "C++ format (clang-format)" "$ROOT/scripts/check_format_cpp.sh"
step "interface format (prettier)" bash -c "cd '$ROOT/ui' && '$PRETTIER' --check --log-level warn . && cd '$ROOT/e2e' && '$PRETTIER' --check --log-level warn ."
step "interface lint and layers (eslint)" bash -c "cd '$ROOT/ui' && npx eslint --max-warnings 0 ."
step "import circles" node "$ROOT/scripts/import_cycles.mjs" "$ROOT/ui"
step "types (tsc)" bash -c "cd '$ROOT/ui' && npx tsc --noEmit"
step "Windows sources (mingw-w64)" "$ROOT/scripts/check_windows.sh"
echo "check: all rules hold"
