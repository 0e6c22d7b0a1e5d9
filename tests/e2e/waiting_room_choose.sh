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
echo ok
