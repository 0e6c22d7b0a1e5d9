#!/usr/bin/env bash
# Builds the release preset and runs the benchmarks (five repetitions, medians reported).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build build/release --target engine_bench game_bench animal_hospital
build/release/bench/engine_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
build/release/bench/game_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
