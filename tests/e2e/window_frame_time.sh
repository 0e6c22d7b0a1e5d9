#!/usr/bin/env bash
# No window frame after the first takes longer than two frames at 60 per second: the
# window plays the start menu, Play into the waiting room (behind the test advert) and back
# to the start menu, drawn by a GPU renderer (under the virtual display server that is
# OpenGL drawn in software) and by the software device.
#
# A frame's time here is its own work: the main thread's processor time in it (frame_stats'
# cpu_over_33ms). On a loaded machine the program is preempted and frames it did not make
# long take longer by the clock; the GPU renderer also waits for the display between frames.
# Neither is work the frame did, so clock times are not held to the bound (they are shown
# with the slow frames when the test fails). The bound holds under the sanitizers too.
# Skips (77) only when the display server cannot start here.
set -euo pipefail
app="$1"; src="$2"
tmp="$(mktemp -d)"
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$src/tests/e2e/lib/virtual_display.sh"
trap 'stop_virtual_display; rm -rf "$tmp"' EXIT
start_virtual_display 1600x1200
# The software OpenGL builds each shader it meets for tens of milliseconds and may keep
# them on disk: measured as on a first launch, with nothing kept.
export MESA_SHADER_CACHE_DISABLE=true

# One run: $1 names it; the rest of the environment picks the renderer.
run() {
  local name="$1"
  "$app" --size 1280x720 --fixed-dt 0.0166667 --seconds 16 --input "$src/tests/e2e/lib/play_and_back.jsonl" \
    --slow-frames 33 --trace "$tmp/$name.jsonl" --data-dir "$tmp/$name.data" 2>"$tmp/$name.err" ||
    fail "$name: the window run failed: $(grep -m 3 -E "ERROR|runtime error|#[0-9] " "$tmp/$name.err")"
  grep -q '"ev":"start".*"headless":false' "$tmp/$name.jsonl" || fail "$name: no window opened: $(tail -n 3 "$tmp/$name.err")"
  local scenes
  scenes="$(grep -o '"ev":"scene_control","f":[0-9]*,"scene":"[A-Za-z_]*"' "$tmp/$name.jsonl" | sed 's/.*"scene"://' | tr '\n' ' ')"
  [ "$scenes" == '"StartMenu_manager" "MainMenu_manager" "StartMenu_manager" ' ] || fail "$name: unexpected scene flow: $scenes"
  local stats over
  stats="$(grep '"ev":"frame_stats"' "$tmp/$name.jsonl")" || fail "$name: no frame_stats"
  over="$(sed -n 's/.*"cpu_over_33ms":\([0-9]*\).*/\1/p' <<<"$stats")"
  [ -n "$over" ] || fail "$name: frame_stats lacks cpu_over_33ms: $stats"
  if [ "$over" -ne 0 ]; then
    echo "FAIL: $name: $over frame(s) after the first did more than 33 ms of work:
$(grep 'slow frame' "$tmp/$name.err" | awk -F'processor ' '{ split($2, p, /[,)]/); if (p[1] + 0 > 33) print }')" >&2
    exit 3
  fi
  echo "$name: $(grep -m 1 'window:' "$tmp/$name.err" | sed 's/^\[[a-z]*\] //'); the most work in a frame after the first: $(sed -n 's/.*"cpu_max_ms":\([0-9.]*\).*/\1/p' <<<"$stats") ms"
}

# A frame over the bound is measured once more: on a machine busy with other tests a
# frame's processor time can swell now and then (caches and cores shared), while work that
# really lands in one frame (pictures uploaded at once, shaders built mid-run) is there on
# every run. Any other failure is not tried again.
measure() {
  local rc=0
  ( run "$1" ) || rc=$?
  [ "$rc" -eq 0 ] && return 0
  [ "$rc" -eq 3 ] || exit "$rc"
  echo "note: $1: a frame over the bound; measured once more"
  run "$1"
}

# The GPU renderer, when the display server offers one (else the run draws in software).
measure gpu
if grep -q "software drawing" "$tmp/gpu.err"; then
  echo "note: no GPU renderer on this display server; only the software device was measured"
fi
# The software device, as a machine without a GPU draws.
SDL_RENDER_DRIVER=software measure software
grep -q "software drawing" "$tmp/software.err" || fail "software: the window was not drawn by the software device"
echo ok
