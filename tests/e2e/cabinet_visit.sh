#!/usr/bin/env bash
# A visit in the cabinet from a copy of the game scene that opens on it: the small
# giraffe walks in and sits, the hint on it starts the close-up, and the first step of
# the giraffe's plan comes on its tray (the tweezers register their splinters).
set -euo pipefail
app="$1"; src="$2"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

python3 - "$src/assets/scenes/game.json" "$tmp/cabinet_first.json" <<'PY'
import json, sys
g = json.load(open(sys.argv[1]))
for o in g["objects"]:
    for c in o.get("components", []):
        if c["type"] == "Scene_Manager":
            c["fields"]["m_StartMenu"] = "/Cabinet#Cabinet_manager"
json.dump(g, open(sys.argv[2], "w"))
PY
# The hint on the seated patient (world -0.55, -0.15 on a 2340x1080 screen).
cat >"$tmp/touches.jsonl" <<'TOUCHES'
{"t":6.6,"id":0,"phase":"began","x":0.373,"y":0.425}
{"t":6.7,"id":0,"phase":"ended","x":0.373,"y":0.425}
TOUCHES
"$app" --headless --size 2340x1080 --fixed-dt 0.0333 --seconds 12 --scene "$tmp/cabinet_first.json" \
  --input "$tmp/touches.jsonl" --trace "$tmp/trace.jsonl" --data-dir "$tmp/data" >/dev/null 2>"$tmp/err" \
  || fail "exit code $? ($(tail -n 3 "$tmp/err"))"
grep -q '"ev":"scene_enter".*"scene":"Cabinet_manager"' "$tmp/trace.jsonl" || fail "the cabinet was not entered"
grep -q '"ev":"job_set".*"name":"job_pincet"' "$tmp/trace.jsonl" || fail "the first step (tweezers) was not handed out:
$(grep -o '"ev":"[a-z_]*"' "$tmp/trace.jsonl" | sort | uniq -c)"
echo ok
