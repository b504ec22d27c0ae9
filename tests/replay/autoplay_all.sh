#!/usr/bin/env bash
# autoplay_all.sh GAME DATA: the bot plays all ten levels from a fresh save and must win every one; the
# save it leaves holds the first run's amounts plus exactly what the table's rows say were earned.
set -euo pipefail
game=$1 data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What a fresh save holds once the menu has been reached, before any level is played.
"$game" --headless --data "$data" --save-dir "$work/first" --seconds 6 >/dev/null 2>&1
key() { "$game" save --save-dir "$1" show 2>/dev/null | awk -v k="$2" '$1 == k { print $2; found = 1 } END { if (!found) print 0 }'; }
coins0=$(key "$work/first" TotalReward) xp0=$(key "$work/first" XP) gems0=$(key "$work/first" Gem)

status=0
"$game" --headless --data "$data" --save-dir "$work/run" --autoplay >"$work/table.txt" || status=$?
cat "$work/table.txt"
[ "$status" -eq 0 ] || { echo "autoplay exited $status: not every level was won"; exit 1; }

won=$(awk '$2 == "won"' "$work/table.txt" | wc -l)
[ "$won" -eq 10 ] || { echo "expected ten won rows, got $won"; exit 1; }
read -r coins xp gems < <(awk '$2 == "won" { c += $7; x += $8; g += $9 } END { print c, x, g }' "$work/table.txt")
unlocked=$(key "$work/run" UnlockedLevel)
[ "$unlocked" -ge 10 ] || { echo "UnlockedLevel is $unlocked, expected at least 10"; exit 1; }
for pair in "TotalReward $((coins0 + coins))" "XP $((xp0 + xp))" "Gem $((gems0 + gems))"; do
    set -- $pair
    have=$(key "$work/run" "$1")
    [ "$have" -eq "$2" ] || { echo "$1 is $have, the rows and the first run add up to $2"; exit 1; }
done
echo "every level won; the save's coins, XP and gems add up to the rows"
