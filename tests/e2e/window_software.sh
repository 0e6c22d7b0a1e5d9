#!/usr/bin/env bash
# A window with no GPU renderer: the software device draws every frame and copies it to
# the window. The start menu shows (a screenshot of the window's frame has the picture's
# colours, not one flat colour), a resize gives frames of the new size, and the run ends
# cleanly. Skips (77) only when the display server cannot start here.
set -euo pipefail
app="$1"; src="$2"
tmp="$(mktemp -d)"
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$src/tests/e2e/lib/virtual_display.sh"
trap 'stop_virtual_display; rm -rf "$tmp"' EXIT
start_virtual_display 1280x1024
# The renderer hint asks for software drawing, as a machine without a GPU gets.
export SDL_RENDER_DRIVER=software

"$app" --size 640x360 --fixed-dt 0.0166667 --seconds 4 --screenshot "2.5:$tmp/menu.png" --resize 3:480x480 \
  --screenshot "3.8:$tmp/square.png" --trace "$tmp/trace" --data-dir "$tmp/data" 2>"$tmp/err" \
  || fail "the window run failed: $(grep -m 3 -E "ERROR|runtime error|#[0-9] " "$tmp/err")"
grep -q '"ev":"start".*"headless":false' "$tmp/trace" || fail "no window opened: $(tail -n 3 "$tmp/err")"
grep -q "software drawing" "$tmp/err" || fail "the window was not drawn by the software device: $(grep -m 2 'window:' "$tmp/err")"
size() { od -An -tu1 -j16 -N8 "$1" | tr -s ' ' | sed 's/^ //'; }
[ "$(size "$tmp/menu.png")" = "0 0 2 128 0 0 1 104" ] || fail "the menu frame is not 640x360: $(size "$tmp/menu.png")"
[ "$(size "$tmp/square.png")" = "0 0 1 224 0 0 1 224" ] || fail "the frame after the resize is not 480x480: $(size "$tmp/square.png")"
# A drawn menu compresses far worse than one flat colour would.
[ "$(stat -c %s "$tmp/menu.png")" -gt 20000 ] || fail "the menu frame looks empty ($(stat -c %s "$tmp/menu.png") bytes)"
echo ok
