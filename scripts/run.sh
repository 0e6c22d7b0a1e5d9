#!/usr/bin/env bash
# Sets up what is missing, builds the release preset and starts the game: in a window when
# a display exists, otherwise headless for a few seconds, writing a screenshot.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build build/release --target animal_hospital
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/app/animal_hospital "$@"
else
  echo "run: no display; running headless for 5 s, screenshot in build/release/screenshot.png"
  exec build/release/app/animal_hospital --headless --seconds 5 --screenshot 4:build/release/screenshot.png "$@"
fi
