#!/usr/bin/env bash
# The game against the local stand-in for the SDK's servers: the SDK is created once, the
# curator's init carries its fields, and the session time is reported at 13, 26 and 39 s.
set -euo pipefail
app="$1"; build="$3"
server="$build/tools/devserver/ah_devserver"
[ -x "$server" ] || { echo "FAIL: no $server" >&2; exit 1; }
tmp="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$server" --port 0 --capture "$tmp/capture.jsonl" --write-config "$tmp/dev.json" >"$tmp/server.log" 2>&1 &
pid=$!
for _ in $(seq 100); do [ -s "$tmp/dev.json" ] && break; sleep 0.1; done
[ -s "$tmp/dev.json" ] || fail "the server wrote no settings ($(cat "$tmp/server.log"))"

"$app" --headless --seconds 40 --trace "$tmp/trace.jsonl" --config "$tmp/dev.json" --data-dir "$tmp/data" \
  >/dev/null 2>"$tmp/err" || fail "exit code $? ($(tail -n 3 "$tmp/err"))"

[ "$(grep -c '"ev":"sdk_created"' "$tmp/trace.jsonl")" -eq 1 ] || fail "sdk_created is not traced exactly once"
created="$(grep -o '"ev":"sdk_created","f":[0-9]*,"t":[0-9.]*' "$tmp/trace.jsonl" | sed 's/.*"t"://')"
awk -v t="$created" 'BEGIN { exit !(t < 3) }' || fail "the SDK was created only at $created s"
sessions="$(grep '"ev":"http_request"' "$tmp/trace.jsonl" | grep '"cmd":"_SESSION_TIME"' | sed 's/.*"t":\([0-9.]*\).*/\1/' | tr '\n' ' ')"
read -r -a at <<<"$sessions"
[ "${#at[@]}" -eq 3 ] || fail "expected three session reports, got: $sessions"
for i in 0 1 2; do
  want=$(( (i + 1) * 13 ))
  awk -v t="${at[$i]}" -v w="$want" 'BEGIN { exit !(t >= w && t < w + 1.5) }' || fail "session report $i at ${at[$i]} s, expected about $want s"
done
init="$(grep '"path":"/api/init"' "$tmp/capture.jsonl" | head -n 1)"
[ -n "$init" ] || fail "the capture holds no curator init"
for field in Bundle SDKVerC Model; do
  [[ "$init" == *"[\"$field\","* ]] || fail "the curator init lacks $field: $init"
done
! grep -q '"token":"[^<]' "$tmp/capture.jsonl" || fail "the capture holds a token in the clear"
echo ok
