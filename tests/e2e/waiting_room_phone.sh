#!/usr/bin/env bash
# The ambulance call, played from a recorded touch script: once the patients sit the
# phone rings in the doctor's cloud; answering it makes the doctor talk and walk out,
# and the game switches to the road trip.
set -euo pipefail
app="$1"; src="$2"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$app" --headless --size 1920x1080 --seconds 58 --input "$src/tests/e2e/waiting_room/answer_phone.jsonl" \
  --trace "$tmp/trace.jsonl" --data-dir "$tmp/data" >/dev/null 2>"$tmp/err" || fail "exit code $? ($(tail -n 3 "$tmp/err"))"

grep -q '"ev":"sound".*"name":"phone_ring"' "$tmp/trace.jsonl" || fail "the phone never rang"
grep -q '"ev":"sound".*"name":"phone_answer"' "$tmp/trace.jsonl" || fail "the phone was not answered"
sw="$(grep '"ev":"scene_switch"' "$tmp/trace.jsonl" | grep '"from":"MainMenu_manager"' || true)"
[[ "$sw" == *'"to":"RoadTrip_manager"'* ]] || fail "answering the phone did not lead to the road trip: $sw"
# No ring after the answer.
answer_f="$(grep '"name":"phone_answer"' "$tmp/trace.jsonl" | head -n 1 | sed 's/.*"f":\([0-9]*\).*/\1/')"
late="$(grep '"name":"phone_ring"' "$tmp/trace.jsonl" | sed 's/.*"f":\([0-9]*\).*/\1/' | awk -v a="$answer_f" '$1 > a' | head -n 1)"
[ -z "$late" ] || fail "the phone rang again at frame $late after it was answered at $answer_f"
echo ok
