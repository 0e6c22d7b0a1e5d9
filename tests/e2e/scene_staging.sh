#!/usr/bin/env bash
# The game scene is built a few objects a frame behind the splash, so no frame carries the
# load: a run drawing every frame through the start menu, the waiting room and back keeps
# every frame's share of the loading work small, and a broken game scene still ends with one
# clear line while the splash (never black) shows until then.
#
# The bounds are counts and shares of processor time, not wall-clock times, so that they
# hold on a loaded machine and under the sanitizers alike.
set -euo pipefail
app="$1"; src="$2"
build="${3:-$(dirname "$app")/..}"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Play in the middle of the start menu; back in the waiting room's top-left corner.
"$app" --headless --size 1280x720 --draw-every-frame --seconds 16 --input "$src/tests/e2e/lib/play_and_back.jsonl" \
  --trace "$tmp/trace.jsonl" --data-dir "$tmp/data" >/dev/null 2>"$tmp/err" || fail "exit code $? ($(tail -n 3 "$tmp/err"))"
scenes="$(grep -o '"ev":"scene_control","f":[0-9]*,"scene":"[A-Za-z_]*"' "$tmp/trace.jsonl" | sed 's/.*"scene"://' | tr '\n' ' ')"
[ "$scenes" == '"StartMenu_manager" "MainMenu_manager" "StartMenu_manager" ' ] || fail "unexpected scene flow: $scenes"

stats="$(grep '"ev":"frame_stats"' "$tmp/trace.jsonl")" || fail "no frame_stats"
field() { sed -n "s/.*\"$1\":\([0-9.e+-]*\).*/\1/p" <<<"$stats"; }
objects="$(field load_objects_max)"; frames="$(field load_frames)"
cpu="$(field load_cpu_ms)"; cpuMax="$(field load_cpu_max_ms)"; frameMax="$(field cpu_max_ms)"
[ -n "$objects" ] && [ -n "$cpu" ] && [ -n "$frameMax" ] || fail "frame_stats lacks the loading figures: $stats"
# At most 200 objects are built in one frame, over a good number of frames.
[ "$objects" -gt 0 ] && [ "$objects" -le 200 ] || fail "$objects objects built in one frame (at most 200)"
[ "$frames" -ge 8 ] || fail "the scene was built in $frames frames only"
# No frame does more than 40 % of the loading work (in one frame it was all of it).
awk -v m="$cpuMax" -v t="$cpu" 'BEGIN { exit !(t > 0 && m <= 0.4 * t) }' ||
  fail "one frame did $cpuMax ms of the $cpu ms of loading work"
# And no frame after the first is far from a frame's time, even under the sanitizers (a
# release build stays near 10 ms; frames of 200 ms and more were what this guards against).
awk -v m="$frameMax" 'BEGIN { exit !(m <= 150) }' || fail "a frame took $frameMax ms of processor time"

# A broken game scene: one clear line naming it, exit code 3, and until then the splash shows.
cp -r "$build/assets" "$tmp/assets"
printf '{"objects": [{"name": "Game", "components": [{"type": "NoSuchComponent"}]}]}' >"$tmp/assets/scenes/game.json"
source "$src/tests/e2e/lib/black_frame.sh"
black=$(black_frame_bytes "$app" 640x360)
set +e
AH_ASSETS="$tmp/assets" "$app" --headless --size 640x360 --seconds 5 --screenshot "0.5:$tmp/splash.png" \
  --trace "$tmp/broken.jsonl" --data-dir "$tmp/data2" >/dev/null 2>"$tmp/broken.err"
rc=$?
set -e
[ "$rc" -eq 3 ] || fail "a broken game scene gave exit code $rc: $(tail -n 3 "$tmp/broken.err")"
grep -v '^\[' "$tmp/broken.err" >"$tmp/lines" || true
[ "$(wc -l <"$tmp/lines")" -eq 1 ] || fail "expected one error line, got: $(cat "$tmp/broken.err")"
grep -q "cannot load scene: scenes/game.json: /Game: components\[0\].type: unknown component type NoSuchComponent" "$tmp/lines" ||
  fail "the line does not say what is wrong: $(cat "$tmp/lines")"
[ -s "$tmp/splash.png" ] || fail "no screenshot before the broken scene was due"
[ "$(stat -c %s "$tmp/splash.png")" -gt $((black * 4)) ] || fail "the screen was black before the end"
echo ok
