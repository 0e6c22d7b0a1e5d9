#!/usr/bin/env bash
# The characters' part pictures, prefabs, animators and voices are what their sheets
# give: the tool that builds them finds nothing out of date.
set -euo pipefail
src="$2"
command -v python3 >/dev/null || { echo "FAIL: python3 is missing (scripts/setup.sh installs it)" >&2; exit 1; }
python3 "$src/tools/characters/make_characters.py" --check
