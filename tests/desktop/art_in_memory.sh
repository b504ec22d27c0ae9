#!/usr/bin/env bash
# art_in_memory.sh GAME DATA SCRIPT: with an art cache that cannot be written, the window says so in
# one line and draws the level with art made in memory: every model and texture found, exit 0.
set -u
game=$1 data=$2 script=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
MS_ART_CACHE=/dev/null/art "$game" --data "$data" --save-dir "$work/save" --log "$work/log.txt" --script "$script" \
  --frames 5 >/dev/null 2>&1
code=$?
[ "$code" -eq 0 ] || { echo "expected exit 0, got $code"; cat "$work/log.txt"; exit 1; }
said=$(grep -c "desktop: cannot keep the generated art (.*); made it in memory for this run" "$work/log.txt")
[ "$said" -eq 1 ] || { echo "expected the one line about the art cache, got $said:"; cat "$work/log.txt"; exit 1; }
if grep -E "desktop: (model|texture):" "$work/log.txt"; then echo "art went missing"; exit 1; fi
echo "the level was drawn with art made in memory"
