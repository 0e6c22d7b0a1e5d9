#!/usr/bin/env python3
"""Writes the doctor's cabinet (assets/prefabs/cabinet.json: walls, chairs, shelf with
bottles, dust, locker, the lens close-up) and the instrument registry with the
cabinet's instruments (assets/prefabs/instruments.json: trays, bandages, plasters,
tweezers, tissues, candies, spectacle frames, lenses, the X-ray set and its board).

Run from the repository root: python3 tools/content/cabinet_prefabs.py
Instruments of other families are added to INSTRUMENTS_EXTRA below by their owners.
"""
import json
import os

ABOUT = "Made by tools/content/cabinet_prefabs.py; do not edit."
ART = "art/ours/cabinet/"
EMOJI = "art/emoji/"

# Sorting orders: scenery far back, the patient around 0..60 (its own prefab), the
# trays and instruments in front of it.
S_BACK, S_FURNITURE, S_TRAY, S_ITEM, S_BOARD = -100, -40, 80, 90, 120
# The horizontal tray's picture scale (its places shrink with it).
TRAY = 0.85


def obj(name, pos=None, comps=None, children=None, active=True, layer=None, tag=None, scale=None, rot=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if not active:
        o["active"] = False
    t = {}
    if pos is not None:
        t["position"] = [round(v, 4) for v in pos]
    if scale is not None:
        t["scale"] = scale if isinstance(scale, (int, float)) else [round(v, 4) for v in scale]
    if rot is not None:
        t["rotation"] = rot
    if t:
        o["transform"] = t
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def sr(sprite, order, color=None):
    f = {"sprite": sprite, "sortingOrder": order}
    if color:
        f["color"] = color
    return {"type": "SpriteRenderer", "fields": f}


def c(type_, **fields):
    return {"type": type_, "fields": fields}


def box(w, h, ox=0, oy=0):
    f = {"size": [w, h]}
    if ox or oy:
        f["offset"] = [ox, oy]
    return c("BoxCollider2D", **f)


def mark(name, pos, layer, sprite="art/ours/target_mark.svg", scale=0.5, active=False, order=S_ITEM - 5, extra=None):
    """A blinking target mark with its collider."""
    comps = [sr(sprite, order),
             c("SinColorBlinker", m_render="#SpriteRenderer", m_Color1="#ffffffff", m_Color2="#ffffff55"),
             c("CircleCollider2D", radius=0.3),
             c("scr_Target_Marker", m_Render="#SpriteRenderer", m_Renders=["#SpriteRenderer"], m_col="#CircleCollider2D",
               **(extra or {}))]
    return obj(name, pos, comps, active=active, layer=layer, tag="Target", scale=[scale, scale, 1])


def item(type_, name, pos, kind, mask, sprite_children, fields=None, size=(0.34, 0.34), offset=(-0.7, 0.9),
         active=False, order=S_ITEM, scale=None):
    """A draggable instrument: collider on the Instruments layer, masks naming the
    layers of its marks."""
    f = {"e_Instrument": kind, "m_col": "#BoxCollider2D", "m_RayMask": mask, "m_Offset": [offset[0], offset[1], 0],
         "m_ItemOffset": [0, 0.05, -2]}
    f.update(fields or {})
    return obj(name, pos, [c(type_, **f), box(*size)], sprite_children, active=active, layer="Instruments",
               scale=scale)


# ------------------------------------------------------------------ the cabinet

def cabinet():
    shelf_y = 0.42
    bottles, bottle_places = [], []
    looks = ["lotion-bottle.svg", "test-tube.svg", "lotion-bottle.svg", "test-tube.svg"]
    tints = ["#ffffff", "#ffffff", "#ffd1e8", "#d6f5d6"]
    for i in range(4):
        x = 0.55 + 0.3 * i
        place = "Place%d" % i
        bottle_places.append(mark(place, [x, shelf_y + 0.13, -0.1], "Target1", ART + "bottle_place.svg", 0.55))
        bottles.append(obj("Bottle%d" % i, [x, shelf_y + 0.14, -0.2], [
            c("item_MixtureBottle", e_Instrument="_mixtureBottle", m_col="#BoxCollider2D", m_RayMask=["Target1"],
              m_Verify_Point="./Base", m_Shadow="./Shadow", m_Help_Blinker=["../Places/%s#SinColorBlinker" % place],
              m_ItemOffset=[0, 0.05, -2], f_follow_ToResp_speed=0.35,
              # On the tray the bottles show in front of it (and behind its instruments).
              i_Tray_Sorting_Shift=S_TRAY + 2 - S_FURNITURE - 10,
              **({"m_Help_Fingers": [{"_finger": "Slide", "_points": ["./Base", "../Places/%s" % place]}]} if i == 0 else {})),
            box(0.22, 0.3, 0, 0.02)], [
            obj("Body", [0, 0.02, 0], [sr(EMOJI + looks[i], S_FURNITURE + 12, tints[i])], scale=[0.95, 0.95, 1]),
            obj("Shadow", [0, -0.13, 0.01], [sr("art/ours/shadow.svg", S_FURNITURE + 10, "#00000040")],
                scale=[0.35, 0.12, 1]),
            obj("Base", [0, -0.1, 0]),
        ], layer="Instruments"))
    dusts = []
    for i, (x, y) in enumerate([(0.75, shelf_y + 0.02), (1.05, -0.72), (-1.35, -0.05)]):
        dusts.append(obj("Dust%d" % i, [x, y, -0.3], [
            sr(ART + "dust.svg", S_FURNITURE + 20),
            c("item_Mark", m_renders=["#SpriteRenderer"], m_col="#CircleCollider2D"),
            c("CircleCollider2D", radius=0.28),
            c("scr_Target_Marker", m_Render="#SpriteRenderer", m_Renders=["#SpriteRenderer"], m_col="#CircleCollider2D"),
        # The cloth counts its marks by these (a blinker would fight the wiping's fade).
        ], [obj("Hint", [0, 0, 0], [c("SinColorBlinker")])], active=False, layer="Target1", tag="Target",
            scale=[1.1, 1.1, 1]))
    locker = obj("Locker", [3.4, 0.15, -0.4], [
        c("Locker_cabinet", m_mover="#MoverDirector", m_Glass_movers=["./DoorL#MovePointToPoint", "./DoorR#MovePointToPoint"],
          m_Bottles={"_name": "_mixtureBottle", "_instrument": "_mixtureBottle", "_onDesk": True, "_points": [0, 1, 2, 3]}),
        c("MoverDirector", m_GameObj="#Locker_cabinet", m_Points=[
            {"_descript": "comes in", "_point1": "../Points/LockerOut", "_point2": "../Points/LockerIn", "_animalscaleKoef": False,
             "_moveTime": 0.8},
            {"_descript": "goes out", "_point1": "../Points/LockerIn", "_point2": "../Points/LockerOut", "_animalscaleKoef": False,
             "_moveTime": 0.8}]),
    ], [
        obj("Body", [0, 0, 0], [sr(ART + "locker.svg", S_FURNITURE + 5)], scale=[1.1, 1.1, 1]),
        obj("DoorL", [-0.24, 0, -0.01], [sr(ART + "locker_door.svg", S_FURNITURE + 7),
                                       c("MovePointToPoint", m_Point1="../DoorPoints/LClosed", m_Point2="../DoorPoints/LOpen",
                                         f_move_time=0.4)], scale=[1.1, 1.1, 1]),
        obj("DoorR", [0.24, 0, -0.01], [sr(ART + "locker_door.svg", S_FURNITURE + 7),
                                      c("MovePointToPoint", m_Point1="../DoorPoints/RClosed", m_Point2="../DoorPoints/ROpen",
                                        f_move_time=0.4)], scale=[-1.1, 1.1, 1]),
        obj("DoorPoints", [0, 0, 0], children=[obj("LClosed", [-0.24, 0, -0.01]), obj("LOpen", [-0.62, 0, -0.01]),
                                               obj("RClosed", [0.24, 0, -0.01]), obj("ROpen", [0.62, 0, -0.01])]),
    ])
    points = obj("Points", [0, 0, 0], children=[
        obj("Door", [-2.7, -0.62, 0]), obj("Entry", [-1.9, -0.62, 0]), obj("Seat", [-0.55, -0.5, 0]),
        obj("BigSeat", [-0.72, -0.7, 0]), obj("ChairPlace", [-0.55, -0.55, 0.2]), obj("ChairAside", [-3.2, -0.55, 0.2]),
        obj("LockerOut", [3.4, 0.15, -0.4]), obj("LockerIn", [0.95, 0.15, -0.4]), obj("HintOnPatient", [-0.55, -0.15, -3]),
    ])
    lens_back = obj("LensBack", [0, 0, 4.5], [sr(ART + "lens_back.svg", S_FURNITURE + 22)], [
        obj("Eye", [-0.55, 0.05, -0.5], [sr(EMOJI + "eye.svg", S_FURNITURE + 24)], scale=[6, 6, 1]),
        obj("EyeTarget", [-0.55, 0.05, -0.6], [
            sr(ART + "eye_target.svg", S_FURNITURE + 26),
            c("SinColorBlinker", m_render="#SpriteRenderer", m_Color1="#ffffffff", m_Color2="#ffffff55"),
            c("CircleCollider2D", radius=0.3),
            c("scr_Target_Marker", m_Render="#SpriteRenderer", m_col="#CircleCollider2D"),
        ], layer="Target1", tag="Target", scale=[0.9, 0.9, 1]),
    ], active=False, scale=[1, 1, 1])
    content = obj("Content", [0, 0, 0], [
        c("Cabinet_Dust_manager", m_Dusts=["./Dust/Dust%d#item_Mark" % i for i in range(3)],
          m_Mixtures=["./Shelf/Bottle%d#item_MixtureBottle" % i for i in range(4)], m_Cabinet_manager="/Cabinet#Cabinet_manager",
          m_Cloth="./Cloth#item_WashCloth"),
    ], [
        obj("Back", [0, 0, 5], [sr(ART + "wall.svg", S_BACK)], scale=[1.0, 0.62, 1]),
        obj("Window", [-1.45, 0.45, 4.8], [sr(EMOJI + "window.svg", S_BACK + 2)], scale=[2.4, 2.4, 1]),
        obj("Door", [-2.05, -0.05, 4.8], [sr(EMOJI + "door.svg", S_BACK + 2)], scale=[4.2, 4.2, 1]),
        obj("Clock", [0.05, 0.72, 4.8], [sr(EMOJI + "mantelpiece-clock.svg", S_BACK + 2)], scale=[1.3, 1.3, 1]),
        obj("Plant", [1.85, -0.52, 4.7], [sr(EMOJI + "potted-plant.svg", S_BACK + 3)], scale=[2.2, 2.2, 1]),
        obj("Heart", [0.12, 0.3, 4.8], [sr(EMOJI + "beating-heart.svg", S_BACK + 2)], scale=[0.9, 0.9, 1]),
        obj("Shelf", [0, 0, 0], children=[
            obj("Plank", [0.98, shelf_y, 1], [sr(ART + "shelf.svg", S_FURNITURE)], scale=[0.7, 0.7, 1]),
            obj("Places", [0, 0, 0], children=bottle_places),
        ] + bottles),
        obj("Dust", [0, 0, 0], children=dusts),
        # The tidy-up's cloth: rubbed over each dust mark until it is gone.
        obj("Cloth", [0, 0, -1.2], [
            sr(EMOJI + "sponge.svg", S_ITEM), box(0.35, 0.3),
            c("Obj_Shaker", b_Local=True, f_ShakeTime=0.05, i_TargetShakeCounter=0, m_Offset=[0.02, 0.01, 0]),
            c("item_WashCloth", e_Instrument="WashCloth_2", m_col="#BoxCollider2D", m_Shaker="#Obj_Shaker",
              m_MarkMask=["Target1"], job_divider=1, m_RayMask=["Target1"],
              m_Help_Blinker=["../Dust/Dust%d/Hint#SinColorBlinker" % i for i in range(3)],
              a_Work_Sound="sounds/s_Spray_sound_loop.json", a_Box_GetOn="sounds/s_SideButton_On.json",
              a_Box_GetAway="sounds/s_SideButton_Off.json", m_Offset=[-0.7, 0.5, 0], m_ItemOffset=[0, 0.02, -2]),
        ], active=False, layer="Instruments", scale=[1.3, 1.3, 1]),
        obj("ChairFar", [-0.55, -0.55, 0.2], [sr(EMOJI + "chair.svg", S_FURNITURE + 2),
                                              c("MovePointToPoint", m_Point1="../Points/ChairPlace",
                                                m_Point2="../Points/ChairAside", f_move_time=0.8)], scale=[2.6, 2.6, 1]),
        obj("ChairNear", [-0.7, -0.44, 0.3], [sr(ART + "chair_near.svg", S_FURNITURE + 3)], active=False, scale=[0.9, 0.9, 1]),
        locker,
        points,
        lens_back,
    ])
    leg = lambda d, a, b, t, anim: {"_descript": d, "_point1": a, "_point2": b, "_moveTime": t, "_animation": anim}  # noqa: E731
    # The back scene is set where the cabinet is placed in the game scene.
    manager = c("Cabinet_manager", b_BackButtonAtStart=True, m_all_GameObj=[], time_fade=0.6,
                m_Pacient_Points=[leg("in at the door", "./Content/Points/Door", "./Content/Points/Entry", 0.9, "move"),
                                  leg("to the chair", "./Content/Points/Entry", "./Content/Points/Seat", 1.2, "seat")],
                m_Pacient_Big_Point=[leg("in the chair", "./Content/Points/BigSeat", "./Content/Points/BigSeat", 0.05, "seat")],
                m_Chair_far="./Content/ChairFar", m_Chair_near="./Content/ChairNear",
                m_Dust_manager="./Content#Cabinet_Dust_manager", m_Locker="./Content/Locker#Locker_cabinet",
                m_Cabinet_Back="./Content/Back", m_Lens_Back="./Content/LensBack",
                m_Chair_Mover="./Content/ChairFar#MovePointToPoint", a_Chair_sound="sounds/s_Vaza_On_Floor.json",
                # On a 4:3 screen the close-up patient sits smaller and a little up and to
                # the right, clear of the tray and above the advertising strip (and the
                # crocodile's snout clear of the left edge).
                v_Closeup_Square_Shift=[0.2, 0.1], f_Closeup_Square_Scale=0.76,
                m_Help_Fingers=[{"_finger": "Touch", "_points": ["./Content/Points/HintOnPatient"],
                                 "_senderScript": "/Cabinet#Cabinet_manager", "_function": "StartGame"}])
    return obj("Cabinet", None, [manager], [content])


# ------------------------------------------------------------------ instruments

def desk():
    slots = []
    # Four instrument places, then the six cups at the front (the tray slots). A step's
    # copies take places 0-2: two at the back and the third in front between them, on the
    # middle cup. The locker's four bottles take places 0-3, place 3 at the back between
    # 0 and 1. No two instruments' colliders overlap, so a touch meets one of them
    # (--validate checks every plan and the bottles).
    k = TRAY / 1.1
    for i, (x, y) in enumerate([(-0.3, 0.32), (0.3, 0.32), (0.0, -0.16), (0.0, 0.32)]):
        slots.append(obj("Slot%d" % i, [x * k, y * k, -0.1]))
    for i in range(6):
        slots.append(obj("Slot%d" % (4 + i), [(-0.37 + 0.37 * (i % 3)) * k, (-0.14 - 0.2 * (i // 3)) * k, -0.1]))
    return obj("Desk", [0, -0.05, -1], [
        c("item_Desk", e_Instrument="_Desk", m_SpawnPoints=["./Slots/Slot%d" % i for i in range(10)],
          # Nearly square screens: the tray rests nearer the right edge, beside the patient.
          m_Offset=[-0.8, 0.9, 0], f_Quadrat_Correction=-0.2, a_Desk_On="sounds/s_SideButton_On.json", a_Desk_Away="sounds/s_SideButton_Off.json",
          m_Help_Fingers=[{"_finger": "Slide", "_points": ["./Slots/Slot0", "./Slots/Slot1"]}]),
    ], [obj("Body", [0, 0, 0.05], [sr(ART + "tray.svg", S_TRAY)], scale=[TRAY, TRAY, 1]),
        obj("Slots", [0, 0, 0], children=slots)], active=False)


def desk_vertical():
    slots = [obj("Slot%d" % i, [0, 0.44 - 0.44 * i, -0.1]) for i in range(3)]
    return obj("DeskVertical", [0, 0.0, -1], [
        c("item_Desk", e_Instrument="_DeskVertical", b_Quadrat_Correction=False,
          # In from the edge far enough that the Next button, which comes beside it once
          # frames are on the face, is not hidden behind it.
          m_SpawnPoints=["./Slots/Slot%d" % i for i in range(3)], m_Offset=[-0.75, 0.8, 0],
          a_Desk_On="sounds/s_SideButton_On.json", a_Desk_Away="sounds/s_SideButton_Off.json"),
    ], [obj("Body", [0, 0, 0.05], [sr(ART + "tray_vertical.svg", S_TRAY)], scale=[0.8, 0.8, 1]),
        obj("Slots", [0, 0, 0], children=slots)], active=False)


def bandage(i):
    return item("item_Bint", "Bint%d" % i, [0, 0, -1.2], "_bint", ["Target1"], [
        obj("Sprite", [0, 0, 0], [sr(ART + "bandage_roll.svg", S_ITEM)], scale=[0.42, 0.42, 1])],
        {"m_Sprite": "./Sprite", "a_Work_Sound": "sounds/s_Take_Handkerchief.json"})


def plaster(i):
    return item("item_Patch", "Patch%d" % i, [0, 0, -1.2], "_patch", ["Target2"], [
        obj("Body", [0, 0, 0], [sr(EMOJI + "adhesive-bandage.svg", S_ITEM)], scale=[0.95, 0.95, 1])],
        {"m_Body": "./Body"})


def tweezers():
    return item("item_Pincet", "Pincet", [0, 0, -1.2], "_pincet", ["Target3"], [
        obj("Arm", [0, 0.1, 0], [sr(ART + "tweezers_arm.svg", S_ITEM)], scale=[0.8, 0.8, 1], rot=[0, 0, 8]),
        obj("Jaw", [0, 0.46, 0], children=[
            obj("Sprite", [0, -0.36, 0], [sr(ART + "tweezers_jaw.svg", S_ITEM + 1)], scale=[0.8, 0.8, 1], rot=[0, 0, -8])]),
        obj("Middle", [0, -0.22, 0]),
    ], {"m_Second_Part": "./Jaw", "v_Second_Part_Angles": [0, -14], "m_MiddlePoint": "./Middle",
        "f_follow_ToResp_speed": 0.35}, size=(0.2, 0.7))


def handkerchief():
    tissues = []
    for i in range(3):
        tissues.append(obj("Tissue%d" % i, [0, 0.1, -0.05], [
            c("subitem_handkerchief", m_Verify_point="./Tip", m_mover="#MoverDirector", m_Shaker="#Obj_Shaker",
              m_render="./Sprite#SpriteRenderer", color1="#ffffffff", color2="#a9a9a9ff"),
            c("MoverDirector", m_GameObj="../#item_Handkerchief", m_Points=[
                {"_descript": "out of the box", "_point1": "../Legs/InBox", "_point2": "../Legs/InHand",
                 "_animalscaleKoef": False, "_moveTime": 0.2},
                {"_descript": "back into the hand", "_point1": "../Legs/InHand", "_point2": "../Legs/InHand",
                 "_animalscaleKoef": False, "_moveTime": 0.05},
                {"_descript": "taken again", "_point1": "../Legs/InHand", "_point2": "../Legs/InHand",
                 "_animalscaleKoef": False, "_moveTime": 0.05},
                {"_descript": "onto the tray", "_point1": "../Legs/InHand", "_point2": "../Legs/InHand",
                 "_animalscaleKoef": False, "_moveTime": 0.35}]),
            c("Obj_Shaker", b_Local=True, m_Offset=[0.03, 0.02, 0], i_TargetShakeCounter=0),
        ], [obj("Sprite", [0, 0, 0], [sr(ART + "tissue.svg", S_ITEM + 2)], scale=[0.55, 0.55, 1]),
            obj("Tip", [0, -0.08, 0])], active=False))
    return item("item_Handkerchief", "Handkerchief", [0, 0, -1.2], "_handkerchief", ["Target3"], [
        obj("Box", [0, -0.05, 0], [sr(ART + "tissue_box.svg", S_ITEM), c("TimeScale", m_curve="easeInOut", m_Loop=True,
                                                                          m_TimeScale=0.8)], scale=[0.6, 0.6, 1]),
        obj("Legs", [0, 0, 0], children=[obj("InBox", [0, 0.0, -0.05]), obj("InHand", [0, 0.2, -0.05])]),
    ] + tissues, {"m_Serviette_Box_Scaler": "./Box#TimeScale",
                  "m_Serviette": ["./Tissue%d#subitem_handkerchief" % i for i in range(3)],
                  "a_Work_Sound": "sounds/s_Take_Handkerchief.json", "a_Take_Sound": "s_Take_Handkerchief"},
        size=(0.45, 0.4))


CANDIES = [("_candy_1", ["candy.svg", "lollipop.svg"]), ("_candy_2", ["lollipop.svg", "candy.svg"]),
           ("_candy_3", ["doughnut.svg", "candy.svg"]), ("_candy_Smile", ["lollipop.svg", "custard.svg"]),
           ("_candy_Chocolad", ["chocolate-bar.svg", "doughnut.svg"])]


def candy(kind, looks):
    return item("item_Candy", "Candy" + kind, [0, -0.2, -1.2], kind, ["Target3"], [
        obj("Sprite", [0, 0, 0], [sr(EMOJI + looks[0], S_ITEM)], scale=[1.3, 1.3, 1])],
        {"m_Render": "./Sprite#SpriteRenderer", "m_Sprites": [EMOJI + l for l in looks],
         "m_Help_Fingers": [{"_finger": "Slide", "_points": ["./Sprite", "./Sprite"]}]},
        offset=(-0.55, 0.7))


def frames(i):
    # On the vertical tray the frames show at 0.85 of their own size; in the hand and on
    # the face they take the size the patient's face mark gives.
    fields = {"m_Body": "./Body", "m_Lens": ["./Body/Lenses"], "v_min_scale": [0.85, 0.85, 0.85],
              "m_Anothers_Oprava": ["../Frames%d#item_Glass_Oprava" % j for j in range(3) if j != i]}
    if i == 0:
        fields["m_Help_Fingers"] = [{"_finger": "Slide", "_points": ["./Body", "./Body"]}]
    tint = ["#ffffff", "#ffb3c7", "#b3e0ff"][i]
    return item("item_Glass_Oprava", "Frames%d" % i, [0, 0, -1.2], "_Glass_Oprava", ["Target2"], [
        obj("Body", [0, 0, 0], [sr(EMOJI + "glasses.svg", S_ITEM, tint)], [
            # The fitted lenses, shown after the eye close-up: a glassy shine in each rim.
            obj("Lenses", [0, 0, -0.01], children=[
                obj(side, [x, 0.005, 0], [sr("art/ours/dot.svg", S_ITEM + 1, "#e6f6ffb0")], scale=[0.17, 0.15, 1])
                for side, x in (("Left", -0.071), ("Right", 0.071))], active=False)],
            scale=[1.3, 1.3, 1])], fields, size=(0.4, 0.3))


def lens(i):
    fields = {"m_Body": "./Body", "m_Mask": "./Body#SpriteMask", "m_lens": ["../Lens%d#item_Lens" % j for j in range(3)]}
    if i == 0:
        fields["m_Help_Fingers"] = [{"_finger": "Slide", "_points": ["./Body", "./Body"]}]
    return item("item_Lens", "Lens%d" % i, [0, 0, -1.2], "_Glass_Lens", ["Target1"], [
        obj("Body", [0, 0, 0], [sr(EMOJI + "magnifying-glass-tilted-left.svg", S_ITEM),
                                {"type": "SpriteMask", "fields": {"sprite": "art/ours/target_mark.svg"}}],
            scale=[1.5, 1.5, 1])], fields)


def xray():
    machine = item("item_Rentget", "Rentgen", [0, 0.3, -1.3], "_rentget", ["Target1"], [
        obj("Body", [0, 0, 0], [sr(EMOJI + "x-ray.svg", S_ITEM)], scale=[1.8, 1.8, 1])],
        {"a_Desk_On": "sounds/s_SideButton_On.json", "a_Desk_Away": "sounds/s_SideButton_Off.json",
         "a_Detected": "sounds/s_Magic_2.json", "a_Work_Sound": "sounds/s_Spray_sound_loop.json",
         "m_Help_Fingers": [{"_finger": "Slide", "_points": ["./Body", "./Body"]}]}, size=(0.5, 0.5), offset=(-0.7, 0.9))
    mouth = item("item_Rentgen_E2", "RentgenMouth", [0, 0.3, -1.3], "_rentgenE2", ["Target1"], [
        obj("Body", [0, 0, 0], [sr(EMOJI + "x-ray.svg", S_ITEM, "#d6f0ff")], scale=[1.5, 1.5, 1])],
        {"a_Desk_On": "sounds/s_SideButton_On.json", "a_Desk_Away": "sounds/s_SideButton_Off.json",
         "a_Detected": "sounds/s_Magic_2.json", "a_Work_Sound": "sounds/s_Spray_sound_loop.json"},
        size=(0.45, 0.45))
    return machine, mouth


# The X-ray board's pictures: the kinds with an X-ray step, each a bone broken in
# three pieces at its own angle.
BOARD_KINDS = [("big_Hippo", -12), ("big_Lion", 18), ("big_Bear_2", 4), ("big_Crocodile", -25), ("big_Panda", 30),
               ("big_Hippo_2", 22), ("big_Giraf_2", -8), ("big_Elefant_2", 12), ("big_Lion_2", -20)]


def board():
    panels, lists = [], []
    for k, (kind, angle) in enumerate(BOARD_KINDS):
        pieces, places = [], []
        home = [(-0.42, 0.0), (0.0, 0.0), (0.42, 0.0)]
        for i, (x, y) in enumerate(home):
            target = ["t1", "t2", "t3"][i]
            places.append(mark("Place%d" % i, [x, y, -0.05], "Target1", ART + "bone_place.svg", 0.75, active=False,
                               order=S_BOARD + 2, extra={"e_Target": target}))
            pieces.append(obj("Piece%d" % i, [x, y, -0.1], [
                c("item_Bone", e_Instrument="none", m_col="#BoxCollider2D", m_RayMask=["Target1"], e_NeedTarget=target,
                  m_Help_Blinker=["../Places/Place%d#SinColorBlinker" % i], m_ItemOffset=[0, 0, -1],
                  f_follow_ToResp_speed=0.25, b_Follow_to_resp=True,
                  **({"m_Help_Fingers": [{"_finger": "Slide", "_points": [".", "../Places/Place%d" % i]}]} if i == 0 else {})),
                box(0.36, 0.3),
            ], [obj("Sprite", [0, 0, 0], [sr(EMOJI + "bone.svg", S_BOARD + 5, "#eaf6ff")], scale=[1.2, 1.2, 1],
                    rot=[0, 0, 45 + angle + 25 * (i - 1)])], active=False, layer="Instruments"))
        lists.append(obj("Panel_" + kind, [0, 0, 0], [
            c("GameObj_List", m_items=["./Piece%d#item_Bone" % i for i in range(3)],
              m_positions=[[x, y, -0.1] for x, y in home], m_Bone_Solid="./Whole", f_time_scale=1.5,
              a_scale_curve="easeInOut",
              m_bones_offset=[{"m_bone": "./Piece%d" % i, "v_offset_pos": [0.06 * (1 - i), 0, 0],
                               "v_offset_scale": [0.15, 0.15, 0]} for i in range(3)]),
        ], [obj("Places", [0, 0, 0], children=places)] + pieces + [
            obj("Whole", [0, 0, -0.12], [sr(EMOJI + "bone.svg", S_BOARD + 6, "#ffffff")], active=False,
                scale=[4.2, 4.2, 1], rot=[0, 0, 45 + angle]),
            obj("Label", [0, 0.42, -0.05], [sr(EMOJI + "anatomical-heart.svg", S_BOARD + 3, "#ffffff66")],
                scale=[0.8, 0.8, 1])], active=False))
        panels.append({"_name": kind, "_animal": kind, "_list": "./Popup/Panels/Panel_%s#GameObj_List" % kind})
    popup = obj("Popup", [0, 0.05, -3], [
        c("Popup_Panel_game", m_TimeScale="#TimeScale", m_childs_FolowItems=[]),
        c("TimeScale", m_curve="easeInOut", m_curve2={"easeInOut": [0, 1, 1, 0]}, m_TimeScale=0.35,
          m_GameObj="../#item_rentgen_Tablo"),
    ], [obj("Frame", [0, 0, 0.05], [sr(ART + "xray_board.svg", S_BOARD)], scale=[1.05, 1.05, 1]),
        obj("Panels", [0, 0, 0], children=lists)], active=False)
    return obj("XrayBoard", [0, 0, 0], [
        c("item_rentgen_Tablo", e_Instrument="_rentgen_Tablo", m_popup="./Popup#Popup_Panel_game", m_Animal_Panels=panels,
          b_Follow_to_resp=False, m_RayMask=["Target1"]),
    ], [popup], active=False)


def instruments():
    d, dv = desk(), desk_vertical()
    bints = [bandage(i) for i in range(4)]
    patches = [plaster(i) for i in range(4)]
    tw, hk = tweezers(), handkerchief()
    cands = [candy(k, l) for k, l in CANDIES]
    frs = [frames(i) for i in range(3)]
    lenses = [lens(i) for i in range(3)]
    machine, mouth = xray()
    brd = board()
    ref = lambda o, t: "./%s#%s" % (o["name"], t)  # noqa: E731

    def entry(kind, objs, type_):
        return {"_name": kind, "_instrument": kind, "_item": [ref(o, type_) for o in objs]}

    entries = [
        entry("_Desk", [d], "item_Desk"), entry("_DeskVertical", [dv], "item_Desk"),
        entry("_bint", bints, "item_Bint"), entry("_patch", patches, "item_Patch"),
        entry("_pincet", [tw], "item_Pincet"), entry("_handkerchief", [hk], "item_Handkerchief"),
        entry("_Glass_Oprava", frs, "item_Glass_Oprava"), entry("_Glass_Lens", lenses, "item_Glass_Lens".replace("Glass_", "")),
        entry("_rentget", [machine], "item_Rentget"), entry("_rentgenE2", [mouth], "item_Rentgen_E2"),
        entry("_rentgen_Tablo", [brd], "item_rentgen_Tablo"),
    ] + [entry(k, [o], "item_Candy") for (k, _), o in zip(CANDIES, cands)]
    # The potion bottles are the cabinet shelf's; its dust manager adds them here.
    children = [d, dv] + bints + patches + [tw, hk] + cands + frs + lenses + [machine, mouth, brd]
    # The instruments that work while held (tools/content/held_instruments.py).
    import held_instruments
    held_entries, held_objects = held_instruments.entries_and_objects()
    entries += held_entries
    children += held_objects
    return {"_about": ABOUT, "name": "Instruments",
            "components": [c("Instruments_manager", m_Instruments=entries)],
            "children": children}


def main():
    out = os.path.join("assets", "prefabs")
    cab = cabinet()
    cab["_about"] = ABOUT
    with open(os.path.join(out, "cabinet.json"), "w") as f:
        json.dump(cab, f, indent=1)
        f.write("\n")
    with open(os.path.join(out, "instruments.json"), "w") as f:
        json.dump(instruments(), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
