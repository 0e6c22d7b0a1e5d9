# Sourced by the window tests: starts a virtual display server (Xvfb picks a free display
# and writes its number), exports DISPLAY for it and the settings every window run shares,
# and stops it on exit. Needs $tmp and fail(); exits 77 (skipped) only when the server
# cannot start here, and fails when Xvfb is missing.
#   start_virtual_display WxH
xpid=""
stop_virtual_display() { if [ -n "$xpid" ]; then kill "$xpid" 2>/dev/null || true; wait "$xpid" 2>/dev/null || true; fi; }
start_virtual_display() {
  command -v Xvfb >/dev/null || fail "Xvfb is missing: run scripts/setup.sh"
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  xpid=$!
  for _ in $(seq 1 100); do
    [ -s "$tmp/display" ] && break
    kill -0 "$xpid" 2>/dev/null || break
    sleep 0.05
  done
  if [ ! -s "$tmp/display" ]; then
    echo "SKIP: the display server cannot start here: $(tail -n 2 "$tmp/xvfb.log")"
    exit 77
  fi
  export DISPLAY=":$(head -n 1 "$tmp/display")"
  export SDL_AUDIODRIVER=dummy
  # The display libraries keep allocations for the life of the process: not leaks of ours.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}
