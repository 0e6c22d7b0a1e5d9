#!/usr/bin/env bash
# Screenshots do not hang on how fast pictures are decoded: the cabinet's whole cure played
# twice (pictures decoded on worker threads, the machine's speed different each time) gives
# the same picture, to the bit, of every step in the close-up, where pictures grow from
# nothing while the X-ray board pops up and the instruments come in. The waiting room is
# left out: its wall clock shows the machine's time.
set -euo pipefail
app="$1"; src="$2"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

script="$src/tests/e2e/cabinet/full_visit.jsonl"
run() {  # name extra-args...
  local name="$1"; shift
  "$app" --headless --size 1280x720 --fixed-dt 0.0166667 --seconds 93 --input "$script" --trace "$tmp/$name.trace" \
    --data-dir "$tmp/$name.data" "$@" >/dev/null 2>"$tmp/$name.err" || fail "$name: exit code $? ($(tail -n 3 "$tmp/$name.err"))"
}
run look
# A moment just after each step of the plan is handed out, and in the fireworks.
times="$(python3 - "$tmp/look.trace" <<'PY'
import json, sys
ev = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
t = [e["t"] + d for e in ev if e["ev"] in ("job_set", "cured") for d in (0.3, 1.0)]
print(" ".join("%.2f" % x for x in t))
PY
)"
[ "$(wc -w <<<"$times")" -ge 8 ] || fail "the visit did not reach every step: $times"
for name in a b; do
  args=()
  i=0
  for t in $times; do args+=(--screenshot "$t:$tmp/$name.$i.png"); i=$((i + 1)); done
  run "$name" "${args[@]}"
done
i=0
for t in $times; do
  cmp -s "$tmp/a.$i.png" "$tmp/b.$i.png" || fail "the screenshots at $t s differ between two runs"
  i=$((i + 1))
done
echo "ok: $i screenshots alike"
