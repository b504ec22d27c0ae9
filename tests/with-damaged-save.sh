#!/usr/bin/env bash
# with-damaged-save.sh COMMAND...: runs COMMAND --save-dir DIR, DIR a fresh folder whose save.db is
# not a save (random bytes), and removes the folder afterwards.
set -u
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
head -c 5000 /dev/urandom >"$dir/save.db"
"$@" --save-dir "$dir"
