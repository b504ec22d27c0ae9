#!/usr/bin/env bash
# Frames per second of the desktop front end at 1280x720 under Xvfb with Mesa's software renderer,
# held to two cores, for the menu and for a level. Usage: scripts/measure-fps.sh [BUILD_DIR] [FRAMES]
# The build folder must hold a desktop build (cmake -DMS_BUILD_DESKTOP=ON, target desktop-shot).
# Targets: at least 120 frames per second in the menu, 60 in a level.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build/desktop}"
FRAMES="${2:-1200}"
SHOT="$BUILD/tests/desktop/desktop-shot"
if [ ! -x "$SHOT" ]; then
  echo "no $SHOT: build it first (cmake --build $BUILD --target desktop-shot)" >&2
  exit 2
fi
export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy
status=0
measure() {  # name script target
  local line fps
  line="$(taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" \
      "$SHOT" --ads consent=1 --script "$ROOT/tests/desktop/scripts/$2.script" --frames "$FRAMES" 2>/dev/null |
      grep '^desktop: ')"
  fps="$(echo "$line" | sed -E 's/.*: ([0-9.]+) frames per second/\1/')"
  if awk -v f="$fps" -v t="$3" 'BEGIN { exit !(f >= t) }'; then
    echo "$1: $fps fps (target $3) ok"
  else
    echo "$1: $fps fps (target $3) BELOW TARGET"
    status=1
  fi
}
measure menu menu 120
measure level level 60
exit $status
