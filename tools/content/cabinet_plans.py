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
ON_DESK = {"_bint", "_patch", "_pincet", "_handkerchief", "_Glass_Lens"}
ON_VERTICAL = {"_Glass_Oprava"}

# (instrument, how many marks or copies) per close-up kind. The second looks of the
# hippo, giraffe, elephant and lion are the patients the ambulance picks up on the
# road: their plans are first aid (X-ray with its board, bandages, a sweet), which the
# ambulance interior and the cabinet can both play.
PLANS = {
    "big_Hippo": [("_rentget", 0), ("_bint", 2), ("_candy_1", 0)],
    "big_Hippo_2": [("_rentget", 0), ("_bint", 2), ("_candy_Smile", 0)],
    "big_Giraf": [("_pincet", 3), ("_patch", 2), ("_candy_2", 0)],
    "big_Giraf_2": [("_bint", 2), ("_rentget", 0), ("_candy_3", 0)],
    "big_Lion": [("_bint", 2), ("_rentget", 0), ("_candy_Chocolad", 0)],
    "big_Lion_2": [("_rentget", 0), ("_bint", 2), ("_candy_1", 0)],
    "big_Panda": [("_handkerchief", 2), ("_rentget", 0), ("_candy_2", 0)],
    "big_Panda_2": [("_rentgenE2", 0), ("_bint", 3), ("_candy_3", 0)],
    "big_Bear": [("_pincet", 2), ("_bint", 2), ("_candy_Smile", 0)],
    "big_Bear_2": [("_rentget", 0), ("_patch", 3), ("_candy_Chocolad", 0)],
    "big_Elefant": [("_bint", 2), ("_handkerchief", 2), ("_candy_1", 0)],
    "big_Elefant_2": [("_rentget", 0), ("_bint", 3), ("_candy_2", 0)],
    "big_Crocodile": [("_rentget", 0), ("_pincet", 2), ("_candy_3", 0)],
    "big_Monkey": [("_bint", 2), ("_patch", 1), ("_candy_Smile", 0)],
    "big_Owl": [("_handkerchief", 2), ("_bint", 1), ("_candy_Chocolad", 0)],
    "big_Pinguin": [("_pincet", 2), ("_patch", 2), ("_candy_1", 0)],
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
        if inst in MARKS:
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
    return {"steps": out, "synchronise": False, "sets": sets}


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
