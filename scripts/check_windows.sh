#!/usr/bin/env bash
# Compiles the host's Windows-only sources (every *_windows.cpp under host/)
# with mingw-w64, syntax and types only, since no Windows build runs here.
# Only the project's own headers, a generated version header and the JSON
# library are visible besides mingw's own: no Linux system header can leak in.
# Usage: scripts/check_windows.sh [file.cpp ...]   (default: all of them)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CXX="${MINGW_CXX:-x86_64-w64-mingw32-g++}"

if ! command -v "$CXX" >/dev/null; then
  echo "check_windows: $CXX not found (Debian package mingw-w64, see scripts/setup.sh)" >&2
  exit 2
fi

files=("$@")
if ((${#files[@]} == 0)); then
  mapfile -t files < <(cd "$ROOT" && find host -name '*_windows.cpp' | sort)
fi
if ((${#files[@]} == 0)); then
  echo "check_windows: no *_windows.cpp under host/" >&2
  exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The version header CMake generates from project(); made the same way here.
version="$(sed -n 's/^project([A-Za-z_]* VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' "$ROOT/CMakeLists.txt")"
if [[ ! "$version" =~ ^([0-9]+)\.([0-9]+)\.([0-9]+)$ ]]; then
  echo "check_windows: no project version found in CMakeLists.txt" >&2
  exit 2
fi
mkdir -p "$work/generated/app" "$work/json"
sed -e "s/@PROJECT_VERSION@/$version/" -e "s/@PROJECT_VERSION_MAJOR@/${BASH_REMATCH[1]}/" \
  -e "s/@PROJECT_VERSION_MINOR@/${BASH_REMATCH[2]}/" -e "s/@PROJECT_VERSION_PATCH@/${BASH_REMATCH[3]}/" \
  "$ROOT/host/core/app/version.h.in" >"$work/generated/app/version.h"
# nlohmann/json is header-only and portable; only its folder is exposed.
if [ -d /usr/include/nlohmann ]; then
  ln -s /usr/include/nlohmann "$work/json/nlohmann"
fi

# `#pragma comment(lib, ...)` is for the Windows linker; mingw only warns about it.
flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Werror -Wno-unknown-pragmas
  -I"$ROOT/host/core" -I"$work/generated" -isystem "$work/json")

failed=()
for file in "${files[@]}"; do
  path="$file"
  [[ "$path" = /* ]] || path="$ROOT/$path"
  if ! "$CXX" "${flags[@]}" "$path"; then
    echo "check_windows: FAILED $file" >&2
    failed+=("$file")
  fi
done

if ((${#failed[@]})); then
  echo "check_windows: ${#failed[@]} of ${#files[@]} Windows sources do not compile: ${failed[*]}" >&2
  exit 1
fi
echo "check_windows: ${#files[@]} Windows sources compile (${files[*]})"
