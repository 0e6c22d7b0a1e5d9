#!/usr/bin/env bash
# The whole ambulance call from the start menu, played from a recorded touch script
# (tests/e2e/road/ambulance_call.jsonl, made by tests/e2e/road/record_ambulance_call.py):
# Play, the waiting room, the phone rings and is answered, the doctor walks out of the
# hospital to the ambulance, the drive with a tap above the ambulance, a swipe down and
# a tap below it, the house and its bubble, the patient walks to the ambulance, and in
# the ambulance every step of the patient's plan (the X-ray machine onto the hurt spot
# and the bone pieces on the board, the bandages, the sweet), the fireworks and the way
# back to the waiting room.
set -euo pipefail
app="$1"; src="$2"; build="$3"
tmp="$(mktemp -d)"; trap '[ -n "${KEEP:-}" ] || rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

script="$src/tests/e2e/road/ambulance_call.jsonl"
seconds="$(python3 -c 'import json,sys; print(int(max(json.loads(l)["t"] for l in open(sys.argv[1]) if l.strip())) + 14)' "$script")"
"$app" --headless --size 1920x1080 --fixed-dt 0.0333333 --seed 3 --seconds "$seconds" --input "$script" \
  --trace "$tmp/trace.jsonl" --data-dir "$tmp/data" >/dev/null 2>"$tmp/err" || fail "exit code $? ($(tail -n 3 "$tmp/err"))"

python3 - "$tmp/trace.jsonl" "$build/assets/prefabs/characters" <<'PY' || fail "the ambulance call did not play through (trace kept with KEEP=1)"
import json, os, sys
events = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
def times(ev, **f):
    return [e["t"] for e in events if e["ev"] == ev and all(e.get(k) == v for k, v in f.items())]
def sounds(name):
    return times("sound", name=name)

flow = [(e.get("from", ""), e.get("to", "")) for e in events if e["ev"] == "scene_switch"]
want = [("", "StartMenu_manager"), ("StartMenu_manager", "MainMenu_manager"), ("MainMenu_manager", "RoadTrip_manager"),
        ("RoadTrip_manager", "AidCar_Manager"), ("AidCar_Manager", "MainMenu_manager")]
assert flow == want, f"scene flow {flow}"
switch_t = {(e.get("from", ""), e.get("to", "")): e["t"] for e in events if e["ev"] == "scene_switch"}
road_in = switch_t[("MainMenu_manager", "RoadTrip_manager")]
aid_in = switch_t[("RoadTrip_manager", "AidCar_Manager")]
back = switch_t[("AidCar_Manager", "MainMenu_manager")]

# The call: the phone rang and was answered before the road trip.
assert sounds("phone_ring") and sounds("phone_answer") and sounds("phone_answer")[0] < road_in, "the phone call"
# The departure: the hospital doors open and close, the ambulance starts and its engine
# runs while it drives.
for name in ("s_Door_Open", "s_Door_Close", "aid_car_start", "car_engine_loop"):
    assert any(road_in < t < aid_in for t in sounds(name)), f"no {name} on the road"
# Three lane changes (tap up, swipe down, tap down), each with its sound.
changes = [t for t in sounds("s_Road_Change") if road_in < t < aid_in]
assert len(changes) >= 3, f"{len(changes)} lane changes"
# The bubble was tapped, and the patient going aboard names a road patient.
assert any(road_in < t < aid_in for t in sounds("s_Cloud1_Touch")), "the bubble was not tapped"
patient = next(e.get("patient") for e in events if e["ev"] == "scene_switch" and e.get("to") == "AidCar_Manager")
assert patient in ("small_Hippo_2", "small_Giraf_2", "small_Elefant_2", "small_Lion_2"), f"patient {patient}"

# First aid: the jobs of the close-up look's plan, in its order, each counted down to 0.
big = "big_" + patient[len("small_"):]
prefab = json.load(open(os.path.join(sys.argv[2], big + ".json")))
order = next(c["fields"]["m_Instrument_order"] for c in prefab["components"] if "m_Instrument_order" in c.get("fields", {}))
job_of = lambda k: {"_rentget": "job_bones", "_bint": "job_bints", "_mixture": "job_spray_mixture",
                    "_spray_AidCar": "job_spray_mixture"}.get(k, "job_candy" if k.startswith("_candy") else k)
plan = [job_of(s["_instrument"]) for s in order]
assert plan[-1] == "job_candy", f"{big}'s plan does not end in a sweet: {plan}"
sets = [(e["name"], e["count"], e["t"]) for e in events if e["ev"] == "job_set" and aid_in < e["t"] < back]
assert [n for n, _, _ in sets] == plan, f"jobs handed out {[n for n, _, _ in sets]}, plan {plan}"
for i, (name, count, t) in enumerate(sets):
    end = sets[i + 1][2] if i + 1 < len(sets) else back
    done = [e["left"] for e in events if e["ev"] == "job_done" and e.get("name") == name and t <= e["t"] <= end]
    assert done and done[-1] == 0, f"{name} counted {done} from {count}"
    if name == "job_bints":
        bints = next(len(s.get("_points", [])) for s in order if s["_instrument"] == "_bint")
        assert count == bints, f"{count} bandages asked, the plan has {bints}"
assert times("cured"), "the patient was never cured"

# The heart monitor beeps in time with its trace: steady gaps all the while.
beeps = [t for t in sounds("aid_monitor_beep") if aid_in < t < back]
assert len(beeps) >= 10, f"{len(beeps)} beeps"
gaps = [b - a for a, b in zip(beeps, beeps[1:])]
assert max(gaps) - min(gaps) < 0.1, f"beeps out of time: gaps {min(gaps):.3f}..{max(gaps):.3f}"
PY
echo ok
