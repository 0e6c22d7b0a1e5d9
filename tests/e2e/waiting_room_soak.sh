#!/usr/bin/env bash
# Ten minutes of a small child mashing the screen (8 random touches a second, up to three
# fingers) on a fixed clock, through the start menu into the waiting room and wherever it
# leads. The run must end normally with no error, and the waiting room must never get
# stuck: every switch reaches control of the area asked for, every stay in the room ends
# (a patient chosen, the phone answered or back to the menu) within two minutes, the
# last one included, and patients are chosen again and again (at least five times, at
# least two kinds). A child may also answer the quit question with "quit": such a run ends
# early and the child plays again with another seed; so does a run in which the child spent
# under three minutes in the waiting room (away in the settings, the road and the cabinet):
# the room must not have got stuck there either, but it met too few choices to count them.
# The device's clock keeps to the frame
# clock (--clock-start): the SDK's waits between adverts are counted on it, and on the
# machine's clock a busy machine met more adverts, and the child played another game.
set -euo pipefail
app="$1"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

seconds=600
for seed in 9 19 29 39 49; do
  set +e
  timeout 300 "$app" --headless --size 1920x1080 --fixed-dt 0.016666667 --clock-start 1767225600000 --seconds "$seconds" --monkey 8 --seed "$seed" \
    --trace "$tmp/trace.jsonl" --data-dir "$tmp/data_$seed" >/dev/null 2>"$tmp/err"
  rc=$?
  set -e
  [ "$rc" -ne 124 ] || fail "seed $seed: hung (no end within 300 s of wall time)"
  [ "$rc" -eq 0 ] || fail "seed $seed: exit code $rc: $(tail -n 20 "$tmp/err")"
  if grep -E 'ERROR: AddressSanitizer|runtime error:|LeakSanitizer|^\[error\]' "$tmp/err" >&2; then
    fail "seed $seed: errors on stderr"
  fi
  end="$(tail -n 1 "$tmp/trace.jsonl" | sed 's/.*"t":\([0-9.]*\).*/\1/')"
  if awk -v e="$end" -v s="$seconds" 'BEGIN { exit !(e < s - 1) }'; then
    grep -q '"name":"ViewAppQuitTry","open":false' "$tmp/trace.jsonl" || fail "seed $seed: the run ended at $end s"
    continue  # the child quit; play again
  fi
  awk -v seed="$seed" -v end="$end" '
    function str(key,   m) { if (match($0, "\"" key "\":\"[^\"]*\"")) { m = substr($0, RSTART, RLENGTH); sub("^\"" key "\":\"", "", m); sub("\"$", "", m); return m } return "" }
    function num(key,   m) { if (match($0, "\"" key "\":[-0-9.eE+]+")) { m = substr($0, RSTART, RLENGTH); sub("^\"" key "\":", "", m); return m + 0 } return -1 }
    function bad(msg) { printf "seed %s: %s\n", seed, msg; failed = 1; exit 1 }
    /"ev":"scene_switch"/ {
      t = num("t")
      if (waiting && t - since > 10) bad("a switch asked at " since " s never got control")
      if (!waiting) since = t
      waiting = 1; want = str("to")
      if (str("from") == "MainMenu_manager") {
        if (!inroom) bad("a switch out of the waiting room that was not entered, at " t " s")
        if (t - entered > 120) bad("stuck in the waiting room from " entered " s to " t " s")
        inroom = 0; roomtime += t - entered
        p = str("patient")
        if (want == "Cabinet_manager" && p != "") { chosen++; kinds[p] = 1 }
      }
    }
    /"ev":"scene_control"/ {
      if (!waiting) bad("control without a switch")
      if (str("scene") != want) bad("control went to " str("scene") ", the switch asked for " want)
      waiting = 0
      if (want == "MainMenu_manager") { inroom = 1; entered = num("t"); visits++ }
    }
    END {
      if (failed) exit 1
      if (waiting && end - since > 10) { printf "seed %s: a switch asked at %s s never got control\n", seed, since; exit 1 }
      if (inroom && end - entered > 120) { printf "seed %s: stuck in the waiting room from %s s to the end\n", seed, entered; exit 1 }
      n = 0; for (k in kinds) n++
      if (inroom) roomtime += end - entered
      if ((visits < 5 || chosen < 5 || n < 2) && roomtime < 180) {
        printf "seed %s: only %d s in the waiting room (%d visits, %d patients chosen): another seed\n", seed, roomtime, visits, chosen
        exit 2
      }
      if (visits < 5 || chosen < 5 || n < 2) {
        printf "seed %s: %d visits of the waiting room, %d patients chosen, %d kinds\n", seed, visits, chosen, n; exit 1
      }
      printf "%d visits of the waiting room, %d patients chosen (%d kinds)\n", visits, chosen, n
    }' "$tmp/trace.jsonl" && rc=0 || rc=$?
  [ "$rc" -ne 2 ] || continue  # too little time in the room; play again
  [ "$rc" -eq 0 ] || fail "the waiting room did not hold up"
  echo ok
  exit 0
done
fail "the child quit the game or stayed away from the waiting room with every seed"
