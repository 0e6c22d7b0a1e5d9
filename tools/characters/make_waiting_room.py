#!/usr/bin/env python3
"""Builds the waiting room: its pictures of ours and its prefab.

    tools/characters/make_waiting_room.py [--check]

Writes assets/art/room/*.svg (walls and floor, benches, doors, clock, pots with the
flowers' three stages, watering can, dirt marks) and assets/prefabs/waiting_room.json
(the room's objects, paths, camera moves, phone, chores and their instruments), which
the game scene instances as /Reception. --check writes nothing and fails when a
checked-in output differs.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import clip  # noqa: E402
import make_characters as mc  # noqa: E402
import svgpath  # noqa: E402

ROOT = mc.ROOT
ASSETS = mc.ASSETS
ART = "art/room"

ROOM_HALF = 3.6
RUBBISH_Y = -0.6       # the rubbish's floor strip (its centre)
# The doctor's speech bubble (the phone call, the wilted flowers): right of the doctor's
# head, clear of the game's back button in the top left corner of a 4:3 screen.
CLOUD_AT = [-0.25, 0.53, 2]        # the room spans x in [-3.6, 3.6]
# The bottom of the screen is kept for the advertising banner (about 150 pixels of a
# 1080-pixel-high screen, so up to 0.28 units): nothing a child must see or touch lies
# below SAFE_BOTTOM. The floor starts at FLOOR_TOP; furniture and patients stand on it
# DY above where they stood before the banner was counted.
SAFE_BOTTOM = -0.72
FLOOR_TOP = -0.18
DY = 0.2
FLOOR_Y = -0.62 + DY   # where patients walk
SEAT_Y = -0.5 + DY     # where they sit
SEATS = [0.04, 0.66, 1.28]
DOCTOR_X = -0.72
CAM_SEATS_X = 0.3
LEFT_DOOR_X = -3.0
RIGHT_DOOR_X = 3.0
KIND_NUMBER = {"small_Hippo": 1, "small_Giraf": 2, "small_Lion": 3, "small_Panda": 4, "small_Bear": 5,
               "small_Elefant": 6, "small_Monkey": 7, "small_Crocodile": 8, "small_Owl": 9, "small_Pinguin": 10,
               "small_Lion_2": 22, "small_Panda_2": 24, "small_Bear_2": 26, "small_Elefant_2": 28,
               "small_Giraf_2": 30, "small_Hippo_2": 32}
SMALL_KINDS = ["small_Hippo", "small_Giraf", "small_Lion", "small_Panda", "small_Bear", "small_Elefant",
               "small_Monkey", "small_Crocodile", "small_Owl", "small_Pinguin", "small_Lion_2", "small_Panda_2",
               "small_Bear_2", "small_Elefant_2", "small_Giraf_2", "small_Hippo_2"]

out = mc.out
written = mc.written


def svg(name, w, h, body, view=None):
    vb = view or "0 0 %s %s" % (w, h)
    out(os.path.join(ASSETS, ART, name),
        '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="%s">%s</svg>\n' % (w, h, vb, body))
    return "%s/%s" % (ART, name)


def emoji_paths(name, matrix, recolor=None):
    """An art-set picture as path elements under a matrix (for composing props)."""
    recolor = recolor or {}
    parts = []
    for fill, sub in mc.picture_pieces(name, matrix):
        parts.append('<path fill="%s" d="%s"/>' % (recolor.get(fill, fill), svgpath.write(sub)))
    return "".join(parts)


# ------------------------------------------------------------------ pictures

def room_art():
    pics = {}
    # Walls, wainscot and floor: each half 360 x 200 pixels (3.6 x 2 units).
    def half(left):
        body = ('<rect x="0" y="0" width="360" height="200" fill="#fdf1d6"/>'
                '<rect x="0" y="0" width="360" height="12" fill="#f6d7a7"/>'
                '<rect x="0" y="%(w)d" width="360" height="30" fill="#a9dcd0"/>'
                '<rect x="0" y="%(l)d" width="360" height="4" fill="#7cc3b3"/>'
                '<rect x="0" y="%(f)d" width="360" height="%(fh)d" fill="#e8c39a"/>'
                '<rect x="0" y="%(f)d" width="360" height="5" fill="#c99a6b"/>'
                % {"w": floor - 30, "l": floor - 32, "f": floor, "fh": 200 - floor})
        # floor boards, staggered, down to the bottom edge
        for row, y in enumerate(range(floor + 14, 200, 20)):
            for i in range(10):
                x = i * 40 + (12 if row % 2 else 0) - 12  # 9 boards a half: the halves join
                body += '<rect x="%d" y="%d" width="32" height="3" rx="1.5" fill="#d9ad80"/>' % (x, y)
        # A window on each half, placed where the view at the seats never shows a sliver
        # of it at a screen edge (left of the widest view's edge, or well inside it).
        wx = 70 if left else 90
        body += ('<rect x="%d" y="22" width="66" height="52" rx="5" fill="#ffffff"/>'
                 '<rect x="%d" y="26" width="58" height="44" rx="3" fill="#9fd8f7"/>'
                 '<rect x="%d" y="26" width="3" height="44" fill="#ffffff"/>'
                 '<rect x="%d" y="46" width="58" height="3" fill="#ffffff"/>'
                 '<circle cx="%d" cy="58" r="9" fill="#ffffff" fill-opacity="0.8"/>'
                 % (wx, wx + 4, wx + 31, wx + 4, wx + 18))
        return body
    floor = int(round((1 - FLOOR_TOP) * 100))  # pixels from the top (100 a unit)
    pics["left"] = svg("wall_left.svg", 360, 200, half(True))
    pics["right"] = svg("wall_right.svg", 360, 200, half(False))
    pics["bench"] = svg("bench.svg", 64, 36,
                        '<rect x="2" y="6" width="60" height="12" rx="5" fill="#5aa9e6"/>'
                        '<rect x="4" y="2" width="56" height="8" rx="4" fill="#7cc0f0"/>'
                        '<rect x="8" y="18" width="6" height="18" rx="2" fill="#3d6f99"/>'
                        '<rect x="50" y="18" width="6" height="18" rx="2" fill="#3d6f99"/>')
    pics["doctor_chair"] = svg("doctor_chair.svg", 48, 44,
                               '<rect x="6" y="0" width="36" height="22" rx="6" fill="#ffffff"/>'
                               '<rect x="10" y="4" width="28" height="14" rx="4" fill="#ef5b5b"/>'
                               '<rect x="2" y="20" width="44" height="10" rx="4" fill="#ffffff"/>'
                               '<rect x="8" y="30" width="5" height="14" rx="2" fill="#9aa4b1"/>'
                               '<rect x="35" y="30" width="5" height="14" rx="2" fill="#9aa4b1"/>')
    door_frame = '<rect x="0" y="0" width="70" height="120" rx="6" fill="#b9835a"/>'
    pics["door_closed"] = svg("door_closed.svg", 70, 120, door_frame +
                              '<rect x="6" y="6" width="58" height="114" rx="3" fill="#f2c28b"/>'
                              '<rect x="14" y="16" width="42" height="36" rx="3" fill="#e6ae72"/>'
                              '<rect x="14" y="62" width="42" height="46" rx="3" fill="#e6ae72"/>'
                              '<circle cx="54" cy="66" r="4" fill="#8a5a3c"/>')
    pics["door_open"] = svg("door_open.svg", 70, 120, door_frame +
                            '<rect x="6" y="6" width="58" height="114" rx="3" fill="#6b4a3a"/>'
                            '<path d="M6 6 L22 14 L22 116 L6 120 Z" fill="#f2c28b"/>'
                            '<rect x="28" y="90" width="30" height="30" fill="#8b6a58"/>')
    # A plaque over each door (wide and flat, so that it never reads as a round button).
    pics["cross_sign"] = svg("cross_sign.svg", 64, 28,
                             '<rect x="1" y="1" width="62" height="26" rx="5" fill="#ffffff" stroke="#b9835a" stroke-width="2"/>'
                             '<path d="M27 6h10v5h5v6h-5v5h-10v-5h-5v-6h5z" fill="#ef5b5b"/>')
    # The wall clock: a face and three hands pointing up (pivot at their foot).
    face = '<circle cx="30" cy="30" r="29" fill="#4f6d8f"/><circle cx="30" cy="30" r="25" fill="#ffffff"/>'
    for i in range(12):
        face += ('<rect x="29" y="7" width="2" height="%d" rx="1" fill="#4f6d8f" transform="rotate(%d 30 30)"/>'
                 % (6 if i % 3 == 0 else 3, i * 30))
    face += '<circle cx="30" cy="30" r="2.5" fill="#4f6d8f"/>'
    pics["clock"] = svg("clock_face.svg", 60, 60, face)
    pics["hour"] = svg("clock_hour.svg", 6, 16, '<rect x="0.5" y="0" width="5" height="16" rx="2.5" fill="#2e3f55"/>')
    pics["minute"] = svg("clock_minute.svg", 4, 22, '<rect x="0.5" y="0" width="3" height="22" rx="1.5" fill="#2e3f55"/>')
    pics["second"] = svg("clock_second.svg", 2, 24, '<rect x="0.4" y="0" width="1.2" height="24" rx="0.6" fill="#ef5b5b"/>')
    # Pots with the three stages of two flowers.
    pot = ('<path d="M8 40 L40 40 L36 62 Q35 64 33 64 L15 64 Q13 64 12 62 Z" fill="#e07a4f"/>'
           '<rect x="6" y="36" width="36" height="7" rx="3" fill="#c4613a"/>')
    stem = '<path d="M23 38 L23 22 L25 22 L25 38 Z" fill="#3fa34d"/>'
    for kind in ("tulip", "sunflower"):
        fresh = emoji_paths(kind + ".svg", svgpath.mul(svgpath.translate(8, 0), svgpath.scale(1.0)))
        droop = emoji_paths(kind + ".svg", svgpath.mul(svgpath.translate(12, 10),
                                                        svgpath.mul(svgpath.rotate(28, 16, 28), svgpath.scale(0.9))),
                            {"#f8312f": "#d7797a", "#ffb02e": "#d9b36b", "#00d26a": "#8bbf74", "#00a6ed": "#86a9c0",
                             "#ff6723": "#d58d6f", "#fcd53f": "#d8c27a"})
        wilted = emoji_paths("wilted-flower.svg", svgpath.mul(svgpath.translate(9, 4), svgpath.scale(0.95)))
        pics[kind + "_0"] = svg("%s_0.svg" % kind, 48, 64, fresh + pot)
        pics[kind + "_1"] = svg("%s_1.svg" % kind, 48, 64, droop + pot)
        pics[kind + "_2"] = svg("%s_2.svg" % kind, 48, 64, wilted + pot)
    # The watering can of ours: body, spout (its own part, mirrored at the turn) and rose.
    pics["can_body"] = svg("can_body.svg", 44, 36,
                           '<path d="M6 10 Q6 6 10 6 L30 6 Q34 6 34 10 L34 32 Q34 36 30 36 L10 36 Q6 36 6 32 Z" '
                           'fill="#5aa9e6"/><path d="M34 12 Q44 12 42 24 Q41 30 34 30 L34 26 Q38 26 38 21 Q38 16 34 16 Z" '
                           'fill="#3d85c6"/><rect x="10" y="2" width="20" height="6" rx="3" fill="#3d85c6"/>'
                           '<circle cx="20" cy="22" r="5" fill="#ffffff" fill-opacity="0.6"/>')
    pics["can_spout"] = svg("can_spout.svg", 30, 20,
                            '<path d="M28 18 L8 6 L10 2 L30 14 Z" fill="#3d85c6"/>'
                            '<rect x="0" y="0" width="10" height="9" rx="3" fill="#5aa9e6" transform="rotate(-30 5 4)"/>')
    pics["drop"] = svg("drop.svg", 8, 10, '<path d="M4 0 Q8 6 8 7 A4 3 0 0 1 0 7 Q0 6 4 0 Z" fill="#6cc6ff"/>')
    pics["mark"] = svg("floor_mark.svg", 40, 20,
                       '<ellipse cx="12" cy="12" rx="9" ry="5" fill="#9c7a5c" fill-opacity="0.7"/>'
                       '<ellipse cx="28" cy="9" rx="8" ry="4.5" fill="#9c7a5c" fill-opacity="0.7"/>'
                       '<circle cx="6" cy="5" r="2" fill="#9c7a5c" fill-opacity="0.7"/>'
                       '<circle cx="35" cy="16" r="1.6" fill="#9c7a5c" fill-opacity="0.7"/>')
    pics["bubble"] = svg("bubble.svg", 64, 56,
                         '<path d="M10 4 H54 Q62 4 62 12 V36 Q62 44 54 44 H30 L18 54 L20 44 H10 Q2 44 2 36 V12 Q2 4 10 4 Z" '
                         'fill="#ffffff" stroke="#8fb8d8" stroke-width="2.5"/>')
    return pics


# ------------------------------------------------------------------ prefab helpers

def node(name, pos, comps=None, children=None, active=True, scale=None, layer=None):
    return mc.obj(name, pos, comps, children, active=active, scale=scale, layer=layer)


def sprite(path, order, color=None, ppu=100):
    f = {"sprite": {"texture": path, "pixelsPerUnit": ppu}, "sortingOrder": order}
    if color:
        f["color"] = color
    return {"type": "SpriteRenderer", "fields": f}


def leg(p1, p2, move_time, anim, delay=0.0, desc="", scale=(1, 1)):
    return {"_descript": desc, "_point1": p1, "_point2": p2, "_moveTime": move_time, "_delay": delay,
            "_animation": anim, "_scale": list(scale)}


def point(name, x, y, z=0.0):
    return node(name, [round(x, 3), round(y, 3), z])


def bubble(icon_children, receiver, func, active=False):
    """A bubble that grows and shrinks (TimeScale) with a button child over it."""
    button = node("Button", [0, 0, -0.02], [
        {"type": "BoxCollider", "fields": {"size": [0.64, 0.5, 0.1]}},
        {"type": "ButtonBase", "fields": {"m_col": "#BoxCollider", "m_receiver": receiver, "m_function": func,
                                          "m_receiveAtEnd": False, "m_restore_scale": True}}], layer="Buttons")
    return node("Bubble", [0, 0, 0], [
        sprite(PICS["bubble"], 40),
        {"type": "TimeScale", "fields": {"m_curve": {"keys": [[0, 0], [0.7, 1.12], [1, 1]]},
                                         "m_curve2": {"keys": [[0, 1], [1, 0]]}, "m_TimeScale": 0.35,
                                         "m_AutoDisable": True}}], active=active, children=icon_children + [button])


PICS = {}

# ------------------------------------------------------------------ the room

def waiting_room(pics):
    R = "/Reception"
    P = R + "/Points/"
    children = []
    # Background pieces, doors, decoration.
    back = node("Back", [0, 0, 8], children=[
        node("WallL", [-1.8, 0, 0], [sprite(pics["left"], -100)]),
        node("WallR", [1.8, 0, 0], [sprite(pics["right"], -100)]),
        node("SignL", [LEFT_DOOR_X, 0.56, -0.1], [sprite(pics["cross_sign"], -90)], scale=[0.8, 0.8, 1]),
        node("SignR", [RIGHT_DOOR_X, 0.56, -0.1], [sprite(pics["cross_sign"], -90)], scale=[0.8, 0.8, 1]),
        node("Plant", [-1.28, -0.28 + DY, -0.1], [sprite("art/emoji/potted-plant.svg", -80, ppu=100)], scale=[1.2, 1.2, 1]),
    ])
    children.append(back)
    doors = node("Doors", [0, 0, 6], children=[
        node("LeftClosed", [LEFT_DOOR_X, -0.26 + DY, 0], [sprite(pics["door_closed"], -70, ppu=125)]),
        node("LeftOpen", [LEFT_DOOR_X, -0.26 + DY, 0], [sprite(pics["door_open"], -70, ppu=125)], active=False),
        node("RightClosed", [RIGHT_DOOR_X, -0.26 + DY, 0], [sprite(pics["door_closed"], -70, ppu=125)]),
        node("RightOpen", [RIGHT_DOOR_X, -0.26 + DY, 0], [sprite(pics["door_open"], -70, ppu=125)], active=False),
    ])
    children.append(doors)
    furniture = [node("DoctorChair", [DOCTOR_X, -0.58 + DY, 5], [sprite(pics["doctor_chair"], -20)])]
    for i, x in enumerate(SEATS):
        furniture.append(node("Bench%d" % (i + 1), [x, FLOOR_Y, 5], [sprite(pics["bench"], -20)]))
    children.append(node("Furniture", [0, 0, 0], children=furniture))

    # Points of the paths and the camera.
    pts = []
    pts += [point("EntranceOut", RIGHT_DOOR_X + 0.45, FLOOR_Y), point("EntranceIn", RIGHT_DOOR_X - 0.3, FLOOR_Y),
            point("CabinetFront", LEFT_DOOR_X + 0.45, FLOOR_Y), point("CabinetDoor", LEFT_DOOR_X, FLOOR_Y + 0.03),
            point("CabinetIn", LEFT_DOOR_X - 0.2, FLOOR_Y + 0.06)]
    for i, x in enumerate(SEATS):
        pts += [point("SeatFront%d" % (i + 1), x, FLOOR_Y), point("Seat%d" % (i + 1), x, SEAT_Y)]
    pts += [point("DoctorIn", LEFT_DOOR_X - 0.2, FLOOR_Y + 0.06), point("DoctorDoor", LEFT_DOOR_X + 0.35, FLOOR_Y),
            point("DoctorFront", DOCTOR_X, FLOOR_Y), point("DoctorSeat", DOCTOR_X, SEAT_Y + 0.02),
            point("DoctorOut", LEFT_DOOR_X - 0.3, FLOOR_Y + 0.06)]
    cz = -10
    pts += [point("CamSeats", CAM_SEATS_X, 0, cz), point("CamL", -1.6, 0, cz), point("CamR", 1.6, 0, cz),
            point("CamTrash", 1.6, 0, cz), point("RightEdge", ROOM_HALF, 0, 0)]
    children.append(node("Points", [0, 0, 0], children=pts))

    def seat_path(i, delay):
        s, f = P + "Seat%d" % i, P + "SeatFront%d" % i
        walk_in = abs(RIGHT_DOOR_X - 0.3 - SEATS[i - 1]) * 1.25
        walk_out = abs(SEATS[i - 1] - (LEFT_DOOR_X + 0.45)) * 1.25
        return [leg(P + "EntranceOut", P + "EntranceIn", 0.6, "move", delay, "in through the entrance"),
                leg(P + "EntranceIn", f, walk_in, "move", 0, "to the seat"),
                leg(f, s, 0.3, "seat", 0, "sit down"),
                leg(s, f, 0.35, "standUp", 0, "stand up"),
                leg(f, P + "CabinetFront", walk_out, "move", 0, "to the cabinet door"),
                leg(P + "CabinetFront", P + "CabinetDoor", 0.5, "move", 0, "at the door"),
                leg(P + "CabinetDoor", P + "CabinetIn", 0.5, "stop", 0, "into the cabinet", scale=(1, 0.85)),
                leg(s, s, 0.01, "seatInstantly", 0, "the seat itself")]

    doctor_points = [leg(P + "DoctorIn", P + "DoctorDoor", 0.7, "move", 0, "in from the cabinet"),
                     leg(P + "DoctorDoor", P + "DoctorFront", abs(DOCTOR_X - LEFT_DOOR_X) * 1.2, "move", 0, "to the chair"),
                     leg(P + "DoctorFront", P + "DoctorSeat", 0.3, "seat", 0, "sit down"),
                     leg(P + "DoctorSeat", P + "DoctorFront", 0.35, "standUp", 0, "stand up"),
                     leg(P + "DoctorFront", P + "DoctorDoor", abs(DOCTOR_X - LEFT_DOOR_X) * 1.0, "move", 0, "to the door"),
                     leg(P + "DoctorDoor", P + "DoctorIn", 0.6, "move", 0, "through the door"),
                     leg(P + "DoctorIn", P + "DoctorOut", 0.4, "stop", 0, "out to the ambulance")]
    C = P
    camera = [leg(C + "CamSeats", R + "/CameraL", 1.6, "none", 0, "0 first entry, to the left"),
              leg(R + "/CameraL", R + "/CameraR", 2.6, "none", 0, "1 towards the entrance"),
              leg(R + "/CameraR", C + "CamSeats", 1.6, "none", 0.3, "2 to the seats"),
              leg(C + "CamSeats", R + "/CameraL", 2.2, "none", 0.6, "3 following the chosen patient"),
              leg(C + "CamSeats", R + "/CameraL", 1.6, "none", 0.2, "4 following the doctor"),
              leg(C + "CamSeats", C + "CamTrash", 1.6, "none", 0, "5 to the rubbish"),
              leg(C + "CamTrash", C + "CamSeats", 1.6, "none", 0, "6 back from the rubbish"),
              leg(R + "/CameraL", C + "CamSeats", 1.6, "none", 0, "7 back from the left")]
    children += [point("CameraL", -1.6, 0, cz), point("CameraR", 1.6, 0, cz), point("CameraFrom", 0, 0, cz)]

    # The phone call: the phone on the wall, the doctor's cloud with the ambulance.
    # The wall phone hangs between the clock and the window, inside the narrowest (4:3)
    # view of the seats, and like the clock low enough to pass under the back button's
    # corner while the view pans.
    phone = node("Phone", [0.77, 0.4, 4], [
        sprite("art/emoji/telephone.svg", -10),
        {"type": "BoxCollider2D", "fields": {"size": [0.3, 0.3]}},
        {"type": "Obj_Shaker", "fields": {"f_ShakeTime": 0.06, "i_TargetShakeCounter": 4, "m_Offset": [0.02, 0.01, 0]}},
        {"type": "Touch_Item", "fields": {"m_Collider": "#BoxCollider2D", "m_Shaker": "#Obj_Shaker", "b_Scale": False,
                                          "b_Jump": False}},
    ], scale=[0.72, 0.72, 1], layer="Chooser")
    cloud = node("DoctorCloud", CLOUD_AT, [
        {"type": "Doctor_Cloud", "fields": {"m_Cloud_scale": "./Bubble#TimeScale", "m_PhoneScaler": "./Bubble/Phone#TimeScale",
                                            "m_PhoneShaker": "./Bubble/Phone/Icon#Obj_Shaker",
                                            "m_Aidcar_mover": "./Bubble/Car#MovePointToPoint"}},
    ], children=[
        bubble([
            node("Phone", [-0.14, 0.04, -0.01], [
                {"type": "TimeScale", "fields": {"m_curve": {"keys": [[0, 0], [1, 1]]},
                                                 "m_curve2": {"keys": [[0, 1], [1, 0]]}, "m_TimeScale": 0.25}}],
                 children=[node("Icon", [0, 0, 0], [sprite("art/emoji/telephone-receiver.svg", 41),
                                                    {"type": "Obj_Shaker", "fields": {"b_Local": True, "f_ShakeTime": 0.06,
                                                                                      "i_TargetShakeCounter": 3,
                                                                                      "m_Offset": [0.02, 0.02, 0]}}])],
                 scale=[0.9, 0.9, 1]),
            node("Car", [0.15, 0.03, -0.01], [sprite("art/emoji/ambulance.svg", 41),
                                              {"type": "MovePointToPoint", "fields": {
                                                  "m_Point1": "../CarFrom", "m_Point2": "../CarTo", "f_move_time": 0.8}}],
                 scale=[1.0, 1.0, 1]),
            point("CarFrom", 0.15, 0.03, -0.01), point("CarTo", -0.02, 0.03, -0.01)],
            R + "/AidCall#MainMenu_AidCalls", "Touched"),
    ])
    aid = node("AidCall", [0, 0, 0], [{"type": "MainMenu_AidCalls", "fields": {
        "m_Menu_Manager": R + "#MainMenu_manager",
        "m_Doctor_cloud": R + "/AidCall/DoctorCloud#Doctor_Cloud", "m_Phone": R + "/AidCall/Phone#Touch_Item",
        "m_Phone_button": R + "/AidCall/DoctorCloud/Bubble/Button#ButtonBase",
        "a_Phone_Sound": "sounds/room/phone_ring.json", "a_Phone_Answer": "sounds/room/phone_answer.json"}}],
        children=[phone, cloud])
    children.append(aid)

    # The wall clock hangs low enough to pass under the back button's corner when the view
    # pans (the button takes the top 0.22 of the screen), just above the wainscot.
    clock = node("Clock", [0.3, 0.39, 4], [sprite(pics["clock"], -60),
                                            {"type": "Clock", "fields": {"m_Hour_arrow": "./Hour", "m_Minute_arrow": "./Minute",
                                                                         "m_Second_arrow": "./Second"}}],
                 children=[node("Hour", [0, 0, -0.01], [{"type": "SpriteRenderer", "fields": {
                     "sprite": {"texture": pics["hour"], "pivot": [0.5, 0.08]}, "sortingOrder": -59}}]),
                           node("Minute", [0, 0, -0.02], [{"type": "SpriteRenderer", "fields": {
                               "sprite": {"texture": pics["minute"], "pivot": [0.5, 0.06]}, "sortingOrder": -58}}]),
                           node("Second", [0, 0, -0.03], [{"type": "SpriteRenderer", "fields": {
                               "sprite": {"texture": pics["second"], "pivot": [0.5, 0.15]}, "sortingOrder": -57}}])], scale=[0.46, 0.46, 1])
    children.append(clock)

    # Flowers: two on the left, two on the right, each with its watering mark.
    flowers = []
    spots = [(-2.35, True, "tulip"), (-1.75, True, "sunflower"), (1.72, False, "tulip"), (2.32, False, "sunflower")]
    for i, (x, left, kind) in enumerate(spots):
        flowers.append(node("Flower%d" % (i + 1), [x, -0.5 + DY, 3], [
            sprite(pics[kind + "_0"], -15, ppu=170),
            {"type": "BoxCollider2D", "fields": {"size": [0.3, 0.38], "offset": [0, 0.0]}},
            {"type": "Flower_script", "fields": {"b_LeftSide": left, "m_Render": "#SpriteRenderer",
                                                 "m_sprites": [{"texture": pics[kind + "_%d" % s], "pixelsPerUnit": 170} for s in range(3)],
                                                 "m_col": "#BoxCollider2D"}},
        ], layer="Target2", children=[node("Mark", [0, 0.12, -0.05], [
            sprite(mc.MARK_SPRITE, -14),
            {"type": "SinColorBlinker", "fields": {"m_render": "#SpriteRenderer", "m_Color1": "#ffffffff",
                                                   "m_Color2": "#ffffff40"}}], active=False, scale=[0.9, 0.9, 1])]))
    flower_cloud = node("FlowerCloud", CLOUD_AT, [
        {"type": "Flower_Cloud", "fields": {"m_Cloud_scale": "./Bubble#TimeScale", "m_PhoneScaler": "./Bubble/Icon#TimeScale"}}],
        children=[bubble([node("Icon", [0, 0.05, -0.01], [sprite("art/emoji/wilted-flower.svg", 41),
                                       {"type": "TimeScale", "fields": {
                                           "m_curve": {"keys": [[0, 0], [1, 1]]},
                                           "m_curve2": {"keys": [[0, 1], [1, 0]]}, "m_TimeScale": 0.25}}],
                                  scale=[1.0, 1.0, 1])], R + "/Flowers#Flower_manager", "Touched")])
    children.append(node("Flowers", [0, 0, 0], [{"type": "Flower_manager", "fields": {
        "m_Flowers": [R + "/Flowers/Flower%d#Flower_script" % (i + 1) for i in range(len(spots))],
        "m_Menu_Manager": R + "#MainMenu_manager", "m_Flower_cloud": R + "/Flowers/FlowerCloud#Flower_Cloud"}}],
        children=flowers + [flower_cloud]))

    # Rubbish: pieces, their spots, the dirt marks of the patients and their spots.
    # On the floor in front of the benches, above the banner's strip.
    trash_spots = [(0.36, -0.52), (1.0, -0.55), (1.66, -0.5), (2.3, -0.55), (-0.3, -0.53)]
    pieces_art = ["banana.svg", "rolled-up-newspaper.svg", "cup-with-straw.svg", "canned-food.svg", "candy.svg"]
    pieces = []
    for i, art in enumerate(pieces_art):
        pieces.append(node("Piece%d" % (i + 1), [trash_spots[i][0], trash_spots[i][1], 1], [
            sprite("art/emoji/" + art, 10),
            {"type": "BoxCollider2D", "fields": {"size": [0.26, 0.26]}},
            {"type": "item_Trash", "fields": {"e_Instrument": "trash_small", "m_col": "#BoxCollider2D",
                                              "m_Shadow": "./Shadow", "e_NeedTarget": "t1",
                                              "m_RayMask": ["Target1"], "m_ItemOffset": [0, 0.05, -2]}}],
            active=False, layer="Instruments", scale=[0.8, 0.8, 1],
            children=[node("Shadow", [0, -0.11, 0.01], [sprite("art/ours/shadow.svg", 9)], scale=[0.3, 0.5, 1])]))
    tpoints = [point("Spot%d" % (i + 1), x, y, 1) for i, (x, y) in enumerate(trash_spots)]
    mark_xs = [-2.2, -1.5, -0.7, 0.75, 1.5, 2.25]
    mpoints = [point("MarkSpot%d" % (i + 1), x, FLOOR_Y - 0.06, 2) for i, x in enumerate(mark_xs)]
    marks = []
    for kind in SMALL_KINDS:
        for j in range(2):
            marks.append(node("Mark_%s_%d" % (kind, j), [0, 0, 2], [
                sprite(pics["mark"], -12),
                {"type": "BoxCollider2D", "fields": {"size": [0.4, 0.2]}},
                {"type": "item_Mark", "fields": {"m_Animal": KIND_NUMBER[kind], "m_renders": ["#SpriteRenderer"],
                                                 "m_col": "#BoxCollider2D"}}], active=False, layer="Target3"))
    trash_cloud = node("TrashCloud", [0.95, 0.5 + DY, 2], [
        {"type": "Flower_Cloud", "fields": {"m_Cloud_scale": "./Bubble#TimeScale", "m_PhoneScaler": "./Bubble/Icon#TimeScale"}}],
        children=[bubble([node("Icon", [0, 0.05, -0.01], [sprite("art/emoji/wastebasket.svg", 41),
                                       {"type": "TimeScale", "fields": {
                                           "m_curve": {"keys": [[0, 0], [1, 1]]},
                                           "m_curve2": {"keys": [[0, 1], [1, 0]]}, "m_TimeScale": 0.25}}],
                                  scale=[1.0, 1.0, 1])], R + "/Rubbish#Trash_manager", "Touched")])
    children.append(node("Rubbish", [1.4, RUBBISH_Y, 1], [
        {"type": "BoxCollider2D", "fields": {"size": [3.2, 0.3]}},
        {"type": "Trash_manager", "fields": {
            "m_Trashes": [R + "/Rubbish/Pieces/Piece%d#item_Trash" % (i + 1) for i in range(len(pieces))],
            "m_trash_points": [R + "/Rubbish/Spots/Spot%d" % (i + 1) for i in range(len(tpoints))],
            "m_Marks": [R + "/Rubbish/Marks/%s#item_Mark" % m["name"] for m in marks],
            "m_mark_points": [R + "/Rubbish/MarkSpots/MarkSpot%d" % (i + 1) for i in range(len(mpoints))],
            "m_Menu_Manager": R + "#MainMenu_manager", "m_Trash_cloud": R + "/Rubbish/TrashCloud#Flower_Cloud",
            "m_force_collider": "#BoxCollider2D"}}], layer="Chooser",
        children=[node("Pieces", [-1.4, -RUBBISH_Y, -1], children=pieces), node("Spots", [-1.4, -RUBBISH_Y, -1], children=tpoints),
                  node("Marks", [-1.4, -RUBBISH_Y, -1], children=marks), node("MarkSpots", [-1.4, -RUBBISH_Y, -1], children=mpoints),
                  dict(trash_cloud, transform={"position": [0.95 - 1.4, 0.5 + DY - RUBBISH_Y, 1]})]))

    # The chores' instruments: watering can, bin, wash cloth (they slide in from the right).
    can = node("Leika", [1.7, -0.2 + DY, -1], [
        {"type": "BoxCollider2D", "fields": {"size": [0.5, 0.4]}},
        {"type": "item_Leika", "fields": {
            "e_Instrument": "LEYKA", "m_col": "#BoxCollider2D", "m_Menu_Manager": R + "#MainMenu_manager",
            "m_Spout": "./Body/Spout", "m_Spout_point": "./Body/Tilt/Rose", "m_Tilt": "./Body/Tilt",
            "m_Particles": "./Body/Tilt/Rose#ParticleSystem", "m_FlowerMask": ["Target2"],
            "m_Help_Blinker": [R + "/Flowers/Flower%d/Mark#SinColorBlinker" % (i + 1) for i in range(len(spots))],
            "b_ignore_target": True, "a_ReturnToResp": "s_Leyka_Resp", "m_Offset": [-0.55, 0.4, 0],
            "m_ItemOffset": [0.15, 0.25, -2]}}], active=False, layer="Instruments", children=[
        node("Body", [0, 0, 0], children=[node("Tilt", [0, 0, 0], children=[
            node("CanBody", [0, 0, 0], [sprite(pics["can_body"], 50)]),
            node("Rose", [-0.3, 0.12, -0.01], [{"type": "ParticleSystem", "fields": {
                "looping": True, "playOnAwake": False, "startLifetime": 0.5, "startSpeed": 0.6, "startSize": 0.06,
                "gravity": [0, -1.5], "rateOverTime": 30, "direction": [-0.6, -0.6], "spread": 20, "maxParticles": 40,
                "sprite": pics["drop"], "sortingOrder": 52}}])]),
            node("Spout", [-0.18, 0.06, -0.005], [{"type": "SpriteRenderer", "fields": {
                "sprite": {"texture": pics["can_spout"], "pivot": [1, 0.2]}, "sortingOrder": 49}}])])])
    slots = [point("Slot%d" % (i + 1), -0.08 + 0.08 * (i % 3), -0.05 + 0.06 * (i // 3), -0.01) for i in range(6)]
    binbox = node("Bin", [1.9, -0.55 + DY, -1], [
        sprite("art/emoji/wastebasket.svg", 30),
        {"type": "BoxCollider2D", "fields": {"size": [0.5, 0.5]}},
        {"type": "item_Trash_Box", "fields": {
            "e_Instrument": "Trash_BOX", "m_col": "#BoxCollider2D", "m_point0": "./Opening",
            "m_points": ["./Slots/Slot%d" % (i + 1) for i in range(6)], "m_trash_manager": R + "/Rubbish#Trash_manager",
            "m_Help_Blinker": [R + "/Tools/Bin/Target#SinColorBlinker"], "b_ignore_target": True,
            "a_Box_GetOn": "sounds/room/bin_on.json", "a_Box_GetAway": "sounds/room/bin_away.json",
            "m_Offset": [-0.75, 0.5, 0]}}], active=False, layer="Default", scale=[1.5, 1.5, 1], children=[
        point("Opening", 0, 0.2, -0.02), node("Slots", [0, 0, 0], children=slots),
        node("Target", [0, 0.05, -0.03], [
            sprite(mc.MARK_SPRITE, 31),
            {"type": "CircleCollider2D", "fields": {"radius": 0.3}},
            {"type": "SinColorBlinker", "fields": {"m_render": "#SpriteRenderer", "m_Color1": "#ffffffff",
                                                   "m_Color2": "#ffffff30"}},
            {"type": "scr_Target_Marker", "fields": {"m_Render": "#SpriteRenderer", "m_col": "#CircleCollider2D",
                                                    "e_Target": "t1"}}], layer="Target1", scale=[0.5, 0.5, 1])])
    binbox["children"][-1]["tag"] = "Target"
    cloth = node("WashCloth", [1.9, -0.3 + DY, -1], [
        sprite("art/emoji/sponge.svg", 50),
        {"type": "BoxCollider2D", "fields": {"size": [0.35, 0.3]}},
        {"type": "Obj_Shaker", "fields": {"b_Local": True, "f_ShakeTime": 0.05, "i_TargetShakeCounter": 0,
                                          "m_Offset": [0.02, 0.01, 0]}},
        {"type": "item_WashCloth", "fields": {
            "e_Instrument": "WashCloth", "m_col": "#BoxCollider2D", "m_Shaker": "#Obj_Shaker",
            "m_trash_manager": R + "/Rubbish#Trash_manager", "m_MarkMask": ["Target3"],
            "a_Work_Sound": "sounds/s_Spray_sound_loop.json",
            "a_Box_GetOn": "sounds/room/bin_on.json", "a_Box_GetAway": "sounds/room/bin_away.json",
            "m_Offset": [-0.55, 0.4, 0], "m_ItemOffset": [0, 0.02, -2]}}], active=False, layer="Instruments",
        scale=[1.1, 1.1, 1])
    children.append(node("Tools", [0, 0, 0], children=[can, binbox, cloth]))

    chooser = node("Chooser", [0, 0, 0], [{"type": "MainMenu_Choose_Animal", "fields": {
        "m_CharItem_mask": ["Chooser"], "m_Menu_Manager": R + "#MainMenu_manager"}}])
    chooser_random = node("Patients", [0, 0, 0], [{"type": "MainMenu_Random_Animals", "fields": {
        "m_All_Animals": ["small_Hippo", "small_Giraf", "small_Lion", "small_Panda", "small_Bear", "small_Elefant",
                          "small_Monkey", "small_Crocodile", "small_Owl", "small_Pinguin", "small_Lion_2",
                          "small_Panda_2", "small_Bear_2", "small_Elefant_2", "small_Giraf_2", "small_Hippo_2"],
        "m_Points1": seat_path(1, 0.0), "m_Points2": seat_path(2, 1.1), "m_Points3": seat_path(3, 2.2)}}])
    children += [chooser, chooser_random]

    manager = {"type": "MainMenu_manager", "fields": {
        "b_BackButtonAtStart": True,
        "m_Chooser": R + "/Chooser#MainMenu_Choose_Animal", "m_Random_Animals": R + "/Patients#MainMenu_Random_Animals",
        "m_AidCall": R + "/AidCall#MainMenu_AidCalls", "m_Flower_manager": R + "/Flowers#Flower_manager",
        "m_Trash_manager": R + "/Rubbish#Trash_manager", "m_Right_Edge": P + "RightEdge",
        "m_Trash_Cam_Point": P + "CamTrash", "m_Door_left_closed": R + "/Doors/LeftClosed",
        "m_Door_left_opened": R + "/Doors/LeftOpen", "m_Door_right_closed": R + "/Doors/RightClosed",
        "m_Door_right_opened": R + "/Doors/RightOpen",
        "m_BackBounds": [R + "/Back/WallL#SpriteRenderer", R + "/Back/WallR#SpriteRenderer"],
        "m_Camera_Point_L": R + "/CameraL", "m_Camera_Point_R": R + "/CameraR",
        "m_DoctorPoints": doctor_points, "m_CameraPoints": camera,
        "m_CameraFrom": R + "/CameraFrom",
        "m_RoomInstruments": [R + "/Tools/Leika#item_Leika", R + "/Tools/Bin#item_Trash_Box",
                              R + "/Tools/WashCloth#item_WashCloth"]}}
    # The doctor and the way back live outside the room: the game scene sets them.
    root = {"_about": "Made by tools/characters/make_waiting_room.py; do not edit. The game scene sets "
                      "MainMenu_manager.m_back_scene and m_Doctor, and MainMenu_AidCalls.m_Doctor.", "name": "Reception",
            "components": [manager], "children": children}
    out(os.path.join(ASSETS, "prefabs", "waiting_room.json"), mc.jdump(root))


def sounds():
    env = {"attack": 0.005, "decay": 0.1, "sustain": 0.5, "release": 0.08}
    ring = {"gain": 0.7, "seed": 2, "notes": [
        {"wave": "sine", "harmonics": [0.5, 0.2], "freq": f, "start": round(t, 3), "duration": 0.05, "volume": 0.4,
         "env": env} for i, (t, f) in enumerate([(i * 0.06, 1320 if i % 2 else 1100) for i in range(10)])]}
    answer = {"gain": 0.7, "seed": 3, "notes": [
        {"wave": "triangle", "freq": 660, "start": 0, "duration": 0.08, "volume": 0.4, "env": env},
        {"wave": "triangle", "freq": 880, "start": 0.1, "duration": 0.14, "volume": 0.4, "env": env}]}
    on = {"gain": 0.7, "seed": 4, "notes": [
        {"wave": "noise", "start": 0, "duration": 0.18, "volume": 0.6, "filter": {"type": "lowpass", "cutoff": 900, "poles": 2},
         "env": {"attack": 0.02, "decay": 0.15, "sustain": 0.2, "release": 0.05}},
        {"wave": "sine", "freq": 220, "start": 0.16, "duration": 0.08, "volume": 0.4, "sweep": {"to": 140}, "env": env}]}
    away = {"gain": 0.7, "seed": 5, "notes": [
        {"wave": "noise", "start": 0, "duration": 0.22, "volume": 0.7, "filter": {"type": "lowpass", "cutoff": 700, "poles": 2},
         "env": {"attack": 0.05, "decay": 0.15, "sustain": 0.3, "release": 0.05}}]}
    d = os.path.join(ASSETS, "sounds", "room")
    for n, s in (("phone_ring", ring), ("phone_answer", answer), ("bin_on", on), ("bin_away", away)):
        out(os.path.join(d, n + ".json"), mc.jdump(s))


def main(argv):
    check = "--check" in argv
    pics = room_art()
    PICS.update(pics)
    waiting_room(pics)
    sounds()
    return mc.flush(check, "tools/characters/make_waiting_room.py", "waiting room")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
