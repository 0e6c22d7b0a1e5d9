#!/usr/bin/env python3
"""Writes the treatment plan of every close-up kind into its species sheet
(assets/art/characters/<species>.json, key "plans"); then run
tools/characters/make_characters.py to rebuild the prefabs.

A plan is a list of steps; each step names its instrument and, for instruments that
work on marks, the kind of candidate marks of the sheet and how many to pick. The
rules the cabinet checks with --validate hold here by construction: tray
instruments come on their tray, frames on the vertical tray and the lens right
after them, the candy alone and last.
"""
import glob
import json
import os

SHEETS = os.path.join("assets", "art", "characters")

# Marks an instrument works on: the sheet's mark kind, the layer the picked marks
# get, and whether they are shown before the instrument is taken.
MARKS = {
    "_bint": ("bandage", "Target1", 0),
    "_patch": ("wound", "Target2", 1),
    "_pincet": ("splinter", "Target3", 1),
    "_handkerchief": ("dirt", "Target3", 1),
    "_Glass_Oprava": ("face", "Target2", 1),
}
# The instruments that work while held: every one comes on the horizontal tray;
# each lists its mark sets (an eye step gives the drops the eye marks and the
# tissue the tears beside them). Layers keep the instruments of one plan apart.
HELD_MARKS = {
    "_mixture": [("wound", "Target2", 1)],
    "_creamWounds": [("wound", "Target2", 1)],
    "_earDrops": [("ears", "Target1", 1)],
    "_nouseDrops": [("tissue", "Target1", 1)],
    "_Eye_items": [("lens", "Target1", 1), ("eyes", "Target3", 1)],
    "_toothBrush": [("teeth", "Target1", 1)],
    "_toothPaste": [("teeth", "Target1", 1)],
    "_shpatel": [("throat", "Target1", 1)],
    "_spray_angina": [("throat", "Target2", 1)],
    "_ingalyator_Lion": [("throat", "Target2", 1)],
    "_ingalyator_Panda": [("throat", "Target2", 1)],
}
# Copies a step puts on the tray (the eye step brings the drops and the tissue).
HELD_COPIES = {"_Eye_items": 2}
ON_DESK = {"_bint", "_patch", "_pincet", "_handkerchief", "_Glass_Lens"} | set(HELD_MARKS)
ON_VERTICAL = {"_Glass_Oprava"}

# (instrument, how many marks or copies) per close-up kind. The second looks of the
# hippo, giraffe, elephant and lion are the patients the ambulance picks up on the
# road: their plans are first aid (X-ray with its board, the spray on the wounds,
# bandages, a sweet), which the ambulance interior and the cabinet can both play. The X-ray
# comes before the last curing step: the hurt spot's pointer goes out with the damage.
PLANS = {
    "big_Hippo": [("_rentget", 0), ("_toothBrush", 3), ("_mixture", 2), ("_patch", 2), ("_candy_1", 0)],
    "big_Hippo_2": [("_rentget", 0), ("_mixture", 2), ("_bint", 2), ("_candy_Smile", 0)],
    "big_Giraf": [("_pincet", 3), ("_earDrops", 1), ("_creamWounds", 2), ("_candy_2", 0)],
    "big_Giraf_2": [("_mixture", 2), ("_rentget", 0), ("_bint", 2), ("_candy_3", 0)],  # the cabinet's full-cure test plays it
    "big_Lion": [("_bint", 2), ("_rentget", 0), ("_ingalyator_Lion", 1), ("_handkerchief", 2), ("_candy_Chocolad", 0)],
    "big_Lion_2": [("_mixture", 2), ("_rentget", 0), ("_bint", 2), ("_candy_1", 0)],
    "big_Panda": [("_handkerchief", 2), ("_rentget", 0), ("_ingalyator_Panda", 1), ("_toothPaste", 2), ("_candy_2", 0)],
    "big_Panda_2": [("_Glass_Oprava", 3), ("_Glass_Lens", 3), ("_Eye_items", 2), ("_rentgenE2", 0), ("_candy_3", 0)],
    "big_Bear": [("_pincet", 2), ("_bint", 2), ("_spray_angina", 1), ("_candy_Smile", 0)],
    "big_Bear_2": [("_rentget", 0), ("_creamWounds", 3), ("_patch", 3), ("_nouseDrops", 1), ("_candy_Chocolad", 0)],
    "big_Elefant": [("_bint", 2), ("_handkerchief", 2), ("_mixture", 2), ("_candy_1", 0)],
    "big_Elefant_2": [("_rentget", 0), ("_bint", 3), ("_mixture", 2), ("_candy_2", 0)],
    "big_Crocodile": [("_rentget", 0), ("_toothBrush", 3), ("_pincet", 2), ("_spray_angina", 1), ("_candy_3", 0)],
    "big_Monkey": [("_earDrops", 2), ("_patch", 1), ("_handkerchief", 2), ("_candy_Smile", 0)],
    "big_Owl": [("_Glass_Oprava", 3), ("_Glass_Lens", 3), ("_shpatel", 1), ("_pincet", 2), ("_candy_Chocolad", 0)],
    "big_Pinguin": [("_nouseDrops", 1), ("_creamWounds", 2), ("_pincet", 2), ("_candy_1", 0)],
}


def plan_for(kind, steps, marks):
    out, sets = [], []
    last_work = max(i for i, (k, _) in enumerate(steps) if not k.startswith("_candy"))
    for i, (inst, n) in enumerate(steps):
        s = {"_name": inst, "_instrument": inst}
        if inst in ON_DESK:
            s["_onDesk"] = True
        if inst in ON_VERTICAL:
            s["_onDeskVertical"] = True
        if inst in HELD_MARKS:
            for kind_name, layer, shown in HELD_MARKS[inst]:
                pick = min(n, len(marks.get(kind_name, [])))
                if pick <= 0:
                    raise SystemExit("%s: no %s marks for %s" % (kind, kind_name, inst))
                sets.append({"marks": kind_name, "triple": [i, pick, shown], "layer": layer})
            s["_points"] = list(range(HELD_COPIES.get(inst, 1)))
        elif inst in MARKS:
            kind_name, layer, shown = MARKS[inst]
            have = len(marks.get(kind_name, []))
            pick = 1 if inst == "_Glass_Oprava" else min(n, have)
            if pick <= 0:
                raise SystemExit("%s: no %s marks for %s" % (kind, kind_name, inst))
            sets.append({"marks": kind_name, "triple": [i, pick, shown], "layer": layer})
            copies = n if inst == "_Glass_Oprava" else (1 if inst in ("_pincet", "_handkerchief") else pick)
            s["_points"] = list(range(copies))
        elif inst == "_Glass_Lens":
            s["_points"] = list(range(n))
        if i == last_work:
            s["_happyAnim"] = True
        if inst == "_rentgenE2":
            s["_openMouthAnimIfAway"] = True
        out.append(s)
    if len(sets) > 3:
        raise SystemExit("%s: a plan has at most three mark sets" % kind)
    return {"steps": out, "synchronise": synchronised(kind, sets), "sets": sets}


def synchronised(kind, sets):
    """Sets that name the same marks pick them together (the plan is synchronised, and
    they pick as many); two kinds of marks never share a layer in one plan, so an
    instrument never works on another step's marks."""
    layers, counts = {}, {}
    for st in sets:
        other = layers.setdefault(st["layer"], st["marks"])
        if other != st["marks"]:
            raise SystemExit("%s: %s and %s marks share layer %s" % (kind, other, st["marks"], st["layer"]))
        counts.setdefault(st["marks"], set()).add(st["triple"][1])
    repeated = [m for m in counts if sum(1 for st in sets if st["marks"] == m) > 1]
    for m in repeated:
        if len(counts[m]) > 1:
            raise SystemExit("%s: the %s marks are picked in different numbers" % (kind, m))
    return bool(repeated)


def main():
    for path in sorted(glob.glob(os.path.join(SHEETS, "*.json"))):
        with open(path) as f:
            sheet = json.load(f)
        kinds = [look.get("big") for look in sheet.get("looks", [])]
        plans = {k: plan_for(k, PLANS[k], sheet.get("marks", {})) for k in kinds if k in PLANS}
        if not plans:
            continue
        sheet["plans"] = plans
        with open(path, "w") as f:
            json.dump(sheet, f, indent=1, ensure_ascii=False)
            f.write("\n")


if __name__ == "__main__":
    main()
