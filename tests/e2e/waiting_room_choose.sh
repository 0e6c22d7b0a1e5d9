#!/usr/bin/env bash
# The first visit of the waiting room, played from a recorded touch script: Play, the
# doctor and three patients of three different species come in and sit, a tap on the
# middle patient walks it to the cabinet door, and the game switches to the cabinet
# naming that patient.
set -euo pipefail
app="$1"; src="$2"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$app" --headless --size 1920x1080 --seconds 52 --input "$src/tests/e2e/waiting_room/choose_patient.jsonl" \
  --trace "$tmp/trace.jsonl" --dump 41:"$tmp/seated.json" --data-dir "$tmp/data" >/dev/null 2>"$tmp/err" ||
  fail "exit code $? ($(tail -n 3 "$tmp/err"))"

sw="$(grep '"ev":"scene_switch"' "$tmp/trace.jsonl" | grep '"from":"MainMenu_manager"' || true)"
[ "$(echo "$sw" | grep -c .)" -eq 1 ] || fail "expected one switch out of the waiting room: $sw"
[[ "$sw" == *'"to":"Cabinet_manager"'* ]] || fail "the chosen patient did not lead to the cabinet: $sw"
[[ "$sw" == *'"patient":"small_'* ]] || fail "the switch does not name a waiting-room patient: $sw"
# Before the tap the doctor and three patients of three different species are in the room.
present="$(grep -o '"path":"/Game/Animals/[A-Za-z_0-9]*"' "$tmp/seated.json" | sed 's|.*/||; s/"//' | sort -u)"
echo "$present" | grep -qx Doctor || fail "the doctor is not in the room: $present"
species="$(echo "$present" | grep '^small_' | sed 's/^small_//; s/_2$//' | sort -u | grep -c .)"
[ "$species" -eq 3 ] || fail "expected three species in the room, found: $present"
grep -q '"ev":"scene_control".*"scene":"Cabinet_manager"' "$tmp/trace.jsonl" || fail "the cabinet never took control"

# While the view pans over the room (the first entry: to the left, then from the right to the
# seats) the back button in the top left corner never covers the wall clock or the wall phone,
# on a wide and on a 4:3 screen.
for size in 1920x1080 2048x1536; do
  dumps=()
  for t in $(seq 10 0.5 40); do dumps+=(--dump "$t:$tmp/pan_${size}_$t.json"); done
  "$app" --headless --size "$size" --seconds 40.5 --data-dir "$tmp/pan_data_$size" \
    --input "$src/tests/e2e/waiting_room/choose_patient.jsonl" "${dumps[@]}" >/dev/null 2>"$tmp/err" ||
    fail "$size: exit code $? ($(tail -n 3 "$tmp/err"))"
  python3 - "$tmp" "$size" <<'PY' || fail "$size: the back button covers the wall clock or the wall phone"
import glob, json, sys
tmp, size = sys.argv[1], sys.argv[2]
def rect(dump, path):
    return next((o["sprite"] for o in dump["objects"] if o["path"] == path and o.get("sprite")), None)
for name, path in (("clock", "/Reception/Clock"), ("phone", "/Reception/AidCall/Phone")):
    seen = 0
    for f in sorted(glob.glob(f"{tmp}/pan_{size}_*.json")):
        d = json.load(open(f))
        b, c = rect(d, "/Game/UI/Buttons/Back/Button"), rect(d, path)
        if not b or not c:
            continue
        seen += 1
        if b[0] < c[0] + c[2] and c[0] < b[0] + b[2] and b[1] < c[1] + c[3] and c[1] < b[1] + b[3]:
            sys.exit(f"at {f.split('_')[-1][:-5]} s the button {b} covers the {name} {c}")
    if seen < 20:
        sys.exit(f"the button and the {name} were both on screen in only {seen} dumps")
PY
done
echo ok
