#!/usr/bin/env bash
# Short run of every fuzz target: builds the "fuzz" preset and fuzzes each target for a
# few seconds from a small seed corpus.
#   tools/fuzz/smoke.sh [seconds-per-target]
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$here"
seconds="${1:-20}"
cmake --preset fuzz >/dev/null
cmake --build build/fuzz --target fuzz_answers fuzz_gzip_answer
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/answers" "$work/gzip"
printf '\x00{"G":{"SessionPeriod":5,"P":"x"},"R":{"D":1,"S":2,"N":3},"E":""}' >"$work/answers/init"
printf '\x04{"Q":[{"A":0,"R":[{"U":1,"A":0,"L":1,"B":[{"Y":"1"}]}]}]}' >"$work/answers/scenario"
printf '\x03{"Result":2}' >"$work/answers/events"
printf '{"Q":[{"A":1,"R":[{"U":0,"A":3,"L":-1}]}]}' | gzip -c >"$work/gzip/scenario.gz"
for t in answers gzip_answer; do
  corpus="$work/${t%_answer}"
  echo "fuzz_$t: ${seconds}s"
  "build/fuzz/tools/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=65536 "$corpus" 2>&1 | tail -n 3
done
