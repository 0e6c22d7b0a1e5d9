#!/usr/bin/env bash
# The cabinet's tidy-up, played from a recorded touch script on a copy of the game scene
# whose dust budget is spent at the first cure: after the candy the room is dusty and the
# shelf empty; the cloth is rubbed over every dust mark, the locker comes in with the
# bottles on the tray, each bottle is put back on its shelf place, the fireworks go off and
# the game goes back to the waiting room with the four bottles on the shelf.
set -euo pipefail
app="$1"; src="$2"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

python3 - "$src/assets/scenes/game.json" "$tmp/tidy_first.json" <<'PY'
import json, sys
g = json.load(open(sys.argv[1]))
for o in g["objects"]:
    if o.get("prefab") == "prefabs/cabinet.json":
        o.setdefault("overrides", {})["Content"] = {
            "components": [{"type": "Cabinet_Dust_manager", "fields": {"v_Dust_Counts": [0, 0]}}]}
json.dump(g, open(sys.argv[2], "w"))
PY
"$app" --headless --size 1920x1080 --fixed-dt 0.0166667 --seconds 121 --scene "$tmp/tidy_first.json" \
  --input "$src/tests/e2e/cabinet/tidy_up.jsonl" --trace "$tmp/trace.jsonl" --dump 118:"$tmp/end.json" \
  --data-dir "$tmp/data" >/dev/null 2>"$tmp/err" || fail "exit code $? ($(tail -n 3 "$tmp/err"))"

python3 - "$tmp/trace.jsonl" "$tmp/end.json" <<'PY' || exit 1
import json, sys
trace = [json.loads(l) for l in open(sys.argv[1])]
def fail(msg):
    print("FAIL: " + msg, file=sys.stderr)
    sys.exit(1)
def first(pred, what):
    for e in trace:
        if pred(e):
            return e
    fail(what)
cure = first(lambda e: e["ev"] == "cured", "no cure")
cloth = first(lambda e: e["ev"] == "job_set" and e["name"] == "job_WashCloth", "the cloth never came")
if cloth["t"] < cure["t"]:
    fail("the cloth came before the cure")
wiped = first(lambda e: e["ev"] == "job_done" and e["name"] == "job_WashCloth" and e["left"] == 0, "the dust was not wiped")
bottles = first(lambda e: e["ev"] == "job_set" and e["name"] == "job_Bottles", "the locker's bottles never came")
if bottles["count"] != 4 or bottles["t"] < wiped["t"]:
    fail("the bottles' step: %s after the wiping at %s" % (bottles, wiped["t"]))
done = first(lambda e: e["ev"] == "job_done" and e["name"] == "job_Bottles" and e["left"] == 0, "not every bottle was put back")
fire = [e for e in trace if e["ev"] == "sound" and e["name"].startswith("finale_firework") and e["t"] >= done["t"]]
if not fire:
    fail("no fireworks after the bottles")
back = [e for e in trace if e["ev"] == "scene_switch" and e["from"] == "Cabinet_manager"]
if len(back) != 1 or back[0]["to"] != "MainMenu_manager" or back[0]["t"] < done["t"]:
    fail("expected one switch back to the waiting room after the tidy-up: %s" % back)
dump = json.load(open(sys.argv[2]))
shelf = {o["path"] for o in dump["objects"] if o["path"].startswith("/Cabinet/Content/Shelf/Bottle")}
if len([p for p in shelf if p.count("/") == 4]) != 4:
    fail("the shelf does not hold its four bottles: %s" % sorted(shelf))
PY
echo ok
