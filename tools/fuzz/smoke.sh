#!/usr/bin/env bash
# Short run of every fuzz target: builds the "fuzz" preset and fuzzes each target for a
# few seconds from a small seed corpus. Any finding (a crash, a sanitizer report, a leak,
# a time-out) fails the run, and its report is printed.
#   tools/fuzz/smoke.sh [seconds-per-target]
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$here"
seconds="${1:-20}"
targets=(fuzz_answers fuzz_gzip_answer fuzz_pictures fuzz_http fuzz_content fuzz_multipart_plugin)
cmake --preset fuzz >/dev/null
cmake --build build/fuzz --target "${targets[@]}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for t in "${targets[@]}"; do mkdir -p "$work/$t"; done
seed() { printf '%b' "$2" >"$work/$1/$3"; }
seed fuzz_answers '\x00{"G":{"SessionPeriod":5,"P":"x"},"R":{"D":1,"S":2,"N":3},"E":""}' init
seed fuzz_answers '\x04{"Q":[{"A":0,"R":[{"U":1,"A":0,"L":1,"B":[{"Y":"1"}]}]}]}' scenario
seed fuzz_answers '\x03{"Result":2}' events
printf '\x00' >"$work/fuzz_gzip_answer/raw"
printf '{"Q":[{"A":1,"R":[{"U":0,"A":3,"L":-1}]}]}' | gzip -c >>"$work/fuzz_gzip_answer/raw"
seed fuzz_gzip_answer '\x01{"Q":[{"A":1,"R":[{"U":0,"A":3,"L":-1,"S":3,"P":2}]}],"R":{"D":"5"}}' wrapped
seed fuzz_pictures '\x00\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x40\x00\x00\x00\x20\x08\x06\x00\x00\x00' png
seed fuzz_pictures '\x00\xff\xd8\xff\xe0\x00\x04ab\xff\xc0\x00\x0b\x08\x00\x20\x00\x30\x01\x01\x11\x00' jpeg
seed fuzz_pictures '\x01<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64" width="64"><rect/></svg>' svg
seed fuzz_http '\x00HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nX-A:  b \r\n\r\n' head
seed fuzz_http '\x01https://user@[::1]:8443/api/init?id=a&token=t#f' url
seed fuzz_http '\x01http://127.0.0.1:9/x' loopback
seed fuzz_http '\x03acct bar4/%41' percent
seed fuzz_content '\x00{"objects":[{"name":"A","layer":"UI","transform":{"position":[1,2,3]},"components":[{"type":"SpriteRenderer","fields":{}}],"children":[{"name":"B"}]}]}' scene
seed fuzz_content '\x01{"format":"prefs","version":1,"ints":{"a":1},"floats":{"f":0.5},"strings":{"b":"x"}}' prefs
seed fuzz_content '\x02{"t":0.5,"id":0,"phase":"began","x":0.5,"y":0.5}\n{"t":0.6,"id":0,"phase":"ended","x":0.5,"y":0.5}\n' touches
seed fuzz_content '\x03{"servers":{"curator":"http://127.0.0.1:1"},"startup":{"network_init_wait":2},"zelk":{"m_isTesting":true},"plugin":{"fill":0.5}}' config
seed fuzz_multipart_plugin '\x00\x02\x01a\x02bc\x01d\x00\x02--\x02xy' form
seed fuzz_multipart_plugin '\x01\x01\x01\x02\x00\x05\x00\x00\x00\x03\x03abc' plugin
failed=0
for t in "${targets[@]}"; do
  echo "$t: ${seconds}s"
  log="$work/$t.log"
  set +e
  "build/fuzz/tools/fuzz/$t" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/$t-" "$work/$t" >"$log" 2>&1
  rc=$?
  set -e
  if [ "$rc" -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|SUMMARY: ' "$log"; then
    echo "FINDING in $t (exit code $rc):"
    grep -nE 'ERROR:|runtime error:|SUMMARY:|==[0-9]+==|#[0-9]+ 0x' "$log" | head -n 60
    tail -n 20 "$log"
    for a in "$work/$t-"*; do [ -e "$a" ] && { echo "input ($a):"; head -c 512 "$a" | od -c | head -n 20; }; done
    failed=1
  else
    tail -n 2 "$log"
  fi
done
exit "$failed"
