#!/usr/bin/env bash
# Runs the end-to-end suites against the real window under a virtual display,
# with a private D-Bus session, an unlocked keyring and a temporary home.
# Arguments, when given, name the test files to run (paths under e2e/);
# without them every suite in tests/ runs.
set -uo pipefail
E2E="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$E2E/.." && pwd)"
BUILD="${VESKAR_BUILD_DIR:-$ROOT/build}"
export VESKAR_E2E_OUT="${VESKAR_E2E_OUT:-$ROOT/e2e/out}"
mkdir -p "$VESKAR_E2E_OUT"
rm -f "$VESKAR_E2E_OUT/results.tap"

TMP_HOME="$(mktemp -d /tmp/veskar-e2e.XXXXXX)"
SANDBOX_PID=""
cleanup() {
  [ -n "$SANDBOX_PID" ] && kill "$SANDBOX_PID" 2>/dev/null && wait "$SANDBOX_PID" 2>/dev/null
  # A scenario may have restarted the service itself.
  [ -f "$TMP_HOME/sandbox.pid" ] && kill "$(cat "$TMP_HOME/sandbox.pid")" 2>/dev/null
  rm -rf "$TMP_HOME"
}
trap cleanup EXIT

# A freshly seeded stand-in service on the port the demo build talks to.
if [ -x "$BUILD/veskar-sandbox" ]; then
  "$BUILD/veskar-sandbox" --port 3002 --db "$TMP_HOME/sandbox.sqlite3" --reset --faults >"$VESKAR_E2E_OUT/sandbox.log" 2>&1 &
  SANDBOX_PID=$!
  for _ in $(seq 1 100); do
    curl -fsS http://127.0.0.1:3002/health >/dev/null 2>&1 && break
    sleep 0.1
  done
  export VESKAR_SANDBOX_URL="http://127.0.0.1:3002"
  # Scenarios that take the service away and bring it back need these.
  export VESKAR_SANDBOX_PID="$SANDBOX_PID" VESKAR_SANDBOX_DB="$TMP_HOME/sandbox.sqlite3" \
    VESKAR_SANDBOX_BIN="$BUILD/veskar-sandbox"
fi

# The window prints to PDF files there under automation.
export VESKAR_PRINT_DIR="$TMP_HOME/prints"
export HOME="$TMP_HOME" XDG_DATA_HOME="$TMP_HOME/data" XDG_CACHE_HOME="$TMP_HOME/cache" \
  XDG_CONFIG_HOME="$TMP_HOME/config" NO_AT_BRIDGE=1 VESKAR_HOST_BIN="$BUILD/veskar-pos" VESKAR_BUILD_DIR="$BUILD"
cd "$E2E"
[ $# -gt 0 ] || set -- tests/
xvfb-run -a -s "-screen 0 1440x900x24" dbus-run-session -- bash -c '
  eval "$(printf "\n" | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" >/dev/null
  export GNOME_KEYRING_CONTROL
  node --test --test-concurrency=1 --test-reporter=spec --test-reporter-destination=stdout \
       --test-reporter=tap --test-reporter-destination="$VESKAR_E2E_OUT/results.tap" "$@"
' veskar-e2e "$@"
