#!/usr/bin/env bash
# The browser build's tests, run by scripts/test.sh after the optimised native build (it compares
# with that build's results): the build itself, every scenario script and the all-levels autoplay
# under node against the native binary, then the browser tests in headless Chromium.
#   bash scripts/web-test.sh [NATIVE_BINARY]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${MS_JOBS:-$(nproc)}
native=${1:-build/release/src/mission-shooter}
[ -x "$native" ] || { echo "web-test: no native binary at $native (build the release preset first)" >&2; exit 1; }
export NODE_PATH=/usr/share/nodejs  # emscripten's optimiser takes Debian's acorn

echo "== the browser build"
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
web_game=build/web/src/mission-shooter.js
[ -f build/web/site/.built ] || { echo "web-test: the web app was not put together" >&2; exit 1; }

echo "== the compatibility layer"
node --no-experimental-fetch build/web/src/web-compat-check.js

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== scenario scripts under node, against the native binary"
# One line per script: DATA SCRIPT. A scenario folder's scripts run on its own data.
list=$work/scripts.txt
for s in tests/scenarios/*.script; do echo "data $s"; done >"$list"
for d in tests/scenarios/*/; do
  [ -d "$d/data" ] || continue
  for s in "$d"*.script; do [ -f "$s" ] && echo "${d}data $s"; done
done >>"$list"
run_one() {  # NATIVE WEB WORK DATA SCRIPT: the two exit codes and outputs must agree
  local native=$1 web=$2 work=$3 data=$4 script=$5 name
  name=$(echo "$script" | tr '/' '_')
  set +e
  "$native" --headless --data "$data" --script "$script" >"$work/$name.native" 2>&1
  local a=$?
  node --no-experimental-fetch "$web" --headless --data "$data" --script "$script" >"$work/$name.web" 2>&1
  local b=$?
  set -e
  if [ "$a" != "$b" ] || ! cmp -s "$work/$name.native" "$work/$name.web"; then
    echo "DIFFERS $script: native exit $a, web exit $b"
    diff "$work/$name.native" "$work/$name.web" | head -20
    return 1
  fi
  echo "same $a $script"
}
export -f run_one
if ! xargs -a "$list" -P "$jobs" -L 1 bash -c 'run_one "$0" "$1" "$2" "$3" "$4"' "$native" "$web_game" "$work" \
    >"$work/results.txt"; then
  grep -A20 DIFFERS "$work/results.txt" || true
  echo "web-test: the browser build's scenario results differ from the native ones" >&2
  exit 1
fi
total=$(wc -l <"$list")
passed=$(grep -c '^same 0 ' "$work/results.txt" || true)
echo "$total scripts: the same results under node as native ($passed passed)"

echo "== the all-levels autoplay under node, against the native binary"
"$native" --headless --data data --save-dir "$work/ap-native" --autoplay >"$work/autoplay.native"
node --no-experimental-fetch "$web_game" --headless --data data --save-dir "$work/ap-web" --autoplay >"$work/autoplay.web"
# The same levels won with the same kills and gems in both. The fights themselves drift apart: the
# browser's maths and container libraries are not the native ones, and a bot's fight that differs by
# one frame ends with other seconds, health and headshots; those rows are shown, not compared.
fields() { awk 'NR > 1 && $1 ~ /^[0-9]+$/ { print $1, $2, $5, $9 } $1 == "save:" || $1 == "autoplay:" { print $1 }' "$1"; }
if ! cmp -s <(fields "$work/autoplay.native") <(fields "$work/autoplay.web") || \
   [ "$(fields "$work/autoplay.web" | awk '$2 == "won"' | wc -l)" -ne 10 ]; then
  diff "$work/autoplay.native" "$work/autoplay.web" || true
  echo "web-test: the autoplay's levels, wins or kills differ from the native ones" >&2
  exit 1
fi
paste -d'|' "$work/autoplay.native" "$work/autoplay.web" | awk -F'|' '$1 != $2 { n++ } END { print n + 0 " rows differ in game seconds, health or headshots" }'
cat "$work/autoplay.web"

echo "== browser tests in headless Chromium"
NODE_PATH=${XDG_CACHE_HOME:-$HOME/.cache}/mission-shooter/web-node/node_modules \
  node tests/web/browser.test.js build/web/site "$native"
