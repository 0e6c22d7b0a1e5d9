#!/usr/bin/env bash
# Builds every benchmark program in a build tree (the asan one by default, already
# built by the tests) and runs each benchmark once, briefly: a benchmark that no longer
# builds, links or runs fails here. Its figures mean nothing under a sanitizer (and
# allocations are not counted there); scripts/bench.sh measures, on the release build.
#   scripts/bench_smoke.sh [preset]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
preset="${1:-asan}"
cmake --preset "$preset" -DAH_BUILD_BENCH=ON >/dev/null
cmake --build build/"$preset" --target engine_bench game_bench animal_hospital assets
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
status=0
for program in engine_bench game_bench; do
  if ! build/"$preset"/bench/"$program" --benchmark_min_time=0.001 >"$out" 2>&1; then
    echo "bench smoke: $program failed" >&2
    status=1
  fi
  # A benchmark that gives up reports an error but the program still exits 0.
  if grep -q "ERROR OCCURRED" "$out"; then
    echo "bench smoke: $program: $(grep "ERROR OCCURRED" "$out" | head -3)" >&2
    status=1
  fi
  echo "bench smoke: $program ran $(grep -c '^BM_' "$out") benchmarks"
  [ "$status" -eq 0 ] || cat "$out" >&2
done
exit "$status"
