#!/usr/bin/env bash
# A plain headless run: exit 0, the trace starts with "start" and ends with "frame_stats".
set -euo pipefail
app="$1"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$app" --headless --frames 120 --trace - --data-dir "$tmp/data" >"$tmp/out" 2>"$tmp/err" || fail "exit code $? ($(cat "$tmp/err"))"
first="$(head -n 1 "$tmp/out")"
last="$(tail -n 1 "$tmp/out")"
[[ "$first" == *'"ev":"start"'* ]] || fail "first trace line is not start: $first"
[[ "$last" == *'"ev":"frame_stats"'* ]] || fail "last trace line is not frame_stats: $last"
[[ "$last" == *'"frames":120'* ]] || fail "frame_stats does not count 120 frames: $last"
[[ "$last" == *'"median_ms":'* && "$last" == *'"p95_ms":'* ]] || fail "frame_stats lacks frame times: $last"
# Every trace line is one JSON object with t, f and ev.
while IFS= read -r line; do
  [[ "$line" == "{"*"}" && "$line" == *'"t":'* && "$line" == *'"f":'* && "$line" == *'"ev":'* ]] || fail "bad trace line: $line"
done <"$tmp/out"

# --seconds stops on the frame clock: 0.5 s at 0.05 s per frame is 10 frames.
"$app" --headless --seconds 0.5 --fixed-dt 0.05 --trace "$tmp/trace.jsonl" --data-dir "$tmp/data" 2>/dev/null || fail "--seconds run failed"
grep -q '"ev":"frame_stats".*"frames":10' "$tmp/trace.jsonl" || fail "--seconds 0.5 --fixed-dt 0.05 did not run 10 frames: $(tail -n 1 "$tmp/trace.jsonl")"

# Bad command lines: exit 2 with one line naming the problem.
for args in "--frames x" "--size 10" "--screenshot nope" "--bogus" "--fixed-dt 0" "--input $tmp/none.jsonl"; do
  set +e
  # shellcheck disable=SC2086
  "$app" --headless $args --data-dir "$tmp/data" >/dev/null 2>"$tmp/err"
  rc=$?
  set -e
  [ "$rc" -eq 2 ] || fail "'$args' exited $rc, expected 2"
  [ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "'$args' printed more than one line: $(cat "$tmp/err")"
done
echo ok
