#!/usr/bin/env bash
# Builds the game for the browser and serves it on this machine:
#   bash scripts/play-web.sh              build, then serve build/web/site on http://127.0.0.1:8080/
#   bash scripts/play-web.sh --no-serve   build only (scripts, CI)
#   bash scripts/play-web.sh --host 0.0.0.0 [--port P]   serve to the local network too (a phone on
#                                         the same network opens http://THIS-MACHINE'S-ADDRESS:P/)
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1 host=127.0.0.1 port=8080
while [ $# -gt 0 ]; do
  case $1 in
    --no-serve) serve=0 ;;
    --host) host=$2; shift ;;
    --port) port=$2; shift ;;
    *) echo "usage: play-web.sh [--no-serve] [--host H] [--port P]" >&2; exit 2 ;;
  esac
  shift
done
bash scripts/install-deps.sh
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web -j "${MS_JOBS:-$(nproc)}"
echo "the web app: $(pwd)/build/web/site"
[ "$serve" = 1 ] || exit 0
if [ "$host" != 127.0.0.1 ] && [ "$host" != localhost ]; then
  echo "note: this serves build/web/site to every machine that can reach $host:$port"
fi
exec node scripts/web-serve.js build/web/site --host "$host" --port "$port"
