#!/usr/bin/env bash
# Touch scripts, recording, the monkey and the object dump.
set -euo pipefail
app="$1"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A camera showing 2 units of height on 400x200 pixels: 100 pixels per unit, origin at the centre.
cat >"$tmp/scene.json" <<'JSON'
{"layers": {"Props": 20},
 "objects": [
  {"name": "Cam", "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera", "fields": {"orthographicSize": 1}}]},
  {"name": "Box", "layer": "Props", "transform": {"position": [0.5, 0, 0]},
   "components": [{"type": "SpriteRenderer", "fields": {"sprite": "art/ours/square.svg"}},
                  {"type": "BoxCollider2D", "fields": {"size": [1, 0.5]}}],
   "children": [{"name": "Hidden", "active": false}, {"name": "Kid"}]},
  {"name": "Blocker", "transform": {"position": [-1, 0.5, 0]},
   "components": [{"type": "BoxCollider", "fields": {"size": [0.5, 0.2, 1]}}]}
 ]}
JSON
cat >"$tmp/touches.jsonl" <<'JSON'
{"t": 0.1, "id": 0, "phase": "began", "x": 0.25, "y": 0.5}
{"t": 0.2, "id": 0, "phase": "moved", "x": 0.5, "y": 0.5}
# comments and blank lines are skipped

{"t": 0.2, "id": 1, "phase": "began", "x": 0.75, "y": 0.25}
{"t": 0.3, "id": 0, "phase": "ended", "x": 0.5, "y": 0.5}
{"t": 0.4, "id": 1, "phase": "ended", "x": 0.75, "y": 0.25}
JSON

"$app" --headless --size 400x200 --fixed-dt 0.05 --frames 12 --scene "$tmp/scene.json" --input "$tmp/touches.jsonl" \
  --record "$tmp/rec.jsonl" --dump "0.25:$tmp/dump.json" --data-dir "$tmp/data" 2>"$tmp/err" || fail "run failed: $(cat "$tmp/err")"

# The recording holds the played touches (began, moved, ended; not the stationary frames).
[ "$(wc -l <"$tmp/rec.jsonl")" -eq 5 ] || fail "expected 5 recorded touches, got: $(cat "$tmp/rec.jsonl")"
grep -q '"id":0,"phase":"began","x":0.250000000,"y":0.500000000' "$tmp/rec.jsonl" || fail "began of finger 0 missing"
grep -q '"id":0,"phase":"moved","x":0.500000000' "$tmp/rec.jsonl" || fail "moved of finger 0 missing"
grep -q '"id":1,"phase":"ended","x":0.750000000,"y":0.250000000' "$tmp/rec.jsonl" || fail "ended of finger 1 missing"
# A recording plays back as a script and records the same again.
"$app" --headless --size 400x200 --fixed-dt 0.05 --frames 12 --scene "$tmp/scene.json" --input "$tmp/rec.jsonl" \
  --record "$tmp/rec2.jsonl" --data-dir "$tmp/data" 2>/dev/null || fail "replay failed"
cmp -s "$tmp/rec.jsonl" "$tmp/rec2.jsonl" || fail "replaying a recording records something else"

# The dump: every active object, one per line, with screen rectangles.
grep -q '"objects":\[' "$tmp/dump.json" || fail "dump has no object list"
grep -q '"path":"/Box/Kid"' "$tmp/dump.json" || fail "active child missing from the dump"
! grep -q '"path":"/Box/Hidden"' "$tmp/dump.json" || fail "inactive object in the dump"
box="$(grep '"path":"/Box"' "$tmp/dump.json")" || fail "Box missing from the dump"
[[ "$box" == *'"layer":20'* ]] || fail "Box layer wrong: $box"
# The 64-pixel picture at 100 pixels per unit is 0.64 units: 64 screen pixels, centred at (250, 100).
[[ "$box" == *'"sprite":[218.0,68.0,64.0,64.0]'* ]] || fail "Box sprite rectangle wrong: $box"
[[ "$box" == *'"rect":[200.0,75.0,100.0,50.0]'* ]] || fail "Box collider rectangle wrong: $box"
# 3D boxes too: 0.5 x 0.2 units around (-1, 0.5) is 50 x 20 pixels from (75, 140).
blocker="$(grep '"path":"/Blocker"' "$tmp/dump.json")" || fail "Blocker missing from the dump"
[[ "$blocker" == *'{"rect":[75.0,140.0,50.0,20.0],"trigger":false,"type":"BoxCollider"}'* ]] || fail "3D box wrong or missing: $blocker"

# The monkey: random touches, the same for the same seed, different for another.
for s in 7 7 8; do
  "$app" --headless --size 400x200 --frames 200 --monkey 20 --seed $s --scene "$tmp/scene.json" \
    --record "$tmp/monkey_$s.$RANDOM.jsonl" --data-dir "$tmp/data" 2>/dev/null || fail "monkey run failed"
done
set -- "$tmp"/monkey_7.*.jsonl
[ -s "$1" ] || fail "the monkey touched nothing"
cmp -s "$1" "$2" || fail "the monkey is not repeatable for a seed"
cmp -s "$1" "$tmp"/monkey_8.*.jsonl && fail "the monkey ignores the seed"
fingers="$(grep -o '"id":[0-9]*' "$1" | sort -u | wc -l)"
[ "$fingers" -le 3 ] || fail "the monkey used more than 3 fingers"

# A bad touch script is refused with its line number.
printf '{"t": 0, "id": 0, "phase": "began", "x": 0.5, "y": 0.5}\n{"t": 1, "id": 0, "phase": "jump", "x": 0.5, "y": 0.5}\n' >"$tmp/bad.jsonl"
set +e
"$app" --headless --frames 2 --scene "$tmp/scene.json" --input "$tmp/bad.jsonl" --data-dir "$tmp/data" 2>"$tmp/err"
rc=$?
set -e
[ "$rc" -eq 2 ] || fail "bad touch script exited $rc"
grep -q "line 2" "$tmp/err" || fail "bad touch script error does not name the line: $(cat "$tmp/err")"
echo ok
