#!/usr/bin/env bash
# The practice scene under a touch script: one instrument is dragged onto its mark
# and stays there working, another is dragged away, let go and flies back to rest.
set -euo pipefail
app="$1"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Screen fractions on a 16:9 screen: the instruments rest at x 0.9016 (y 0.75, 0.5,
# 0.25); the arm mark is at (0.3594, 0.525).
{
  echo '{"t": 2.5, "id": 0, "phase": "began", "x": 0.9016, "y": 0.75}'
  for i in 1 2 3 4 5 6 7 8 9 10; do
    x=$(awk -v i=$i 'BEGIN { printf "%.4f", 0.9016 + (0.3594 - 0.9016) * i / 10 }')
    y=$(awk -v i=$i 'BEGIN { printf "%.4f", 0.75 + (0.525 - 0.75) * i / 10 }')
    t=$(awk -v i=$i 'BEGIN { printf "%.3f", 2.6 + 0.06 * i }')
    echo "{\"t\": $t, \"id\": 0, \"phase\": \"moved\", \"x\": $x, \"y\": $y}"
  done
  echo '{"t": 3.3, "id": 0, "phase": "ended", "x": 0.3594, "y": 0.525}'
  echo '{"t": 4.0, "id": 1, "phase": "began", "x": 0.9016, "y": 0.25}'
  echo '{"t": 4.3, "id": 1, "phase": "moved", "x": 0.7, "y": 0.15}'
  echo '{"t": 4.6, "id": 1, "phase": "moved", "x": 0.55, "y": 0.1}'
  echo '{"t": 4.8, "id": 1, "phase": "ended", "x": 0.55, "y": 0.1}'
} > "$tmp/script.jsonl"

"$app" --headless --size 1280x720 --scene scenes/touch_fixture.json --input "$tmp/script.jsonl" --seconds 7 \
  --trace "$tmp/trace" --screenshot "6.5:$tmp/shot.png" --data-dir "$tmp/data" 2>"$tmp/err" \
  || fail "run failed: $(cat "$tmp/err")"

count() { grep -c "$1" "$tmp/trace" || true; }
[ "$(count '"ev":"scene_control"')" -eq 1 ] || fail "the practice area never got control"
[ "$(count '"name":"s_Take"')" -eq 2 ] || fail "expected two pick-ups, got $(count '"name":"s_Take"')"
[ "$(count '"ev":"job_done"')" -eq 1 ] || fail "the instrument dropped on its mark did not count its job"
grep '"ev":"job_done"' "$tmp/trace" | grep -q '"name":"job_practice"' || fail "job_done names another job"
[ "$(count '"name":"s_Magic_1"')" -eq 1 ] || fail "no placing sound"
[ "$(count '"name":"s_to_Resp"')" -eq 1 ] || fail "the instrument let go elsewhere did not come back to rest"
# The drop on the mark comes before the second drag; the return after it.
placed=$(grep -n '"ev":"job_done"' "$tmp/trace" | head -1 | cut -d: -f1)
back=$(grep -n '"name":"s_to_Resp"' "$tmp/trace" | head -1 | cut -d: -f1)
[ "$placed" -lt "$back" ] || fail "events out of order"

[ -s "$tmp/shot.png" ] || fail "no screenshot"
[ "$(head -c 8 "$tmp/shot.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "the screenshot is not a PNG"

# Where the instruments are at the end: the dump lists every object with its position.
if command -v jq >/dev/null 2>&1; then
  "$app" --headless --size 1280x720 --scene scenes/touch_fixture.json --input "$tmp/script.jsonl" --seconds 7 \
    --dump "6.5:$tmp/dump.json" --data-dir "$tmp/data" 2>/dev/null >/dev/null || fail "dump run failed"
  pos() { jq -r --arg p "$1" '.objects[] | select(.path == $p) | .position | map(. * 100 | round) | join(",")' "$tmp/dump.json"; }
  [ "$(pos /Practice/Bandage)" = "-75,5,-200" ] || fail "the bandage is not on the arm mark: $(pos /Practice/Bandage)"
  [ "$(pos /Practice/Thermometer)" = "143,-50,0" ] || fail "the thermometer is not at rest: $(pos /Practice/Thermometer)"
  [ "$(jq '[.objects[] | select(.path | startswith("/Game/Controller/"))] | length' "$tmp/dump.json")" = 0 ] \
    || fail "an instrument is still attached to the drag controller"
fi
echo ok
