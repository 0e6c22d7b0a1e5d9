#!/usr/bin/env bash
# The shipped content passes every content rule of --validate (scenes, prefabs, character
# sheets, treatment plans): a content fault anywhere fails this test and names the object.
set -euo pipefail
app="$1"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

set +e
"$app" --validate --data-dir "$tmp/data" >"$tmp/out" 2>"$tmp/err"
rc=$?
set -e
[ "$rc" -lt 128 ] || fail "--validate crashed with code $rc ($(tail -n 3 "$tmp/err"))"
[ "$rc" -eq 0 ] || fail "the shipped content has problems:
$(cat "$tmp/out")"
[ "$(tail -n 1 "$tmp/out")" = "validate: ok" ] || fail "unexpected report: $(cat "$tmp/out")"
echo ok
