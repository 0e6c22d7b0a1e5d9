#!/usr/bin/env bash
# Sets up what is missing, builds a preset (asan by default) and runs every test.
#   scripts/test.sh [preset]      presets: asan, debug, release
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
preset="${1:-asan}"
bash scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build build/"$preset"
ctest --preset "$preset" --output-on-failure -j "$(nproc)"
