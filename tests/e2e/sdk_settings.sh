#!/usr/bin/env bash
# The SDK's settings from the start menu, as a parent uses them: the settings button opens
# the parental gate; a wrong answer shakes and redraws the sum, the right one opens the
# settings; music off; the languages list, Arabic, close; settings closed; then the quit
# button asks and "later" keeps the game; Play then enters the waiting room in silence.
#
# The sums are random: the script first finds, with short runs of the same seed, which
# button holds the right answer of the first and of the second sum, then plays the whole
# path. Positions are screen fractions at 2340x1080.
set -euo pipefail
app="$1"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

SLOT_X=(0.385 0.5 0.615); SLOT_Y=0.33
GEAR="0.061 0.88"; QUIT_BUTTON="0.9375 0.88"; PLAY="0.5 0.44"
MUSIC="0.327 0.59"; LANGUAGE="0.327 0.29"; ARABIC="0.125 0.575"; LANG_CLOSE="0.952 0.9"
SETTINGS_CLOSE="0.931 0.895"; LATER="0.664 0.34"

tap() {  # t x y
  printf '{"t":%s,"id":0,"phase":"began","x":%s,"y":%s}\n{"t":%s,"id":0,"phase":"ended","x":%s,"y":%s}\n' \
    "$1" "$2" "$3" "$(awk -v t="$1" 'BEGIN{print t+0.05}')" "$2" "$3"
}
play() {  # name seconds script
  "$app" --headless --size 2340x1080 --fixed-dt 0.0166667 --seed 5 --seconds "$2" --input "$3" \
    --trace "$tmp/$1.trace" --data-dir "$tmp/data_$1" 2>"$tmp/$1.err" || fail "$1: run failed: $(tail -5 "$tmp/$1.err")"
}
settings_opened() { grep -q '"name":"ViewSettings","open":true' "$1"; }

# The right button of the first sum.
first=""
for s in 0 1 2; do
  { tap 3.6 $GEAR; tap 5.5 "${SLOT_X[$s]}" $SLOT_Y; } >"$tmp/probe1_$s"
  play "probe1_$s" 9 "$tmp/probe1_$s"
  if settings_opened "$tmp/probe1_$s.trace"; then first=$s; break; fi
done
[ -n "$first" ] || fail "no button of the first sum opened the settings"
wrong=$(( (first + 1) % 3 ))
# The right button of the second sum, after the wrong answer.
second=""
for s in 0 1 2; do
  { tap 3.6 $GEAR; tap 5.5 "${SLOT_X[$wrong]}" $SLOT_Y; tap 7.2 "${SLOT_X[$s]}" $SLOT_Y; } >"$tmp/probe2_$s"
  play "probe2_$s" 11 "$tmp/probe2_$s"
  settings_opened "$tmp/probe1_$wrong.trace" 2>/dev/null && fail "the wrong answer opened the settings"
  if settings_opened "$tmp/probe2_$s.trace"; then second=$s; break; fi
done
[ -n "$second" ] || fail "no button of the second sum opened the settings"

# The whole path.
{
  tap 3.6 $GEAR
  tap 5.5 "${SLOT_X[$wrong]}" $SLOT_Y
  tap 7.2 "${SLOT_X[$second]}" $SLOT_Y
  tap 12.5 $MUSIC
  tap 13.5 $LANGUAGE
  tap 16.0 $ARABIC
  tap 17.0 $LANG_CLOSE
  tap 19.5 $SETTINGS_CLOSE
  tap 22.0 $QUIT_BUTTON
  tap 23.0 $LATER
  tap 24.0 $PLAY
} >"$tmp/path"
play path 34 "$tmp/path"
t="$tmp/path.trace"
grep -E '^\[error\]|ERROR: AddressSanitizer|runtime error:' "$tmp/path.err" && fail "errors on stderr"
views="$(grep '"ev":"view".*"name":"View' "$t" | sed -E 's/.*"name":"([A-Za-z]+)","open":(true|false).*/\1 \2/' | tr '\n' ',')"
# (the languages view gives the settings back at black, in the frame it hides itself)
want="ViewParentControl true,ViewParentControl false,ViewSettings true,ViewSettings false,ViewLanguages true,ViewSettings true,ViewLanguages false,ViewSettings false,ViewAppQuitTry true,ViewAppQuitTry false,"
[ "$views" = "$want" ] || fail "views opened and closed in another order: $views"
# Music off: stored at once, and the waiting room starts without its music.
grep -q '"ev":"scene_switch".*"from":"StartMenu_manager"' "$t" || fail "Play did not lead out of the start menu"
[ "$(grep -c '"ev":"scene_enter"' "$t")" -ge 2 ] || fail "the area after Play was never entered"
closed_at="$(grep '"name":"ViewSettings","open":false' "$t" | tail -1 | sed -E 's/.*"t":([0-9.]+).*/\1/')"
awk -v after="$closed_at" '/"ev":"music"/ { if (match($0, /"t":[0-9.]+/) && substr($0, RSTART + 4, RLENGTH - 4) + 0 > after) { print; bad = 1 } } END { exit bad }' "$t" \
  || fail "music played after it was switched off"
grep -q '"mk_musicZelkSetting": 1' "$tmp/data_path"/prefs.json || fail "the music switch was not stored off"
grep -q '"mk_languageZelkCenter": 1' "$tmp/data_path"/prefs.json || fail "Arabic was not stored"
# The quit question was answered "later": the game went on.
grep -q '"ev":"scene_switch"' "$t" || fail "no scene switch after the quit question"
echo ok
