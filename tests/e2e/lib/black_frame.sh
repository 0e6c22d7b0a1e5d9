# Sourced by tests that tell a picture from a black screen: black_frame_bytes APP WxH prints
# what a solid black frame of that size weighs as a PNG. Needs $tmp and fail().
black_frame_bytes() {
  cat >"$tmp/black.json" <<'JSON'
{"objects": [{"name": "Cam", "transform": {"position": [0, 0, -10]},
  "components": [{"type": "Camera", "fields": {"orthographicSize": 1, "backgroundColor": "#000000"}}]}]}
JSON
  "$1" --headless --size "$2" --scene "$tmp/black.json" --screenshot "0.1:$tmp/black.png" --frames 10 \
    --data-dir "$tmp/black_data" 2>/dev/null || fail "black reference run failed"
  stat -c %s "$tmp/black.png"
}
