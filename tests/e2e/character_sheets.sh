#!/usr/bin/env bash
# The characters', the waiting room's and the finale's pictures, prefabs, animators and voices are what
# their sheets and tools give: the tools find nothing out of date.
set -euo pipefail
src="$2"
command -v python3 >/dev/null || { echo "FAIL: python3 is missing (scripts/setup.sh installs it)" >&2; exit 1; }
python3 "$src/tools/characters/make_characters.py" --check
python3 "$src/tools/characters/make_waiting_room.py" --check
python3 "$src/tools/content/finale_art.py" --check
