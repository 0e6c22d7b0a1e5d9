#!/usr/bin/env bash
# One patient cured from the start menu on, played from a recorded touch script: Play, the
# waiting room seats its patients, a tap sends one through the cabinet door; it walks in and
# sits, the hint starts the close-up, and every step of its plan is played by touch (the
# spray held on its wounds, the X-ray machine over the hurt spot and the board's bone
# pieces onto their places, the bandages onto their marks, the candy into the mouth). The patient laughs, the fireworks
# go off, the game goes back to the waiting room, and the cured patient is no longer there.
set -euo pipefail
app="$1"; src="$2"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$app" --headless --size 1920x1080 --fixed-dt 0.0166667 --seconds 96 --input "$src/tests/e2e/cabinet/full_visit.jsonl" \
  --trace "$tmp/trace.jsonl" --dump 95:"$tmp/after.json" --data-dir "$tmp/data" >/dev/null 2>"$tmp/err" ||
  fail "exit code $? ($(tail -n 3 "$tmp/err"))"

python3 - "$tmp/trace.jsonl" "$tmp/after.json" <<'PY' || exit 1
import json, sys
trace = [json.loads(l) for l in open(sys.argv[1])]
def fail(msg):
    print("FAIL: " + msg, file=sys.stderr)
    sys.exit(1)
switches = [e for e in trace if e["ev"] == "scene_switch"]
into = [e for e in switches if e["from"] == "MainMenu_manager" and e["to"] == "Cabinet_manager"]
if len(into) != 1:
    fail("expected one switch from the waiting room to the cabinet: %s" % switches)
patient, t_in = into[0]["patient"], into[0]["t"]
out = [e for e in switches if e["from"] == "Cabinet_manager"]
if len(out) != 1 or out[0]["to"] != "MainMenu_manager":
    fail("expected one switch from the cabinet back to the waiting room: %s" % switches)
t_out = out[0]["t"]
visit = [e for e in trace if t_in < e["t"] <= t_out]
# Every step of the plan: each job is set, counted down to 0, and the next is set only after.
jobs = [e for e in visit if e["ev"] in ("job_set", "job_done")]
steps = []
for e in jobs:
    if e["ev"] == "job_set":
        if steps and steps[-1][1] != 0:
            fail("job %s set before %s was done: %s" % (e["name"], steps[-1][0], jobs))
        steps.append([e["name"], e["count"]])
    else:
        if not steps or e["name"] != steps[-1][0]:
            fail("job_done %s outside its step: %s" % (e["name"], jobs))
        steps[-1][1] = e["left"]
names = [s[0] for s in steps]
if names != ["job_spray_mixture", "job_bones", "job_bints", "job_candy"]:
    fail("the plan's steps were %s" % names)
if any(left != 0 for _, left in steps):
    fail("a step was left unfinished: %s" % steps)
cured = [e for e in visit if e["ev"] == "cured"]
if len(cured) != 1 or cured[0]["animal"] != patient:
    fail("expected one cure of %s: %s" % (patient, cured))
t_cure = cured[0]["t"]
after = [e["name"] for e in visit if e["ev"] == "sound" and e["t"] >= t_cure]
if not any(n.endswith("_laugh") for n in after):
    fail("no laughter at the cure: %s" % after)
if not any(n.startswith("finale_firework") for n in after):
    fail("no fireworks at the cure: %s" % after)
if not 4.0 <= t_out - t_cure <= 7.0:
    fail("the switch back came %.2f s after the cure" % (t_out - t_cure))
# Back in the waiting room the cured patient has gone; others are there.
dump = json.load(open(sys.argv[2]))
present = {o["path"].split("/")[3] for o in dump["objects"] if o["path"].startswith("/Game/Animals/")}
if patient in present:
    fail("the cured %s is still in the waiting room: %s" % (patient, sorted(present)))
if not any(p.startswith("small_") for p in present):
    fail("no patient in the waiting room after the visit: %s" % sorted(present))
PY
echo ok
