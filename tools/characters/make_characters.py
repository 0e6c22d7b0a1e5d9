#!/usr/bin/env python3
"""Builds the rigged characters of the patients and the doctor from their sheets.

    tools/characters/make_characters.py [--check] [species ...]

For every sheet assets/art/characters/<species>.json it writes:
  - the part pictures, assets/art/characters/<species>/<look>/<Part>.svg: the art set's
    whole-body picture cut into body parts (see clip.py), or a body of ours drawn in the
    set's palette with the set's face as the head; second looks recoloured or propped;
  - the small (waiting-room) and big (close-up) prefabs of every look,
    assets/prefabs/characters/<kind>.json, with the rig, shadow, collider, mover,
    damage sprites and the candidate marks of every kind of treatment step;
  - the animator of every kind, assets/animators/characters/<kind>.json, whose clips
    move the parts (walk cycle, seat, stand up, happy, scared, talk, mouth);
  - the voice of the species (fright, laughter, yummy), assets/sounds/characters/.
--check writes nothing and fails when a checked-in output differs from what the sheets
give (the content test runs it).
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import clip  # noqa: E402
import svgpath  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
ART_SET = os.path.join(ROOT, "third_party", "node_modules", "fluentui-emoji", "icons", "flat")
SHEETS = os.path.join(ASSETS, "art", "characters")

PPU = 100.0          # picture units per world unit at body scale 1
FOOT = (16.0, 30.0)  # the point of a picture that stands on the character's root
PATIENT_LAYER = "Chooser"
SORT_BASE = 20       # sorting order of the rearmost part
BLEED = 0.3          # parts overlap this much (picture units) so that no seam shows


def grow(r, by):
    """A clip rectangle grown on every side (polygons stay as they are)."""
    if len(r) == 4 and all(isinstance(v, (int, float)) for v in r):
        return [r[0] - by, r[1] - by, r[2] + by, r[3] + by]
    return r

written = {}


def out(path, text):
    written[os.path.relpath(path, ROOT)] = text


def jdump(obj):
    return json.dumps(obj, indent=1, ensure_ascii=False) + "\n"


# ------------------------------------------------------------------ shapes of ours

def ellipse_sub(cx, cy, rx, ry):
    return [("M", [cx - rx, cy]), ("A", [rx, ry, 0, 0, 1, cx + rx, cy]), ("A", [rx, ry, 0, 0, 1, cx - rx, cy]),
            ("Z", [])]


def rrect_sub(x0, y0, x1, y1, r):
    r = min(r, (x1 - x0) / 2, (y1 - y0) / 2)
    return [("M", [x0 + r, y0]), ("L", [x1 - r, y0]), ("A", [r, r, 0, 0, 1, x1, y0 + r]), ("L", [x1, y1 - r]),
            ("A", [r, r, 0, 0, 1, x1 - r, y1]), ("L", [x0 + r, y1]), ("A", [r, r, 0, 0, 1, x0, y1 - r]),
            ("L", [x0, y0 + r]), ("A", [r, r, 0, 0, 1, x0 + r, y0]), ("Z", [])]


def poly_sub(points):
    return [("M", list(points[0]))] + [("L", list(p)) for p in points[1:]] + [("Z", [])]


def shape_subs(item):
    s = item["shape"]
    if s == "ellipse":
        return [ellipse_sub(item["c"][0], item["c"][1], item["r"][0], item["r"][1])]
    if s == "rrect":
        b = item["box"]
        return [rrect_sub(b[0], b[1], b[2], b[3], item.get("radius", 1))]
    if s == "poly":
        return [poly_sub(item["points"])]
    if s == "path":
        return svgpath.parse(item["d"])
    raise ValueError("unknown shape " + s)


def picture_pieces(name, matrix):
    """(fill, sub-path) of every shape of an art-set picture under a matrix."""
    text = open(os.path.join(ART_SET, name)).read()
    pieces = []
    for fill, d in svgpath.read_svg_paths(text):
        for sub in svgpath.parse(d):
            pieces.append((fill, clip.transform_sub(sub, matrix)))
    return pieces


def place_matrix(item):
    """A picture of 32 units put at 'at' (its top left) with the size 'size'."""
    k = item.get("size", 32) / 32.0
    m = svgpath.mul(svgpath.translate(*item.get("at", [0, 0])), svgpath.scale(-k if item.get("mirror") else k, k))
    if item.get("mirror"):
        m = svgpath.mul(m, svgpath.translate(-32, 0))
    if item.get("rotate"):
        m = svgpath.mul(m, svgpath.rotate(item["rotate"], 16, 16))
    return m


# ------------------------------------------------------------------ cutting into parts

def cut_parts(sheet, look):
    """{part name: [(fill, sub-path)]} for one look."""
    parts = {p["name"]: [] for p in sheet["parts"]}
    recolor = {k.lower(): v for k, v in look.get("recolor", {}).items()}

    def color(f):
        return recolor.get(f, f)

    if "source" in sheet:
        src = sheet["source"]
        pieces = picture_pieces(src["file"], place_matrix(src))
        taken = set()
        # Parts that take whole shapes by colour first (eyes, mouth, spots).
        for p in sheet["parts"]:
            t = p.get("take")
            if not t:
                continue
            fills = [f.lower() for f in t["fills"]]
            reg = clip.region_of(t["rect"])
            for i, (fill, sub) in enumerate(pieces):
                if i in taken or fill not in fills:
                    continue
                b = svgpath.bbox(sub)
                if clip._contains(reg, ((b[0] + b[2]) / 2, (b[1] + b[3]) / 2)):
                    parts[p["name"]].append((i, color(fill), sub))
                    taken.add(i)
        bleed = sheet.get("bleed", BLEED)
        for p in sheet["parts"]:
            regions = [clip.region_of(grow(r, bleed)) for r in p.get("clip", [])]
            for i, (fill, sub) in enumerate(pieces):
                if i in taken:
                    continue
                for reg in regions:
                    c = clip.cut(sub, reg)
                    if c is None:
                        continue
                    parts[p["name"]].append((i, color(fill), c))
                    if c is sub:
                        break  # wholly inside: once is enough
        # A part may take whole shapes (spots that would be cut at its edges) and clip the
        # rest: its shapes keep the picture's drawing order either way.
        for n in parts:
            parts[n] = [(f, sub) for _, f, sub in sorted(parts[n], key=lambda e: e[0])]
    for item in sheet.get("compose", []) + look.get("props", []):
        part = item["part"]
        if "file" in item:
            name = look.get("face", item["file"]) if part == "Head" and item in sheet.get("compose", []) else item["file"]
            for fill, sub in picture_pieces(name, place_matrix(item)):
                parts[part].append((color(fill), sub))
        else:
            for sub in shape_subs(item):
                parts[part].append((color(item["fill"].lower()), sub))
    return parts


def part_svg(pieces, pad=0.4):
    xs0, ys0, xs1, ys1 = [], [], [], []
    for _, sub in pieces:
        b = svgpath.bbox(sub)
        xs0.append(b[0]); ys0.append(b[1]); xs1.append(b[2]); ys1.append(b[3])
    x0, y0, x1, y1 = min(xs0) - pad, min(ys0) - pad, max(xs1) + pad, max(ys1) + pad
    w, h = x1 - x0, y1 - y0
    f = svgpath._fmt
    body = "".join('<path fill="%s" d="%s"/>' % (fill, svgpath.write(sub)) for fill, sub in pieces)
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="%s %s %s %s">%s</svg>\n'
           % (f(w * 4), f(h * 4), f(x0), f(y0), f(w), f(h), body))
    return svg, (x0, y0, w, h)


# ------------------------------------------------------------------ prefabs

def world(p, joint):
    """Picture point -> local position relative to a joint (y up, world units)."""
    return [round((p[0] - joint[0]) / PPU, 4), round(-(p[1] - joint[1]) / PPU, 4)]


def sprite_ref(path, box, pivot):
    x0, y0, w, h = box
    return {"texture": path, "pivot": [round((pivot[0] - x0) / w, 4), round(1 - (pivot[1] - y0) / h, 4)],
            "pixelsPerUnit": PPU * 4}


def obj(name, pos=None, comps=None, children=None, active=True, scale=None, layer=None, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if not active:
        o["active"] = False
    tr = {}
    if pos is not None:
        tr["position"] = [pos[0], pos[1], pos[2] if len(pos) > 2 else 0]
    if scale is not None:
        tr["scale"] = scale
    if tr:
        o["transform"] = tr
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


MARK_SPRITE = "art/ours/target_mark.svg"
POINTER_SPRITE = "art/ours/dot.svg"
DAMAGE_SPRITES = {"wound": "art/ours/damage_scratch.svg", "dirt": "art/ours/damage_dirt.svg",
                  "splinter": "art/ours/damage_splinter.svg"}


def build_rig(sheet, kind, look_dir, boxes, size):
    """The Body node: parts nested by their parents, sorted rear to front."""
    nodes = {}
    order = {p["name"]: i for i, p in enumerate(sheet["parts"])}
    pivots = {p["name"]: tuple(p["pivot"]) for p in sheet["parts"]}
    parent_of = {p["name"]: p.get("parent", "Rig") for p in sheet["parts"]}
    for p in sheet["parts"]:
        n = p["name"]
        if n not in boxes:
            continue
        par = parent_of[n]
        joint = pivots[par] if par in pivots else tuple(sheet.get("foot", FOOT))
        pos = world(pivots[n], joint)
        nodes[n] = obj(n, [pos[0], pos[1], round(-0.001 * order[n], 4)],
                       [sr(sprite_ref("%s/%s.svg" % (look_dir, n), boxes[n], pivots[n]), SORT_BASE + order[n])])
    children = {"Rig": []}
    for p in sheet["parts"]:
        n = p["name"]
        if n not in nodes:
            continue
        par = parent_of[n]
        target = children["Rig"] if par == "Rig" else nodes[par].setdefault("children", [])
        target.append(nodes[n])
    return nodes, children["Rig"]


def place_on_part(sheet, pivots, nodes, pl, what):
    """A place [x, y, part(, radius)] of the sheet's picture -> (part node, local position, radius)."""
    x, y, part = pl[0], pl[1], pl[2]
    r = pl[3] if len(pl) > 3 else 1.6
    node = nodes.get(part)
    if node is None:
        raise SystemExit("%s: %s on unknown part %s" % (sheet["species"], what, part))
    joint = pivots.get(part, tuple(sheet.get("foot", FOOT)))
    return node, world((x, y), joint), r


XRAY_STEPS = ("_rentget", "_rentgenE2")


def mouth_and_pointer(sheet, nodes, plan):
    """Two marks every close-up look carries besides its candidates: the mouth, where the
    candy is fed (a target that is always there, invisible until something blinks it), and
    the pointer at the hurt spot that the X-ray machine looks for (it blinks and pulses
    while the damage shows). Both are children of their parts, so they follow the rig.
    The mouth is the sheet's first throat place; the pointer is the sheet's "pointer"
    place, else the throat for a look whose plan X-rays the mouth, else the first wound."""
    pivots = {p["name"]: tuple(p["pivot"]) for p in sheet["parts"]}
    marks = sheet.get("marks", {})
    throat = (marks.get("throat") or marks.get("teeth") or [None])[0]
    if throat is None:
        raise SystemExit("%s: no throat or teeth place for the candy's mouth mark" % sheet["species"])
    steps = [st.get("_instrument") for st in (plan or {}).get("steps", [])]
    if sheet.get("pointer"):
        spot = sheet["pointer"]
    elif "_rentgenE2" in steps:
        spot = throat
    else:
        spot = (marks.get("wound") or marks.get("bandage") or [throat])[0]
    node, pos, r = place_on_part(sheet, pivots, nodes, throat, "the mouth mark")
    node.setdefault("children", []).append(obj("Mouth_for_Candy", [pos[0], pos[1], -0.06], [
        sr(MARK_SPRITE, SORT_BASE + 41, "#ffffff00"),
        {"type": "SinColorBlinker", "fields": {"m_render": "#SpriteRenderer", "m_Color1": "#ffffffcc",
                                               "m_Color2": "#ffffff33"}},
        {"type": "CircleCollider2D", "fields": {"radius": 0.45}},
        {"type": "scr_Target_Marker", "fields": {"m_Render": "#SpriteRenderer", "m_col": "#CircleCollider2D"}},
    ], scale=[round(max(r, 2.0) / 32, 4)] * 2 + [1], layer="Target3", tag="Target"))
    mouth = "Mouth_for_Candy"
    node, pos, r = place_on_part(sheet, pivots, nodes, spot, "the X-ray pointer")
    node.setdefault("children", []).append(obj("Pointer", [pos[0], pos[1], -0.07], [
        sr(POINTER_SPRITE, SORT_BASE + 42, "#ff5a5aff"),
        {"type": "SinColorBlinker", "fields": {"m_render": "#SpriteRenderer", "m_Color1": "#ff5a5aff",
                                               "m_Color2": "#ffd0d066"}},
        {"type": "TimeScale", "fields": {"m_curve": [[0, 1], [0.5, 1.35], [1, 1]], "m_Loop": True,
                                         "m_TimeScale": 0.9}},
    ], active=False, scale=[round(1.1 / 32, 4)] * 2 + [1]))
    return mouth, "Pointer"


def frames_place(eyes):
    """Spectacle frames sit on the eyes: their one mark is the middle of the eye places
    (of the one eye of a patient seen from the side)."""
    part = eyes[0][2]
    on = [e for e in eyes if e[2] == part]
    return [round(sum(e[0] for e in on) / len(on), 3), round(sum(e[1] for e in on) / len(on), 3), part]


# The frames' lenses are this far apart (world units) at their own size (the art set's
# glasses, 0.326 wide, lenses 14 of its 32 picture units apart).
FRAMES_LENS_SPAN = 0.143


def frames_fit(eyes, body_scale):
    """The size the frames take on this face, so that their lenses sit on the eyes: the
    world scale of the frames mark's child. One eye (a patient seen from the side) keeps
    the frames' own size."""
    part = eyes[0][2]
    xs = [e[0] for e in eyes if e[2] == part]
    if len(xs) < 2:
        return 1.0
    return round((max(xs) - min(xs)) / PPU * body_scale / FRAMES_LENS_SPAN, 3)


# A mark's target reaches at least this far (world units) from its middle, however small
# the mark is drawn (a tooth): an instrument's working point need not hit a speck.
MIN_TOUCH_RADIUS = 0.07


def touch_radius(r, body_scale):
    """The mark's collider radius in its own units (the mark is scaled r / 32): 0.32, or
    more for a small mark, so that it reaches MIN_TOUCH_RADIUS."""
    return round(max(0.32, MIN_TOUCH_RADIUS / (r / 32 * body_scale)), 4)


def marks_for(sheet, size, nodes):
    """Candidate marks (and damage sprites) of the close-up look, as children of their
    parts, so that they move with the rig."""
    pivots = {p["name"]: tuple(p["pivot"]) for p in sheet["parts"]}
    marks = {}
    damages = []
    body_scale = sheet[size]["scale"]
    for kind_name, places in sorted(sheet.get("marks", {}).items()):
        fit = None
        if kind_name == "face" and sheet.get("marks", {}).get("eyes"):
            places = [frames_place(sheet["marks"]["eyes"])]
            fit = frames_fit(sheet["marks"]["eyes"], body_scale)
        for i, pl in enumerate(places):
            node, pos, r = place_on_part(sheet, pivots, nodes, pl, "mark %s %d" % (kind_name, i))
            name = "Mark_%s_%d" % (kind_name, i)
            # The child is where an inhaler settles; on the frames mark its world scale
            # is the frames' size on this face.
            place_scale = round(fit / (body_scale * r / 32), 4) if fit else None
            place = obj("Place", [0, 0, -0.01], scale=[place_scale, place_scale, 1] if place_scale else None)
            m = obj(name, [pos[0], pos[1], -0.05], [
                sr(MARK_SPRITE, SORT_BASE + 40),
                {"type": "SinColorBlinker", "fields": {"m_render": "#SpriteRenderer", "m_Color1": "#ffffffff",
                                                       "m_Color2": "#ffffff55"}},
                {"type": "CircleCollider2D", "fields": {"radius": touch_radius(r, body_scale)}},
                {"type": "scr_Target_Marker", "fields": {"m_Render": "#SpriteRenderer",
                                                        "m_col": "#CircleCollider2D"}},
            ], [place], active=False, scale=[round(r / 32, 4)] * 2 + [1])
            node.setdefault("children", []).append(m)
            marks.setdefault(kind_name, []).append(name)
            if kind_name in DAMAGE_SPRITES:
                dname = "Damage_%s_%d" % (kind_name, i)
                node["children"].append(obj(dname, [pos[0], pos[1], -0.04],
                                            [sr(DAMAGE_SPRITES[kind_name], SORT_BASE + 30)],
                                            scale=[round(r / 32 * 1.6, 4)] * 2 + [1]))
                damages.append(dname)
    return marks, damages


def find_path(nodes_root, name, prefix=""):
    for c in nodes_root:
        p = prefix + "/" + c["name"] if prefix else c["name"]
        if c["name"] == name:
            return p
        r = find_path(c.get("children", []), name, p)
        if r:
            return r
    return None


def prefab(sheet, look, size, look_dir, boxes):
    kind = look[size]
    big = size == "big"
    s = sheet[size]["scale"]
    nodes, rig_children = build_rig(sheet, kind, look_dir, boxes, size)
    marks, damages = marks_for(sheet, size, nodes) if big else ({}, [])
    body = obj("Body", [0, 0, 0], children=[obj("Rig", [0, 0, 0], children=rig_children)], scale=[s, s, 1])
    top = [body]
    shadow = obj("Shadow", [0, 0.0, 0.01], [sr("art/ours/shadow.svg", SORT_BASE - 1)],
                 scale=[round(sheet.get("shadow", 0.9) * s * 0.9, 4), round(s * 0.9, 4), 1])
    top.insert(0, shadow)
    base = "/" + kind if False else "."
    sounds = sheet.get("sounds", {})
    voice = sheet["species"]
    ab = {
        "m_Animal": kind,
        "m_Collider": "#BoxCollider2D",
        "m_MoverDirector": "#MoverDirector",
        "m_SeatInChar_sound": "sounds/s_Seat_1.json",
        "m_Fear_sound": ["sounds/characters/%s_fear_%d.json" % (voice, i) for i in (1, 2)],
        "m_Laught_sound": "sounds/characters/%s_laugh.json" % voice,
        "m_Yammy_sound": "sounds/characters/%s_yummy.json" % voice,
    }
    if big:
        rels = lambda names: ["./Body/Rig/" + find_path(rig_children, n) for n in names]  # noqa: E731
        ab["m_Damages"] = [r + "#SpriteRenderer" for r in rels(damages)]
        ab["i_Aid_count"] = sheet.get("aid_count", 3)
        plan = sheet.get("plans", {}).get(kind, sheet.get("plans", {}).get("default"))
        if plan:
            ab["m_Instrument_order"] = plan.get("steps", [])
            ab["b_Synhronize_Helps"] = plan.get("synchronise", False)
            for k, st in enumerate(plan.get("sets", [])[:3], start=1):
                ab["v_Instrument_help%d" % k] = st["triple"]
                ab["m_Layer%d" % k] = st.get("layer", "Target%d" % k)
                ab["m_Helpers%d" % k] = [r + "#SinColorBlinker" for r in rels(marks.get(st["marks"], []))]
        mouth, pointer = mouth_and_pointer(sheet, nodes, plan)
        ab["m_Mouth_for_Candy"] = rels([mouth])[0] + "#SinColorBlinker"
        ab["m_pointer_blinker"] = rels([pointer])[0] + "#SinColorBlinker"
        ab["m_pointer_scaler"] = rels([pointer])[0] + "#TimeScale"
    else:
        ab["i_Aid_count"] = 1
    if kind == "Doctor":
        ab.update(sheet.get("doctor", {}))
    ab = {k: v for k, v in ab.items() if v is not None}
    w, h = sheet[size].get("collider", sheet["small"].get("collider", [0.5, 0.6]))
    comps = [
        {"type": "Animal_Doctor" if kind == "Doctor" else "Animal_base", "fields": ab},
        {"type": "MoverDirector", "fields": {"m_master_animal": "#" + ("Animal_Doctor" if kind == "Doctor" else "Animal_base"),
                                             "m_Animator": "#Animator", "m_BodyTr": "./Body",
                                             "m_Shadow": "./Shadow", "a_Steps_Sound": "s_Steps1",
                                             "m_Offset": [0, sheet[size].get("seat_drop", 0.0), 0]}},
        {"type": "Animator", "fields": {"controller": "animators/characters/%s.json" % kind}},
        {"type": "BoxCollider2D", "fields": {"size": [w * s, h * s], "offset": [0, h * s / 2]}},
    ]
    root = obj(kind, None, comps, top, active=False, layer=PATIENT_LAYER)
    info = {"marks": {k: len(v) for k, v in marks.items()}}
    return root, info


# ------------------------------------------------------------------ animators

def k(*pairs):
    return [[round(t, 3), round(v, 3)] for t, v in pairs]


def lie_pose(sheet):
    """How a close-up four-legged look lies on the ambulance's stretcher (None: it sits there
    as in the cabinet's chair): the legs folded forward under the body, the belly lowered by
    the legs' length onto the mattress, the head a little up. big.lie_pose tunes it, false
    keeps the seat."""
    given = sheet.get("big", {}).get("lie_pose", {})
    if sheet.get("rig") == "biped" or given is False:
        return None
    hips = [p["pivot"][1] for p in sheet["parts"] if p["name"].startswith("Leg")]
    foot = tuple(sheet.get("foot", FOOT))
    legs = (foot[1] - sum(hips) / len(hips)) / PPU if hips else 0.05
    return dict({"tilt": 0, "front": -78, "hind": -84, "haunch": 0.6, "head": 8, "drop": round(legs * 0.9, 4),
                 "shift": 0.0}, **given)


def anim_states(sheet, kind, has, lie=None):
    """Clips over the parts this character has. Paths are under the animated root."""
    R = "Body/Rig"
    P = {}

    def path(n):
        return P.get(n)

    kids = {}  # part -> [(child, its scale.y)]: the marks and damage sprites a part carries

    def collect(children, prefix, parent=None):
        for c in children:
            p = prefix + "/" + c["name"]
            P[c["name"]] = p
            if parent and "transform" in c and "scale" in c["transform"]:
                kids.setdefault(parent, []).append((c["name"], c["transform"]["scale"][1]))
            collect(c.get("children", []), p, c["name"])

    collect(has, R)
    legs = [n for n in ("LegF", "LegB", "LegF2", "LegB2") if n in P]
    arms = [n for n in ("ArmF", "ArmB", "WingF", "WingB") if n in P]
    biped = sheet.get("rig") == "biped"
    drop = sheet["small"].get("seat_pose_drop", 0.05)
    haunch = 1  # the hind legs' length while seated (folded under the rump)
    shift = 0
    head_turn = 0  # the head turned back against the body's tilt, so the face looks ahead
    # Seated: the body leans back a little and the legs swing forward over the seat.
    fold = [(-28 if biped else -18) if i % 2 == 0 else (-40 if biped else -55) for i in range(len(legs))]
    tilt = 0 if biped else -6
    if not biped and kind.startswith("small_"):
        # A four-legged patient on a bench sits up: the front rises, the rump goes down onto
        # the seat with the hind legs folded under it, and the front legs stand straight
        # down in front of the seat (the sheet may tune the pose).
        # The body tilts about its rump (the "rump" point of the picture, by default the back
        # of the torso's underside at the hind legs' joint), which then rests on the seat.
        given = sheet["small"].get("seat_pose", {})
        hips = [tuple(p["pivot"]) for p in sheet["parts"] if p["name"].startswith("LegB")]
        foot = tuple(sheet.get("foot", FOOT))
        rump = tuple(given.get("rump", (max(h[0] for h in hips) + 1.5, max(h[1] for h in hips) + 1.5) if hips else foot))
        pose = dict({"tilt": -34, "drop": 0.0, "front": 34, "hind": -56, "haunch": 0.6, "shift": 0.0, "head": 24},
                    **given)
        tilt = pose["tilt"]
        fold = [pose["front"] if n.startswith("LegF") else pose["hind"] for n in legs]
        haunch = pose["haunch"]
        head_turn = pose["head"] if "drop" not in given or "head" in given else 0
        if "drop" not in given:
            # The rig turns about the root; moving it by (rump - turned rump) turns it about
            # the rump instead, and lowering it by the rump's height sets the rump on the seat.
            hx, hy = (rump[0] - foot[0]) / PPU, -(rump[1] - foot[1]) / PPU
            a = math.radians(tilt)
            tx, ty = hx * math.cos(a) - hy * math.sin(a), hx * math.sin(a) + hy * math.cos(a)
            shift = round(hx - tx + pose["shift"], 4)
            drop = round(-(hy - ty) + hy + pose["drop"], 4)
        else:  # a sheet that sets its own drop turns the body about the root
            drop = pose["drop"]
            shift = given.get("shift", -0.025)
    if lie:
        tilt, drop, shift, haunch, head_turn = lie["tilt"], lie["drop"], lie["shift"], lie["haunch"], lie["head"]
        fold = [lie["front"] if n.startswith("LegF") else lie["hind"] for n in legs]
    hind = [n for n in legs if n.startswith("LegB")] if haunch != 1 else []
    tucked = {n: haunch for n in hind}  # each shortened leg's length while seated
    if lie and lie.get("front_scale", 1) != 1:
        tucked.update({n: lie["front_scale"] for n in legs if n.startswith("LegF")})
    hind = [n for n in legs if n in tucked]

    def tr(name, prop, keys):
        p = R if name == "Rig" else path(name)
        return [{"path": p, "property": prop, "keys": keys}] if p else []

    def blink(length):
        if "Eyes" not in P:
            return []
        t = length * 0.72
        return tr("Eyes", "scale.y", k((0, 1), (t, 1), (t + 0.06, 0.15), (t + 0.12, 1), (length, 1)))

    def rest_legs():
        out = []
        for n in legs + arms:
            out += tr(n, "rotation.z", k((0, 0)))
        for n in hind:
            out += tr(n, "scale.y", k((0, 1)))
            for c, sy in kids.get(n, []) if lie else []:
                out += tr(c, "scale.y", k((0, sy)))
        return out

    def unsquashed(keys_of):
        """A shortened leg's marks keep their shape: their height grows as the leg shrinks."""
        out = []
        for n in hind if lie else []:
            for c, sy in kids.get(n, []):
                out += tr(c, "scale.y", k(*keys_of(sy, tucked[n])))
        return out

    def base_pose():
        out = tr("Rig", "position.y", k((0, 0))) + tr("Rig", "position.x", k((0, 0)))
        out += tr("Rig", "scale.x", k((0, 1))) + tr("Rig", "scale.y", k((0, 1))) + tr("Rig", "rotation.z", k((0, 0)))
        out += tr("Head", "rotation.z", k((0, 0)))
        if "Tail" in P:
            out += tr("Tail", "rotation.z", k((0, 0)))
        if "Mouth" in P:
            out += tr("Mouth", "scale.y", k((0, 1)))
        out += [{"path": "Shadow", "property": "active", "keys": [[0, True]]}]
        return out

    def merge(*lists):
        seen = {}
        for lst in lists:
            for t in lst:
                seen[(t["path"], t["property"])] = t
        return list(seen.values())

    idle = {"length": 2.4, "loop": True, "tracks": merge(base_pose(), rest_legs(),
            tr("Rig", "scale.y", k((0, 1), (1.2, 1.025), (2.4, 1))),
            tr("Head", "rotation.z", k((0, 0), (1.2, -3), (2.4, 0))),
            tr("Tail", "rotation.z", k((0, -4), (1.2, 6), (2.4, -4))), blink(2.4))}
    swing = 24 if not biped else 18
    walk_tracks = []
    for i, n in enumerate(legs):
        sgn = 1 if i % 2 == 0 else -1
        walk_tracks += tr(n, "rotation.z", k((0, sgn * swing), (0.25, -sgn * swing), (0.5, sgn * swing)))
    for i, n in enumerate(arms):
        sgn = -1 if i % 2 == 0 else 1
        walk_tracks += tr(n, "rotation.z", k((0, sgn * 14), (0.25, -sgn * 14), (0.5, sgn * 14)))
    walk = {"length": 0.5, "loop": True, "tracks": merge(base_pose(), walk_tracks,
            tr("Rig", "position.y", k((0, 0), (0.125, 0.012), (0.25, 0), (0.375, 0.012), (0.5, 0))),
            tr("Rig", "rotation.z", k((0, -2), (0.25, 2), (0.5, -2))) if biped else [],
            tr("Head", "rotation.z", k((0, 2), (0.25, -2), (0.5, 2))),
            tr("Tail", "rotation.z", k((0, -10), (0.25, 10), (0.5, -10))))}
    seat_legs = []
    for i, n in enumerate(legs):
        seat_legs += tr(n, "rotation.z", k((0, 0), (0.35, fold[i])))
    for n in hind:
        seat_legs += tr(n, "scale.y", k((0, 1), (0.35, tucked[n])))
    seat_legs += unsquashed(lambda sy, t: ((0, sy), (0.35, round(sy / t, 4))))
    seat_legs += tr("Rig", "rotation.z", k((0, 0), (0.35, tilt)))
    if head_turn:
        seat_legs += tr("Head", "rotation.z", k((0, 0), (0.35, head_turn)))
    seat_end = merge(base_pose(), rest_legs(), seat_legs,
                     tr("Rig", "position.y", k((0, 0), (0.2, -drop * 1.2), (0.35, -drop))),
                     tr("Rig", "position.x", k((0, 0), (0.35, shift))) if shift else [])
    no_shadow = [{"path": "Shadow", "property": "active", "keys": [[0, True], [0.3, False]]}]
    seat = {"length": 0.35, "loop": False, "tracks": merge(seat_end, no_shadow)}
    seated_idle_legs = tr("Rig", "rotation.z", k((0, tilt)))
    for i, n in enumerate(legs):
        seated_idle_legs += tr(n, "rotation.z", k((0, fold[i])))
    for n in hind:
        seated_idle_legs += tr(n, "scale.y", k((0, tucked[n])))
    seated_idle_legs += unsquashed(lambda sy, t: ((0, round(sy / t, 4)),))
    seated = {"length": 2.6, "loop": True, "tracks": merge(base_pose(), rest_legs(), seated_idle_legs,
              tr("Rig", "position.y", k((0, -drop))),
              tr("Rig", "position.x", k((0, shift))) if shift else [],
              tr("Rig", "scale.y", k((0, 1), (1.3, 1.02), (2.6, 1))),
              tr("Head", "rotation.z", k((0, head_turn), (0.9, head_turn + 4), (1.8, head_turn - 2), (2.6, head_turn))),
              tr("Tail", "rotation.z", k((0, -6), (1.3, 6), (2.6, -6))), blink(2.6),
              [{"path": "Shadow", "property": "active", "keys": [[0, False]]}])}
    stand_legs = tr("Rig", "rotation.z", k((0, tilt), (0.3, 0)))
    if head_turn:
        stand_legs += tr("Head", "rotation.z", k((0, head_turn), (0.3, 0)))
    for i, n in enumerate(legs):
        stand_legs += tr(n, "rotation.z", k((0, fold[i]), (0.3, 0)))
    for n in hind:
        stand_legs += tr(n, "scale.y", k((0, tucked[n]), (0.3, 1)))
    stand_legs += unsquashed(lambda sy, t: ((0, round(sy / t, 4)), (0.3, sy)))
    standup = {"length": 0.3, "loop": False, "tracks": merge(base_pose(), rest_legs(), stand_legs,
               tr("Rig", "position.y", k((0, -drop), (0.18, 0.02), (0.3, 0))),
               tr("Rig", "position.x", k((0, shift), (0.3, 0))) if shift else [])}
    # The short reactions, as their own moves over the standing pose. Each has a variant in the
    # pose of a seated (or, in a lying animator, lying) patient: the legs stay folded and the
    # rig's lean, drop and the head's turn stay under the move, so a patient in the chair, on a
    # bench or on the stretcher reacts where it sits instead of standing up for it.
    arms_out = sum((tr(n, "rotation.z", k((0, 0), (0.3, 25 if i % 2 else -25), (0.6, 0))) for i, n in enumerate(arms)), [])
    talk_arms = sum((tr(n, "rotation.z", k((0, 0), (0.3, -30 if i == 0 else 10), (0.6, 0))) for i, n in enumerate(arms)), [])
    reactions = [
        ("Happy", 0.8, False, ["_happy", "_happy_3"], merge(
            tr("Rig", "position.y", k((0, 0), (0.12, -0.02), (0.3, 0.09), (0.48, 0), (0.56, -0.015), (0.8, 0))),
            tr("Rig", "scale.y", k((0, 1), (0.12, 0.9), (0.3, 1.06), (0.48, 0.94), (0.62, 1))),
            tr("Rig", "scale.x", k((0, 1), (0.12, 1.08), (0.3, 0.96), (0.48, 1.05), (0.62, 1))),
            tr("Head", "rotation.z", k((0, 0), (0.3, -10), (0.6, 6), (0.8, 0))), arms_out,
            tr("Tail", "rotation.z", k((0, 0), (0.2, 20), (0.4, -20), (0.6, 20), (0.8, 0))))),
        ("Scared", 0.75, False, ["_scared"], merge(
            tr("Rig", "scale.y", k((0, 1), (0.08, 0.86), (0.6, 0.88), (0.75, 1))),
            tr("Rig", "scale.x", k((0, 1), (0.08, 1.08), (0.6, 1.06), (0.75, 1))),
            tr("Rig", "position.x", k(*[(i * 0.05, (0.012 if i % 2 else -0.012) if 0 < i < 13 else 0)
                                       for i in range(16)])),
            tr("Head", "rotation.z", k((0, 0), (0.1, 8), (0.6, 8), (0.75, 0))))),
        ("Scared2", 0.75, False, ["_scared_2"], merge(
            tr("Rig", "position.y", k((0, 0), (0.15, 0.05), (0.3, 0), (0.75, 0))),
            tr("Rig", "rotation.z", k((0, 0), (0.15, 8), (0.3, -6), (0.45, 4), (0.6, -2), (0.75, 0))),
            tr("Head", "rotation.z", k((0, 0), (0.15, -12), (0.6, -6), (0.75, 0))))),
        ("OpenMouth", 0.4, False, ["_openMouth"], merge(
            tr("Mouth", "scale.y", k((0, 1), (0.25, 2.2))) if "Mouth" in P else [],
            tr("Head", "rotation.z", k((0, 0), (0.3, -14))))),
        ("WideOpen", 0.4, False, ["_wideOpen"], merge(
            tr("Mouth", "scale.y", k((0, 1), (0.25, 3.0))) if "Mouth" in P else [],
            tr("Head", "rotation.z", k((0, 0), (0.3, -22))))),
        ("Champ", 0.9, False, ["_champ"], merge(
            tr("Mouth", "scale.y", k((0, 1), (0.15, 1.6), (0.3, 1), (0.45, 1.6), (0.6, 1), (0.75, 1.6), (0.9, 1)))
            if "Mouth" in P else [],
            tr("Head", "rotation.z", k((0, 0), (0.15, -5), (0.3, 0), (0.45, -5), (0.6, 0), (0.75, -5), (0.9, 0))))),
        ("Talk", 0.6, True, ["_talk"], merge(
            tr("Mouth", "scale.y", k((0, 1), (0.1, 1.9), (0.2, 1), (0.3, 1.6), (0.45, 1), (0.6, 1))) if "Mouth" in P else [],
            tr("Head", "rotation.z", k((0, 0), (0.15, -5), (0.3, 2), (0.45, -3), (0.6, 0))), talk_arms)),
    ]
    # What the seated pose adds under a move: (path, property) -> offset.
    under = {(R, "position.y"): -drop, (R, "position.x"): shift, (R, "rotation.z"): tilt}
    if path("Head"):
        under[(path("Head"), "rotation.z")] = head_turn
    sat = merge(base_pose(), rest_legs(), seated_idle_legs, tr("Rig", "position.y", k((0, -drop))),
                tr("Rig", "position.x", k((0, shift))) if shift else [],
                tr("Head", "rotation.z", k((0, head_turn))),
                [{"path": "Shadow", "property": "active", "keys": [[0, False]]}])

    def seated_move(tracks):
        """A move over the seated pose; hops are lower, so the patient stays on its seat."""
        out = []
        for t in tracks:
            d = under.get((t["path"], t["property"]), 0)
            m = 0.35 if (t["path"], t["property"]) == (R, "position.y") else 1
            out.append(dict(t, keys=[[key[0], round(key[1] * m + d, 4)] for key in t["keys"]]) if d or m != 1 else t)
        return out

    states = [("Idle", idle), ("Walk", walk), ("Seat", seat), ("Seated", seated), ("StandUp", standup)]
    states += [(n, {"length": ln, "loop": lp, "tracks": merge(base_pose(), rest_legs(), mv)})
               for n, ln, lp, _, mv in reactions]
    states += [(n + "_Seated", {"length": ln, "loop": lp, "tracks": merge(sat, seated_move(mv))})
               for n, ln, lp, _, mv in reactions]
    sitting = ["Seat", "Seated"] + [n + "_Seated" for n, *_ in reactions]
    to_reaction = []
    for n, _, _, triggers, _ in reactions:
        for t in triggers:
            to_reaction += [{"from": f, "to": n + "_Seated", "trigger": t} for f in sitting]
            to_reaction.append({"from": "*", "to": n, "trigger": t})
    trans = [
        {"from": "*", "to": "Idle", "trigger": "_idleX"},
        {"from": "*", "to": "Idle", "trigger": "_idle_Stand"},
        {"from": "*", "to": "Walk", "trigger": "_move"},
        {"from": "*", "to": "Seat", "trigger": "_seat"},
        {"from": "*", "to": "Seat", "trigger": "_seat_2"},
        {"from": "*", "to": "Seated", "trigger": "_seatInstant"},
        {"from": "*", "to": "StandUp", "trigger": "_standup"},
    ]
    trans += [t for t in to_reaction if t["trigger"] not in ("_talk",)]
    trans += [{"from": "*", "to": "Seated", "trigger": "_afterRentgen"}]
    trans += [t for t in to_reaction if t["trigger"] == "_talk"]
    trans += [
        {"from": "Seat", "to": "Seated", "exitTime": 1.0},
        {"from": "StandUp", "to": "Idle", "exitTime": 1.0},
    ]
    for n in ("Happy", "Scared", "Scared2", "Champ"):
        trans.append({"from": n, "to": sheet_rest(sheet, kind), "exitTime": 1.0})
        trans.append({"from": n + "_Seated", "to": "Seated", "exitTime": 1.0})
    return {"_about": "Made by tools/characters/make_characters.py from the character sheet; do not edit.",
            "defaultState": "Idle", "states": [{"name": n, "clip": c} for n, c in states], "transitions": trans}


def sheet_rest(sheet, kind):
    """Where a short reaction returns: close-up patients sit in the chair."""
    return "Seated" if kind.startswith("big_") else "Idle"


# ------------------------------------------------------------------ voices

NOTE = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]


def voice_sounds(species, pitch):
    """Fright (two), laughter and yummy of a species, pitched for its size."""
    base = 330.0 * pitch
    env = {"attack": 0.01, "decay": 0.08, "sustain": 0.6, "release": 0.08}
    fear1 = {"gain": 0.8, "seed": 3, "notes": [
        {"wave": "triangle", "freq": round(base * 1.2, 1), "start": 0, "duration": 0.22, "volume": 0.5,
         "sweep": {"to": round(base * 2.1, 1)}, "vibrato": {"rate": 18, "depth": 0.7}, "env": env},
        {"wave": "sine", "freq": round(base * 2.0, 1), "start": 0.2, "duration": 0.12, "volume": 0.35,
         "sweep": {"to": round(base * 1.5, 1)}, "env": env}]}
    fear2 = {"gain": 0.8, "seed": 4, "notes": [
        {"wave": "triangle", "freq": round(base * 1.6, 1), "start": 0, "duration": 0.1, "volume": 0.45,
         "sweep": {"to": round(base * 1.1, 1)}, "env": env},
        {"wave": "triangle", "freq": round(base * 1.7, 1), "start": 0.13, "duration": 0.18, "volume": 0.45,
         "sweep": {"to": round(base * 2.3, 1)}, "vibrato": {"rate": 14, "depth": 0.9}, "env": env}]}
    laugh = {"gain": 0.8, "seed": 5, "notes": [
        {"wave": "triangle", "freq": round(base * f, 1), "start": round(i * 0.13, 3), "duration": 0.09, "volume": 0.45,
         "sweep": {"to": round(base * f * 0.8, 1)}, "env": {"attack": 0.01, "decay": 0.05, "sustain": 0.5,
                                                              "release": 0.05}}
        for i, f in enumerate((1.5, 1.7, 1.6, 1.9))]}
    yummy = {"gain": 0.8, "seed": 6, "notes": [
        {"wave": "sine", "harmonics": [0.3, 0.1], "freq": round(base, 1), "start": 0, "duration": 0.2, "volume": 0.45,
         "sweep": {"to": round(base * 1.35, 1)}, "env": env},
        {"wave": "sine", "harmonics": [0.3, 0.1], "freq": round(base * 1.35, 1), "start": 0.22, "duration": 0.3,
         "volume": 0.45, "sweep": {"to": round(base * 1.1, 1)}, "vibrato": {"rate": 6, "depth": 0.3}, "env": env}]}
    d = os.path.join(ASSETS, "sounds", "characters")
    out(os.path.join(d, species + "_fear_1.json"), jdump(fear1))
    out(os.path.join(d, species + "_fear_2.json"), jdump(fear2))
    out(os.path.join(d, species + "_laugh.json"), jdump(laugh))
    out(os.path.join(d, species + "_yummy.json"), jdump(yummy))


# ------------------------------------------------------------------ main

def build(sheet_path):
    sheet = json.load(open(sheet_path))
    species = sheet["species"]
    index = {"species": species, "kinds": {}}
    for li, look in enumerate(sheet["looks"]):
        look_name = look.get("name", "look%d" % (li + 1))
        look_dir = "art/characters/%s/%s" % (species, look_name)
        parts = cut_parts(sheet, look)
        boxes = {}
        for p in sheet["parts"]:
            n = p["name"]
            if not parts[n]:
                continue
            svg, box = part_svg(parts[n])
            out(os.path.join(ASSETS, look_dir, n + ".svg"), svg)
            boxes[n] = box
        for size in ("small", "big"):
            if size not in look or size not in sheet:
                continue
            root, info = prefab(sheet, look, size, look_dir, boxes)
            kind = look[size]
            out(os.path.join(ASSETS, "prefabs", "characters", kind + ".json"),
                jdump(dict({"_about": "Made by tools/characters/make_characters.py from "
                                      "art/characters/%s.json; do not edit." % species}, **root)))
            rig = root["children"][1]["children"][0].get("children", [])
            out(os.path.join(ASSETS, "animators", "characters", kind + ".json"), jdump(anim_states(sheet, kind, rig)))
            if size == "big" and lie_pose(sheet):
                # The ambulance swaps this one in while the patient lies on its stretcher.
                out(os.path.join(ASSETS, "animators", "characters", kind + "_lying.json"),
                    jdump(anim_states(sheet, kind, rig, lie_pose(sheet))))
            index["kinds"][kind] = info
    voice_sounds(species, sheet.get("voice", 1.0))
    return index


def registry_prefab(kinds):
    """The patient registry of the game scene: one character of every kind."""
    root = {"_about": "Made by tools/characters/make_characters.py: every patient kind and the doctor, "
                      "parked hidden until an area spawns them; do not edit.",
            "name": "Animals",
            "components": [{"type": "Animals_manager",
                            "fields": {"m_Animals": ["./%s#%s" % (k, "Animal_Doctor" if k == "Doctor" else "Animal_base")
                                                     for k in kinds]}}],
            "children": [{"prefab": "prefabs/characters/%s.json" % k, "name": k} for k in kinds]}
    out(os.path.join(ASSETS, "prefabs", "patients.json"), jdump(root))



def flush(check, tool, what):
    """Writes every output that changed; with check, lists them instead and fails if any."""
    bad = 0
    for rel, text in sorted(written.items()):
        path = os.path.join(ROOT, rel)
        old = open(path).read() if os.path.exists(path) else None
        if old == text:
            continue
        if check:
            print("out of date: " + rel)
            bad += 1
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
    if check and bad:
        print("run %s to rebuild the %s" % (tool, what))
        return 1
    if not check:
        print("%s: %d files" % (what, len(written)))
    return 0

def main(argv):
    check = "--check" in argv
    names = [a for a in argv if not a.startswith("--")]
    sheets = sorted(f for f in os.listdir(SHEETS) if f.endswith(".json"))
    if names:
        sheets = [s for s in sheets if s[:-5] in names]
    kinds = []
    for s in sheets:
        kinds += sorted(build(os.path.join(SHEETS, s))["kinds"])
    if not names:
        registry_prefab(kinds)
    return flush(check, "tools/characters/make_characters.py", "characters")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
