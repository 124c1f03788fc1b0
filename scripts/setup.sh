#!/usr/bin/env bash
# Installs every Debian and npm dependency the project needs. Safe to run again:
# it only installs what is missing.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# First, before anything is installed: the interface's build tools need a newer
# Node.js than Debian 12 ships (18), and apt cannot provide one here.
NODE_MIN_MAJOR=20 NODE_MIN_MINOR=19
node_version="$(node -p 'process.versions.node' 2>/dev/null || true)"
IFS=. read -r node_major node_minor _ <<<"${node_version:-0.0.0}"
if ! command -v npm >/dev/null || ((node_major < NODE_MIN_MAJOR || (node_major == NODE_MIN_MAJOR && node_minor < NODE_MIN_MINOR))); then
  cat >&2 <<MESSAGE
setup: Node.js $NODE_MIN_MAJOR.$NODE_MIN_MINOR or newer is needed, with npm; found: ${node_version:-none}.
  Debian 12 ships Node.js 18, which cannot build the interface (vite 8).
  Install a current Node.js, for example:
    - the NodeSource packages for Node.js 20 or 22 (https://github.com/nodesource/distributions), or
    - nvm (https://github.com/nvm-sh/nvm): nvm install 22
  then run this again. This script does not download Node.js itself.
MESSAGE
  exit 1
fi

APT_PACKAGES=(
  build-essential cmake pkg-config
  libwebkit2gtk-4.1-dev webkit2gtk-driver xvfb xauth
  libsecret-1-dev libsecret-tools gnome-keyring dbus-x11 dbus
  nlohmann-json3-dev libcpp-httplib-dev libcurl4-openssl-dev libbrotli-dev
  libsqlite3-dev libssl-dev libgtest-dev libgmock-dev libbenchmark-dev libzxing-dev
  libxlsxwriter-dev libzip-dev libpugixml-dev libfreexl-dev libvips-dev libicu-dev
  libcairo2-dev libpango1.0-dev libqrencode-dev
  zlib1g-dev
  tzdata  # the stand-in reads the zones' rules (reports, agenda, promotions)
  poppler-utils zbar-tools brotli x11-utils imagemagick
  tesseract-ocr tesseract-ocr-spa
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
