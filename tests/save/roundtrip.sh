#!/usr/bin/env bash
# roundtrip.sh GAME DATA: a player's progress made by playing (a script), exported, imported into an
# empty save on "another machine", exported again: the two files are the same, and a broken file is
# refused with one line while the save stays as it was.
set -euo pipefail
game=$1 data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/progress.script" <<'SCRIPT'
store set UnlockedLevel 3
store set Level 2
start
wait 4
expect scene MainMenu
SCRIPT
"$game" --headless --data "$data" --save-dir "$work/here" --script "$work/progress.script"
"$game" save export "$work/one.json" --save-dir "$work/here" >/dev/null
"$game" save import "$work/one.json" --save-dir "$work/there" >/dev/null
"$game" save export "$work/two.json" --save-dir "$work/there" >/dev/null
cmp "$work/one.json" "$work/two.json"
grep -q '"UnlockedLevel": 3' "$work/two.json"
"$game" save show --save-dir "$work/there" >"$work/before.txt"
printf '{"game": "mission-shooter", "version": 1, "keys": {"Gem": -1}}\n' >"$work/bad.json"
if "$game" save import "$work/bad.json" --save-dir "$work/there" 2>"$work/err.txt"; then
  echo "a negative gem balance was imported"; exit 1
fi
[ "$(wc -l <"$work/err.txt")" -eq 1 ] || { echo "expected one line, got:"; cat "$work/err.txt"; exit 1; }
"$game" save show --save-dir "$work/there" >"$work/after.txt"
cmp "$work/before.txt" "$work/after.txt"
echo "save round trip: identical files, bad file refused"
