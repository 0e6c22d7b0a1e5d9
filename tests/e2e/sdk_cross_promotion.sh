#!/usr/bin/env bash
# The studio's own interstitial, fed by the local server: Play leads to the waiting room;
# the switch asks for one interstitial, the SDK shows the cross-promotion creative (its
# icon and picture downloaded from the server), the close button counts down before it
# can be tapped, and closing it answers the switch exactly once.
set -euo pipefail
app="$1"
build="${3:-}"
server="$build/tools/devserver/ah_devserver"
[ -x "$server" ] || { echo "skipped: no local server"; exit 0; }
tmp="$(mktemp -d)"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$server" --port 0 --cross-promotion --capture "$tmp/capture" --write-config "$tmp/server.json" >"$tmp/server.out" 2>&1 &
server_pid=$!
for _ in $(seq 1 100); do [ -s "$tmp/server.json" ] && break; sleep 0.1; done
[ -s "$tmp/server.json" ] || fail "the local server did not start: $(cat "$tmp/server.out")"
# The server's addresses, and adverts allowed one second apart.
sed '0,/{/s//{"zelk": {"m_interstitialPeriodShow": 1},/' "$tmp/server.json" >"$tmp/config.json"

# Play once the buttons are in; then the close button (top left) every half second while
# the advert can be up (later taps there would reach the waiting room's back button).
{
  printf '{"t":4.0,"id":0,"phase":"began","x":0.5,"y":0.44}\n{"t":4.05,"id":0,"phase":"ended","x":0.5,"y":0.44}\n'
  for i in $(seq 0 8); do
    t=$(awk -v i="$i" 'BEGIN { printf "%.2f", 6 + i * 0.5 }')
    printf '{"t":%s,"id":0,"phase":"began","x":0.03,"y":0.95}\n{"t":%s,"id":0,"phase":"ended","x":0.03,"y":0.95}\n' \
      "$t" "$(awk -v t="$t" 'BEGIN { printf "%.2f", t + 0.05 }')"
  done
} >"$tmp/touches"
"$app" --headless --size 2340x1080 --fixed-dt 0.0166667 --seconds 24 --config "$tmp/config.json" --input "$tmp/touches" \
  --trace "$tmp/trace" --data-dir "$tmp/data" 2>"$tmp/err" || fail "run failed: $(tail -5 "$tmp/err")"
grep -E '^\[error\]|ERROR: AddressSanitizer|runtime error:' "$tmp/err" && fail "errors on stderr"
t="$tmp/trace"

[ "$(grep -c '"ev":"interstitial_request"' "$t")" -eq 1 ] || fail "expected exactly one interstitial request"
[ "$(grep -c '"ev":"interstitial_closed"' "$t")" -eq 1 ] || fail "expected exactly one interstitial answer"
[ "$(grep -c '"name":"ViewInterstitial","open":true' "$t")" -eq 1 ] || fail "the studio's own interstitial did not show once: $(grep -E 'interstitial|view' "$t" | head)"
[ "$(grep -c '"name":"ViewInterstitial","open":false' "$t")" -eq 1 ] || fail "the interstitial did not close"
time_of() { grep "$1" "$t" | head -1 | sed -E 's/.*"t":([0-9.]+).*/\1/'; }
opened="$(time_of '"name":"ViewInterstitial","open":true')"
closed="$(time_of '"name":"ViewInterstitial","open":false')"
answered="$(time_of '"ev":"interstitial_closed"')"
awk -v o="$opened" -v c="$closed" 'BEGIN { exit !(c - o >= 3) }' || fail "closed after $opened -> $closed: before its countdown of 3 s"
awk -v c="$closed" -v a="$answered" 'BEGIN { exit !(a >= c) }' || fail "the switch was answered before the advert closed"
want="$(grep '"ev":"scene_switch"' "$t" | sed -n 2p | sed -E 's/.*"to":"([A-Za-z_]+)".*/\1/')"
grep -q "\"ev\":\"scene_control\".*\"scene\":\"$want\"" "$t" || fail "the area after Play ($want) never got control"
# The creative's pictures came from the server.
grep -q '"path":"/img/101i.png"' "$tmp/capture" || fail "the icon was not fetched: $(grep -o '"path":"[^"]*"' "$tmp/capture" | sort | uniq -c)"
grep -q '"path":"/img/101.png"' "$tmp/capture" || fail "the picture was not fetched"
# ... as PNG pictures, which the SDK takes (it refuses SVG from the network).
grep -q '"cmd":"_IMAGE","ev":"http_result".*"ok":true' "$t" || fail "no creative picture was taken"
! grep -q '"cmd":"_IMAGE","ev":"http_result".*"ok":false' "$t" || fail "a creative picture was refused: $(grep '"_IMAGE","ev":"http_result"' "$t" | head -3)"
echo ok
