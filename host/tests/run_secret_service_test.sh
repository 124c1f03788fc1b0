#!/usr/bin/env bash
# Runs the Secret Service test binary in isolation from the user's session:
#   run_secret_service_test.sh <binary> keyring      a private D-Bus session with its own unlocked gnome-keyring
#   run_secret_service_test.sh <binary> unreachable  no session bus at all
set -euo pipefail
bin="$1"
mode="${2:-keyring}"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" XDG_CACHE_HOME="$tmp/cache"
export XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY GNOME_KEYRING_CONTROL

case "$mode" in
  keyring)
    # A single newline as the password creates and unlocks the login keyring.
    # The daemon does not always leave with the bus, so it is stopped by the
    # PID that owns the Secret Service name.
    dbus-run-session -- bash -c '
      stop_keyring() {
        local pid
        pid="$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
          org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets 2>/dev/null | awk "{print \$2}")"
        if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
      }
      trap stop_keyring EXIT
      eval "$(printf "\n" | gnome-keyring-daemon --unlock --components=secrets)"
      "$0" --gtest_filter="-SecretServiceUnreachable.*"' "$bin"
    ;;
  unreachable)
    DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/no-bus" "$bin" --gtest_filter="SecretServiceUnreachable.*"
    ;;
  *)
    echo "unknown mode: $mode" >&2
    exit 2
    ;;
esac
