#!/usr/bin/env bash
# Frames per second of the desktop front end at 1280x720 under Xvfb with Mesa's software renderer,
# held to two cores, for the menu, for a level, and for level 9 with 100 enemy soldiers around the
# start. The level is also measured against gl-bare, which replays one captured frame of it (the same
# shadow casters, textured triangles, sky and screen quads) with bare OpenGL: runs of the two
# alternate, and the medians of ROUNDS runs each are compared; the median of each round's own ratio
# is shown beside it, since the machine's speed drifts between rounds more than within one. The level with 100 enemies is set
# against its own bare replay too, for the record (no target).
# Usage: scripts/measure-fps.sh [BUILD_DIR] [FRAMES] [ROUNDS]
# The build folder must hold a desktop build (targets desktop-shot and gl-bare).
# Targets: menu at least 120 fps, a level at least 60 fps and at least 0.9 times the bare program's
# frame rate, the level with 100 enemies at least 60 fps.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build/release}"
FRAMES="${2:-1200}"
ROUNDS="${3:-5}"
source "$ROOT/scripts/measure-common.sh"
status=0

fps_of() { sed -nE 's/^(desktop|bare): .* ([0-9.]+) frames per second$/\2/p'; }
in_window() { taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" "$@" 2>/dev/null; }
game() {  # script [more desktop-shot arguments]
  local script="$1"
  shift
  in_window "$SHOT" --ads consent=1 --script "$ROOT/tests/desktop/scripts/$script.script" --frames "$FRAMES" "$@" | fps_of
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
verdict() {  # name value target
  if awk -v f="$2" -v t="$3" 'BEGIN { exit !(f >= t) }'; then echo "$1: $2 (target $3) ok"; else
    echo "$1: $2 (target $3) BELOW TARGET"
    status=1
  fi
}

# A copy of the data with 100 soldiers from the prefab standing on level 9's floor around its start
# (a corner of the room), a soldier's width apart, nearest first and no nearer than 8 units, clear of
# the walls and the cover, facing the start.
CROWD="$WORK/data"
cp -r "$ROOT/data" "$CROWD"
python3 - "$CROWD/scenes/GamePlay.json" <<'PY'
import json, math, re, sys
path = sys.argv[1]
text = re.sub(r'^\s*//.*$', '', open(path).read(), flags=re.M)
scene = json.loads(text)
level = next(c for c in next(o for o in scene["objects"] if o.get("name") == "Levels")["children"]
             if c.get("name") == "Levels9")
part = {c["name"]: c for c in level["children"] if "name" in c}
start = part["startPosition9"]["position"]
sx, sz = start[0], start[2]
floor = next(x for x in part["Floor"]["components"] if x["type"] == "BoxCollider")["size"]
covers = [(c["position"], next(x for x in c["components"] if x["type"] == "BoxCollider")["size"])
          for c in part["Cover"]["children"]]
def free(x, z, r=0.6):
    if abs(x) > floor[0] / 2 - 0.5 - r or abs(z) > floor[2] / 2 - 0.5 - r:
        return False  # the walls stand on the floor's edge
    return all(abs(x - p[0]) > s[0] / 2 + r or abs(z - p[2]) > s[2] / 2 + r for p, s in covers)
spacing = 1.75
spots = sorted(((sx + i * spacing, sz + k * spacing) for i in range(-40, 41) for k in range(-40, 41)),
               key=lambda p: math.hypot(p[0] - sx, p[1] - sz))
spots = [p for p in spots if math.hypot(p[0] - sx, p[1] - sz) >= 8 and free(*p)][:100]
for i, (x, z) in enumerate(spots):
    yaw = math.degrees(math.atan2(sx - x, sz - z))
    scene["objects"].append({"prefab": "enemy_soldier", "name": f"Crowd{i}", "position": [x, 0, z],
                             "rotation": [0, yaw, 0]})
json.dump(scene, open(path, "w"))
PY
# The player cannot be hurt there, so the run measures the fight and not the fail panel after it.
printf 'store set Level 9\nstart\nwait 4\nclick //Policyone_Close\nload GamePlay\nset //Player#FPSPlayer invulnerable true\nwait 3\n' \
  > "$WORK/crowd.script"

game level --frames 60 --capture "$WORK/level.cap" >/dev/null
in_window "$SHOT" --data "$CROWD" --ads consent=1 --script "$WORK/crowd.script" --frames 60 --capture "$WORK/crowd.cap" >/dev/null
menu=() level=() bare=() crowd=() crowdBare=()
for ((r = 0; r < ROUNDS; ++r)); do
  menu+=("$(game menu)")
  level+=("$(game level)")
  bare+=("$(in_window "$BARE" "$WORK/level.cap" --frames "$FRAMES" | fps_of)")
  crowd+=("$(in_window "$SHOT" --data "$CROWD" --ads consent=1 --script "$WORK/crowd.script" --frames "$FRAMES" | fps_of)")
  crowdBare+=("$(in_window "$BARE" "$WORK/crowd.cap" --frames "$FRAMES" | fps_of)")
done
m_menu=$(printf '%s\n' "${menu[@]}" | median)
m_level=$(printf '%s\n' "${level[@]}" | median)
m_bare=$(printf '%s\n' "${bare[@]}" | median)
m_crowd=$(printf '%s\n' "${crowd[@]}" | median)
m_crowdBare=$(printf '%s\n' "${crowdBare[@]}" | median)
echo "medians of $ROUNDS runs of $FRAMES frames: menu ${menu[*]}; level ${level[*]}; bare ${bare[*]}; 100 enemies ${crowd[*]};" \
  "bare 100 enemies ${crowdBare[*]}"
echo "level 9 with 100 enemies against its bare OpenGL replay ($m_crowdBare fps): $(awk -v a="$m_crowd" -v b="$m_crowdBare" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
verdict "menu fps" "$m_menu" 120
verdict "level fps" "$m_level" 60
pairs=()
for ((r = 0; r < ROUNDS; ++r)); do
  pairs+=("$(awk -v a="${level[r]}" -v b="${bare[r]}" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }')")
done
echo "level / bare OpenGL round by round: ${pairs[*]}; median $(printf '%s\n' "${pairs[@]}" | median)"
verdict "level / bare OpenGL ($m_bare fps)" "$(awk -v a="$m_level" -v b="$m_bare" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')" 0.9
verdict "level 9 with 100 enemies fps" "$m_crowd" 60
exit $status
