#!/usr/bin/env bash
# Binning the rubbish and wiping the floor, played from a recorded touch script: after the
# first visit the child goes back to the start menu and presses Play again; the patients
# left rubbish on the floor (and paw marks while walking in). A tap on the floor pans the
# camera to the rubbish and brings the bin; each piece is dragged into the bin; the bin
# goes and the wash cloth comes for the marks, which are wiped away. The camera comes
# back to the seats and choosing works again (a tap on a patient leads to the cabinet).
set -euo pipefail
app="$1"; src="$2"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$app" --headless --size 1920x1080 --fixed-dt 0.016666667 --seconds 80 \
  --input "$src/tests/e2e/waiting_room/tidy_rubbish.jsonl" --trace "$tmp/trace.jsonl" --data-dir "$tmp/data" \
  >/dev/null 2>"$tmp/err" || fail "exit code $? ($(tail -n 3 "$tmp/err"))"

t_of() { sed 's/.*"t":\([0-9.]*\).*/\1/'; }
# The room was entered twice (first visit, then again from the start menu).
[ "$(grep -c '"ev":"scene_control".*"scene":"MainMenu_manager"' "$tmp/trace.jsonl")" -ge 2 ] ||
  fail "the waiting room was not visited twice"
bin="$(grep '"ev":"job_set".*"name":"job_TrashBox"' "$tmp/trace.jsonl" | head -n 1)"
[ -n "$bin" ] || fail "the bin never came (no job_TrashBox)"
pieces="$(echo "$bin" | sed 's/.*"count":\([0-9]*\).*/\1/')"
[ "$pieces" -ge 1 ] || fail "no rubbish on the floor: $bin"
# One unit done per piece, down to none left.
dones="$(grep '"ev":"job_done".*"name":"job_TrashBox"' "$tmp/trace.jsonl")"
[ "$(echo "$dones" | grep -c .)" -eq "$pieces" ] || fail "expected $pieces pieces binned, saw: $dones"
[[ "$(echo "$dones" | tail -n 1)" == *'"left":0'* ]] || fail "the rubbish chore did not end: $dones"
grep -q '"ev":"job_set".*"name":"job_WashCloth"' "$tmp/trace.jsonl" || fail "the wash cloth never came for the marks"
cloth="$(grep '"ev":"job_done".*"name":"job_WashCloth"' "$tmp/trace.jsonl" | head -n 1)"
[[ "$cloth" == *'"left":0'* ]] || fail "the marks were not wiped: '$cloth'"
t_cloth="$(echo "$cloth" | t_of)"
sw="$(grep '"ev":"scene_switch"' "$tmp/trace.jsonl" | grep '"from":"MainMenu_manager"' | tail -n 1)"
[[ "$sw" == *'"to":"Cabinet_manager"'* ]] || fail "no patient could be chosen after tidying up: $sw"
awk -v a="$(echo "$sw" | t_of)" -v b="$t_cloth" 'BEGIN { exit !(a > b) }' || fail "the switch came before the floor was clean"
echo ok
