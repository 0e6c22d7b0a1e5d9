#!/usr/bin/env bash
# Broken files around a normal run: a torn preferences file, pictures and sounds missing or
# broken in the assets, settings of the wrong types. Each run carries on to a normal end with
# a clear line about what was wrong, and nothing it could not read is lost.
set -euo pipefail
app="$1"
build="${3:-$(dirname "$app")/..}"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

run() {  # name args... (touches go on throughout)
  local name="$1" rc
  shift
  set +e
  timeout 300 "$app" --headless --monkey 20 --seconds 60 --seed 5 --trace "$tmp/$name.trace" "$@" >/dev/null 2>"$tmp/$name.err"
  rc=$?
  set -e
  [ "$rc" -eq 0 ] || fail "$name: exit code $rc: $(tail -n 20 "$tmp/$name.err")"
  ! grep -E 'ERROR: AddressSanitizer|runtime error:|LeakSanitizer' "$tmp/$name.err" >&2 || fail "$name: sanitizer report"
  grep -q '"ev":"frame_stats"' "$tmp/$name.trace" || fail "$name: the run did not end normally"
  [ "$(grep -c '"ev":"scene_control"' "$tmp/$name.trace")" -ge 2 ] || fail "$name: the child never got past the start menu"
}
has() { grep -qF -- "$2" "$tmp/$1.err" || fail "$1: no line with '$2': $(cat "$tmp/$1.err")"; }

# A torn preferences file: reported, kept aside, replaced by a whole one; the next start is quiet.
mkdir -p "$tmp/data"
"$app" --headless --seconds 5 --data-dir "$tmp/data" 2>/dev/null || fail "first run failed"
good="$(cat "$tmp/data/prefs.json")"
head -c $(( ${#good} / 2 )) <<<"$good" >"$tmp/data/prefs.json"
torn="$(cat "$tmp/data/prefs.json")"
run torn_prefs --data-dir "$tmp/data"
[ "$(grep -c '^\[error\]' "$tmp/torn_prefs.err")" -eq 1 ] || fail "torn_prefs: expected one error line: $(cat "$tmp/torn_prefs.err")"
has torn_prefs "preferences file $tmp/data/prefs.json is unreadable"
[ "$(cat "$tmp/data/prefs.json.corrupt")" == "$torn" ] || fail "torn_prefs: the unreadable file was not kept as it was"
grep -q '"format": "prefs"' "$tmp/data/prefs.json" || fail "torn_prefs: no whole preferences file afterwards"
run after_torn --data-dir "$tmp/data"
! grep -q '^\[error\]' "$tmp/after_torn.err" || fail "after_torn: $(cat "$tmp/after_torn.err")"

# Assets with a picture and a sound gone, a picture claiming a billion pixels and a sound
# definition of garbage.
cp -r "$build/assets" "$tmp/assets"
rm "$tmp/assets/art/ours/arrow_next.svg" "$tmp/assets/sounds/s_Button_Instrument.json"
printf '<svg xmlns="http://www.w3.org/2000/svg" width="1e9" height="1e9"><path d="M0 0h9v9z"/></svg>' \
  >"$tmp/assets/art/ours/arrow_back.svg"
head -c 300 /dev/urandom >"$tmp/assets/sounds/s_SideButton_On.json"
AH_ASSETS="$tmp/assets" run broken_assets --data-dir "$tmp/data2"
has broken_assets "picture not found: art/ours/arrow_next.svg"
has broken_assets "picture has no usable size: art/ours/arrow_back.svg"
has broken_assets "sounds missing from the assets (they stay silent): s_Button_Instrument"
has broken_assets "sound 'sounds/s_SideButton_On.json' not loaded"

# Settings of the wrong types, and an address carrying a token: each member is named and
# ignored, and the token is never written out.
cat >"$tmp/config.json" <<'CONFIG'
{"servers": {"curator": 5, "session": ["a"], "event": "https://example.invalid/api?token=SECRET-TOKEN-1",
             "crash_report": "ftp://example.invalid"},
 "plugin": {"fill": "full", "answer_delay": -5, "reward_earned": "yes"}}
CONFIG
run bad_config --config "$tmp/config.json" --data-dir "$tmp/data3"
has bad_config "servers.curator is not a text"
has bad_config "servers.session is not a text"
has bad_config "servers.crash_report"
has bad_config '"answer_delay" has a bad value'
! grep -q 'SECRET-TOKEN-1' "$tmp/bad_config.err" "$tmp/bad_config.trace" || fail "bad_config: the token was written out"
echo '{"servers": "none", "plugin": [1]}' >"$tmp/config2.json"
run config_not_objects --config "$tmp/config2.json" --data-dir "$tmp/data3"
has config_not_objects '"servers" is not an object'
has config_not_objects '"plugin" is not an object'
echo ok
