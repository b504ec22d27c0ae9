#!/usr/bin/env bash
# Retakes the pictures in docs/: each docs/shots/NAME.script sets the game up headless, then the window
# runs a few frames and writes docs/NAME.png (1280 x 720, under Xvfb when there is no display). A line
# "# shot options: ..." in a script passes those options to desktop-shot (--page settings:2 opens the
# desktop's settings page on its third tab, --settings FILE plays with a player's settings).
#   bash scripts/docs-shots.sh [NAME ...]     default: every script in docs/shots/
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SHOT="$ROOT/build/release/tests/desktop/desktop-shot"
[ -x "$SHOT" ] || { echo "docs-shots: build the release preset first (cmake --build --preset release)" >&2; exit 2; }
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in "$ROOT"/docs/shots/*.script; do names+=("$(basename "$f" .script)"); done
fi
run() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x720x24" "$@"; fi
}
for name in "${names[@]}"; do
  ads="consent=1" frames=3 script=(--script "$ROOT/docs/shots/$name.script")
  # The consent card: the window boots as a new player's game, whose answer is still required; the
  # card is up within its first two seconds.
  [ "$name" = consent ] && ads="consent=2" frames=150 script=()
  read -r -a extra <<< "$(sed -n 's/^# shot options: //p' "$ROOT/docs/shots/$name.script")"
  [ ${#extra[@]} -gt 0 ] && frames=8
  run env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy "$SHOT" --ads "$ads" --size 1280x720 "${script[@]}" "${extra[@]}" \
    --save-dir "$(mktemp -d)" --frames "$frames" --screenshot "$ROOT/docs/$name.png" > /dev/null 2>&1 \
    || { echo "docs-shots: $name failed" >&2; exit 1; }
  echo "docs/$name.png"
done
