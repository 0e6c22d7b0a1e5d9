#!/usr/bin/env python3
"""The instruments that work while held, for the instrument registry
(assets/prefabs/instruments.json, written by tools/content/cabinet_prefabs.py, which
calls entries_and_objects() below), and their work sounds (assets/sounds/held/).

Each instrument sits on a tray slot at its origin. Its working point (nozzle, drop
tip, brush head, spoon, tube nozzle, inhaler mask) is a child named Tip; marks are
found on the layer its mask names (the plan tool gives the marks the same layers).

Run from the repository root: python3 tools/content/held_instruments.py (sounds);
python3 tools/content/cabinet_prefabs.py writes the registry.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cabinet_prefabs as cp  # noqa: E402

HELD = "art/ours/held/"
EMOJI = cp.EMOJI
S = cp.S_ITEM
SOUNDS = "sounds/held/"


def ps(name, pos, sprite, order, rate, life, speed, size, direction, spread, color, gravity=(0, 0), radius=0.0,
       fade=True, maxp=40):
    f = {"playOnAwake": False, "rateOverTime": rate, "startLifetime": life, "startSpeed": speed, "startSize": size,
         "direction": list(direction), "spread": spread, "startColor": color, "gravity": list(gravity),
         "radius": radius, "sprite": sprite, "sortingOrder": order, "maxParticles": maxp, "simulationSpace": "World"}
    if fade:
        f["colorOverLifetime"] = ["#ffffffff", "#ffffff00"]
    return cp.obj(name, pos, [cp.c("ParticleSystem", **f)])


def hint():
    return {"m_Help_Fingers": [{"_finger": "Slide", "_points": ["./Body", "./Body"]}]}


def spray():
    """The spray bottle: its mist turns what it sprays (a bandage or a wound) a soft green."""
    return cp.item("item_Spray", "Spray", [0, 0, -1.2], "_mixture", ["Target2"], [
        cp.obj("Body", [0, 0, 0], [cp.sr(HELD + "spray_bottle.svg", S)], scale=[0.6, 0.6, 1]),
        cp.obj("Tip", [-0.3, 0.1, 0]),
        ps("Mist", [-0.16, 0.15, -0.05], HELD + "mist.svg", S + 4, 40, 0.45, [0.5, 0.8], [0.05, 0.1], (-1, -0.2), 18,
           "#e6f7ffdd"),
    ], dict(m_VerifyPoint="./Tip", m_PS="./Mist#ParticleSystem", b_ForBints=True, c_BintColor="#8fe0a6ff",
            f_JobTime=2.0, e_Work_Sound="s_Spray_sound_loop", **hint()), size=(0.38, 0.48))


def drops(type_, name, kind, sprite, mask, fields=None):
    """A dropper bottle that tilts over its mark and drips. Tilted (120 degrees) its
    nozzle is at (-0.17, -0.1) and the bottle rises at most 0.13 above the pivot, so over
    a mark high on a patient (the giraffe's ear) it stays below the top of the screen;
    the drops fall from the nozzle onto the working point just below it."""
    f = dict(m_VerifyPoint="./Tip", m_PS="./Drops#ParticleSystem", m_Pivot="./Pivot", v_Pivot_angles=[0, 120],
             f_Time_Rotate=0.25, f_JobTime=2.0, a_Work_Sound=SOUNDS + "drops_loop.json",
             m_Help_Fingers=[{"_finger": "Slide", "_points": ["./Pivot", "./Pivot"]}])
    f.update(fields or {})
    return cp.item(type_, name, [0, 0, -1.2], kind, [mask], [
        cp.obj("Pivot", [0, 0, 0], children=[
            cp.obj("Body", [0, 0.04, 0], [cp.sr(HELD + sprite, S)], scale=[0.56, 0.56, 1])]),
        cp.obj("Tip", [-0.17, -0.16, 0]),
        ps("Drops", [-0.17, -0.1, -0.05], HELD + "drop.svg", S + 4, 5, 0.5, 0.1, 0.07, (0, -1), 4, "#ffffffff",
           gravity=(0, -2.5), fade=False, maxp=8),
    ], f, size=(0.3, 0.42))


def eye_tissue():
    return cp.item("item_Eye_Handkerchief", "EyeTissue", [0, 0, -1.2], "_Eye_items", ["Target3"], [
        cp.obj("Body", [0, 0, 0], [cp.sr(HELD + "eye_tissue.svg", S),
                                   cp.c("Obj_Shaker", b_Local=True, m_Offset=[0.025, 0.02, 0], i_TargetShakeCounter=0,
                                        f_ShakeTime=0.12)], scale=[0.6, 0.6, 1]),
        cp.obj("Tip", [0, 0, 0]),
    ], dict(m_VerifyPoint="./Tip", m_Render="./Body#SpriteRenderer", m_Shaker="./Body#Obj_Shaker",
            m_Used_Color="#a7adb2ff", f_JobTime=1.5, a_Work_Sound=SOUNDS + "rub_loop.json",
            a_Take_Sound="s_Take_Handkerchief", **hint()), size=(0.36, 0.36))


def toothbrush():
    return cp.item("item_toothBrush", "ToothBrush", [0, 0, -1.2], "_toothBrush", ["Target1"], [
        cp.obj("Body", [0, 0, 0], [cp.c("Obj_Shaker", b_Local=True, m_Offset=[0.03, 0.015, 0], i_TargetShakeCounter=0,
                                        f_ShakeTime=0.1)], [
            cp.obj("Idle", [0, 0, 0], [cp.sr(EMOJI + "toothbrush.svg", S)], scale=[1.5, 1.5, 1]),
            cp.obj("Working", [0, 0, 0], [cp.sr(EMOJI + "toothbrush.svg", S)], [
                cp.obj("Foam", [-0.1, 0.1, -0.01], [cp.sr(HELD + "foam.svg", S + 1)], scale=[0.55, 0.55, 1])],
                active=False, scale=[1.5, 1.5, 1]),
            cp.obj("Tip", [-0.15, 0.15, 0])]),
        ps("Bubbles", [-0.15, 0.15, -0.05], HELD + "foam.svg", S + 4, 14, 0.6, [0.1, 0.3], [0.04, 0.08], (0, 1), 60,
           "#ffffffee", radius=0.04),
    ], dict(m_VerifyPoint="./Body/Tip", m_PS="./Bubbles#ParticleSystem", m_Shaker="./Body#Obj_Shaker",
            m_Brush_idle="./Body/Idle", m_Brush_work="./Body/Working", v_Body_tr_angles=[0, -20, 0.1], f_JobTime=2.5,
            b_OpenMouth=True, a_Work_Sound=SOUNDS + "brush_loop.json", m_Mark_Sprite=HELD + "mark_dirty_tooth.svg",
            m_Help_Fingers=[{"_finger": "Slide", "_points": ["./Body", "./Body"]}]), size=(0.42, 0.42))


def depressor():
    return cp.item("item_shpatel", "TongueDepressor", [0, 0, -1.2], "_shpatel", ["Target1"], [
        cp.obj("Body", [0, 0, 0], [cp.c("Obj_Shaker", b_Local=True, m_Offset=[0.01, 0.012, 0], i_TargetShakeCounter=0,
                                        f_ShakeTime=0.2)], [
            cp.obj("Stick", [0, 0, 0], [cp.sr(HELD + "depressor.svg", S)], scale=[0.5, 0.5, 1], rot=[0, 0, 30]),
            cp.obj("Tip", [-0.11, 0.19, 0])]),
    ], dict(m_VerifyPoint="./Body/Tip", m_Shaker="./Body#Obj_Shaker", v_Body_tr_angles=[0, 40, 0.12], f_JobTime=1.2,
            m_Mark_Sprite=HELD + "mark_throat.svg",
            a_Work_Sound=SOUNDS + "press_loop.json", m_Help_Fingers=[{"_finger": "Slide", "_points": ["./Body", "./Body"]}]),
        size=(0.26, 0.5))


def throat_spray():
    return cp.item("item_Spray_Angina", "ThroatSpray", [0, 0, -1.2], "_spray_angina", ["Target2"], [
        cp.obj("Body", [0, 0, 0], [cp.sr(HELD + "throat_spray.svg", S)], scale=[0.6, 0.6, 1]),
        cp.obj("Tip", [-0.3, 0.17, 0]),
        ps("Mist", [-0.2, 0.17, -0.05], HELD + "mist.svg", S + 4, 40, 0.35, [0.4, 0.7], [0.04, 0.08], (-1, -0.1), 14,
           "#ffe3e6dd"),
    ], dict(m_VerifyPoint="./Tip", m_PS="./Mist#ParticleSystem", f_JobTime=1.5, e_Work_Sound="s_Spray_sound_loop",
            b_OpenMouth=True, m_Mark_Sprite=HELD + "mark_throat.svg", **hint()), size=(0.38, 0.48))


def blobs(prefix, sprite, count, scale):
    return [cp.obj("%s%d" % (prefix, i), [0, 0, -0.02], [
        cp.sr(HELD + sprite, S + 6),
        cp.c("subItem_fill", m_Render="#SpriteRenderer", m_time_fill=0.5, m_time_move=0.35,
             m_Scele_move={"linear": [0, scale * 0.5, 1, scale]})], active=False, scale=[scale, scale, 1])
        for i in range(count)]


def toothpaste():
    leg = lambda d, a, b, t: {"_descript": d, "_point1": a, "_point2": b, "_animalscaleKoef": False, "_moveTime": t}  # noqa
    spoon = cp.obj("Spoon", [-0.12, 0.05, -0.03], [
        cp.c("MoverDirector", m_GameObj="../#item_toothPaste", m_Points=[
            leg("to the pot", "../SpoonHome", "../Pot/Above", 0.25),
            leg("into the paste", "../Pot/Above", "../Pot/In", 0.15),
            leg("out with paste", "../Pot/In", "../Pot/Above", 0.15),
            leg("back up", "../Pot/Above", "../SpoonHome", 0.25),
            leg("ready", "../SpoonHome", "../SpoonHome", 0.1)]),
    ], [cp.obj("Sprite", [0, -0.14, 0], [cp.sr(HELD + "spoon.svg", S + 2)], scale=[0.5, 0.5, 1]),
        cp.obj("Tip", [0, 0.0, -0.01])])
    pot = cp.obj("Pot", [0.3, -0.12, 0.02], [cp.sr(HELD + "paste_pot.svg", S - 1)], [
        cp.obj("Above", [0, 0.3, -0.05]), cp.obj("In", [0, 0.1, -0.05])], scale=[0.5, 0.5, 1])
    return cp.item("item_toothPaste", "ToothPaste", [0, 0, -1.2], "_toothPaste", ["Target1"], [
        cp.obj("Body", [0.05, -0.12, 0], [cp.sr(HELD + "paste_tube.svg", S)], scale=[0.45, 0.45, 1]),
        cp.obj("SpoonHome", [-0.12, 0.05, -0.03]),
        spoon, pot,
    ] + blobs("Paste", "blob_paste.svg", 3, 0.45), dict(
        m_Spoon_mover="./Spoon#MoverDirector", m_Spoon_fill_point="./Spoon/Tip",
        m_Fill_renders=["./Paste%d#subItem_fill" % i for i in range(3)], m_Filling="./Pot", b_OpenMouth=True,
        m_Mark_Sprite=HELD + "mark_hole.svg",
        a_Work_Sound=SOUNDS + "squish.json", **hint()), size=(0.5, 0.4))


def cream():
    leg = lambda d, a, b, t: {"_descript": d, "_point1": a, "_point2": b, "_animalscaleKoef": False, "_moveTime": t}  # noqa
    tube = cp.obj("Tube", [0, 0, 0], [
        cp.c("MoverDirector", m_GameObj="../#item_Cream_for_Wounds", m_Points=[
            leg("down to the wound", "../TubeHome", "../TubeTarget", 0.2),
            leg("back up", "../TubeTarget", "../TubeHome", 0.2)]),
    ], [cp.obj("Sprite", [0, 0.1, 0], [cp.sr(HELD + "cream_tube.svg", S)], scale=[0.5, 0.5, 1]),
        cp.obj("Tip", [0, -0.15, -0.01])])
    return cp.item("item_Cream_for_Wounds", "WoundCream", [0, 0, -1.2], "_creamWounds", ["Target2"], [
        cp.obj("TubeHome", [0, 0, 0]), cp.obj("TubeTarget", [0, 0, 0]), tube,
    ] + blobs("Cream", "blob_cream.svg", 3, 1.4), dict(
        m_Tubik_mover="./Tube#MoverDirector", m_Tubik_fill_point="./Tube/Tip",
        m_Fill_renders=["./Cream%d#subItem_fill" % i for i in range(3)], m_Tubik_Target_point="./TubeTarget",
        a_Work_Sound=SOUNDS + "squish.json",
        m_Help_Fingers=[{"_finger": "Slide", "_points": ["./Tube", "./Tube"]}]), size=(0.28, 0.5))


def inhaler(name, kind, tint):
    return cp.item("item_Ingalyator", name, [0, 0, -1.2], kind, ["Target2"], [
        cp.obj("Body", [0.2, 0.1, 0], children=[
            cp.obj("Idle", [0, 0, 0], [cp.sr(HELD + "inhaler.svg", S, tint)], scale=[0.6, 0.6, 1]),
            cp.obj("Working", [0, 0, 0], [cp.sr(HELD + "inhaler.svg", S, tint)], [
                cp.obj("Mist", [-0.55, -0.25, -0.01], [cp.sr(HELD + "inhaler_mist.svg", S + 1, "#ffffffcc")],
                       scale=[0.8, 0.8, 1])], active=False, scale=[0.6, 0.6, 1])]),
        cp.obj("Tip", [0, 0, 0]),
        ps("Healing", [0, 0.05, -0.05], HELD + "heal_star.svg", S + 5, 8, 1.0, [0.2, 0.4], [0.05, 0.1], (0, 1), 50,
           "#ffffffff", radius=0.12),
    ], dict(m_Verify_point="./Tip", m_Idle="./Body/Idle", m_Work="./Body/Working", m_PS_healing="./Healing#ParticleSystem",
            f_Clock_Time=3.0, m_Mark_Sprite=HELD + "mark_throat.svg", m_Help_Fingers=[{"_finger": "Slide", "_points": ["./Body", "./Body"]}]),
        size=(0.5, 0.5))


def stethoscope():
    return cp.item("item_Fonedoskop", "Stethoscope", [0, 0, -1.2], "_fonedoskop", ["Target2"], [
        cp.obj("Body", [0, 0, 0], children=[
            cp.obj("Idle", [0, 0, 0], [cp.sr(EMOJI + "stethoscope.svg", S)], scale=[1.5, 1.5, 1]),
            cp.obj("Working", [0, 0, 0], [cp.sr(HELD + "stetho_head.svg", S + 1)], active=False,
                   scale=[0.6, 0.6, 1])]),
    ], dict(m_Idle_Spite="./Body/Idle", m_Work_Spite="./Body/Working", b_OnGesture=True), size=(0.48, 0.48))


def entries_and_objects():
    """Registry entries and instrument objects of the family, in registry order."""
    sp = spray()
    ear = drops("item_Ear_Drops", "EarDrops", "_earDrops", "ear_drops.svg", "Target1")
    nose = drops("item_Ear_Drops", "NoseDrops", "_earDrops", "nose_drops.svg", "Target1")
    eye = drops("item_Eye_drops", "EyeDrops", "_Eye_items", "eye_drops.svg", "Target1",
                {"a_Work_Sound": SOUNDS + "drops_loop.json"})
    tissue = eye_tissue()
    brush, stick, throat = toothbrush(), depressor(), throat_spray()
    paste, tube = toothpaste(), cream()
    lion, panda = inhaler("InhalerLion", "_ingalyator_Lion", "#ffe08a"), inhaler("InhalerPanda", "_ingalyator_Panda", "#ffffff")
    steth = stethoscope()
    ref = lambda o, t: "./%s#%s" % (o["name"], t)  # noqa: E731

    def entry(kind, objs, types):
        return {"_name": kind, "_instrument": kind, "_item": [ref(o, t) for o, t in zip(objs, types)]}

    entries = [
        entry("_mixture", [sp], ["item_Spray"]),
        entry("_earDrops", [ear], ["item_Ear_Drops"]),
        entry("_nouseDrops", [nose], ["item_Ear_Drops"]),
        entry("_Eye_items", [eye, tissue], ["item_Eye_drops", "item_Eye_Handkerchief"]),
        entry("_toothBrush", [brush], ["item_toothBrush"]),
        entry("_shpatel", [stick], ["item_shpatel"]),
        entry("_spray_angina", [throat], ["item_Spray_Angina"]),
        entry("_toothPaste", [paste], ["item_toothPaste"]),
        entry("_creamWounds", [tube], ["item_Cream_for_Wounds"]),
        entry("_ingalyator_Lion", [lion], ["item_Ingalyator"]),
        entry("_ingalyator_Panda", [panda], ["item_Ingalyator"]),
        entry("_fonedoskop", [steth], ["item_Fonedoskop"]),
    ]
    return entries, [sp, ear, nose, eye, tissue, brush, stick, throat, paste, tube, lion, panda, steth]


# ------------------------------------------------------------------ work sounds

def noise_bursts(count, every, length, cutoff, volume, total):
    return {"gain": 0.7, "loop": True, "length": total, "seed": 7, "notes": [
        {"wave": "noise", "start": round(i * every, 3), "duration": length, "volume": volume,
         "filter": {"type": "lowpass", "cutoff": cutoff, "poles": 2},
         "env": {"attack": 0.01, "sustain": 0.6, "release": 0.03}} for i in range(count)]}


WORK_SOUNDS = {
    # Brushing: quick scrubs, eight a second.
    "brush_loop.json": noise_bursts(8, 0.125, 0.08, 3800, 0.32, 1.0),
    # Rubbing with a tissue: soft, slower strokes.
    "rub_loop.json": noise_bursts(4, 0.25, 0.18, 2200, 0.8, 1.0),
    # Pressing the tongue: a low hum of effort.
    "press_loop.json": {"gain": 0.6, "loop": True, "length": 1.0, "notes": [
        {"wave": "triangle", "note": "C3", "start": 0, "duration": 1.0, "volume": 0.18,
         "vibrato": {"rate": 5, "depth": 0.4}, "env": {"attack": 0.05, "sustain": 1, "release": 0.05}}]},
    # Drops: a falling plink every third of a second.
    "drops_loop.json": {"gain": 0.7, "loop": True, "length": 0.9, "notes": [
        {"wave": "sine", "note": n, "start": round(0.3 * i, 2), "duration": 0.08, "volume": 0.3,
         "sweep": {"semitones": -7, "time": 0.08}, "env": {"attack": 0.002, "decay": 0.12, "sustain": 0, "release": 0.05}}
        for i, n in enumerate(["A6", "E6", "G6"])]},
    # Paste and cream: a short soft squish.
    "squish.json": {"gain": 0.7, "length": 0.3, "notes": [
        {"wave": "noise", "start": 0, "duration": 0.22, "volume": 0.4,
         "filter": {"type": "lowpass", "cutoff": 1800, "to": 500, "poles": 2},
         "env": {"attack": 0.01, "decay": 0.2, "sustain": 0.2, "release": 0.05}}]},
}


def main():
    out = os.path.join("assets", "sounds", "held")
    os.makedirs(out, exist_ok=True)
    for name, body in WORK_SOUNDS.items():
        with open(os.path.join(out, name), "w") as f:
            json.dump(body, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
