#!/usr/bin/env bash
# Installs every Debian package the game, its tests and its desktop front end need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-dev
  libsqlite3-dev nlohmann-json3-dev libglm-dev libspdlog-dev libfmt-dev libcli11-dev librecast-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core libgl-dev libgl1-mesa-dri libpng-dev
  libtinygltf-dev libegl1 libgles2 libegl-mesa0
  xvfb xauth
  # The browser build: the compiler, the tools that fetch and build Debian's sources for it (dpkg-dev
  # unpacks them, tclsh makes SQLite's single source) and Chromium to run its tests in.
  emscripten node-acorn dpkg-dev tcl chromium
)
# node and npm run the browser build's tests; a machine with its own node keeps it.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then PACKAGES+=(nodejs npm); fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser tests' node packages, kept in the cache outside the checkout and installed again only
# when the lock file changes.
web_node=${XDG_CACHE_HOME:-$HOME/.cache}/mission-shooter/web-node
lock=$(dirname "$0")/../tests/web/package-lock.json
if ! cmp -s "$lock" "$web_node/package-lock.json" 2>/dev/null || [ ! -d "$web_node/node_modules/playwright-core" ]; then
  echo "installing the browser tests' node packages into $web_node"
  mkdir -p "$web_node"
  cp "$(dirname "$0")/../tests/web/package.json" "$web_node/"
  cp "$lock" "$web_node/package-lock.json"
  if ! (cd "$web_node" && npm ci --no-audit --no-fund --silent); then
    rm -f "$web_node/package-lock.json"  # tried again next time
    exit 1
  fi
fi
