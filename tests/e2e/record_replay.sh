#!/usr/bin/env bash
# A recorded run replays frame for frame: random touches recorded over half a minute of the
# real game, played back from the recording, give the same trace events on the same frames.
set -euo pipefail
app="$1"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$app" --headless --seconds 30 --monkey 5 --seed 7 --record "$tmp/rec.jsonl" --trace "$tmp/live.jsonl" \
  --data-dir "$tmp/d1" 2>"$tmp/err" || fail "the recorded run failed: $(tail -n 3 "$tmp/err")"
[ -s "$tmp/rec.jsonl" ] || fail "nothing was recorded"
"$app" --headless --seconds 30 --seed 7 --input "$tmp/rec.jsonl" --trace "$tmp/replay.jsonl" \
  --data-dir "$tmp/d2" 2>"$tmp/err" || fail "the replay failed: $(tail -n 3 "$tmp/err")"

# Frame times differ between runs; every other line, frame numbers included, must match.
grep -v '"ev":"frame_stats"' "$tmp/live.jsonl" >"$tmp/a"
grep -v '"ev":"frame_stats"' "$tmp/replay.jsonl" >"$tmp/b"
# The touches must have done something: left the start menu at least once.
grep -q '"ev":"scene_switch".*"from":"StartMenu_manager"' "$tmp/a" || fail "the random touches never left the start menu"
diff "$tmp/a" "$tmp/b" >"$tmp/diff" || fail "the replay differs from the recorded run: $(head -n 6 "$tmp/diff")"
echo ok
