#!/usr/bin/env bash
# The child's first path: the start menu's Play leads into the waiting room behind one
# interstitial, and the waiting room's back button leads back to the start menu.
set -euo pipefail
app="$1"; src="$2"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Play sits in the middle of the screen; back in the top-left corner (1920x1080).
"$app" --headless --size 1920x1080 --seconds 16 --input "$src/tests/e2e/lib/play_and_back.jsonl" --trace "$tmp/trace.jsonl" \
  --data-dir "$tmp/data" >/dev/null 2>"$tmp/err" || fail "exit code $? ($(tail -n 3 "$tmp/err"))"

events="$(grep -o '"ev":"\(sdk_created\|scene_switch\|scene_control\|interstitial_request\|interstitial_closed\)"\(,"f":[0-9]*,"from":"[A-Za-z_]*"\)\?' "$tmp/trace.jsonl" | sed 's/"ev"://; s/,"f":[0-9]*//; s/"from"://')"
expected='"sdk_created"
"scene_switch",""
"scene_control"
"scene_switch","StartMenu_manager"
"interstitial_request"
"interstitial_closed"
"scene_control"
"scene_switch","MainMenu_manager"
"interstitial_request"
"interstitial_closed"
"scene_control"'
[ "$events" == "$expected" ] || fail "unexpected event order:
$events"
grep -q '"ev":"scene_switch".*"to":"MainMenu_manager"' "$tmp/trace.jsonl" || fail "Play did not lead to the waiting room"
grep -q '"ev":"scene_switch".*"from":"MainMenu_manager".*"to":"StartMenu_manager"' "$tmp/trace.jsonl" || fail "back did not lead to the start menu"
echo ok
