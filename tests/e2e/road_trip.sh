#!/usr/bin/env bash
# The road trip on its own, fast: from the hospital doors to a patient's house, the
# child changing lanes by tapping above and below the ambulance and by swiping (each
# lane checked where the ambulance is), the engine, lane-change and bump sounds, the tap
# on the bubble over the house that brings the patient aboard, and the back button from
# the ambulance to the waiting room. The game is started in the road trip (a copy of
# the game scene whose first area is the road trip); the whole call from the start menu
# is ambulance_call.sh.
set -euo pipefail
app="$1"; build="$3"
tmp="$(mktemp -d)"; trap '[ -n "${KEEP:-}" ] || rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

python3 - "$build/assets/scenes/game.json" "$tmp/road.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
for o in d["objects"]:
    if o.get("name") == "Game":
        for c in o["components"]:
            if c["type"] == "Scene_Manager":
                c["fields"]["m_StartMenu"] = "/RoadTrip#RoadTrip_manager"
    if o.get("name") == "StartMenu":
        o["active"] = False
json.dump(d, open(sys.argv[2], "w"))
PY

# 1920x1080: the ambulance drives at x 0.21 of the screen, the middle lane at y 0.285; the
# advert banner takes the bottom 0.14 of the screen (touches there are the banner's).
cat >"$tmp/drive.jsonl" <<'TOUCHES'
{"t":9.0,"id":0,"phase":"began","x":0.21,"y":0.46}
{"t":9.1,"id":0,"phase":"ended","x":0.21,"y":0.46}
{"t":11.0,"id":0,"phase":"began","x":0.3,"y":0.40}
{"t":11.1,"id":0,"phase":"moved","x":0.3,"y":0.32}
{"t":11.2,"id":0,"phase":"ended","x":0.3,"y":0.22}
{"t":13.0,"id":0,"phase":"began","x":0.21,"y":0.17}
{"t":13.1,"id":0,"phase":"ended","x":0.21,"y":0.17}
TOUCHES
run() { # touches seconds dumps...
  local input="$1" seconds="$2"; shift 2
  "$app" --headless --size 1920x1080 --seed 5 --seconds "$seconds" --scene "$tmp/road.json" --input "$input" \
    --trace "$tmp/trace.jsonl" --data-dir "$tmp/data" "$@" >/dev/null 2>"$tmp/err" ||
    fail "exit code $? ($(tail -n 3 "$tmp/err"))"
}

# First drive: where the ambulance is after each lane change, and where the bubble is
# once it stopped at the house.
run "$tmp/drive.jsonl" 52 --dump 10.5:"$tmp/lane0.json" --dump 12.5:"$tmp/lane1.json" \
  --dump 14.5:"$tmp/lane2.json" --dump 51:"$tmp/stop.json"
python3 - "$tmp" <<'PY' || fail "lane changes or the stop at the house"
import json, sys
tmp = sys.argv[1]
def find(dump, path):
    for o in json.load(open(f"{tmp}/{dump}"))["objects"]:
        if o["path"] == path:
            return o
    return None
want = {"lane0.json": -0.20, "lane1.json": -0.43, "lane2.json": -0.66}
for dump, y in want.items():
    car = find(dump, "/RoadTrip/Ambulance")
    assert car, f"no ambulance in {dump}"
    assert abs(car["position"][1] - y) < 0.02, f"{dump}: ambulance at y {car['position'][1]}, want {y}"
bubbles = [o for o in json.load(open(f"{tmp}/stop.json"))["objects"] if o["path"].endswith("/Bubble")]
assert len(bubbles) == 1, f"{len(bubbles)} bubbles up"
x, y, w, h = bubbles[0]["sprite"]
with open(f"{tmp}/bubble.txt", "w") as f:
    f.write(f"{(x + w / 2) / 1920:.4f} {(y + h / 2) / 1080:.4f}\n")
PY
read -r bx by <"$tmp/bubble.txt"

# Second drive, the same to the house, then the bubble and, in the ambulance, the back
# button (top-left) to the waiting room.
cp "$tmp/drive.jsonl" "$tmp/full.jsonl"
cat >>"$tmp/full.jsonl" <<TOUCHES
{"t":52.0,"id":0,"phase":"began","x":$bx,"y":$by}
{"t":52.1,"id":0,"phase":"ended","x":$bx,"y":$by}
{"t":60.0,"id":0,"phase":"began","x":0.0757,"y":0.88}
{"t":60.1,"id":0,"phase":"ended","x":0.0757,"y":0.88}
TOUCHES
run "$tmp/full.jsonl" 66 --dump 59.5:"$tmp/aid.json"
switches="$(python3 -c '
import json, sys
for line in open(sys.argv[1]):
    e = json.loads(line)
    if e.get("ev") == "scene_switch":
        print(e.get("from", "") + ">" + e.get("to", ""))
' "$tmp/trace.jsonl")"
expected='>RoadTrip_manager
RoadTrip_manager>AidCar_Manager
AidCar_Manager>MainMenu_manager'
[ "$switches" == "$expected" ] || fail "unexpected scene flow:
$switches"
grep -q '"ev":"sound".*"name":"s_Door_Open"' "$tmp/trace.jsonl" || fail "the hospital doors did not open"
grep -q '"ev":"sound".*"name":"s_Road_Change"' "$tmp/trace.jsonl" || fail "no lane-change sound"
grep -q '"ev":"sound".*"name":"car_engine_loop"' "$tmp/trace.jsonl" || fail "no engine sound while driving"
grep -q '"ev":"sound".*"name":"s_ObstacleCollision"' "$tmp/trace.jsonl" || fail "no bump sound (this drive hits a cone)"
python3 - "$tmp/aid.json" <<'PY' || fail "the patient is not in the ambulance"
import json, sys
objs = json.load(open(sys.argv[1]))["objects"]
assert any(o["path"].startswith("/AidCar/PatientPoint/") for o in objs), "no patient at the stretcher: " + " ".join(o["path"] for o in objs if o["path"].count("/") < 4 and ("big_" in o["path"] or "small_" in o["path"]))
PY
echo ok
