#!/usr/bin/env bash
# Builds the interface (demo build against the local stand-in service unless
# VESKAR_UI_MODE says otherwise), then the host, the stand-in and the tests.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VESKAR_BUILD_DIR:-$ROOT/build}"
MODE="${VESKAR_UI_MODE:-demo}"

echo "build: interface (mode $MODE)"
(cd "$ROOT/ui" && npx vite build --mode "$MODE" --logLevel warn)

echo "build: host and sandbox"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESKAR_UI_DIST="$ROOT/ui/dist" >/dev/null
# VESKAR_JOBS caps the compile jobs when several checkouts build at once.
cmake --build "$BUILD" -j"${VESKAR_JOBS:-$(nproc)}"
