#!/usr/bin/env bash
# A child pressing two start-menu buttons close together: each answers after its press
# animation, so Play and the quit button can both answer. The menu leaves for the waiting
# room or asks the quit question, never both:
#  - Play, then the quit button while the menu leaves: no question is asked, the waiting
#    room is reached, and taps where the question's "quit" would be (on the advert shown
#    on the way) do not end the game;
#  - the quit button, then Play while its press plays: the question stays with no switch
#    beneath it; "later" answers it and Play then leads on.
set -euo pipefail
app="$1"
src="$2"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

play() {  # name script
  "$app" --headless --size 2340x1080 --fixed-dt 0.0166667 --clock-start 1767225600000 --seconds 14 \
    --input "$src/tests/e2e/mash/$2" --data-dir "$tmp/data_$1" --trace "$tmp/$1.trace" >/dev/null 2>"$tmp/$1.err" ||
    fail "$1: exit code $?: $(tail -n 20 "$tmp/$1.err")"
  if grep -E 'ERROR: AddressSanitizer|runtime error:|LeakSanitizer|^\[error\]' "$tmp/$1.err" >&2; then fail "$1: errors on stderr"; fi
  tail -n 1 "$tmp/$1.trace" | grep -q '"ev":"frame_stats".*"t":14' || fail "$1: the game ended early: $(tail -n 1 "$tmp/$1.trace")"
}

play play_then_quit play_then_quit.jsonl
! grep -q '"name":"ViewAppQuitTry","open":true' "$tmp/play_then_quit.trace" || fail "play_then_quit: the quit question was asked on the way to the waiting room"
grep -q '"ev":"scene_control".*"scene":"MainMenu_manager"' "$tmp/play_then_quit.trace" || fail "play_then_quit: the waiting room was never reached"

play quit_then_play quit_then_play.jsonl
awk '
  /"name":"ViewAppQuitTry","open":true/ { asked = 1; open = 1 }
  /"name":"ViewAppQuitTry","open":false/ { open = 0 }
  /"ev":"scene_switch".*"to":"MainMenu_manager"/ { if (open) { print "quit_then_play: the menu left for the waiting room under the quit question"; exit 1 } if (asked) left = 1 }
  END { if (failed) exit 1; if (!asked) { print "quit_then_play: the quit question was never asked"; exit 1 }
        if (!left) { print "quit_then_play: Play after \"later\" did not lead to the waiting room"; exit 1 } }
' "$tmp/quit_then_play.trace" || fail "see above"
echo ok
