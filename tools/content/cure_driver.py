#!/usr/bin/env python3
"""Plays a patient's treatment in the real cabinet by touch, step by step.

The marks of a plan are picked at random when the patient is spawned, so a touch
script cannot be written in advance: the driver plays the touches so far with a fixed
seed and frame time (every replay is the same), dumps the scene once the next step's
tray is at rest, and adds the touches for that step's instrument: take it from its
rest, bring its working point onto each shown mark of the step and hold it there.
Used by tests/e2e/held_instruments.sh and, with --screens, to take pictures of every
instrument at work:

  python3 tools/content/cure_driver.py --app build/asan/app/animal_hospital --screens docs/screens/held
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

W, H = 2340, 1080

# The working point of an instrument, by the name of the child that marks it.
TIPS = ("Tip", "Middle")


class Driver:
    def __init__(self, app, src, tmp, assets=None, seed=5):
        self.app, self.tmp, self.seed, self.assets = app, tmp, seed, assets
        g = json.load(open(os.path.join(src, "assets/scenes/game.json")))
        for o in g["objects"]:
            for c in o.get("components", []):
                if c["type"] == "Scene_Manager":
                    c["fields"]["m_StartMenu"] = "/Cabinet#Cabinet_manager"
        self.scene = os.path.join(tmp, "cabinet_first.json")
        json.dump(g, open(self.scene, "w"))
        # The hint on the seated patient starts the close-up.
        self.touches = [{"t": 6.6, "id": 0, "phase": "began", "x": 0.373, "y": 0.425},
                        {"t": 6.7, "id": 0, "phase": "ended", "x": 0.373, "y": 0.425}]

    def run(self, seconds, dump_at=None, screenshots=()):
        path = os.path.join(self.tmp, "touches.jsonl")
        with open(path, "w") as f:
            for t in sorted(self.touches, key=lambda e: e["t"]):
                f.write(json.dumps(t) + "\n")
        args = [self.app, "--headless", "--size", "%dx%d" % (W, H), "--fixed-dt", "0.0333", "--seed", str(self.seed),
                "--seconds", str(seconds), "--scene", self.scene, "--input", path,
                "--trace", os.path.join(self.tmp, "trace.jsonl"), "--data-dir", os.path.join(self.tmp, "data")]
        if dump_at is not None:
            args += ["--dump", "%.2f:%s" % (dump_at, os.path.join(self.tmp, "dump.json"))]
        for t, file in screenshots:
            args += ["--screenshot", "%.2f:%s" % (t, file)]
        env = dict(os.environ)
        if self.assets:
            env["AH_ASSETS"] = self.assets
        with open(os.path.join(self.tmp, "err"), "w") as err:
            subprocess.run(args, stdout=subprocess.DEVNULL, stderr=err, check=True, env=env)
        trace = [json.loads(l) for l in open(os.path.join(self.tmp, "trace.jsonl")) if l.strip()]
        dump = json.load(open(os.path.join(self.tmp, "dump.json"))) if dump_at is not None else None
        return trace, dump

    def stage(self, t0, instrument, marks_of, hold, gap=1.6):
        """Touches that take `instrument` from its rest and hold its working point on
        each shown mark whose name starts with Mark_<marks_of>_ for `hold` seconds.
        Returns the time after the last release and the times it was on each mark."""
        _, dump = self.run(t0 + 0.05, t0)
        items = find(dump, lambda o: o["path"].endswith("/" + instrument))
        if not items:
            raise SystemExit("no %s on screen at %.1f" % (instrument, t0))
        marks = find(dump, lambda o: o["name"].startswith("Mark_%s_" % marks_of) and o["tag"] == "Target")
        if not marks:
            raise SystemExit("no %s marks shown at %.1f" % (marks_of, t0))
        item = items[0]
        ix, iy = centre(item)
        # The finger goes to the mark less the working point's offset from the grab
        # and the lift (0.05 up) an instrument gets while held.
        dx = dy = 0.0
        tips = find(dump, lambda o: o["path"].startswith(item["path"] + "/") and o["name"] in TIPS)
        if tips:
            tx, ty = world_to_screen(tips[0]["position"])
            gx, gy = world_to_screen(item["position"])
            dx, dy = tx - gx, ty - gy
        dy += 0.05 / 2
        t, on = t0, []
        for m in marks:
            mx, my = centre(m)
            mx, my = mx - dx, my - dy
            self.touches.append({"t": round(t, 3), "id": 0, "phase": "began", "x": ix, "y": iy})
            for k in range(1, 6):
                f = k / 5.0
                self.touches.append({"t": round(t + 0.1 + 0.06 * k, 3), "id": 0, "phase": "moved",
                                     "x": ix + (mx - ix) * f, "y": iy + (my - iy) * f})
            self.touches.append({"t": round(t + 0.5 + hold, 3), "id": 0, "phase": "ended", "x": mx, "y": my})
            on.append(t + 0.5)
            t += 0.5 + hold + gap
        return t, on

    def play(self, steps, screens=None):
        """Plays (job, instrument, marks kind, hold) steps in order; each waits for its
        job to be set after the step before. With `screens` (a folder), one picture of
        each instrument at work. Returns the final trace."""
        t = 0.0
        shots = []
        for job, item, kind, hold in steps:
            # A second instrument of the same step (job None) is on the tray already.
            start = t
            if job is not None:
                trace, _ = self.run(t + 12)
                ts = [e["t"] for e in trace if e["ev"] == "job_set" and e.get("name") == job and e["t"] >= t - 0.5]
                if not ts:
                    raise SystemExit("%s was not set after the step before (jobs: %s)" % (
                        job, [(e["ev"], e.get("name")) for e in trace if e["ev"].startswith("job")]))
                start = ts[0] + 3.0
            t, on = self.stage(start, item, kind, hold)
            if screens:
                shots.append((on[0] + min(hold, 1.5) * 0.6, os.path.join(screens, "%s.png" % item)))
        trace, _ = self.run(t + 6, screenshots=shots)
        return trace


def world_to_screen(p):
    # The cabinet's camera: orthographic size 1 at the origin.
    return (W / 2 + p[0] * H / 2) / W, (H / 2 + p[1] * H / 2) / H


def centre(o):
    r = (o.get("colliders") or [None])[0] or o.get("sprite")
    if isinstance(r, dict):
        r = r.get("rect")
    x, y, w, h = r
    return (x + w / 2) / W, (y + h / 2) / H


def find(dump, pred):
    return [o for o in dump["objects"] if pred(o)]


def jobs(trace):
    return [(e["ev"], e.get("name")) for e in trace if e["ev"] in ("job_set", "job_done")]


# Patients whose plans use the instruments that work while held, how to play them and
# the steps the pictures leave out (the X-ray machine waits for the patient's pointer):
# (close-up kind, instruments left out, [(job, instrument object, marks kind, seconds
# held on each mark)]).
SCREEN_PLANS = [
    ("big_Giraf", [], [("job_pincet", "Pincet", "splinter", 0.7), ("job_earDrops", "EarDrops", "ears", 2.6),
                       ("job_creamWounds", "WoundCream", "wound", 1.0)]),
    ("big_Hippo", ["_rentget"], [("job_toothBrush", "ToothBrush", "teeth", 0.8),
                                 ("job_spray_mixture", "Spray", "wound", 1.4)]),
    ("big_Bear", ["_pincet", "_bint"], [("job_spray_angina", "ThroatSpray", "throat", 1.8)]),
    ("big_Panda", ["_handkerchief", "_rentget"], [("job_Ingalyator", "InhalerPanda", "throat", 0.6),
                                                  ("job_toothPaste", "ToothPaste", "teeth", 1.6)]),
    ("big_Panda_2", ["_Glass_Oprava", "_Glass_Lens"], [("job_Eye_Items", "EyeDrops", "lens", 2.8),
                                                       (None, "EyeTissue", "eyes", 2.0)]),
    ("big_Bear_2", ["_rentget", "_creamWounds", "_patch"], [("job_earDrops", "NoseDrops", "tissue", 2.6)]),
    ("big_Owl", ["_Glass_Oprava", "_Glass_Lens"], [("job_Shpatel", "TongueDepressor", "throat", 1.2)]),
]


def without(prefab, kinds):
    """The prefab's plan without the steps of `kinds`; mark sets follow their steps."""
    for c in prefab["components"]:
        if c["type"] != "Animal_base":
            continue
        f = c["fields"]
        plan = f.get("m_Instrument_order", [])
        keep = [i for i, st in enumerate(plan) if st["_instrument"] not in kinds]
        f["m_Instrument_order"] = [plan[i] for i in keep]
        for k in (1, 2, 3):
            tr = f.get("v_Instrument_help%d" % k)
            if tr is None:
                continue
            if int(tr[0]) in keep:
                f["v_Instrument_help%d" % k] = [keep.index(int(tr[0]))] + list(tr[1:])
            else:
                f["m_Helpers%d" % k] = []


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--app", required=True)
    ap.add_argument("--src", default=".")
    ap.add_argument("--screens", required=True)
    a = ap.parse_args()
    os.makedirs(a.screens, exist_ok=True)
    built = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(a.app))), "assets")
    for kind, drop, steps in SCREEN_PLANS:
        with tempfile.TemporaryDirectory() as tmp:
            assets = None
            if kind != "big_Giraf" or drop:
                # The giraffe walks in, and the close-up shows this patient in its place.
                assets = os.path.join(tmp, "assets")
                shutil.copytree(built, assets)
                pre = json.load(open(os.path.join(assets, "prefabs/characters/%s.json" % kind)))
                pre["name"] = "big_Giraf"
                without(pre, drop)
                for c in pre["components"]:
                    if c["type"] == "Animal_base":
                        c["fields"]["m_Animal"] = "big_Giraf"
                json.dump(pre, open(os.path.join(assets, "prefabs/characters/big_Giraf.json"), "w"))
            d = Driver(a.app, a.src, tmp, assets)
            try:
                d.play(steps, a.screens)
                print(kind, "ok")
            except SystemExit as e:
                print(kind, "stopped:", e, file=sys.stderr)


if __name__ == "__main__":
    main()
