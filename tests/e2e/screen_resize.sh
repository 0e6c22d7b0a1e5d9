#!/usr/bin/env bash
# The headless screen resized while the start menu runs: to a square, back, and to a wide
# phone. Each time the start menu lays itself out again: every button on screen, the
# street's path ends just beyond the new edges, the cars on their way on the road.
set -euo pipefail
app="$1"; src="$2"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$app" --headless --size 1280x720 --fixed-dt 0.0166667 --seconds 8.6 \
  --dump "3.4:$tmp/first.json" --resize 3.5:800x800 --dump "4.5:$tmp/square.json" \
  --resize 5:1280x720 --dump "6:$tmp/back.json" --resize 6.5:2400x1080 --dump "7.5:$tmp/wide.json" \
  --screenshot "4.5:$tmp/square.png" --screenshot "7.5:$tmp/wide.png" \
  --trace "$tmp/trace" --data-dir "$tmp/data" 2>"$tmp/err" || fail "the run failed: $(tail -n 3 "$tmp/err")"
grep -E '^\[error\]|runtime error:|cannot be resized' "$tmp/err" && fail "errors on stderr"
grep -q '"ev":"scene_control".*"StartMenu_manager"' "$tmp/trace" || fail "the start menu never took control"

check="$src/tests/e2e/lib/layout_check.py"
python3 "$check" "$tmp/first.json" 1280 720 || fail "the start menu at its first size"
python3 "$check" "$tmp/square.json" 800 800 || fail "the start menu after the resize to 800x800"
python3 "$check" "$tmp/back.json" 1280 720 || fail "the start menu after the resize back"
python3 "$check" "$tmp/wide.json" 2400 1080 || fail "the start menu after the resize to 2400x1080"
# The screenshots are taken at the new sizes.
python3 - "$tmp/square.png" 800 800 "$tmp/wide.png" 2400 1080 <<'PY' || fail "screenshots not at the resized size"
import struct, sys
a = sys.argv[1:]
for i in range(0, len(a), 3):
    with open(a[i], "rb") as f:
        head = f.read(24)
    w, h = struct.unpack(">II", head[16:24])
    if (w, h) != (int(a[i + 1]), int(a[i + 2])):
        sys.exit(f"{a[i]} is {w}x{h}")
PY
echo ok
