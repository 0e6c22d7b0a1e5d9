#!/usr/bin/env python3
"""Draws the finale's firework burst into assets/art/ours/finale/.

The art set's fireworks picture is a burst on a night-sky tile; the finale bursts in a
lit room, so the tile (the picture's first shape) is left out and only the burst kept.

Run: python3 tools/content/finale_art.py [--check]
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCE = os.path.join(ROOT, "third_party", "node_modules", "fluentui-emoji", "icons", "flat", "fireworks.svg")
OUT = os.path.join(ROOT, "assets", "art", "ours", "finale", "firework_burst.svg")
TILE = "#533566"  # the night-sky tile behind the burst


def burst(svg):
    first = re.search(r"<path [^>]*/>", svg)
    if not first or TILE not in first.group(0):
        sys.exit("finale_art: the fireworks picture has no night-sky tile first; look at %s" % SOURCE)
    return svg[:first.start()] + svg[first.end():]


def main():
    with open(SOURCE, encoding="utf-8") as f:
        text = burst(f.read())
    if "--check" in sys.argv:
        with open(OUT, encoding="utf-8") as f:
            if f.read() != text:
                sys.exit("finale_art: %s is out of date; run python3 tools/content/finale_art.py" % OUT)
        return
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
