#!/usr/bin/env bash
# Watering, played from a recorded touch script: once the patients sit, the four flowers
# wilt one stage at a time and the wilted-flower bubble comes up; a tap on it pans the
# camera to the left flowers and brings the watering can. The can is carried over each
# wilted flower on the left, the camera pans to the right ones, and each is watered back
# into bloom. The can goes home, the camera comes back to the seats, and choosing works
# again (a tap on a patient leads to the cabinet).
set -euo pipefail
app="$1"; src="$2"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$app" --headless --size 1920x1080 --fixed-dt 0.016666667 --seconds 110 \
  --input "$src/tests/e2e/waiting_room/water_flowers.jsonl" --trace "$tmp/trace.jsonl" --data-dir "$tmp/data" \
  >/dev/null 2>"$tmp/err" || fail "exit code $? ($(tail -n 3 "$tmp/err"))"

t_of() { sed 's/.*"t":\([0-9.]*\).*/\1/'; }
set_line="$(grep '"ev":"job_set".*"name":"job_LEYKA"' "$tmp/trace.jsonl" | head -n 1)"
[ -n "$set_line" ] || fail "the watering can never came (no job_LEYKA)"
done_line="$(grep '"ev":"job_done".*"name":"job_LEYKA"' "$tmp/trace.jsonl" | head -n 1)"
[[ "$done_line" == *'"left":0'* ]] || fail "the watering did not finish: '$done_line'"
t_set="$(echo "$set_line" | t_of)"; t_done="$(echo "$done_line" | t_of)"
# Every flower back in bloom sparkles once, between the can's arrival and the end.
blooms="$(grep '"ev":"sound".*"name":"s_Magic_1"' "$tmp/trace.jsonl" | t_of |
  awk -v a="$t_set" -v b="$t_done" '$1 >= a && $1 <= b' | grep -c . || true)"
[ "$blooms" -eq 4 ] || fail "expected 4 flowers watered back into bloom, saw $blooms"
# Choosing comes back after the chore.
sw="$(grep '"ev":"scene_switch"' "$tmp/trace.jsonl" | grep '"from":"MainMenu_manager"' || true)"
[[ "$sw" == *'"to":"Cabinet_manager"'* ]] || fail "no patient could be chosen after the watering: $sw"
t_sw="$(echo "$sw" | t_of)"
awk -v a="$t_sw" -v b="$t_done" 'BEGIN { exit !(a > b) }' || fail "the switch came before the watering ended"
echo ok
