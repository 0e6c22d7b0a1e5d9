"""Checks a start-menu dump (--dump) taken at a given output size: every button of the
start menu lies on screen (its colliders inside the output), the street's path ends lie
just beyond the left and right edges, and every car driving is on screen vertically and
not stranded beyond the path ends.

  python3 layout_check.py DUMP WIDTH HEIGHT
Exits 1 with the reasons on stderr."""
import json
import re
import sys


def main():
    path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    with open(path) as f:
        dump = json.load(f)
    faults = []
    if dump.get("screen") != [width, height]:
        faults.append(f"taken at {dump.get('screen')}, not {width}x{height}")
    objects = dump["objects"]
    half = width / height  # the game camera shows 2 units of height

    buttons = 0
    for o in objects:
        if not re.match(r"^/Game/UI/.*Button$", o["path"]) or "colliders" not in o:
            continue
        buttons += 1
        for c in o["colliders"]:
            x, y, w, h = c["rect"]
            if x < -0.5 or y < -0.5 or x + w > width + 0.5 or y + h > height + 0.5:
                faults.append(f"{o['path']} lies off the screen at {c['rect']}")
    if buttons < 4:
        faults.append(f"expected the start menu's buttons, found {buttons}")

    ends = {o["name"]: o["position"][0] for o in objects if re.search(r"/Street/Points/[LR]\d$", o["path"])}
    if len(ends) < 4:
        faults.append(f"expected the street's four path ends, found {sorted(ends)}")
    for name, x in ends.items():
        edge = -half if name.startswith("L") else half
        beyond = (edge - x) if name.startswith("L") else (x - edge)
        if not 0 < beyond < 1.0:
            faults.append(f"path end {name} at x {x:.3f}: not just beyond the edge at {edge:.3f}")

    lo = min(ends.values(), default=-half) - 0.05
    hi = max(ends.values(), default=half) + 0.05
    for o in objects:
        if not re.search(r"/Street/Cars/[^/]+$", o["path"]):
            continue
        x = o["position"][0]
        if not lo <= x <= hi:
            faults.append(f"car {o['name']} at x {x:.3f} lies outside its path [{lo:.3f}, {hi:.3f}]")
        for part in objects:
            if part["path"].startswith(o["path"] + "/") and "sprite" in part:
                _, y, _, h = part["sprite"]
                # A picture's own transparent margin may reach a little past an edge.
                if y < -0.02 * height or y + h > 1.02 * height:
                    faults.append(f"{part['path']} lies above or below the screen at {part['sprite']}")

    if faults:
        print(f"{path} ({width}x{height}):\n  " + "\n  ".join(faults), file=sys.stderr)
        sys.exit(1)


main()
