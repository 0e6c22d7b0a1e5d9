#!/usr/bin/env python3
"""Peak memory of the game played through every area, headless, with screenshots.

Two recorded visits cover the areas: a cabinet cure (start menu, waiting room, the
cabinet's close-up with every step of the giraffe's plan, the fireworks of the finale,
back to the waiting room) and an ambulance call (start menu, waiting room, the phone,
the road trip, the cure in the ambulance, the fireworks, back). Each is played at
1920x1080 and at 2340x1080 (touch scripts recorded at each size; the ambulance call has
one for 1920x1080 only), reading back only the
screenshots and drawing every frame (--draw-every-frame). A screenshot is taken in every
area: a short run without drawing finds when each area is entered and each step of the
plan handed out, and the measured run takes its pictures then.

Peak memory is the child's peak resident set (wait4's ru_maxrss). Each run's trace is
checked to have gone through its areas and the cure, so a figure is never that of a
visit that stopped half way.

    python3 bench/memory/peak_rss.py build/release/app/animal_hospital            # all 8 runs
    python3 bench/memory/peak_rss.py APP --sizes 1920x1080 --modes readback -j 2
    python3 bench/memory/peak_rss.py APP --limit-mb 150   # exit 1 when a run goes over

Extra arguments after `--` go to every run (for example `-- --slow-frames 50`).
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.dirname(os.path.dirname(HERE))

# Each visit: touch script by size, frame time, seed, and the areas it must go through.
VISITS = {
    "cabinet": {
        "scripts": {"1920x1080": "tests/e2e/cabinet/full_visit.jsonl",
                    "2340x1080": "bench/memory/full_visit_2340x1080.jsonl"},
        "dt": "0.0166667", "seed": None,
        "areas": ["StartMenu_manager", "MainMenu_manager", "Cabinet_manager"],
    },
    "ambulance": {
        # Only at 1920x1080: on a wider screen the recorder (tests/e2e/road/record_ambulance_call.py)
        # cannot yet play the patient the road brings there through its X-ray step.
        "scripts": {"1920x1080": "tests/e2e/road/ambulance_call.jsonl"},
        "dt": "0.0333333", "seed": "3",
        "areas": ["StartMenu_manager", "MainMenu_manager", "RoadTrip_manager", "AidCar_Manager"],
    },
}
AFTER_LAST_TOUCH = 12.0  # the cure, the fireworks and the way back to the waiting room


def script_end(script):
    return max(json.loads(l)["t"] for l in open(script) if l.strip()) + AFTER_LAST_TOUCH


def base_args(app, visit, size, script, tmp, name):
    v = VISITS[visit]
    args = [app, "--headless", "--size", size, "--fixed-dt", v["dt"], "--seconds", "%.1f" % script_end(script),
            "--input", script, "--data-dir", os.path.join(tmp, name + ".data"),
            "--trace", os.path.join(tmp, name + ".trace")]
    if v["seed"]:
        args += ["--seed", v["seed"]]
    return args


def run(args, log):
    """Runs the app; returns (exit status, peak resident set in KB)."""
    with open(log, "w") as err:
        p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=err)
        _, status, usage = os.wait4(p.pid, 0)
        p.returncode = os.waitstatus_to_exitcode(status)
    return p.returncode, usage.ru_maxrss


def events(trace):
    return [json.loads(l) for l in open(trace) if l.strip()]


def went_through(evs, visit):
    """What the visit missed (empty when it went through every area and the cure)."""
    entered = {e["scene"] for e in evs if e["ev"] == "scene_enter"}
    missing = [a for a in VISITS[visit]["areas"] if a not in entered]
    if not any(e["ev"] == "cured" for e in evs):
        missing.append("the cure")
    switches = [e for e in evs if e["ev"] == "scene_switch"]
    if not switches or switches[-1].get("to") != "MainMenu_manager" or len(switches) < 4:
        missing.append("the way back to the waiting room")
    return missing


def screenshot_times(evs, end):
    """A moment in every area and at every step of the plan, and in the fireworks."""
    times = []
    for e in evs:
        if e["ev"] == "scene_enter":
            times.append(e["t"] + 2.5)
        elif e["ev"] in ("job_set", "cured"):
            times.append(e["t"] + 1.0)
    times.append(end - 0.5)
    return sorted({round(t, 2) for t in times if t < end})


def measure(app, visit, size, mode, tmp, extra):
    if size not in VISITS[visit]["scripts"]:
        return {"skipped": "no touch script at this size"}
    script = os.path.join(SRC, VISITS[visit]["scripts"][size])
    name = "%s-%s-%s" % (visit, size, mode)
    # A quick look (nothing drawn) for when the areas and the steps come.
    args = base_args(app, visit, size, script, tmp, name + ".look")
    code, _ = run(args, os.path.join(tmp, name + ".look.err"))
    look = events(os.path.join(tmp, name + ".look.trace"))
    shots = screenshot_times(look, script_end(script))
    args = base_args(app, visit, size, script, tmp, name) + extra
    for i, t in enumerate(shots):
        args += ["--screenshot", "%.2f:%s" % (t, os.path.join(tmp, "%s.%02d.png" % (name, i)))]
    if mode == "every":
        args.append("--draw-every-frame")
    code, peak = run(args, os.path.join(tmp, name + ".err"))
    result = {"visit": visit, "size": size, "mode": mode, "peak_mb": peak / 1024.0, "screenshots": len(shots)}
    evs = events(os.path.join(tmp, name + ".trace"))
    missing = went_through(evs, visit)
    if code != 0:
        result["error"] = "exit code %d" % code
    elif missing:
        result["error"] = "the visit missed " + ", ".join(missing)
    elif len([f for f in os.listdir(tmp) if f.startswith(name + ".") and f.endswith(".png")]) != len(shots):
        result["error"] = "screenshots missing"
    return result


def main():
    argv = sys.argv[1:]
    extra = []
    if "--" in argv:
        extra = argv[argv.index("--") + 1:]
        argv = argv[:argv.index("--")]
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("app")
    ap.add_argument("--sizes", default="1920x1080,2340x1080")
    ap.add_argument("--modes", default="readback,every", help="readback (only screenshots drawn), every (every frame)")
    ap.add_argument("--visits", default=",".join(VISITS))
    ap.add_argument("-j", "--jobs", type=int, default=2, help="runs at once")
    ap.add_argument("--limit-mb", type=float, default=0, help="fail when a run's peak passes it")
    ap.add_argument("--keep", help="keep traces and screenshots in this folder")
    a = ap.parse_args(argv)
    tmp = a.keep or tempfile.mkdtemp(prefix="peak_rss.")
    os.makedirs(tmp, exist_ok=True)
    todo = [(v, s, m) for s in a.sizes.split(",") for m in a.modes.split(",") for v in a.visits.split(",")]
    results = [None] * len(todo)
    lock = threading.Lock()
    nxt = [0]

    def worker():
        while True:
            with lock:
                i = nxt[0]
                nxt[0] += 1
            if i >= len(todo):
                return
            results[i] = measure(os.path.abspath(a.app), *todo[i], tmp, extra)

    threads = [threading.Thread(target=worker) for _ in range(max(1, a.jobs))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    bad = False
    print("%-10s %-10s %-9s %9s  %s" % ("visit", "size", "drawn", "peak MB", "notes"))
    for (v, s, m), r in zip(todo, results):
        note = r.get("error") or r.get("skipped") or "%d screenshots" % r.get("screenshots", 0)
        peak = r.get("peak_mb")
        over = a.limit_mb and peak and peak > a.limit_mb
        if "error" in r or over:
            bad = True
        if over:
            note += ", over %.0f MB" % a.limit_mb
        print("%-10s %-10s %-9s %9s  %s" % (v, s, "screens" if m == "readback" else "every", "%.1f" % peak if peak else "-", note))
    if not a.keep:
        shutil.rmtree(tmp, ignore_errors=True)
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
