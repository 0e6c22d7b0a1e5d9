#!/usr/bin/env bash
# Every patient the waiting room sends, cured once from the start menu on, each from its
# own recorded touch script (tests/e2e/cures/<kind>.jsonl, made by
# tools/content/cure_driver.py --cures): Play, the waiting room seats the patient (the
# seed picks who sits there), a tap sends it through the cabinet door, the hint starts
# the close-up, and every step of its plan is played by touch to the candy. The trace
# shows each step's job handed out in the plan's order and counted down to 0 before the
# next, the cure, and the way back to the waiting room.
set -euo pipefail
app="$1"; src="$2"; build="$3"
tmp="$(mktemp -d)"; trap '[ -n "${KEEP:-}" ] || rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

kinds="$(PYTHONPATH="$src/tools/content" python3 -c 'import cure_driver as cd; print(" ".join(sorted(cd.SEEDS)))')"
# Two replays at a time (the machines that run the tests have two cores at least).
play() {
  local kind="$1" script="$src/tests/e2e/cures/$1.jsonl" seed seconds
  [ -f "$script" ] || { echo "$kind: no touch script" >"$tmp/$kind.err"; return 1; }
  read -r seed seconds < <(PYTHONPATH="$src/tools/content" python3 -c '
import json, sys, cure_driver as cd
last = max(json.loads(l)["t"] for l in open(sys.argv[2]) if l.strip())
print(cd.SEEDS[sys.argv[1]], round(last + cd.REPLAY_AFTER, 1))' "$kind" "$script")
  "$app" --headless --size 1920x1080 --fixed-dt 0.0333333 --seed "$seed" --seconds "$seconds" --input "$script" \
    --trace "$tmp/$kind.trace" --data-dir "$tmp/$kind.data" >/dev/null 2>"$tmp/$kind.err"
}
export -f play; export app src tmp
printf '%s\n' $kinds | xargs -P 2 -I{} bash -c 'play {} || echo {} >>"$tmp/crashed"'
[ ! -s "$tmp/crashed" ] || fail "the game stopped for $(tr '\n' ' ' <"$tmp/crashed")($(tail -q -n 2 "$tmp"/*.err | head -n 8))"

PYTHONPATH="$src/tools/content" python3 - "$tmp" "$build/assets/prefabs/characters" $kinds <<'PY' || fail "a cure did not play through (traces kept with KEEP=1)"
import json, os, sys
import cure_driver as cd
tmp, prefabs, kinds = sys.argv[1], sys.argv[2], sys.argv[3:]
bad = []
for small in kinds:
    events = [json.loads(l) for l in open(os.path.join(tmp, small + ".trace")) if l.strip()]
    big = "big_" + small[len("small_"):]
    plan = [cd.job_of(k) for k in cd.plan_of(json.load(open(os.path.join(prefabs, big + ".json"))))]
    def problem(msg):
        bad.append("%s (%s): %s" % (small, big, msg))
    switches = [e for e in events if e["ev"] == "scene_switch"]
    into = [e for e in switches if e.get("from") == "MainMenu_manager" and e.get("to") == "Cabinet_manager"]
    out = [e for e in switches if e.get("from") == "Cabinet_manager"]
    if len(into) != 1 or into[0].get("patient") != small:
        problem("expected one way into the cabinet with %s: %s" % (small, switches))
        continue
    if len(out) != 1 or out[0]["to"] != "MainMenu_manager":
        problem("expected one way back to the waiting room: %s" % switches)
        continue
    t_in, t_out = into[0]["t"], out[0]["t"]
    visit = [e for e in events if t_in < e["t"] <= t_out]
    # Each step's job is handed out in the plan's order, counts down to 0, and the next
    # is handed out only after (the frames' step ends with the Next button instead). An
    # instrument may hand its unfinished job out again (the eye items count both eyes,
    # the inhaler registers on being taken): that is the same step.
    steps = []
    for e in visit:
        if e["ev"] == "job_set":
            if steps and steps[-1][0] == e["name"] and steps[-1][1] != 0:
                steps[-1][1] = e["count"]
                continue
            if steps and steps[-1][1] != 0 and steps[-1][0] not in cd.ENDED_BY_NEXT:
                problem("%s handed out before %s was done" % (e["name"], steps[-1][0]))
            steps.append([e["name"], e["count"]])
        elif e["ev"] == "job_done":
            if not steps or e["name"] != steps[-1][0]:
                problem("%s done outside its step" % e["name"])
            else:
                steps[-1][1] = e["left"]
    names = [s[0] for s in steps]
    if names != plan:
        problem("jobs handed out %s, plan %s" % (names, plan))
    if any(left != 0 for name, left in steps if name not in cd.ENDED_BY_NEXT):
        problem("a step was left unfinished: %s" % steps)
    cured = [e for e in visit if e["ev"] == "cured"]
    if len(cured) != 1 or cured[0]["animal"] != small:
        problem("expected one cure of %s: %s" % (small, cured))
    elif not 3.0 <= t_out - cured[0]["t"] <= 8.0:
        problem("the way back came %.2f s after the cure" % (t_out - cured[0]["t"]))
    if not any(e["ev"] == "scene_enter" and e["scene"] == "MainMenu_manager" and e["t"] >= t_out for e in events):
        problem("the waiting room was not entered again")
for b in bad:
    print("FAIL: " + b, file=sys.stderr)
sys.exit(1 if bad else 0)
PY
echo ok
