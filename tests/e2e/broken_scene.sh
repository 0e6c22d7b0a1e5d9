#!/usr/bin/env bash
# A broken scene: non-zero exit, one clear line naming the file, object and field; no crash.
set -euo pipefail
app="$1"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

printf '{"objects": [{"name": "Root", "children": [' >"$tmp/truncated.json"
printf '{"objects": [{"name": "Root", "components": [{"type": "NoSuchComponent"}]}]}' >"$tmp/unknown_type.json"
printf '{"objects": [{"name": "Root", "children": [{"name": "Cam", "components": [{"type": "Camera", "fields": {"orthographicSize": "big"}}]}]}]}' >"$tmp/bad_value.json"
printf '{"objects": [{"name": "P", "prefab": "prefabs/does_not_exist.json"}]}' >"$tmp/missing_prefab.json"
head -c 3000 /dev/urandom >"$tmp/garbage.json"
deep=""; for i in $(seq 1 3000); do deep="$deep["; done; printf '%s' "$deep" >"$tmp/deep.json"
printf '{"objects": [{"name": "R", "components": [{"type": "ButtonBase", "fields": {"m_receiver": "/Nope#Scene_Manager"}}]}]}' >"$tmp/dangling.json"
nest='{"name": "leaf"}'; for i in $(seq 1 80); do nest="{\"name\": \"n\", \"children\": [$nest]}"; done
printf '{"objects": [%s]}' "$nest" >"$tmp/deep_objects.json"

check() {  # file, expected text in the error line
  local file="$1" want="$2" rc
  set +e
  "$app" --headless --frames 5 --scene "$tmp/$file" --trace "$tmp/trace" --data-dir "$tmp/data" >"$tmp/out" 2>"$tmp/err"
  rc=$?
  set -e
  [ "$rc" -ne 0 ] || fail "$file: exit code 0"
  [ "$rc" -lt 128 ] || fail "$file: crashed with code $rc"
  grep -v '^\[' "$tmp/err" >"$tmp/lines" || true   # log lines start with "[level]"
  [ "$(wc -l <"$tmp/lines")" -eq 1 ] || fail "$file: expected one error line, got: $(cat "$tmp/err")"
  grep -q "cannot load scene: .*$file" "$tmp/lines" || fail "$file: the line does not name the file: $(cat "$tmp/lines")"
  grep -qF -- "$want" "$tmp/lines" || fail "$file: the line lacks '$want': $(cat "$tmp/lines")"
  ! grep -q '"ev":"frame_stats"' "$tmp/trace" || fail "$file: a broken scene ran frames"
}
check truncated.json "malformed JSON"
check unknown_type.json "/Root: components[0].type: unknown component type NoSuchComponent"
check bad_value.json "/Root/Cam: Camera.orthographicSize: expected a number"
check missing_prefab.json "prefab: cannot load prefab prefabs/does_not_exist.json"
check garbage.json "malformed JSON"
check deep.json "malformed JSON"
check dangling.json '/R: ButtonBase.m_receiver: dangling reference "/Nope#Scene_Manager"'
check deep_objects.json "objects nested deeper than"
echo ok
