#!/usr/bin/env bash
# A child never waits on a black screen: from the first frame until the start menu is in
# control, every frame shows a picture (the splash, then the start menu coming through).
set -euo pipefail
app="$1"; src="$2"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# What a solid black frame of this size weighs as a PNG.
source "$src/tests/e2e/lib/black_frame.sh"
black=$(black_frame_bytes "$app" 640x360)

times="0 0.1 0.5 1.0 1.3 1.6 1.9 2.2 2.5"
args=()
for t in $times; do args+=(--screenshot "$t:$tmp/shot_$t.png"); done
"$app" --headless --size 640x360 "${args[@]}" --dump "0.1:$tmp/d01.json" --dump "0.5:$tmp/d05.json" \
  --seconds 2.6 --trace "$tmp/trace" --data-dir "$tmp/data" 2>"$tmp/err" || fail "run failed: $(tail -n 3 "$tmp/err")"
for t in $times; do
  f="$tmp/shot_$t.png"
  [ -s "$f" ] || fail "no screenshot at $t s"
  cmp -s "$f" "$tmp/black.png" && fail "the frame at $t s is solid black"
  size=$(stat -c %s "$f")
  [ "$size" -gt $((black * 4)) ] || fail "the frame at $t s is nearly empty ($size bytes against $black for black)"
done
cmp -s "$tmp/shot_0.1.png" "$tmp/shot_0.5.png" && fail "the splash does not move between 0.1 s and 0.5 s"

# At 0.1 s and 0.5 s it is the splash that shows: its objects are up, the hospital among them.
for d in d01 d05; do
  grep -q '"path":"/Splash/Hospital"' "$tmp/$d.json" || fail "the splash's hospital is not up in $d"
  grep -q '"path":"/Splash/Sky".*"sprite":\[' "$tmp/$d.json" || fail "the splash's sky is not drawn in $d"
done
# The start menu took over in the same run, and the splash is gone by then.
grep -q '"ev":"scene_control".*"StartMenu_manager"' "$tmp/trace" || fail "the start menu never took control"
"$app" --headless --size 640x360 --dump "3:$tmp/d3.json" --seconds 3.1 --data-dir "$tmp/data" 2>/dev/null || fail "late dump run failed"
! grep -q '"path":"/Splash' "$tmp/d3.json" || fail "the splash is still up over the start menu"
echo ok
