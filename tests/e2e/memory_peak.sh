#!/usr/bin/env bash
# Peak memory of the cabinet's whole cure (start menu, waiting room, the close-up with every
# step of the plan, the fireworks, back), with a screenshot in every area, at 1920x1080 and
# at 2340x1080, stays under 150 MB (bench/memory/peak_rss.py; the bench also draws every
# frame and plays the ambulance call). A sanitizer build holds far more memory than the
# game does, so there the test is skipped (77): it is a release build's check.
set -euo pipefail
app="$1"; src="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }

# (The whole list is read before it is searched: grep -q stopping at the first match could
# end ldd early, and under pipefail the pipe would then count as no match.)
if grep -q 'lib[at]san' <<<"$(ldd "$app" 2>/dev/null)"; then
  echo "skipped: a sanitizer build"
  exit 77
fi
python3 "$src/bench/memory/peak_rss.py" "$app" --visits cabinet --modes readback --limit-mb 150 -j 2 ||
  fail "a visit went over 150 MB or did not play through (table above)"
