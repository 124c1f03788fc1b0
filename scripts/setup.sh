#!/usr/bin/env bash
# Installs every Debian and npm dependency the project needs. Safe to run again:
# it only installs what is missing.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

APT_PACKAGES=(
  build-essential cmake pkg-config
  libwebkit2gtk-4.1-dev webkit2gtk-driver xvfb xauth
  libsecret-1-dev libsecret-tools gnome-keyring dbus-x11 dbus
  nlohmann-json3-dev libcpp-httplib-dev libcurl4-openssl-dev libbrotli-dev
  libsqlite3-dev libssl-dev libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils brotli x11-utils imagemagick
  clang-format clang-tidy mingw-w64
)

missing=()
for p in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing Debian packages: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi

for dir in ui e2e; do
  if [ -f "$ROOT/$dir/package-lock.json" ]; then
    stamp="$ROOT/$dir/node_modules/.veskar-lock"
    if [ ! -f "$stamp" ] || ! cmp -s "$ROOT/$dir/package-lock.json" "$stamp"; then
      echo "setup: npm ci in $dir/"
      (cd "$ROOT/$dir" && npm ci --no-audit --no-fund </dev/null)
      cp "$ROOT/$dir/package-lock.json" "$stamp"
    fi
  fi
done
