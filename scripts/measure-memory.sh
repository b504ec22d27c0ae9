#!/usr/bin/env bash
# Peak resident memory (the kernel's high-water mark, ru_maxrss) of the desktop front end playing the
# first level (tests/desktop/scripts/level.script) against gl-bare replaying one captured frame of that
# level with bare OpenGL, in the same 1280x720 window under Xvfb with Mesa's software renderer, held to
# two cores. Runs of the two alternate; the medians of ROUNDS runs each are compared.
# Usage: scripts/measure-memory.sh [BUILD_DIR] [FRAMES] [ROUNDS]
# The build folder must hold a desktop build (targets desktop-shot and gl-bare).
# Target: the game's peak at most 1.2 times the bare program's.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build/release}"
FRAMES="${2:-300}"
ROUNDS="${3:-5}"
CORES="${MEASURE_CORES:-2,3}"
source "$ROOT/scripts/measure-common.sh"

# Peak resident KiB of one run of the given program (the window server is not counted).
peak() {
  taskset -c "$CORES" xvfb-run -a -s "-screen 0 1280x720x24" /usr/bin/time -f %M -o "$WORK/peak" "$@" >/dev/null 2>&1
  cat "$WORK/peak"
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

LEVEL=(--ads consent=1 --script "$ROOT/tests/desktop/scripts/level.script")
taskset -c "$CORES" xvfb-run -a -s "-screen 0 1280x720x24" "$SHOT" "${LEVEL[@]}" --frames 60 --capture "$WORK/level.cap" >/dev/null 2>&1
game=() bare=()
for ((r = 0; r < ROUNDS; ++r)); do
  game+=("$(peak "$SHOT" "${LEVEL[@]}" --frames "$FRAMES")")
  bare+=("$(peak "$BARE" "$WORK/level.cap" --frames "$FRAMES")")
done
m_game=$(printf '%s\n' "${game[@]}" | median)
m_bare=$(printf '%s\n' "${bare[@]}" | median)
echo "peak resident KiB over $ROUNDS runs of $FRAMES frames: level ${game[*]}; bare ${bare[*]}"
ratio=$(awk -v a="$m_game" -v b="$m_bare" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }')
line="level $(mib "$m_game") MiB against bare OpenGL $(mib "$m_bare") MiB: $ratio (target at most 1.2)"
if awk -v r="$ratio" 'BEGIN { exit !(r <= 1.2) }'; then echo "$line ok"; else
  echo "$line ABOVE TARGET"
  exit 1
fi
