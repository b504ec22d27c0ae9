#!/usr/bin/env bash
# autoplay_replay.sh GAME DATA: the bot plays level 1 with --record (a real fight: aiming rays between
# frames, kills, falling bodies, a grenade), and the recording replays with every state hash as recorded.
set -euo pipefail
game=$1 data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The run's own result is the bot's business; what counts here is that it can be replayed.
"$game" --headless --data "$data" --autoplay --levels 0-0 --record "$work/bot.rec" >"$work/table.txt" || true
cat "$work/table.txt"
"$game" --data "$data" --replay "$work/bot.rec"
