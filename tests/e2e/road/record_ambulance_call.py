#!/usr/bin/env python3
"""Records the touch script of the whole ambulance call (tests/e2e/road/ambulance_call.jsonl).

It plays the game step by step, headless, and looks where things are (--dump) before
each touch: Play on the start menu, the phone in the waiting room, a tap above the
ambulance, a swipe down, a tap below it, the bubble over the house, and in the
ambulance every step of the patient's plan (the X-ray machine onto the blinking
pointer, the bone pieces onto their places on the board, each bandage onto a mark,
the sweet to the mouth). The finished script is played once more with --record, and
that recording is what the test replays.

    python3 tests/e2e/road/record_ambulance_call.py build/asan/app/animal_hospital

Run it again when the layout of the areas or the plans of the road patients change.
"""
import json
import os
import subprocess
import sys
import tempfile

SIZE = (1920, 1080)
ARGS = ["--headless", "--size", "%dx%d" % SIZE, "--fixed-dt", "0.0333333", "--seed", "3"]
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "ambulance_call.jsonl")
PHONE = os.path.join(HERE, "..", "waiting_room", "answer_phone.jsonl")


class Game:
    def __init__(self, app):
        self.app = app
        self.tmp = tempfile.mkdtemp()
        self.touches = [json.loads(l) for l in open(PHONE) if l.strip()]

    def run(self, seconds, dumps=(), record=None):
        script = os.path.join(self.tmp, "in.jsonl")
        with open(script, "w") as f:
            for t in sorted(self.touches, key=lambda e: e["t"]):
                f.write(json.dumps(t) + "\n")
        trace = os.path.join(self.tmp, "trace.jsonl")
        cmd = [self.app] + ARGS + ["--seconds", str(seconds), "--input", script, "--trace", trace,
                                   "--data-dir", os.path.join(self.tmp, "data")]
        files = []
        for i, t in enumerate(dumps):
            files.append(os.path.join(self.tmp, "dump%d.json" % i))
            cmd += ["--dump", "%.4f:%s" % (t, files[-1])]
        if record:
            cmd += ["--record", record]
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        events = [json.loads(l) for l in open(trace) if l.strip()]
        return events, [json.load(open(f))["objects"] for f in files]

    def settled(self, t, pred):
        """The first moment after t when the objects `pred` picks all have colliders on
        screen that did not move since half a second before."""
        for _ in range(20):
            looks = [t + 0.5 * k for k in range(1, 9)]
            _, dumps = self.run(looks[-1] + 0.1, looks)
            last = None
            for lt, objs in zip(looks, dumps):
                picked = sorted((o for o in objs if pred(o["path"], o)), key=lambda o: o["path"])
                rects = [o.get("colliders") for o in picked]
                if picked and all(r and on_screen(o) for r, o in zip(rects, picked)) and rects == last:
                    return lt, objs
                last = rects
            t = looks[-1]
        raise SystemExit("nothing settled after %.1f s" % t)

    def tap(self, t, x, y):
        self.touches += [{"t": t, "id": 0, "phase": "began", "x": x, "y": y},
                         {"t": t + 0.1, "id": 0, "phase": "ended", "x": x, "y": y}]

    def drag(self, t, a, b, hold=0.3, steps=10, step=0.05, end=True):
        """A finger down on a, a moment's hold, then a straight move to b."""
        self.touches.append({"t": t, "id": 0, "phase": "began", "x": a[0], "y": a[1]})
        t += hold
        for i in range(1, steps + 1):
            k = i / steps
            self.touches.append({"t": t, "id": 0, "phase": "moved", "x": a[0] + (b[0] - a[0]) * k,
                                 "y": a[1] + (b[1] - a[1]) * k})
            t += step
        if end:
            self.touches.append({"t": t + 0.2, "id": 0, "phase": "ended", "x": b[0], "y": b[1]})
        return t + 0.2


def r_patient(events):
    return next((e.get("patient") for e in events if e["ev"] == "scene_switch" and e.get("to") == "AidCar_Manager"), None)


def note(t, what):
    print("%7.2f %s" % (t, what), file=sys.stderr)


def centre(o, collider=True):
    rect = o["colliders"][0]["rect"] if collider and o.get("colliders") else o.get("sprite")
    x, y, w, h = rect
    return ((x + w / 2) / SIZE[0], (y + h / 2) / SIZE[1])


def to_screen(pos, known):
    """A world point as a screen fraction, with the camera's place taken from an object
    whose world position and screen rectangle are both known (the view is 2 units high)."""
    kx, ky = centre(known)
    aspect = SIZE[0] / SIZE[1]
    return (kx + (pos[0] - known["position"][0]) / (2 * aspect), ky + (pos[1] - known["position"][1]) / 2)


def on_screen(o):
    x, y, w, h = o["colliders"][0]["rect"] if o.get("colliders") else o["sprite"]
    return x >= 0 and y >= 0 and x + w <= SIZE[0] and y + h <= SIZE[1]


def find(objs, pred):
    return [o for o in objs if pred(o["path"], o)]


def first(events, ev, after=0.0, **fields):
    for e in events:
        if e["ev"] == ev and e["t"] >= after and all(e.get(k) == v for k, v in fields.items()):
            return e
    return None


def main():
    g = Game(sys.argv[1])
    # To the road: the waiting room's own recording answers the phone.
    events, _ = g.run(60)
    road = first(events, "scene_control", scene="RoadTrip_manager") or first(events, "scene_enter",
                                                                              scene="RoadTrip_manager")
    assert road, "the phone did not lead to the road trip"
    t = road["t"] + 6.5
    # Lane changes, each where the ambulance is at that moment: a tap above it, a swipe
    # down, a tap below it.
    for kind in ("up", "swipe", "down"):
        _, (objs,) = g.run(t + 0.1, [t])
        car = find(objs, lambda p, o: p == "/RoadTrip/Ambulance/Body")[0]
        x, y = centre(car, collider=False)
        note(t, "lane change %s, the ambulance at %.3f %.3f" % (kind, x, y))
        if kind == "up":
            g.tap(t, x, y + 0.17)
        elif kind == "down":
            g.tap(t, x, y - 0.15)
        else:
            g.drag(t, (x + 0.1, y + 0.1), (x + 0.1, y - 0.1), hold=0.05, steps=3)
        t += 2.0
    # The bubble over the house: wait until it is up, then tap it.
    bubble = None
    while bubble is None:
        t += 1.0
        assert t < road["t"] + 120, "the ambulance never reached a house"
        _, (objs,) = g.run(t + 0.1, [t])
        up = find(objs, lambda p, o: p.endswith("/Bubble") and o.get("sprite") and o["sprite"][2] > 200)
        bubble = up[0] if up else None
    t += 0.5
    note(t, "the bubble at %.3f %.3f" % centre(bubble))
    g.tap(t, *centre(bubble))
    events, _ = g.run(t + 12)
    aid = first(events, "scene_control", scene="AidCar_Manager")
    assert aid, "the bubble did not lead into the ambulance"
    t = aid["t"]
    note(t, "in the ambulance with " + str(r_patient(events)))
    # First aid, step by step: every second, look whether the X-ray machine has come
    # or a job was handed out, and do it.
    xray_done = False
    done = set()
    used = set()  # bandage places already covered
    seen = []  # (time, events, objects) looked at ahead, dropped once a touch is added
    last_machine = None
    while True:
        if not seen:
            assert t < aid["t"] + 150, "first aid stalled at %.1f s" % t
            looks = [t + 0.5 * k for k in range(1, 17)]
            events, dumps = g.run(looks[-1] + 0.1, looks)
            seen = [(lt, [e for e in events if e["t"] <= lt], d) for lt, d in zip(looks, dumps)]
        t, events, objs = seen.pop(0)
        jobs = [e for e in events if e["ev"] == "job_set" and e["t"] > aid["t"] and (e["name"], e["t"]) not in done]
        machine = find(objs, lambda p, o: p == "/Game/Instruments/Rentgen" and o.get("colliders"))
        # Only once it has come to rest on screen.
        machine = [m for m in machine if on_screen(m) and m["colliders"] == last_machine]
        last_machine = next((o.get("colliders") for o in objs if o["path"] == "/Game/Instruments/Rentgen"), None)
        if machine and not xray_done and not jobs:
            pointer = find(objs, lambda p, o: "/AidCar/PatientPoint/" in p and "ointer" in o["name"])
            assert pointer, "no pointer on the patient for the X-ray machine"
            note(t, "X-ray machine %s to the pointer %s" % (centre(machine[0]), centre(pointer[0], collider=False)))
            t = g.drag(t, centre(machine[0]), centre(pointer[0], collider=False), steps=14) + 1.0
            xray_done = True
            seen = []
            continue
        if not jobs:
            continue
        job = jobs[0]
        note(t, "job %s %d" % (job["name"], job["count"]))
        done.add((job["name"], job["t"]))
        seen = []
        name = job["name"]
        kind = {"job_bones": "item_Bone", "job_bints": "item_Bint", "job_spray_mixture": "item_Spray",
                "job_candy": "item_Candy"}.get(name)
        items = kind and (lambda p, o: kind in o["components"])
        if items is None:
            raise SystemExit("the ambulance handed out " + name + ", which this recorder cannot play")
        t, objs = g.settled(t, items)
        if name == "job_bones":
            pieces = sorted(find(objs, lambda p, o: "item_Bone" in o["components"]), key=lambda o: o["path"])
            places = {o["name"]: o for o in objs if "/XrayBoard/" in o["path"] and "/Places/Place" in o["path"]}
            for piece in pieces:
                home = places.get("Place" + piece["name"][len("Piece"):])
                assert home, "no place for " + piece["path"]
                t = g.drag(t, centre(piece), centre(home, collider=False)) + 0.6
            xray_done = False  # a later step may bring the machine again
        elif name == "job_bints":
            bints = sorted(find(objs, lambda p, o: "item_Bint" in o["components"]), key=lambda o: o["path"])
            for bint in bints:
                # Take it, look which marks blink, and lay it on the first one still open.
                g.touches.append({"t": t, "id": 0, "phase": "began", "x": centre(bint)[0], "y": centre(bint)[1]})
                _, (held,) = g.run(t + 0.5, [t + 0.4])
                g.touches.pop()
                marks = sorted(find(held, lambda p, o: "/Mark_bandage_" in p and o.get("colliders") and p not in used),
                               key=lambda o: o["path"])
                assert marks, "no bandage mark blinks while a bandage is held"
                used.add(marks[0]["path"])
                t = g.drag(t, centre(bint), centre(marks[0])) + 1.2
        elif name == "job_spray_mixture":
            # Take the spray and look where its nozzle is against the finger; then hold
            # the nozzle over a wound until the spraying is done.
            spray = find(objs, lambda p, o: "item_Spray" in o["components"])[0]
            f = centre(spray)
            g.touches.append({"t": t, "id": 0, "phase": "began", "x": f[0], "y": f[1]})
            _, (held,) = g.run(t + 0.5, [t + 0.4])
            g.touches.pop()
            tip = find(held, lambda p, o: p.endswith("/Spray/Tip"))
            wounds = sorted(find(held, lambda p, o: "/Mark_wound_" in p and o.get("colliders")), key=lambda o: o["path"])
            assert tip and wounds, "no nozzle or no wound to spray"
            w = centre(wounds[0])
            tx, ty = to_screen(tip[0]["position"], wounds[0])
            dest = (f[0] + w[0] - tx, f[1] + w[1] - ty)
            note(t, "spray from %s, nozzle on %s" % (f, w))
            t = g.drag(t, f, dest, end=False)
            t += 3.0  # held still over the wound (the spraying takes 2 s)
            g.touches.append({"t": t, "id": 0, "phase": "ended", "x": dest[0], "y": dest[1]})
            t += 1.0
        elif name == "job_candy":
            candy = find(objs, lambda p, o: "item_Candy" in o["components"])
            mouth = find(objs, lambda p, o: "/AidCar/PatientPoint/" in p and "outh" in o["name"] and o.get("colliders"))
            assert candy and mouth, "no sweet or no mouth to give it to"
            t = g.drag(t, centre(candy[0]), centre(mouth[0])) + 1.0
            break
    final = os.path.join(g.tmp, "recorded.jsonl")
    events, _ = g.run(t + 14, record=final)
    switches = [(e.get("from"), e.get("to")) for e in events if e["ev"] == "scene_switch"]
    print("switches:", switches)
    with open(final) as f, open(OUT, "w") as out:
        out.write(f.read())
    print("wrote", os.path.relpath(OUT), "ends at", round(t + 14, 1))


if __name__ == "__main__":
    main()
