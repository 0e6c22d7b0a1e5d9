#!/usr/bin/env python3
"""Plays patients' cures in the real game by touch and records the touch scripts.

The marks of a plan are picked at random when the patient is spawned, so a touch
script cannot be written in advance: the driver plays the touches so far with a fixed
seed and frame time (every replay is the same), looks where things are (--dump) and
adds the touches for the next thing to do. A cure starts on the start menu: Play, the
patient tapped once the waiting room has seated it (the seed decides who sits there),
the hint in the cabinet, then every step of the patient's plan to the candy, and back
to the waiting room. The finished script is played once more with --record, and that
recording is what a test replays.

  # Every patient's cure (tests/e2e/cures/<kind>.jsonl, replayed by
  # tests/e2e/cure_every_patient.sh); run it again when the layout of the cabinet or a
  # plan changes, for all kinds or the ones named.
  python3 tools/content/cure_driver.py --app build/asan/app/animal_hospital --cures tests/e2e/cures [kind ...]

  # The cabinet's whole-cure script (tests/e2e/cabinet/full_visit.jsonl) is the second-look
  # giraffe's cure played at 1/60 s with the game's default seed (1, the giraffe's seed):
  python3 tools/content/cure_driver.py --app build/asan/app/animal_hospital --dt 0.0166667 --cures /tmp/c small_Giraf_2
  # The same cure on a wider screen (bench/memory/full_visit_2340x1080.jsonl, played by
  # bench/memory/peak_rss.py and e2e.memory_peak); record it again with the one above:
  python3 tools/content/cure_driver.py --app build/release/app/animal_hospital --dt 0.0166667 --size 2340x1080 \
      --cures /tmp/c small_Giraf_2 && cp /tmp/c/small_Giraf_2.jsonl bench/memory/full_visit_2340x1080.jsonl

  # A picture of every instrument that works while held, at work on its first mark.
  python3 tools/content/cure_driver.py --app build/asan/app/animal_hospital --screens docs/screens/held
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

W, H = 1920, 1080
BANNER_PX = 150  # the advertising strip along the bottom of the screen
DT = "0.0333333"

# The working point of an instrument, by the name of the child that marks it.
TIPS = ("Tip", "Middle")

# Each close-up kind's patient in the waiting room, and a seed with which the room
# seats it (found by trying seeds; re-check when the waiting room's draw changes).
SEEDS = {
    "small_Hippo": 21, "small_Giraf": 2, "small_Lion": 14, "small_Panda": 31, "small_Bear": 1,
    "small_Elefant": 3, "small_Monkey": 4, "small_Crocodile": 6, "small_Owl": 8, "small_Pinguin": 4,
    "small_Lion_2": 3, "small_Panda_2": 2, "small_Bear_2": 13, "small_Elefant_2": 7, "small_Giraf_2": 1,
    "small_Hippo_2": 2,
}
# A replay runs this long past the script's last touch (the candy): the cure, the
# fireworks and the way back to the waiting room.
REPLAY_AFTER = 12.0

# The job a plan's step hands out, by its instrument.
JOBS = {
    "_rentget": "job_bones", "_rentgenE2": "job_rentgenE2", "_bint": "job_bints", "_patch": "job_patches",
    "_pincet": "job_pincet", "_handkerchief": "job_handkerchief", "_Glass_Oprava": "job_GlassOprava",
    "_Glass_Lens": "job_GlassLens", "_mixture": "job_spray_mixture", "_creamWounds": "job_creamWounds",
    "_earDrops": "job_earDrops", "_nouseDrops": "job_earDrops", "_Eye_items": "job_Eye_Items",
    "_toothBrush": "job_toothBrush", "_toothPaste": "job_toothPaste", "_shpatel": "job_Shpatel",
    "_spray_angina": "job_spray_angina", "_ingalyator_Lion": "job_Ingalyator",
    "_ingalyator_Panda": "job_Ingalyator",
}

# Instruments held on their marks until the work is done: the instrument objects of the
# step (two for the eye step), the kind of marks each works on, how it is played and
# for how long. "each": the finger lets go on every mark (the tweezers pull a splinter,
# the brush and the depressor finish a tooth or the throat, the spoon and the tube put
# paste or cream on, the inhaler settles) and takes the instrument again from its rest,
# the seconds are per mark; "once": as "each", but a mark worked on stays a target (a
# creamed wound), so each is visited once; "path": the finger stays down and moves from mark to mark,
# the seconds are per mark; "split": as "path", the seconds are the whole work, shared
# out over the marks.
HELD = {
    "_pincet": [("Pincet", "splinter", "each", 0.8)],
    "_handkerchief": [("Handkerchief", "dirt", "each", 1.9)],
    "_mixture": [("Spray", "wound", "split", 2.0)],
    "_creamWounds": [("WoundCream", "wound", "once", 1.2)],
    "_earDrops": [("EarDrops", "ears", "split", 2.0)],
    "_nouseDrops": [("NoseDrops", "tissue", "split", 2.0)],
    "_Eye_items": [("EyeDrops", "lens", "path", 2.8), ("EyeTissue", "eyes", "path", 2.0)],
    "_toothBrush": [("ToothBrush", "teeth", "each", 0.9)],
    "_toothPaste": [("ToothPaste", "teeth", "each", 2.0)],
    "_shpatel": [("TongueDepressor", "throat", "each", 1.6)],
    "_spray_angina": [("ThroatSpray", "throat", "path", 2.0)],
    "_ingalyator_Lion": [("InhalerLion", "throat", "each", 0.8)],
    "_ingalyator_Panda": [("InhalerPanda", "throat", "each", 0.8)],
}


# Steps that end with the Next button (the frames chosen, the lens close-up follows)
# rather than by counting their job down.
ENDED_BY_NEXT = {"job_GlassOprava"}


def job_of(kind):
    return "job_candy" if kind.startswith("_candy") else JOBS[kind]


def plan_of(prefab):
    for c in prefab["components"]:
        if c["type"] == "Animal_base":
            return [s["_instrument"] for s in c["fields"].get("m_Instrument_order", [])]
    return []


def note(t, what):
    print("%7.2f %s" % (t, what), file=sys.stderr)


class Game:
    def __init__(self, app, tmp, seed, scene=None, assets=None):
        self.app, self.tmp, self.seed, self.scene, self.assets = app, tmp, seed, scene, assets
        self.touches = []
        self.last_look = []  # what `settled` saw last

    def run(self, seconds, dumps=(), screenshots=(), record=None):
        path = os.path.join(self.tmp, "touches.jsonl")
        with open(path, "w") as f:
            for t in sorted(self.touches, key=lambda e: e["t"]):
                f.write(json.dumps(t) + "\n")
        trace = os.path.join(self.tmp, "trace.jsonl")
        args = [self.app, "--headless", "--size", "%dx%d" % (W, H), "--fixed-dt", DT, "--seed", str(self.seed),
                "--seconds", "%.2f" % seconds, "--input", path, "--trace", trace,
                "--data-dir", os.path.join(self.tmp, "data")]
        if self.scene:
            args += ["--scene", self.scene]
        files = []
        for i, t in enumerate(dumps):
            files.append(os.path.join(self.tmp, "dump%d.json" % i))
            args += ["--dump", "%.4f:%s" % (t, files[-1])]
        for t, file in screenshots:
            args += ["--screenshot", "%.4f:%s" % (t, file)]
        if record:
            args += ["--record", record]
        env = dict(os.environ)
        if self.assets:
            env["AH_ASSETS"] = self.assets
        shutil.rmtree(os.path.join(self.tmp, "data"), ignore_errors=True)
        with open(os.path.join(self.tmp, "err"), "w") as err:
            subprocess.run(args, stdout=subprocess.DEVNULL, stderr=err, check=True, env=env)
        events = [json.loads(l) for l in open(trace) if l.strip()]
        return events, [json.load(open(f))["objects"] for f in files]

    def look(self, t):
        events, (objs,) = self.run(t + 0.05, [t])
        return events, objs

    def tap(self, t, p):
        self.touches += [{"t": round(t, 3), "id": 0, "phase": "began", "x": p[0], "y": p[1]},
                         {"t": round(t + 0.1, 3), "id": 0, "phase": "ended", "x": p[0], "y": p[1]}]
        return t + 0.1

    def drag(self, t, a, b, hold=0.0, steps=8):
        """A finger down on a, a straight move to b, `hold` seconds there, then up.
        Returns the time of the release."""
        return self.path(t, a, [b], hold, steps)

    def path(self, t, a, points, dwell, steps=8, step=0.06):
        """A finger down on a, then to each point in turn, `dwell` seconds on each, and
        up on the last. Returns the time of the release."""
        self.touches.append({"t": round(t, 3), "id": 0, "phase": "began", "x": a[0], "y": a[1]})
        t += 0.15
        for b in points:
            for i in range(1, steps + 1):
                k = i / steps
                self.touches.append({"t": round(t, 3), "id": 0, "phase": "moved",
                                     "x": a[0] + (b[0] - a[0]) * k, "y": a[1] + (b[1] - a[1]) * k})
                t += step
            t += dwell
            self.touches.append({"t": round(t, 3), "id": 0, "phase": "stationary", "x": b[0], "y": b[1]})
            a = b
        self.touches.append({"t": round(t + 0.05, 3), "id": 0, "phase": "ended", "x": a[0], "y": a[1]})
        return t + 0.05

    def settled(self, t, pred, limit=40.0):
        """The first moment after t when the objects `pred` picks have colliders on
        screen that did not move for half a second; returns it and the objects."""
        end = t + limit
        while t < end:
            looks = [t + 0.5 * k for k in range(1, 9)]
            _, dumps = self.run(looks[-1] + 0.05, looks)
            last = None
            for lt, objs in zip(looks, dumps):
                picked = sorted((o for o in objs if pred(o)), key=lambda o: o["path"])
                rects = [o.get("colliders") and o["colliders"][0]["rect"] for o in picked]
                if picked and all(r and on_screen(r) for r in rects) and rects == last:
                    # A moment more: an instrument is takeable once its tray has settled.
                    self.last_look = objs
                    return lt + 0.8, objs
                last = rects
            t = looks[-1]
        raise SystemExit("nothing settled by %.1f s" % end)


def on_screen(r):
    x, y, w, h = r
    return x >= 0 and y >= 0 and x + w <= W and y + h <= H


def free_point(item, objs):
    """Where a finger takes the instrument: the middle of its collider, or of the part of
    it that the colliders of the instruments above and below it on the tray leave free
    (a finger on the overlap takes the other one)."""
    x, y, w, h = item["colliders"][0]["rect"]
    low, high = y, y + h
    for o in objs or ():
        if o["path"] == item["path"] or not o.get("colliders") or not o["path"].startswith("/Game/Instruments/"):
            continue
        if not any(c.startswith("item_") for c in o["components"]) or "item_Desk" in o["components"]:
            continue
        ox, oy, ow, oh = o["colliders"][0]["rect"]
        if ox >= x + w or ox + ow <= x or oy >= high or oy + oh <= low:
            continue
        if oy + oh / 2 > y + h / 2:
            high = min(high, oy)
        else:
            low = max(low, oy + oh)
    if high <= low:
        low, high = y, y + h
    return (x + w / 2) / W, (low + high) / 2 / H


def centre(o, collider=True):
    r = o["colliders"][0]["rect"] if collider and o.get("colliders") else o.get("sprite")
    x, y, w, h = r
    return (x + w / 2) / W, (y + h / 2) / H


def less(p, off):
    return p[0] - off[0], p[1] - off[1]


def world_to_screen(p):
    # The cabinet's camera: orthographic size 1 at the origin.
    return (W / 2 + p[0] * H / 2) / W, (H / 2 + p[1] * H / 2) / H


def find(objs, pred):
    return [o for o in objs if pred(o)]


def named(objs, name):
    return [o for o in objs if o["name"] == name]


def instrument(objs, name):
    return [o for o in objs if o["path"].startswith("/Game/Instruments/") and o["path"].endswith("/" + name)
            and o.get("colliders")]


def shown_marks(objs, kind):
    return sorted(find(objs, lambda o: o["name"].startswith("Mark_%s_" % kind) and o["tag"] == "Target"
                       and o.get("colliders")), key=lambda o: o["path"])


def jobs(trace):
    return [(e["ev"], e.get("name")) for e in trace if e["ev"] in ("job_set", "job_done")]


class Cure:
    """One patient's cure, from the start menu on, built up touch by touch."""

    def __init__(self, app, tmp, small, prefabs):
        self.small = small
        self.big = "big_" + small[len("small_"):]
        self.plan = plan_of(json.load(open(os.path.join(prefabs, self.big + ".json"))))
        self.g = Game(app, tmp, SEEDS[small])
        self.shots = []  # (time, instrument) a moment into each held instrument's work

    def after(self, events, ev, t, **fields):
        return [e for e in events if e["ev"] == ev and e["t"] >= t and all(e.get(k) == v for k, v in fields.items())]

    def into_cabinet(self):
        g = self.g
        g.tap(3.5, (0.5, 0.44))  # Play
        t, objs = g.settled(12.0, lambda o: o["path"] == "/Game/Animals/" + self.small)
        note(t, "%s seated" % self.small)
        g.tap(t + 0.2, centre(named(objs, self.small)[0]))
        events, _ = g.run(t + 14)
        ctl = self.after(events, "scene_control", t, scene="Cabinet_manager")
        if not ctl:
            raise SystemExit("%s did not go to the cabinet: %s" % (self.small, [
                (e.get("from"), e.get("to")) for e in events if e["ev"] == "scene_switch"]))
        t, objs = g.settled(ctl[0]["t"], lambda o: o["path"] == "/Game/Animals/" + self.small)
        hint = find(objs, lambda o: o["path"].endswith("/HintOnPatient/Touch"))
        if not hint:
            t, objs = t + 1.5, g.look(t + 1.5)[1]
        note(t, "the hint on %s" % self.small)
        return g.tap(t + 0.3, centre(named(objs, self.small)[0])) + 0.5

    def wait_job(self, t, job):
        for _ in range(6):
            events, _ = self.g.run(t + 10)
            got = self.after(events, "job_set", t - 0.2, name=job)
            if got:
                return got[0]["t"]
            t += 10
        raise SystemExit("%s was not handed out after %.1f: %s" % (job, t, jobs(events)[-6:]))

    def done_by(self, job, t_set, limit):
        """The time the job counted down to 0, playing to `limit`; None if it did not."""
        events, _ = self.g.run(limit)
        done = [e for e in self.after(events, "job_done", t_set, name=job) if e["left"] == 0]
        return (done[0]["t"] if done else None), events

    def grab(self, t, item):
        """Puts a finger on the instrument at t (or a moment later, if it cannot be taken
        yet) and looks while it is held: returns that time, the objects then and the
        working point's screen offset from the finger, and where the finger is."""
        g = self.g
        f = free_point(item, g.last_look)
        name = item["name"]
        for _ in range(8):
            g.touches.append({"t": round(t, 3), "id": 0, "phase": "began", "x": f[0], "y": f[1]})
            # The instrument follows the finger with a lag: look once it has caught up.
            _, held = g.look(t + 0.8)
            g.touches.pop()
            if find(held, lambda o: o["path"] == "/Game/Controller/" + name):
                break
            t += 0.7
        else:
            raise SystemExit("%s could not be taken at %.1f" % (name, t))
        tips = find(held, lambda o: o["path"].startswith("/Game/Controller/" + name + "/") and o["name"] in TIPS)
        if not tips:
            # Instruments without a working point are tested at their own place.
            tips = find(held, lambda o: o["path"] == "/Game/Controller/" + name)
        # Tissues: the one in the hand (the nearest working point to the finger).
        tip = min((world_to_screen(o["position"]) for o in tips),
                  key=lambda p: (p[0] - f[0]) ** 2 + (p[1] - f[1]) ** 2)
        return t, held, (tip[0] - f[0], tip[1] - f[1]), f

    def hold_on_marks(self, t, name, kind, mode, seconds):
        """Takes the instrument `name` from its rest and holds its working point on each
        mark of `kind` shown (see HELD); returns the time after the last."""
        g = self.g
        t, objs = g.settled(t, lambda o: o in instrument([o], name))
        visited = set()
        for attempt in range(8):
            item = instrument(objs, name)[0]
            t, held, (dx, dy), f = self.grab(t, item)
            # Marks a held instrument shows only while it is held; a mark worked on
            # is hidden or no longer a target.
            marks = [m for m in shown_marks(held, kind) if m["path"] not in visited]
            if not marks:
                if not attempt:
                    raise SystemExit("no %s marks for %s at %.1f" % (kind, name, t))
                return t
            if not attempt:
                self.shots.append((t + 0.63 + SHOT_AFTER.get(name, min(seconds, 1.5) * 0.6), name))
            if mode in ("path", "split"):
                dwell = seconds / len(marks) + 0.4 if mode == "split" else seconds
                points = [(centre(m)[0] - dx, centre(m)[1] - dy) for m in marks]
                return g.path(t, f, points, dwell) + 1.0
            if mode == "once":
                visited.add(marks[0]["path"])
            mx, my = centre(marks[0])
            t = g.drag(t, f, (mx - dx, my - dy), hold=seconds) + 1.0
            # The instrument flies back to its rest between marks (and the tray leaves
            # with it once the step is done).
            try:
                t, objs = g.settled(t, lambda o: o in instrument([o], name), limit=8)
            except SystemExit:
                return t
            if not [m for m in shown_marks(objs, kind) if m["path"] not in visited]:
                return t
        raise SystemExit("%s did not finish its marks" % name)

    def pointer(self, objs):
        pointer = find(objs, lambda o: o["name"] == "Pointer" and "/" + self.big + "/" in o["path"] + "/")
        return pointer or find(objs, lambda o: o["name"] == "Pointer" and o["path"].startswith("/Game/Animals/"))

    def xray(self, t, machine_name):
        g = self.g
        t, objs = g.settled(t, lambda o: o in instrument([o], machine_name))
        machine = instrument(objs, machine_name)[0]
        pointer = self.pointer(objs)
        if not pointer:
            raise SystemExit("no pointer on %s for the X-ray machine at %.1f" % (self.big, t))
        # The machine's arrival frightens the patient, and the pointer moves with it: wait
        # until it is still.
        for _ in range(8):
            _, later = g.look(t + 0.4)
            moved = self.pointer(later)
            if moved and all(abs(a - b) < 0.005 for a, b in zip(moved[0]["position"], pointer[0]["position"])):
                break
            t, pointer = t + 0.4, moved or pointer
        px, py = world_to_screen(pointer[0]["position"])
        mx, my = world_to_screen(machine["position"])
        cx, cy = centre(machine)
        # The finger moves the machine's origin (lifted 0.05 while held) onto the pointer.
        dest = (px - (mx - cx), py - (my - cy) - 0.05 / 2)
        note(t, "X-ray machine to the pointer")
        return g.drag(t, (cx, cy), dest, hold=0.3, steps=14) + 1.0

    def bones(self, t):
        g = self.g
        t, objs = g.settled(t, lambda o: "item_Bone" in o["components"])
        pieces = sorted(find(objs, lambda o: "item_Bone" in o["components"]), key=lambda o: o["path"])
        places = {o["name"]: o for o in objs if "/XrayBoard/" in o["path"] and "/Places/Place" in o["path"]}
        for piece in pieces:
            home = places.get("Place" + piece["name"][len("Piece"):])
            if not home:
                raise SystemExit("no place for " + piece["path"])
            t = g.drag(t, centre(piece), centre(home, collider=False)) + 0.6
        return t

    def lay_each(self, t, component, marks_of):
        """Lays each instrument of `component` on the tray on a mark of its own (a
        bandage round a wound, a plaster on a wound); `marks_of` picks the marks from
        what is on screen while one is held (bandage marks show only then)."""
        g = self.g
        t, objs = g.settled(t, lambda o: component in o["components"])
        used = set()  # an applied bandage stays shown
        for item in sorted(find(objs, lambda o: component in o["components"] and o.get("colliders")),
                           key=lambda o: o["path"]):
            t, held, off, f = self.grab(t, item)
            marks = sorted((m for m in marks_of(held) if m["path"] not in used), key=lambda o: o["path"])
            if not marks:
                break
            used.add(marks[0]["path"])
            t = g.drag(t, f, less(centre(marks[0]), off), hold=0.5) + 1.2
        return t

    def frames(self, t):
        g = self.g
        t, objs = g.settled(t, lambda o: "item_Glass_Oprava" in o["components"])
        frame = sorted(find(objs, lambda o: "item_Glass_Oprava" in o["components"] and o.get("colliders")),
                       key=lambda o: o["path"])[0]
        t, held, off, f = self.grab(t, frame)
        face = find(held, lambda o: o["name"].startswith("Mark_face_") and o["tag"] == "Target" and o.get("colliders"))
        if not face:
            raise SystemExit("no face mark for the frames at %.1f" % t)
        t = g.drag(t, f, less(centre(face[0]), off), hold=0.5) + 1.5
        t, objs = g.settled(t, lambda o: o["path"].endswith("/Next/Button"), limit=10)
        note(t, "frames on the face, Next")
        # The button reaches down into the advertising strip, whose touches are the
        # banner's: tap its part above the strip.
        x, y, w, h = find(objs, lambda o: o["path"].endswith("/Next/Button"))[0]["colliders"][0]["rect"]
        low = max(y, BANNER_PX + 4)
        return g.tap(t, ((x + w / 2) / W, (low + y + h) / 2 / H)) + 0.5

    def lenses(self, t, t_set):
        g = self.g
        t, objs = g.settled(t, lambda o: "item_Lens" in o["components"])
        lenses = sorted(find(objs, lambda o: "item_Lens" in o["components"] and o.get("colliders")),
                        key=lambda o: o["path"])
        eyes = find(objs, lambda o: o["path"].endswith("/LensBack/EyeTarget") and o.get("colliders"))
        if not eyes:
            raise SystemExit("no eye target for the lens at %.1f" % t)
        for lens in lenses:
            mark = len(g.touches)
            t, _, off, f = self.grab(t, lens)
            end = g.drag(t, f, less(centre(eyes[0]), off), hold=0.6) + 1.5
            done, _ = self.done_by("job_GlassLens", t_set, end + 4)
            if done:
                return end
            del g.touches[mark:]
            t, objs = g.settled(t, lambda o: "item_Lens" in o["components"] and o.get("colliders"), limit=8)
        raise SystemExit("no lens found the eye")

    def candy(self, t):
        g = self.g
        t, objs = g.settled(t, lambda o: "item_Candy" in o["components"])
        candy = find(objs, lambda o: "item_Candy" in o["components"] and o.get("colliders"))[0]
        mouth = find(objs, lambda o: o["name"] == "Mouth_for_Candy" and o.get("colliders"))
        if not mouth:
            raise SystemExit("no mouth for the candy at %.1f" % t)
        t, _, off, f = self.grab(t, candy)
        return g.drag(t, f, less(centre(mouth[0]), off), hold=0.5) + 1.0

    def play(self):
        t = self.into_cabinet()
        note(t, "%s: plan %s" % (self.big, self.plan))
        for kind in self.plan:
            job = job_of(kind)
            if kind in ("_rentget", "_rentgenE2"):
                t0 = t
                t = self.xray(t, "Rentgen" if kind == "_rentget" else "RentgenMouth")
                if kind == "_rentgenE2":
                    # The mouth machine's job is handed out as it comes.
                    t_set = self.wait_job(t0, job)
                else:
                    t_set = self.wait_job(t - 1, job)
                    t = self.bones(max(t, t_set))
            else:
                t_set = self.wait_job(t, job)
                note(t_set, "%s handed out" % job)
                t = t_set + 0.5
                if kind == "_bint":
                    t = self.lay_each(t, "item_Bint", lambda objs: find(
                        objs, lambda o: "/Mark_bandage_" in o["path"] and o.get("colliders")))
                elif kind == "_patch":
                    t = self.lay_each(t, "item_Patch", lambda objs: shown_marks(objs, "wound"))
                elif kind == "_Glass_Oprava":
                    t = self.frames(t)
                elif kind == "_Glass_Lens":
                    t = self.lenses(t, t_set)
                elif kind.startswith("_candy"):
                    t = self.candy(t)
                else:
                    for name, marks, mode, seconds in HELD[kind]:
                        t = self.hold_on_marks(t, name, marks, mode, seconds)
            if job in ENDED_BY_NEXT:
                t = self.wait_job(t, job_of("_Glass_Lens")) - 0.2
                continue
            done, events = self.done_by(job, t_set, t + 6)
            if done is None:
                raise SystemExit("%s was not finished by %.1f: %s" % (job, t + 6, [
                    (e["ev"], e.get("name"), e.get("count", e.get("left"))) for e in events
                    if e["ev"] in ("job_set", "job_done") and e["t"] >= t_set]))
            note(done, "%s done" % job)
            t = max(t, done)
        events, _ = self.g.run(t + 10)
        back = [e for e in events if e["ev"] == "scene_switch" and e.get("from") == "Cabinet_manager"]
        if not back:
            raise SystemExit("%s: no way back from the cabinet" % self.small)
        return back[0]["t"] + 3.0

    def record(self, out):
        """Writes the recorded touch script to `out` (replayed with the kind's seed to
        REPLAY_AFTER seconds past its last touch)."""
        end = self.play()
        path = os.path.join(self.g.tmp, "recorded.jsonl")
        self.g.run(end, record=path)
        shutil.copyfile(path, out)


# ------------------------------------------------------------------ pictures

# How long into its work on the first mark each instrument is pictured: a tooth is
# brushed and the throat looked at in a moment, the inhaler's sand clock has come down
# after two seconds; others a little over half their time on the mark.
SHOT_AFTER = {"ToothBrush": 0.2, "TongueDepressor": 0.3, "InhalerLion": 2.0, "InhalerPanda": 2.0}

# The patients whose cures show every instrument that works while held.
SCREEN_KINDS = ["small_Giraf", "small_Hippo", "small_Bear", "small_Panda", "small_Panda_2", "small_Bear_2",
                "small_Owl", "small_Lion", "small_Elefant"]


def screens(app, out, kinds):
    """A picture of each held instrument at work on its first mark, taken while the
    cures of `kinds` are played."""
    os.makedirs(out, exist_ok=True)
    prefabs = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(app))), "assets", "prefabs", "characters")
    taken = set()
    for small in kinds or SCREEN_KINDS:
        with tempfile.TemporaryDirectory() as tmp:
            try:
                cure = Cure(app, tmp, small, prefabs)
                end = cure.play()
                shots = [(t, os.path.join(out, name + ".png")) for t, name in cure.shots if name not in taken]
                taken.update(name for _, name in cure.shots)
                cure.g.run(end, screenshots=shots)
                print(small, "pictures:", " ".join(sorted(os.path.basename(f) for _, f in shots)))
            except (SystemExit, subprocess.CalledProcessError) as e:
                print(small, "stopped:", e, file=sys.stderr)


def cures(app, out, kinds):
    os.makedirs(out, exist_ok=True)
    prefabs = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(app))), "assets", "prefabs", "characters")
    failed = []
    for small in kinds or sorted(SEEDS):
        with tempfile.TemporaryDirectory() as tmp:
            try:
                Cure(app, tmp, small, prefabs).record(os.path.join(out, small + ".jsonl"))
                print(small, "recorded")
            except (SystemExit, subprocess.CalledProcessError) as e:
                failed.append(small)
                print(small, "stopped:", e, file=sys.stderr)
    return failed


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--app", required=True)
    ap.add_argument("--screens")
    ap.add_argument("--cures")
    ap.add_argument("--dt", default=DT, help="fixed frame time of the recording (the cure scripts use %s)" % DT)
    ap.add_argument("--size", default="%dx%d" % (W, H), help="screen size of the recording (default %dx%d)" % (W, H))
    ap.add_argument("kinds", nargs="*")
    a = ap.parse_args()
    globals()["DT"] = a.dt
    globals()["W"], globals()["H"] = (int(v) for v in a.size.split("x"))
    if a.screens:
        screens(a.app, a.screens, a.kinds)
    if a.cures:
        sys.exit(1 if cures(a.app, a.cures, a.kinds) else 0)


if __name__ == "__main__":
    main()
