#!/usr/bin/env bash
# The giraffe's visit in the real cabinet, played by touch: the tweezers pull its
# splinters, the ear drops are held over its ear until the job is done, and the wound
# cream is pressed on each wound; each step's job is set and done and the plan moves
# on to the candy. The marks are picked at random at the patient's spawn, so the
# script is written in stages: each stage plays the touches so far, dumps the scene
# when the next tray is at rest and adds the touches for its instrument (the fixed
# seed and frame time make every replay the same).
set -euo pipefail
app="$1"; src="$2"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

python3 - "$app" "$src" "$tmp" <<'PY' || fail "$(tail -n 5 "$tmp/err" 2>/dev/null)"
import json, os, subprocess, sys
app, src, tmp = sys.argv[1:4]
W, H = 2340, 1080
g = json.load(open(os.path.join(src, "assets/scenes/game.json")))
for o in g["objects"]:
    for c in o.get("components", []):
        if c["type"] == "Scene_Manager":
            c["fields"]["m_StartMenu"] = "/Cabinet#Cabinet_manager"
scene = os.path.join(tmp, "cabinet_first.json")
json.dump(g, open(scene, "w"))

# The hint on the seated patient starts the close-up.
touches = [{"t": 6.6, "id": 0, "phase": "began", "x": 0.373, "y": 0.425},
           {"t": 6.7, "id": 0, "phase": "ended", "x": 0.373, "y": 0.425}]


def run(seconds, dump_at=None):
    path = os.path.join(tmp, "touches.jsonl")
    with open(path, "w") as f:
        for t in sorted(touches, key=lambda e: e["t"]):
            f.write(json.dumps(t) + "\n")
    args = [app, "--headless", "--size", "%dx%d" % (W, H), "--fixed-dt", "0.0333", "--seed", "5",
            "--seconds", str(seconds), "--scene", scene, "--input", path, "--trace", os.path.join(tmp, "trace.jsonl"),
            "--data-dir", os.path.join(tmp, "data")]
    if dump_at is not None:
        args += ["--dump", "%.2f:%s" % (dump_at, os.path.join(tmp, "dump.json"))]
    with open(os.path.join(tmp, "err"), "w") as err:
        subprocess.run(args, stdout=subprocess.DEVNULL, stderr=err, check=True)
    trace = [json.loads(l) for l in open(os.path.join(tmp, "trace.jsonl")) if l.strip()]
    dump = json.load(open(os.path.join(tmp, "dump.json"))) if dump_at is not None else None
    return trace, dump


def centre(o):
    r = (o.get("colliders") or [None])[0] or o.get("sprite")
    if isinstance(r, dict):
        r = r.get("rect")
    x, y, w, h = r
    return (x + w / 2) / W, (y + h / 2) / H


def world_to_screen(p):
    # The cabinet's camera: orthographic size 1 at the origin.
    return (W / 2 + p[0] * H / 2) / W, (H / 2 + p[1] * H / 2) / H


def find(dump, pred):
    return [o for o in dump["objects"] if pred(o)]


def stage(t0, instrument, mark_kind, hold, gap=1.6):
    """Touches that take `instrument` from its rest and hold it on each shown mark of
    `mark_kind` for `hold` seconds; returns the time after the last release."""
    _, dump = run(t0 + 0.05, t0)
    items = find(dump, lambda o: o["path"].endswith("/" + instrument))
    if not items:
        raise SystemExit("no %s on screen at %.1f" % (instrument, t0))
    marks = find(dump, lambda o: o["name"].startswith("Mark_%s_" % mark_kind) and o["tag"] == "Target")
    if not marks:
        raise SystemExit("no %s marks shown at %.1f" % (mark_kind, t0))
    # The working point (tweezers' middle, a nozzle or tip) must land on the mark: the
    # finger goes to the mark less the point's offset from the grab and the lift
    # (0.05 up) the instrument gets while held.
    item = items[0]
    tips = find(dump, lambda o: o["path"].startswith(item["path"] + "/") and o["name"] in ("Tip", "Middle"))
    ix, iy = centre(item)
    dx = dy = 0.0
    if tips:
        tx, ty = world_to_screen(tips[0]["position"])
        gx, gy = world_to_screen(item["position"])
        dx, dy = tx - gx, ty - gy
    dy += 0.05 * (H / 2) / H
    t = t0
    for m in marks:
        mx, my = centre(m)
        mx, my = mx - dx, my - dy
        touches.append({"t": round(t, 3), "id": 0, "phase": "began", "x": ix, "y": iy})
        for k in range(1, 6):
            f = k / 5.0
            touches.append({"t": round(t + 0.1 + 0.06 * k, 3), "id": 0, "phase": "moved",
                            "x": ix + (mx - ix) * f, "y": iy + (my - iy) * f})
        touches.append({"t": round(t + 0.5 + hold, 3), "id": 0, "phase": "ended", "x": mx, "y": my})
        t += 0.5 + hold + gap
    return t


def first(trace, ev, name):
    for e in trace:
        if e["ev"] == ev and e.get("name") == name:
            return e["t"]
    return None


# Wait for each step's tray to come to rest, then play it.
trace, _ = run(20)
t_pincet = first(trace, "job_set", "job_pincet")
if t_pincet is None:
    raise SystemExit("the tweezers were not handed out")
t = stage(t_pincet + 3.0, "Pincet", "splinter", 0.7)
for job, item, kind, hold in [("job_earDrops", "EarDrops", "ears", 2.6), ("job_creamWounds", "WoundCream", "wound", 1.0)]:
    trace, _ = run(t + 8)
    ts = [e["t"] for e in trace if e["ev"] == "job_set" and e.get("name") == job]
    if not ts:
        raise SystemExit("%s was not set after the step before (jobs: %s)" % (
            job, [(e["ev"], e.get("name"), e.get("left", e.get("count"))) for e in trace if e["ev"].startswith("job")]))
    t = stage(max(ts[-1] + 3.0, t), item, kind, hold)
trace, _ = run(t + 6)
jobs = [(e["ev"], e.get("name")) for e in trace if e["ev"] in ("job_set", "job_done")]
for job in ("job_pincet", "job_earDrops", "job_creamWounds"):
    if ("job_done", job) not in jobs:
        raise SystemExit("%s was not done: %s" % (job, jobs))
if ("job_set", "job_candy") not in jobs:
    raise SystemExit("the plan did not move on to the candy: %s" % jobs)
order = [n for ev, n in jobs if ev == "job_set" and n in ("job_pincet", "job_earDrops", "job_creamWounds", "job_candy")]
if order[:4] != ["job_pincet", "job_earDrops", "job_creamWounds", "job_candy"]:
    raise SystemExit("steps out of order: %s" % order)
# Keep the script that played the cure for whoever wants to watch it.
print(len(touches), "touches")
PY
echo ok
