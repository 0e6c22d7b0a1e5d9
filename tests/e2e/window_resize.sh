#!/usr/bin/env bash
# The real window under a virtual display server: resized to 800x800 and back, the start
# menu lays itself out again (every button on screen, the street at the new edges) each
# time; then Play leads through the test advert, which closes by itself after its show time
# in a window too.
# Skips (77) only when the display server cannot start here.
set -euo pipefail
app="$1"; src="$2"
tmp="$(mktemp -d)"
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$src/tests/e2e/lib/virtual_display.sh"
trap 'stop_virtual_display; rm -rf "$tmp"' EXIT
start_virtual_display 1600x1200

# Play, in the middle of the start menu, once it takes touches again at its first size.
cat >"$tmp/touches.jsonl" <<'JSON'
{"t": 6.5, "id": 0, "phase": "began", "x": 0.5, "y": 0.44}
{"t": 6.55, "id": 0, "phase": "ended", "x": 0.5, "y": 0.44}
JSON
"$app" --size 1280x720 --fixed-dt 0.0166667 --seconds 12.5 --input "$tmp/touches.jsonl" \
  --resize 3.5:800x800 --dump "4.5:$tmp/square.json" --resize 5:1280x720 --dump "6:$tmp/back.json" \
  --trace "$tmp/trace" --data-dir "$tmp/data" 2>"$tmp/err" || fail "the window run failed: $(grep -m 3 -E "ERROR|runtime error|#[0-9] " "$tmp/err")"
grep -q '"ev":"start".*"headless":false' "$tmp/trace" || fail "no window opened on the display server: $(tail -n 3 "$tmp/err")"

# The start menu laid out again each time: every button on screen, the street's path ends
# just beyond the edges, the cars on their way on the road.
check="$src/tests/e2e/lib/layout_check.py"
python3 "$check" "$tmp/square.json" 800 800 || fail "the start menu after the resize to 800x800"
python3 "$check" "$tmp/back.json" 1280 720 || fail "the start menu after the resize back"

# Play: the switch asks for an interstitial; the test advert shows and closes by itself.
grep -q '"ev":"view".*"name":"DesktopTestAdvert".*"open":true' "$tmp/trace" || fail "the test advert never opened"
grep -q '"ev":"view".*"name":"DesktopTestAdvert".*"open":false' "$tmp/trace" || fail "the test advert stayed open in the window"
grep -q '"ev":"scene_enter".*"MainMenu_manager"' "$tmp/trace" || fail "the waiting room never came after the advert"
echo ok
