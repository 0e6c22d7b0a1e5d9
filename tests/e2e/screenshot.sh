#!/usr/bin/env bash
# Screenshots: each requested file is a PNG of the output size, traced when taken.
set -euo pipefail
app="$1"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$app" --headless --size 320x240 --scene scenes/showcase.json --screenshot "0.5:$tmp/a.png" --screenshot "1:$tmp/b.png" \
  --trace "$tmp/trace" --data-dir "$tmp/data" 2>"$tmp/err" || fail "run failed: $(cat "$tmp/err")"
for f in a b; do
  [ -s "$tmp/$f.png" ] || fail "$f.png not written"
  [ "$(head -c 8 "$tmp/$f.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$f.png is not a PNG"
  # Width and height from the IHDR chunk.
  size="$(od -An -tu1 -j16 -N8 "$tmp/$f.png" | tr -s ' ' | sed 's/^ //')"
  [ "$size" = "0 0 1 64 0 0 0 240" ] || fail "$f.png is not 320x240: $size"
done
[ "$(grep -c '"ev":"screenshot"' "$tmp/trace")" -eq 2 ] || fail "expected two screenshot events"
grep '"ev":"screenshot"' "$tmp/trace" | grep -q '"encode_ms":' || fail "screenshot events carry no encode time"
grep '"ev":"screenshot"' "$tmp/trace" | grep -q '"read_ms":' || fail "screenshot events carry no read-back time"
cmp -s "$tmp/a.png" "$tmp/b.png" && fail "the two screenshots are identical (nothing moves?)"
# The same run twice gives the same picture.
"$app" --headless --size 320x240 --scene scenes/showcase.json --screenshot "0.5:$tmp/c.png" --frames 40 --data-dir "$tmp/data" 2>/dev/null
cmp -s "$tmp/a.png" "$tmp/c.png" || fail "screenshots of the same time differ between runs"
echo ok
