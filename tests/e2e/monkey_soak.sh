#!/usr/bin/env bash
# A small child mashing the screen: random touches (up to three fingers, five when mashing)
# at several rates, seeds and frame times, offline and against a misbehaving local server.
# Every run must end normally, log no error, and keep the scene flow whole:
#  - every switch reaches control of the area asked for last within a few seconds (no
#    screen left black, no touches blocked for good);
#  - at most one interstitial request per switch, each answered exactly once;
#  - the child gets somewhere: Play and back are found and used.
set -euo pipefail
app="$1"
build="${3:-}"
tmp="$(mktemp -d)"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Checks one trace; prints the number of scene switches.
check_trace() {  # name trace
  awk -v name="$1" '
    function str(key,   m) { if (match($0, "\"" key "\":\"[^\"]*\"")) { m = substr($0, RSTART, RLENGTH); sub("^\"" key "\":\"", "", m); sub("\"$", "", m); return m } return "" }
    function num(key,   m) { if (match($0, "\"" key "\":[-0-9.eE+]+")) { m = substr($0, RSTART, RLENGTH); sub("^\"" key "\":", "", m); return m + 0 } return -1 }
    function bad(msg) { printf "%s: %s (line %d: %s)\n", name, msg, NR, $0; failed = 1; exit 1 }
    {
      ev = str("ev"); t = num("t")
      if (ev == "") bad("trace line without an event")
      end = t
      if (ev == "scene_switch") {
        if (waiting && t - since > 10) bad("a switch asked at " since " s never got control")
        if (!waiting) since = t
        waiting = 1; want = str("to"); switches++; requests = 0
      } else if (ev == "scene_control") {
        if (!waiting) bad("control without a switch")
        if (str("scene") != want) bad("control went to " str("scene") ", the switch asked for " want)
        waiting = 0
      } else if (ev == "interstitial_request") {
        if (++requests > 1) bad("a second interstitial request in one switch")
        if (open) bad("an interstitial request while another is unanswered")
        open = 1; asked = t
      } else if (ev == "interstitial_closed") {
        if (!open) bad("an interstitial answer without a request")
        open = 0
      } else if (ev == "frame_stats") {
        stats = 1
      }
    }
    END {
      if (failed) exit 1
      if (!stats) { printf "%s: the trace does not end with frame_stats\n", name; exit 1 }
      if (waiting && end - since > 10) { printf "%s: a switch asked at %s s never got control\n", name, since; exit 1 }
      if (open && end - asked > 10) { printf "%s: the interstitial asked at %s s was never answered\n", name, asked; exit 1 }
      print switches + 0
    }' "$2"
}

# A child may also answer the quit question with "quit": the app then ends early. Such a
# run is checked like any other, and the child plays again with the next seed (up to
# three times) to get through Play and back.
quit_early() {  # trace seconds
  grep -q '"name":"ViewAppQuitTry","open":false' "$1" || return 1
  awk -v want="$2" 'END { if (match($0, "\"t\":[-0-9.eE+]+")) { t = substr($0, RSTART + 4, RLENGTH - 4) + 0; exit !(t < want - 1) } exit 1 }' "$1"
}

run() {  # name min_switches args...
  local name="$1" min="$2"
  shift 2
  local args=("$@") seconds=0 try
  for ((i = 0; i < ${#args[@]}; ++i)); do [ "${args[$i]}" = "--seconds" ] && seconds="${args[$((i + 1))]}"; done
  for try in 0 1 2; do
    run_once "$name" "$min" "${args[@]}" && return 0
    quit_early "$tmp/$name.trace" "$seconds" || fail "$(cat "$tmp/$name.why")"
    for ((i = 0; i < ${#args[@]}; ++i)); do [ "${args[$i]}" = "--seed" ] && args[$((i + 1))]=$((args[$((i + 1))] + 100)); done
  done
  fail "$name: the child quit the game three times before getting through Play and back"
}

run_once() {  # name min_switches args...
  local name="$1" min="$2" rc switches
  shift 2
  set +e
  timeout 300 "$app" --headless --data-dir "$tmp/data_$name" --trace "$tmp/$name.trace" "$@" >/dev/null 2>"$tmp/$name.err"
  rc=$?
  set -e
  [ "$rc" -ne 124 ] || fail "$name: hung (no end within 300 s of wall time)"
  [ "$rc" -eq 0 ] || fail "$name: exit code $rc: $(tail -n 20 "$tmp/$name.err")"
  if grep -E 'ERROR: AddressSanitizer|runtime error:|LeakSanitizer|^\[error\]' "$tmp/$name.err" >&2; then
    fail "$name: errors on stderr"
  fi
  switches="$(check_trace "$name" "$tmp/$name.trace")" || fail "$switches"
  if [ "$switches" -lt "$min" ]; then
    echo "$name: only $switches scene switch(es); the child never got through Play and back" >"$tmp/$name.why"
    return 1
  fi
}

# Offline (the shipped settings name no server): seeds, rates and frame times.
run slow_tapper 2 --monkey 2 --seconds 300 --seed 11
run busy_child 4 --monkey 10 --seconds 240 --seed 12
run masher 4 --monkey 40 --seconds 240 --seed 13
run three_fingers_flat_out 4 --monkey 200 --seconds 120 --seed 14
# A mashing hand: up to five fingers, several at once, flings off the edge, canceled touches.
run mashing_hands 4 --monkey 40 --mash --seconds 240 --seed 18
run coarse_frames 4 --monkey 10 --seconds 300 --seed 21 --fixed-dt 0.1
run fine_frames 4 --monkey 40 --seconds 60 --seed 22 --fixed-dt 0.001

# Against the local server, answering with errors, broken compression, empty bodies and
# dropped connections.
server="$build/tools/devserver/ah_devserver"
if [ -n "$build" ] && [ -x "$server" ]; then
  cat >"$tmp/script.json" <<'SCRIPT'
{
  "/api/init": [{"malformed_gzip": true}, {"status": 500}, {"drop": true}, {"empty": true}],
  "/stat/init": [{"malformed_gzip": true}, {"empty": true}],
  "/api/session": [{"status": 500}, {"drop": true}, {"empty": true}, {"body": "not json"}],
  "/api/install": {"status": 503},
  "/api/gs": [{"body": "[[[[[[[[[[[["}, {"status": 500}],
  "/api/events": [{"body": {"Result": [1, 2]}}, {"drop": true}],
  "/report": [{"drop": true}, {"status": 500}]
}
SCRIPT
  "$server" --port 0 --script "$tmp/script.json" --write-config "$tmp/server.json" >"$tmp/server.out" 2>&1 &
  server_pid=$!
  for _ in $(seq 1 100); do [ -s "$tmp/server.json" ] && break; sleep 0.1; done
  [ -s "$tmp/server.json" ] || fail "the local server did not start: $(cat "$tmp/server.out")"
  run bad_network 4 --monkey 20 --seconds 120 --seed 31 --config "$tmp/server.json"
  grep -q '"ev":"http_result".*"ok":false' "$tmp/bad_network.trace" || fail "bad_network: no request failed; the script was not used"
fi
echo ok
