#!/usr/bin/env bash
# signal_quit.sh GAME DATA: a window asked to end by SIGTERM or SIGINT (a shutdown, Ctrl+C) ends as
# when the player closes it: exit 0, and the progress of the session is in the save.
set -u
game=$1 data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'store set TotalReward 1450\nstore set Gem 7\n' >"$work/setup.script"
for sig in TERM INT; do
  rm -rf "$work/save" "$work/log.txt"
  "$game" --data "$data" --save-dir "$work/save" --log "$work/log.txt" --script "$work/setup.script" &
  pid=$!
  # The window is up once it has said which OpenGL it draws with.
  for _ in $(seq 1 300); do
    grep -q "desktop: OpenGL" "$work/log.txt" 2>/dev/null && break
    sleep 0.1
  done
  grep -q "desktop: OpenGL" "$work/log.txt" || { echo "SIG$sig: the window never opened"; kill -9 "$pid"; exit 1; }
  sleep 0.5
  kill -"$sig" "$pid"
  wait "$pid"
  code=$?
  [ "$code" -eq 0 ] || { echo "SIG$sig: expected exit 0, got $code"; cat "$work/log.txt"; exit 1; }
  shown=$("$game" save show --save-dir "$work/save")
  echo "$shown" | grep -Eq '^TotalReward +1450$' || { echo "SIG$sig: the progress is not in the save:"; echo "$shown"; exit 1; }
  if ls "$work/save" | grep -q corrupt; then echo "SIG$sig: the save was set aside"; exit 1; fi
done
echo "SIGTERM and SIGINT each ended the window with exit 0 and the save intact"
