#!/usr/bin/env bash
# Whatever the SDK's surroundings do, the start menu takes touches within 5 s of game time:
# with the SDK template removed, against a server that accepts and never answers, and with
# an ad network that never answers its initialisation. A termination request ends a run
# like a quit: normal end, final save.
set -euo pipefail
app="$1"; build="$3"
server="$build/tools/devserver/ah_devserver"
tmp="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

menu_within() {  # name seconds: the start menu's control is traced before that game time
  local at
  at="$(grep '"ev":"scene_control"' "$tmp/$1.trace" | grep '"StartMenu_manager"' | head -n 1 | sed 's/.*"t":\([0-9.]*\).*/\1/')"
  [ -n "$at" ] || fail "$1: the start menu never came: $(tail -n 5 "$tmp/$1.err")"
  awk -v t="$at" -v m="$2" 'BEGIN { exit !(t < m) }' || fail "$1: the start menu came only at $at s"
  echo "$1: start menu at $at s"
  grep -q '"ev":"sdk_created"' "$tmp/$1.trace" || fail "$1: the SDK was never created"
}
run() {  # name args...
  local name="$1"
  shift
  "$app" --headless --seconds 7 --trace "$tmp/$name.trace" --data-dir "$tmp/$name.data" "$@" >/dev/null 2>"$tmp/$name.err" ||
    fail "$name: exit code $? ($(tail -n 3 "$tmp/$name.err"))"
}

# No SDK template: one error line, built-in defaults, the game goes on.
cp -r "$build/assets" "$tmp/assets"
rm "$tmp/assets/sdk/zelkCenter.json"
AH_ASSETS="$tmp/assets" run no_template
menu_within no_template 5
[ "$(grep -c '^\[error\]' "$tmp/no_template.err")" -eq 1 ] || fail "no_template: expected one error line: $(cat "$tmp/no_template.err")"
grep -q 'ERROR.. 001' "$tmp/no_template.err" || fail "no_template: no ERROR.. 001 line"

# A server that takes every request and never answers.
if [ -x "$server" ]; then
  hang='{"latency": 600}'
  {
    printf '{'
    for r in /api/init /api/gs /api/session /api/install /api/ETAdLoaded /api/ETLoadFailed /api/ETShow \
      /api/ETShowError /api/ETClick /api/ETReward /api/events /report /stat/init /img; do printf '"%s": %s, ' "$r" "$hang"; done
    printf '"/api/ETRateApp": %s}\n' "$hang"
  } >"$tmp/hang.json"
  "$server" --port 0 --script "$tmp/hang.json" --write-config "$tmp/dev.json" >"$tmp/server.log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do [ -s "$tmp/dev.json" ] && break; sleep 0.1; done
  [ -s "$tmp/dev.json" ] || fail "the server wrote no settings ($(cat "$tmp/server.log"))"
  run silent_server --config "$tmp/dev.json"
  menu_within silent_server 5
  grep -q '"cmd":"_QURATOR_INIT"' "$tmp/silent_server.trace" || fail "silent_server: the curator was never asked"
  kill -9 "$pid" 2>/dev/null || true
  pid=""
fi

# An ad network that never answers its initialisation.
echo '{"plugin": {"silent_networks": [3]}}' >"$tmp/silent_network.json"
run silent_network --config "$tmp/silent_network.json"
menu_within silent_network 5

# A termination request: the run ends normally and saves.
"$app" --headless --seconds 600 --trace "$tmp/term.trace" --data-dir "$tmp/term.data" >/dev/null 2>"$tmp/term.err" &
app_pid=$!
for _ in $(seq 600); do grep -q '"ev":"scene_control"' "$tmp/term.trace" 2>/dev/null && break; sleep 0.1; done
kill -TERM "$app_pid"
set +e
wait "$app_pid"
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "term: exit code $rc after SIGTERM"
grep -q '"ev":"frame_stats"' "$tmp/term.trace" || fail "term: the run did not end normally"
grep -q 'zelk_dbLocal' "$tmp/term.data/prefs.json" || fail "term: nothing saved"
echo ok
