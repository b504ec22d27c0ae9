#!/usr/bin/env bash
# record_replay.sh GAME DATA SCRIPT: records a played session, replays it (every state hash as
# recorded), then replays it with one input changed and expects the first differing frame named.
set -euo pipefail
game=$1 data=$2 script=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$game" --headless --data "$data" --script "$script" --record "$work/run.rec"
"$game" --data "$data" --replay "$work/run.rec"

# The walk forward at 0.8 becomes 0.7: the run parts from the recording at the next checkpoint.
sed 's/"Joystick Move Y":0.800000011920929/"Joystick Move Y":0.7/' "$work/run.rec" >"$work/changed.rec"
if cmp -s "$work/run.rec" "$work/changed.rec"; then echo "the recording holds no walk at 0.8"; exit 1; fi
set +e
"$game" --data "$data" --replay "$work/changed.rec" 2>"$work/err.txt"
code=$?
set -e
[ "$code" -eq 1 ] || { echo "expected exit 1 from the changed replay, got $code"; cat "$work/err.txt"; exit 1; }
grep -Eq '^replay: frame [0-9]+ differs from the recording' "$work/err.txt" ||
  { echo "expected the differing frame named, got:"; cat "$work/err.txt"; exit 1; }
cat "$work/err.txt"
