#!/usr/bin/env bash
# A return visit after a cure, on top of the cabinet's whole-cure touch script
# (tests/e2e/cabinet/full_visit.jsonl): back in the waiting room the cured patient has gone,
# the entrance opens and a new patient of a species not in the room walks in and sits on
# the cured one's seat, and the room is choosable again (a tap on the newcomer sends it to
# the cabinet, named in the switch).
set -euo pipefail
app="$1"; src="$2"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
script="$src/tests/e2e/cabinet/full_visit.jsonl"
[ -f "$script" ] || fail "the cabinet's whole-cure script $script is missing"

run() {  # touches seconds trace dumps...
  local touches="$1" seconds="$2" trace="$3"
  shift 3
  "$app" --headless --size 1920x1080 --fixed-dt 0.0166667 --seconds "$seconds" --input "$touches" --trace "$trace" \
    "$@" --data-dir "$tmp/data_$seconds" >/dev/null 2>"$tmp/err" || fail "exit code $? ($(tail -n 3 "$tmp/err"))"
}
# The cure, the way back and the newcomer's walk to its seat. The room is looked at just
# before the script's tap on the patient (its second touch, after Play); the newcomer is
# tapped 26 s after the script's last touch (the candy): the cure, the way back and its
# walk in take about 20 s.
read -r tap end < <(python3 -c '
import json, sys
touches = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
print(round([e["t"] for e in touches if e["phase"] == "began"][1] - 0.05, 3), int(max(e["t"] for e in touches)) + 26)' "$script")
run "$script" "$end" "$tmp/trace.jsonl" --dump "$tap":"$tmp/before.json" --dump "$((end - 1))":"$tmp/after.json"

newcomer="$(python3 - "$tmp/trace.jsonl" "$tmp/before.json" "$tmp/after.json" "$tmp/tap.jsonl" "$end" <<'PY'

import json, sys
trace = [json.loads(l) for l in open(sys.argv[1])]
def fail(msg):
    print("FAIL: " + msg, file=sys.stderr)
    sys.exit(1)
def patients(path):
    d = json.load(open(path))
    out = {}
    for o in d["objects"]:
        parts = o["path"].split("/")
        if len(parts) == 4 and parts[2] == "Animals" and parts[3].startswith("small_"):
            out[parts[3]] = o
    return d, out
def species(kind):
    return kind[len("small_"):].replace("_2", "")
cured = [e for e in trace if e["ev"] == "cured"]
if len(cured) != 1:
    fail("expected one cure: %s" % cured)
patient = cured[0]["animal"]
back = [e for e in trace if e["ev"] == "scene_control" and e["scene"] == "MainMenu_manager" and e["t"] > cured[0]["t"]]
if not back:
    fail("the game did not come back to the waiting room after the cure")
_, before = patients(sys.argv[2])
after_dump, after = patients(sys.argv[3])
if patient not in before:
    fail("the cured %s was not in the room before: %s" % (patient, sorted(before)))
if patient in after:
    fail("the cured %s is still in the waiting room" % patient)
if len(after) != 3 or len({species(k) for k in after}) != 3:
    fail("expected three patients of three species after the return: %s" % sorted(after))
new = [k for k in after if k not in before]
if len(new) != 1:
    fail("expected one newcomer: before %s, after %s" % (sorted(before), sorted(after)))
newcomer = new[0]
# On the cured one's seat (the camera rests at the seats both times).
if abs(after[newcomer]["position"][0] - before[patient]["position"][0]) > 0.05 or \
   abs(after[newcomer]["position"][1] - before[patient]["position"][1]) > 0.05:
    fail("%s sits at %s, the cured %s sat at %s" % (newcomer, after[newcomer]["position"], patient, before[patient]["position"]))
# A tap on the newcomer's collider.
rect = after[newcomer]["colliders"][0]["rect"]
w, h = after_dump["screen"][0], after_dump["screen"][1]
x, y = (rect[0] + rect[2] / 2) / w, (rect[1] + rect[3] / 2) / h
with open(sys.argv[4], "w") as f:
    end = float(sys.argv[5])
    f.write(json.dumps({"t": end, "id": 0, "phase": "began", "x": x, "y": y}) + "\n")
    f.write(json.dumps({"t": end + 0.1, "id": 0, "phase": "ended", "x": x, "y": y}) + "\n")
print(newcomer)
PY
)" || exit 1
cat "$script" "$tmp/tap.jsonl" >"$tmp/with_tap.jsonl"
run "$tmp/with_tap.jsonl" "$((end + 12))" "$tmp/trace2.jsonl"
sw="$(grep '"ev":"scene_switch"' "$tmp/trace2.jsonl" | grep '"from":"MainMenu_manager"' | tail -n 1)"
[[ "$sw" == *'"to":"Cabinet_manager"'* && "$sw" == *"\"patient\":\"$newcomer\""* ]] || fail "the newcomer $newcomer could not be chosen: $sw"
awk -v t="$(echo "$sw" | sed 's/.*"t":\([0-9.]*\).*/\1/')" -v end="$end" 'BEGIN { exit !(t > end) }' || fail "no choice after the return: $sw"
echo ok
