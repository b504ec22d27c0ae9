#!/usr/bin/env bash
# The browser build's figures, on demand: bash scripts/web-bench.sh [SECONDS]
# (builds the web app and the native binary first; see bench/web/web-bench.js for what it measures).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/play-web.sh --no-serve >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release -j "${MS_JOBS:-$(nproc)}" --target mission-shooter >/dev/null
NODE_PATH=${XDG_CACHE_HOME:-$HOME/.cache}/mission-shooter/web-node/node_modules \
  node bench/web/web-bench.js build/web/site build/release/src/mission-shooter "${1:-10}"
