#!/usr/bin/env bash
# The giraffe's visit in the real cabinet, played by touch: the tweezers pull its
# splinters, the ear drops are held over its ear until the job is done, and the wound
# cream is pressed on each wound; each step's job is set and done and the plan moves
# on to the candy. The marks are picked at random when the patient is spawned, so
# tools/content/cure_driver.py writes the script in stages (each stage replays the
# touches so far with the fixed seed and frame time and dumps the scene).
set -euo pipefail
app="$1"; src="$2"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

PYTHONPATH="$src/tools/content" python3 - "$app" "$src" "$tmp" <<'PY' || fail "$(tail -n 5 "$tmp/err" 2>/dev/null)"
import sys
import cure_driver as cd
app, src, tmp = sys.argv[1:4]
d = cd.Driver(app, src, tmp)
trace = d.play([("job_pincet", "Pincet", "splinter", 0.7), ("job_earDrops", "EarDrops", "ears", 2.6),
                ("job_creamWounds", "WoundCream", "wound", 1.0)])
jobs = cd.jobs(trace)
for job in ("job_pincet", "job_earDrops", "job_creamWounds"):
    if ("job_done", job) not in jobs:
        raise SystemExit("%s was not done: %s" % (job, jobs))
order = [n for ev, n in jobs if ev == "job_set" and n in ("job_pincet", "job_earDrops", "job_creamWounds", "job_candy")]
if order[:4] != ["job_pincet", "job_earDrops", "job_creamWounds", "job_candy"]:
    raise SystemExit("the steps did not follow each other to the candy: %s" % order)
PY
echo ok
