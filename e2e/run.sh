#!/usr/bin/env bash
# Runs the end-to-end suites against the real window under a virtual display,
# with a private D-Bus session, an unlocked keyring and a temporary home.
# Arguments, when given, name the test files (or folders) to run, relative to
# the current directory or to e2e/; without them every suite in tests/ runs.
# VESKAR_BUILD_DIR, when relative, is taken from the repository root.
# Whatever keeps the window from starting ends the run at once, with the reason.
set -uo pipefail
E2E="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$E2E/.." && pwd)"
CALLER="$PWD"
fail() {
  echo "e2e: $*" >&2
  exit 2
}

BUILD="${VESKAR_BUILD_DIR:-$ROOT/build}"
[[ "$BUILD" = /* ]] || BUILD="$ROOT/$BUILD"

TESTS=()
for arg in "$@"; do
  if [[ "$arg" = /* ]]; then
    path="$arg"
  elif [ -e "$CALLER/$arg" ]; then
    path="$CALLER/$arg"
  else
    path="$E2E/$arg"
  fi
  [ -e "$path" ] || fail "no test file or folder \"$arg\" (looked in $CALLER and in $E2E)"
  TESTS+=("$(realpath "$path")")
done
[ ${#TESTS[@]} -gt 0 ] || TESTS=("$E2E/tests/")

for bin in veskar-pos veskar-sandbox veskar_wm_close; do
  [ -x "$BUILD/$bin" ] || fail "$BUILD/$bin is missing: build with scripts/build.sh, or set VESKAR_BUILD_DIR to the build folder"
done
for tool in node WebKitWebDriver xvfb-run dbus-run-session gnome-keyring-daemon curl; do
  command -v "$tool" >/dev/null || fail "$tool is not installed: run scripts/setup.sh"
done
[ -d "$E2E/node_modules/selenium-webdriver" ] || fail "the e2e packages are not installed: run scripts/setup.sh"
if curl -fsS http://127.0.0.1:3002/health >/dev/null 2>&1; then
  fail "a service already answers on 127.0.0.1:3002 (an open ./run?); the suites need a fresh one there"
fi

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
SANDBOX_LOG="$VESKAR_E2E_OUT/sandbox.log"
"$BUILD/veskar-sandbox" --port 3002 --db "$TMP_HOME/sandbox.sqlite3" --reset --faults >"$SANDBOX_LOG" 2>&1 &
SANDBOX_PID=$!
up=""
for _ in $(seq 1 100); do
  if curl -fsS http://127.0.0.1:3002/health >/dev/null 2>&1; then up=1; break; fi
  kill -0 "$SANDBOX_PID" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$up" ]; then
  echo "e2e: the stand-in service did not come up on 127.0.0.1:3002; its log ($SANDBOX_LOG) ends with:" >&2
  tail -n 5 "$SANDBOX_LOG" >&2
  exit 2
fi
export VESKAR_SANDBOX_URL="http://127.0.0.1:3002"
# Scenarios that take the service away and bring it back need these.
export VESKAR_SANDBOX_PID="$SANDBOX_PID" VESKAR_SANDBOX_DB="$TMP_HOME/sandbox.sqlite3" \
  VESKAR_SANDBOX_BIN="$BUILD/veskar-sandbox"

# The window prints to PDF files there under automation, and saves downloads without a dialog.
export VESKAR_PRINT_DIR="$TMP_HOME/prints" VESKAR_DOWNLOAD_DIR="$TMP_HOME/downloads"
export HOME="$TMP_HOME" XDG_DATA_HOME="$TMP_HOME/data" XDG_CACHE_HOME="$TMP_HOME/cache" \
  XDG_CONFIG_HOME="$TMP_HOME/config" NO_AT_BRIDGE=1 VESKAR_HOST_BIN="$BUILD/veskar-pos" VESKAR_BUILD_DIR="$BUILD"
cd "$E2E"
xvfb-run -a -s "-screen 0 1440x900x24" dbus-run-session -- bash -c '
  eval "$(printf "\n" | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" >/dev/null
  export GNOME_KEYRING_CONTROL
  # One window opened and closed first: a host or driver that cannot start
  # stops the run here rather than failing every suite slowly.
  node lib/preflight.js || exit 2
  node --test --test-concurrency=1 --test-reporter=spec --test-reporter-destination=stdout \
       --test-reporter=tap --test-reporter-destination="$VESKAR_E2E_OUT/results.tap" "$@"
' veskar-e2e "${TESTS[@]}"
