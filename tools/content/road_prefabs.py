#!/usr/bin/env python3
"""Writes the prefabs of the road trip and the ambulance interior:
  assets/prefabs/road_trip.json  the scenery layers and their piece pools, the hospital
                                 departure, the ambulance, obstacles and traffic, the
                                 destination houses with their bubbles, the finish;
  assets/prefabs/aid_car.json    the ambulance interior.
It also adds every art-set picture they use to assets/art/manifest.json.

The pools repeat the same pieces many times, so they are made here; run it again after
changing this file:  python3 tools/content/road_prefabs.py
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
PREFABS = os.path.join(ROOT, "assets", "prefabs")
MANIFEST = os.path.join(ROOT, "assets", "art", "manifest.json")

E = "art/emoji/"
O = "art/ours/"

# The road and everything at its side sit this much above the layout's first place, so
# that the bottom lane stays clear of the advert strip along the bottom of the screen.
LIFT = 0.2
# Lanes (world y, depth) from the top lane 0 to the bottom lane 2; lower lanes are nearer.
LANES = [(-0.40 + LIFT, 0.30), (-0.63 + LIFT, 0.20), (-0.86 + LIFT, 0.10)]
ROAD_Y = -0.63 + LIFT   # centre of the road piece
ROAD_SPEED = -0.8       # road, front grass and front houses scroll together
ROAD_ORDER = 20         # cars and obstacles: sorted by depth inside one order


def obj(name, pos=None, scale=None, comps=None, children=None, tag=None, layer=None, active=None, rot=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    t = {}
    if pos is not None:
        t["position"] = list(pos)
    if rot is not None:
        t["rotation"] = rot
    if scale is not None:
        t["scale"] = scale if isinstance(scale, (int, float)) else list(scale)
    if t:
        o["transform"] = t
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def comp(type_, **fields):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def sprite(path, order, color=None, flip=False):
    f = {"sprite": path, "sortingOrder": order}
    if color:
        f["color"] = color
    if flip:
        f["flipX"] = True
    return comp("SpriteRenderer", **f)


def box2d(size, offset=None, trigger=False):
    f = {"size": list(size)}
    if offset:
        f["offset"] = list(offset)
    if trigger:
        f["isTrigger"] = True
    return comp("BoxCollider2D", **f)


def spin_clip(seconds):
    return comp("ClipPlayer", playOnAwake=False, clip={
        "length": seconds, "loop": True,
        "tracks": [{"property": "rotation.z", "keys": [[0, 0, -360 / seconds, -360 / seconds],
                                                      [seconds, -360, -360 / seconds, -360 / seconds]]}]})


def piece(name, tag, width, height, visuals, y=0.0, z=0.0):
    """A pool piece: a collider of one spacing wide for the recycling detector."""
    return obj(name, pos=[0, y, z], tag=tag, layer="Road", active=False,
               comps=[box2d([width * 0.98, height])], children=visuals)


# ---------------------------------------------------------------- scenery layers

def clouds():
    looks = [("cloud.svg", 1.5, 0.80), ("cloud.svg", 1.1, 0.66), ("sun-behind-small-cloud.svg", 0.0, 0.0),
             ("cloud.svg", 1.3, 0.74), ("cloud.svg", 0.9, 0.86), ("cloud.svg", 1.2, 0.70),
             ("cloud.svg", 1.4, 0.78)]
    out = []
    for i, (pic, s, y) in enumerate(looks):
        if s == 0:
            pic, s, y = "cloud.svg", 1.0, 0.82
        out.append(piece(f"Cloud{i}", "Clouds", 1.3, 0.4,
                         [obj("Look", pos=[0, 0, 0], scale=s, comps=[sprite(E + pic, -55)])], y=y, z=7))
    return out


def houses_back():
    looks = ["houses.svg", "office-building.svg", "school.svg", "evergreen-tree.svg", "department-store.svg",
             "houses.svg", "post-office.svg", "deciduous-tree.svg"]
    out = []
    for i, pic in enumerate(looks):
        s = 1.55 if "tree" not in pic else 1.25
        out.append(piece(f"HouseBack{i}", "Houses_back", 1.0, 0.5,
                         [obj("Look", pos=[0, 0.08, 0], scale=s, comps=[sprite(E + pic, -50, color="#dfe9f2")])],
                         y=0.26 + LIFT / 2, z=6))
    # The Ferris wheel, one piece of the pool.
    cabins = []
    for k in range(8):
        import math
        a = math.radians(k * 45)
        cabins.append(obj(f"Cabin{k}", pos=[0.53 * math.cos(a), 0.53 * math.sin(a), -0.01], scale=0.9,
                          comps=[sprite(O + "road_wheel_cabin.svg", -48)]))
    wheel = piece("FerrisWheel", "Houses_back", 1.0, 0.5, [
        obj("Stand", pos=[0, 0.0, 0.02], scale=0.82, comps=[sprite(O + "road_wheel_stand.svg", -50)]),
        obj("Wheel", pos=[0, 0.38, 0], scale=[0.48, 0.48, 1], comps=[sprite(O + "road_wheel_ring.svg", -49)],
            children=cabins),
    ], y=0.22 + LIFT / 2, z=6)
    wheel["components"].append(comp("WanderWheel_script", m_Wheel_body="./Wheel",
                                    m_Cabins=[f"./Wheel/Cabin{k}" for k in range(8)], f_Rotate_speed=0.35))
    out.insert(3, wheel)
    return out


def bush_back():
    groups = [["deciduous-tree.svg", "evergreen-tree.svg", "deciduous-tree.svg"],
              ["evergreen-tree.svg", "potted-plant.svg", "evergreen-tree.svg"],
              ["deciduous-tree.svg", "herb.svg", "deciduous-tree.svg"],
              ["evergreen-tree.svg", "deciduous-tree.svg", "seedling.svg"]]
    out = []
    for i, g in enumerate(groups):
        looks = []
        for k, pic in enumerate(g):
            small = pic in ("potted-plant.svg", "herb.svg", "seedling.svg")
            looks.append(obj(f"Tree{k}", pos=[-0.62 + 0.62 * k, 0.0 if not small else -0.08, 0.01 * k],
                             scale=1.7 if not small else 1.0, comps=[sprite(E + pic, -45)]))
        out.append(piece(f"Bushes{i}", "Bush_back", 1.9, 0.4, looks, y=0.12 + LIFT * 0.75, z=5))
    return out


def houses_front():
    looks = ["house.svg", "deciduous-tree.svg", "house-with-garden.svg", "evergreen-tree.svg", "house.svg",
             "sunflower.svg", "house-with-garden.svg", "deciduous-tree.svg", "tulip.svg"]
    out = []
    for i, pic in enumerate(looks):
        house = pic.startswith("house")
        s = 2.6 if house else (1.9 if "tree" in pic else 1.0)
        yy = 0.13 if house else (0.1 if "tree" in pic else -0.02)
        out.append(piece(f"House{i}", "Houses_front", 1.0, 0.5,
                         [obj("Look", pos=[0, yy, 0], scale=s, comps=[sprite(E + pic, -40)])], y=-0.02 + LIFT, z=4))
    return out


# The road patients: the second looks of four species (their close-up looks carry the
# first-aid plans of the ambulance).
FINALS = [("small_Hippo_2", "hippopotamus.svg", "house-with-garden.svg"),
          ("small_Giraf_2", "giraffe.svg", "house.svg"),
          ("small_Elefant_2", "elephant.svg", "house-with-garden.svg"),
          ("small_Lion_2", "lion.svg", "house.svg")]


def final_houses():
    out = []
    for i, (animal, face, pic) in enumerate(FINALS):
        bubble = obj("Bubble", pos=[0.05, 0.46, -0.5], active=False, layer="Buttons", scale=[0.9, 0.9, 1], comps=[
            comp("Cloud_Script", m_TimeScale="#TimeScale", m_Button="#ButtonBase",
                 a_Click_Sound="sounds/s_Cloud1_Touch.json", a_StartSound="s_Magic_1"),
            comp("TimeScale", m_curve2=[[0, 1], [0.5, 1.08], [1, 1]], m_TimeScale=1, b_Z_axis=False),
            comp("ButtonBase", m_col="#BoxCollider", m_receiver="#Cloud_Script", m_function="Pressed",
                 a_Sound="s_Button_Instrument", m_receiveAtEnd=False),
            comp("BoxCollider", size=[0.8, 0.8, 0.2]),
            sprite(O + "road_bubble.svg", 30),
        ], children=[obj("Face", pos=[0, 0.03, -0.01], scale=1.45, comps=[sprite(E + face, 31)]),
                     # Where the tap hint's finger sits, at less than half its size.
                     obj("Hint", pos=[0.12, -0.12, -0.02], scale=[0.4, 0.4, 1])])
        out.append(obj(f"Destination{i}", pos=[0, -0.02 + LIFT, 4], active=False, children=[
            obj("Look", pos=[0, 0.16, 0], scale=2.9, comps=[sprite(E + pic, -39)]),
            obj("Mailbox", pos=[0.38, -0.08, -0.01], scale=0.8,
                comps=[sprite(E + "closed-mailbox-with-raised-flag.svg", -38)]),
            # The patients are the waiting room's; in front of a house they stand smaller.
            obj("SpawnPoint", pos=[-0.2, -0.16, -3.0], scale=[0.7, 0.7, 1]),
            bubble,
        ]))
    return out


def grass_front():
    out = [piece(f"Verge{i}", "Grass_front", 1.0, 0.14,
                 [obj("Look", pos=[0, 0, 0], scale=[1.0, 1.0, 1], comps=[sprite(O + "road_verge.svg", -35)])],
                 y=-0.2 + LIFT, z=3.5) for i in range(8)]
    return out


def finish():
    # Tagged "Finish" on the Obstacles layer so the ambulance's look-ahead finds it; the
    # collider spans the three lanes. Child 0 is where the ambulance stops, child 1 the
    # end of the patient's walk.
    return obj("Finish", pos=[0, -0.2 + LIFT, 3.5], tag="Finish", layer="Obstacles", active=False,
               comps=[box2d([0.3, 0.8], offset=[-0.45, -0.43])], children=[
                   obj("Stop", pos=[-0.55, -0.2, -3.2]),
                   obj("PatientEnd", pos=[-0.6, -0.08, -3.4]),
                   # The verge goes on past the end of the road.
                   obj("Verge", pos=[3.0, 0, 0], scale=[7, 1, 1], comps=[sprite(O + "road_verge.svg", -35)]),
                   obj("Line", pos=[0.15, -0.43, 0], scale=[1, 1, 1], comps=[sprite(O + "road_finish_line.svg", -29)]),
                   obj("Flag", pos=[0.18, 0.16, 0], scale=1.1, comps=[sprite(E + "chequered-flag.svg", -34)]),
               ])


def roads():
    return [piece(f"Road{i}", "Road", 3.95, 0.7, [
        obj("Look", comps=[sprite(O + "road_lanes.svg", -30)])
    ], y=ROAD_Y, z=3) for i in range(4)]


# ---------------------------------------------------------------- the ambulance

def wheel(name, x):
    return obj(name, pos=[x, -0.106, -0.01], scale=0.109, comps=[sprite(O + "wheel.svg", ROAD_ORDER), spin_clip(0.5)])


def ambulance():
    body = obj("Body", pos=[0, 0.1, 0], scale=[-1.35, 1.35, 1], comps=[
        sprite(E + "ambulance.svg", ROAD_ORDER),
        comp("Local_move", _Ampl=[0, 0.012, 0], _Speed=18),
    ], children=[wheel("Wheel0", -0.075), wheel("Wheel1", 0.075)])
    return obj("Ambulance", pos=[0, LANES[1][0], LANES[1][1]], active=False, comps=[
        comp("Player_Car", m_manager="/RoadTrip#RoadTrip_manager", m_MoveDirector="#MoverDirector",
             m_Body_Shaker="./Body#Local_move",
             m_Wheels_Animations=["./Body/Wheel0#ClipPlayer", "./Body/Wheel1#ClipPlayer"],
             m_Ray_point="./RayPoint", m_Obstacle_mask=["Obstacles"], v_Car_X_range=[-0.55, 0.6],
             f_SlowDown_time=1, f_SlowDown_speed=0.3, a_SlowDownCurve="easeInOut",
             a_FinishCurve="easeInOut", f_Finish_move_time=0.9, a_Aidcar_moved="sounds/car_engine_loop.json",
             m_Offset=[-0.7, 0.75, 0], b_remove_OnDisable=False),
        comp("MoverDirector", m_GameObj="/RoadTrip/HousesFront/Departure#Road_Hospital_manager", m_Points=[
            {"_descript": "drive up from the left", "_point1": "../CarStart", "_point2": "../Lanes/Lane1",
             "_animalscaleKoef": False, "_moveTime": 2.2, "_animation": "move"}]),
    ], children=[
        body,
        obj("RayPoint", pos=[0.27, 0, 0]),
        obj("HintAbove", pos=[0.1, 0.32, 0]),
        obj("HintSwipeFrom", pos=[0.55, -0.2, 0]),
        obj("HintSwipeTo", pos=[0.55, 0.3, 0]),
    ])


# ---------------------------------------------------------------- obstacles and traffic

def obstacle(name, pic, scale, width, height, y_look=0.0):
    return obj(name, tag="GameController", layer="Obstacles", active=False, comps=[
        comp("Road_Obstacle", m_Effect="eff_smoke", m_Collider="#BoxCollider2D", m_Offset=[0, 0.1, -0.1]),
        box2d([width, height]),
    ], children=[obj("Look", pos=[0, y_look, 0], scale=scale, comps=[sprite(pic, ROAD_ORDER)])])


def traffic_car(name, pic, speed, scale=1.25):
    return obj(name, tag="GameController", layer="Obstacles", active=False, comps=[
        comp("Road_Obstacle_Car", b_Car=True, m_Collider="#BoxCollider2D", m_Offset=[-0.24, 0.24, 0],
             f_move_speed=[speed, 0, 0], m_manager="/RoadTrip#RoadTrip_manager", m_Ray_point="./RayPoint",
             m_Obstacle_mask=["Obstacles"], f_Check_distance=0.12),
        box2d([0.46, 0.16]),
    ], children=[
        obj("Look", pos=[0, 0.09, 0], scale=[-scale, scale, 1], comps=[sprite(E + pic, ROAD_ORDER)]),
        obj("RayPoint", pos=[0.25, 0, 0]),
    ])


def pool():
    items = []
    for i in range(4):
        items.append(obstacle(f"Cone{i}", O + "road_cone.svg", 0.75, 0.18, 0.16, 0.07))
    for i in range(3):
        items.append(obstacle(f"Box{i}", E + "package.svg", 0.8, 0.22, 0.16, 0.08))
    for i in range(2):
        items.append(obstacle(f"Barrier{i}", E + "construction.svg", 0.85, 0.24, 0.16, 0.09))
    items.append(traffic_car("Car0", "automobile.svg", 0.3))
    items.append(traffic_car("Car1", "taxi.svg", 0.35))
    items.append(traffic_car("Car2", "pickup-truck.svg", 0.25, 1.35))
    return items


# ---------------------------------------------------------------- the departure

def hospital():
    door_pts = []
    doors = []
    for k, (x0, x1) in enumerate([(-0.055, -0.17), (0.055, 0.17)]):
        doors.append(obj(f"Door{k}", pos=[x0, -0.19, -0.02], scale=[0.55, 0.55, 1], comps=[
            sprite(O + "road_door.svg", -36, flip=(k == 1)),
            comp("MovePointToPoint", m_Point1=f"../DoorPoints/Closed{k}", m_Point2=f"../DoorPoints/Open{k}",
                 f_move_time=0.45)]))
        door_pts += [obj(f"Closed{k}", pos=[x0, -0.19, -0.02]), obj(f"Open{k}", pos=[x1, -0.19, -0.02])]
    return obj("Departure", pos=[0, 0.1 + LIFT, 3.9], comps=[
        comp("Road_Hospital_manager", m_Doors=["./Door0#MovePointToPoint", "./Door1#MovePointToPoint"],
             m_Doctor="/RoadTrip/Doctor#MoverDirector", m_Car="/RoadTrip/Ambulance#Player_Car",
             a_Door_open="sounds/s_Door_Open.json", a_Door_close="sounds/s_Door_Close.json",
             a_AidCar_arrived="sounds/aid_car_siren.json", a_AidCar_start="sounds/aid_car_start.json",
             m_Offset=[0.8, 0, 0],
             m_Doctor_Points=[
                 {"_descript": "waits inside", "_point1": "./DoctorPoints/Inside", "_point2": "./DoctorPoints/Inside",
                  "_animalscaleKoef": False, "_moveTime": 0.1, "_animation": "idle_stand"},
                 {"_descript": "out of the doors", "_point1": "./DoctorPoints/Inside",
                  "_point2": "./DoctorPoints/Doorstep", "_animalscaleKoef": False, "_moveTime": 0.7,
                  "_animation": "move"},
                 {"_descript": "down to the road", "_point1": "./DoctorPoints/Doorstep",
                  "_point2": "./DoctorPoints/Curb", "_animalscaleKoef": False, "_moveTime": 0.9,
                  "_animation": "move"}]),
    ], children=[
        obj("Building", pos=[0, 0.2, 0], scale=3.1, comps=[sprite(E + "hospital.svg", -37)]),
        obj("Lawn", pos=[0, -0.25, 0.01], scale=[1.1, 1.0, 1], comps=[sprite(O + "road_verge.svg", -36)]),
    ] + doors + [
        obj("DoorPoints", children=door_pts),
        obj("DoctorPoints", children=[obj("Inside", pos=[0, -0.1, -3.5]), obj("Doorstep", pos=[0.02, -0.24, -3.5]),
                                      obj("Curb", pos=[0.04, -0.36, -3.5])]),
    ])


def doctor():
    # Stands in for the doctor while the patients' registry has none.
    return obj("Doctor", active=False, comps=[comp("MoverDirector", m_BodyTr="./Body")], children=[
        obj("Body", pos=[0, 0.07, 0], scale=[0.6, 0.6, 1], comps=[sprite(E + "health-worker-default.svg", 22)])])


# ---------------------------------------------------------------- the area

def build():
    lanes = [obj(f"Lane{i}", pos=[0, y, z]) for i, (y, z) in enumerate(LANES)]
    finals = final_houses()
    houses = houses_front()
    hint_tap = {"_finger": "Touch", "_points": ["./Ambulance/HintAbove"], "_time": [0.15, 0.6, 0.25]}
    hint_swipe = {"_finger": "Slide", "_points": ["./Ambulance/HintSwipeFrom", "./Ambulance/HintSwipeTo"],
                  "_time": [0.15, 0.6, 0.25]}
    hint_bubble = {"_finger": "Touch", "_points": ["./HousesFront/Destination0/Bubble/Hint"], "_time": [0.15, 0.6, 0.25]}
    pieces = lambda prefix, n: [f"./{prefix}{i}" for i in range(n)]
    manager = comp(
        "RoadTrip_manager",
        b_BackButtonAtStart=True,
        m_Hospital="./HousesFront/Departure#Road_Hospital_manager", m_Item_Randomizer="./Road/Items#Road_Items_Randomizer",
        m_Road_Detector="./Detector#Road_Detector", m_PlayerCar="./Ambulance#Player_Car",
        m_Road_parent="./Road", m_roads=[f"./Road/Road{i}" for i in range(4)], m_road_speed=[ROAD_SPEED, 0, 0],
        f_road_delta=3.95,
        m_Static_Grass=["./StaticGrass"],
        m_Grass_front_parent="./GrassFront", m_grass_fronts=[f"./GrassFront/Verge{i}" for i in range(8)],
        m_grass_fronts_finish="./GrassFront/Finish", m_grass_front_speed=[ROAD_SPEED, 0, 0], f_grass_front_delta=1,
        m_Houses_front_parent="./HousesFront", m_houses_fronts=[f"./HousesFront/House{i}" for i in range(len(houses))],
        m_houses_front_speed=[ROAD_SPEED, 0, 0], f_houses_front_delta=1,
        m_Bush_back_parent="./BushBack", m_Bush_backs=[f"./BushBack/Bushes{i}" for i in range(4)],
        m_Bush_back_speed=[-0.42, 0, 0], f_Bush_back_delta=1.9,
        m_Houses_back_parent="./HousesBack",
        m_houses_backs=[f"./HousesBack/{n}" for n in
                        ["HouseBack0", "HouseBack1", "HouseBack2", "FerrisWheel", "HouseBack3", "HouseBack4",
                         "HouseBack5", "HouseBack6", "HouseBack7"]],
        m_houses_back_speed=[-0.22, 0, 0], f_houses_back_delta=1,
        m_Clouds_parent="./Clouds", m_clouds=[f"./Clouds/Cloud{i}" for i in range(7)],
        m_clouds_speed=[-0.08, 0, 0], f_clouds_delta=1.3,
        f_Move_speed_def=1, f_Finish_X=11,
        m_houses_final=[{"_final_house": f"./HousesFront/Destination{i}",
                         "_animalSpawnPoint": f"./HousesFront/Destination{i}/SpawnPoint",
                         "_animal": FINALS[i][0], "_cloud": f"./HousesFront/Destination{i}/Bubble#Cloud_Script"}
                        for i in range(len(FINALS))],
        m_Animal_movePoints=[
            {"_descript": "waits in front of the house", "_animalscaleKoef": False, "_moveTime": 0.1,
             "_animation": "idle_stand"},
            {"_descript": "walks to the ambulance", "_point2": "./GrassFront/Finish/PatientEnd",
             "_animalscaleKoef": False, "_moveTime": 1.6, "_animation": "move"}],
        m_Help_Fingers=[hint_tap, hint_swipe, hint_bubble])
    return obj("RoadTrip", comps=[manager], children=[
        obj("Sky", pos=[0, 0.55, 9], scale=[14, 1.6, 1], comps=[sprite(O + "square.svg", -60, color="#8fd0f2")]),
        obj("Sun", pos=[1.2, 0.78, 8.5], scale=1.3, comps=[sprite(E + "sun-with-face.svg", -58)]),
        obj("Clouds", children=clouds()),
        obj("HousesBack", children=houses_back()),
        obj("Hills", pos=[0, 0.05 + LIFT / 2, 5.5], scale=[14, 0.5, 1], comps=[sprite(O + "square.svg", -47, color="#9bd77a")]),
        obj("BushBack", children=bush_back()),
        obj("Ground", pos=[0, -0.12 + LIFT * 0.75, 4.5], scale=[14, 0.35 + LIFT / 2, 1], comps=[sprite(O + "square.svg", -42, color="#86cf63")]),
        obj("HousesFront", children=houses + finals + [hospital()]),
        obj("GrassFront", children=grass_front() + [finish()]),
        obj("Road", children=roads() + [obj("Items", comps=[comp(
            "Road_Items_Randomizer", m_Item_handler=".", m_Lines=["../../Lanes/Lane0", "../../Lanes/Lane1",
                                                                   "../../Lanes/Lane2"],
            v_Random_X_range=[1.0, 1.6], m_Offset=[0.5, 0, 0],
            m_Obstacles=[f"/RoadTrip/Pool/{o['name']}#{'Road_Obstacle_Car' if o['name'].startswith('Car') else 'Road_Obstacle'}"
                         for o in pool()])])]),
        obj("StaticGrass", pos=[0, -1.0 + LIFT, 2], scale=[14, 0.5, 1], comps=[sprite(O + "road_verge.svg", 40)]),
        obj("Lanes", children=lanes),
        obj("CarStart", pos=[0, LANES[1][0], LANES[1][1]]),
        obj("Pool", children=pool()),
        ambulance(),
        doctor(),
        obj("Detector", pos=[0, 0, 0], comps=[comp("Road_Detector", m_manager="/RoadTrip#RoadTrip_manager"),
                                             box2d([0.05, 4], trigger=True)]),
        obj("ObstaclesDetector", pos=[1.6, ROAD_Y, 0], comps=[comp("Obstacles_Detector"),
                                                             box2d([8.6, 1.0], trigger=True)]),
    ])


# ---------------------------------------------------------------- the ambulance interior

def masked(path, order):
    f = sprite(path, order)
    f["fields"]["maskInteraction"] = "VisibleInsideMask"
    return f


def mask(path, back, front):
    return comp("SpriteMask", sprite=path, isCustomRangeActive=True, backSortingOrder=back, frontSortingOrder=front)


# The interior is laid out for a 2.15:1 screen; on narrower screens every piece marked
# with this moves towards the middle in proportion, so nothing is cut off at 4:3.
def squeezed():
    return comp("xCorrection", useAspectScale=True, b_global=True)


def slider(name, pic, scale, start, end, time, report=False, order=-40):
    mover = comp("MovePointToPoint", m_Point1=f"../Points/{name}From", m_Point2=f"../Points/{name}To",
                 f_move_time=time)
    if report:
        mover["fields"]["m_manager_at_end"] = "/AidCar#AidCar_Manager"
    return (obj(name, pos=start, scale=scale, comps=[sprite(O + pic, order), mover]),
            [obj(f"{name}From", pos=start, comps=[squeezed()]), obj(f"{name}To", pos=end, comps=[squeezed()])])


def aid_car():
    # Left: the medicine cabinet and the window behind the patient's head; right, above
    # where the instrument tray comes in: the heart monitor; the drip stands between.
    cabinet, cab_pts = slider("Cabinet", "aid_cabinet.svg", 0.75, [-3.6, -0.35, 6], [-1.62, -0.35, 6], 0.6)
    drip, drip_pts = slider("Drip", "aid_drip.svg", 0.9, [0.62, 1.8, 5], [0.62, -0.08, 5], 0.7, report=True)
    pulses = [obj(f"Pulse{i}", pos=[0.5 * i, 0, 0], comps=[masked(O + "aid_pulse.svg", -29)]) for i in range(3)]
    monitor = obj("Monitor", pos=[1.35, 0.66, 6.5], scale=0.72, comps=[
        squeezed(),
        comp("AidCar_Monitor", m_HeartBlinker="./Heart#SinColorBlinker", m_Pulses_tr="./Trace",
             m_Pulses=[f"./Trace/Pulse{i}" for i in range(3)], v_Puls_offset=[0.5, 0, 0], f_move_speed=0.6,
             m_end_point="./End", a_Beep="sounds/aid_monitor_beep.json", m_beep_point="./Beep", f_peak_x=0.06),
        sprite(O + "aid_monitor.svg", -32),
    ], children=[
        obj("Screen", pos=[0, 0.02, 0], comps=[mask(O + "square.svg", -31, -28)], scale=[1.56, 0.87, 1]),
        obj("Trace", pos=[-0.75, 0.02, -0.01], children=pulses),
        obj("End", pos=[0.75, 0, 0]),
        # The trace beeps as a peak reaches the middle of the screen, and the heart
        # flashes once with it.
        obj("Beep", pos=[0.0, 0, 0]),
        obj("Heart", pos=[0.36, 0.23, -0.02], scale=0.32, comps=[
            sprite(E + "beating-heart.svg", -27),
            comp("SinColorBlinker", m_render="#SpriteRenderer", m_Color1="#ffffff", m_Color2="#ff6f86",
                 f_ColorSpeed=1100, i_disableBlinkCounter=1)]),
    ])
    window = obj("Window", pos=[-1.12, 0.5, 7], scale=[0.75, 0.75, 1], comps=[squeezed()], children=[
        obj("Glass", comps=[sprite(O + "aid_window_glass.svg", -57), mask(O + "aid_window_glass.svg", -57, -54)]),
        obj("Frame", pos=[0, 0, -0.01], comps=[sprite(O + "aid_window.svg", -52)]),
    ])
    passer = obj("Passer", pos=[0, 0, 6.9], comps=[
        comp("AidMachine_Mover", m_PointLeft="./Left", m_PointRight="./Right", m_CarMover="./Vehicle#MovePointToPoint",
             v_betweens_car_delay=[1.5, 4], m_Offset=[0.4, 0, 0])], children=[
        obj("Left", pos=[-3, 0.36, 6.9]),
        obj("Right", pos=[3, 0.36, 6.9]),
        # The picture faces right at scale 1 (the art set's cars face left).
        obj("Vehicle", pos=[-3, 0.3, 6.9], active=False, comps=[comp("MovePointToPoint", f_move_time=2.6)], children=[
            obj("Look", pos=[0, 0.07, 0], scale=[-1.3, 1.3, 1], comps=[masked(E + "automobile.svg", -55)])]),
    ])
    manager = comp("AidCar_Manager", b_BackButtonAtStart=True,
                   m_Accesories=["./Cabinet#MovePointToPoint", "./Drip#MovePointToPoint"],
                   m_Animal_point="./PatientPoint", m_Pillow="./Stretcher/Pillow",
                   m_Animal_movePoints=[{"_descript": "climbs onto the stretcher", "_point1": "./PatientPath/Door",
                                         "_point2": "./PatientPoint", "_animalscaleKoef": False, "_moveTime": 0.8,
                                         "_animation": "seat"}])
    return obj("AidCar", comps=[manager], children=[
        obj("Wall", pos=[0, 0.2, 9], scale=[14, 3.2, 1], comps=[sprite(O + "square.svg", -60, color="#e6f4f1")]),
        obj("Stripe", pos=[0, -0.12, 8.9], scale=[14, 0.09, 1], comps=[sprite(O + "square.svg", -59, color="#ff6f7d")]),
        obj("Floor", pos=[0, -0.9, 8.8], scale=[14, 0.5, 1], comps=[sprite(O + "square.svg", -58, color="#b6c3d1")]),
        window, passer, monitor, cabinet, drip,
        obj("Points", children=cab_pts + drip_pts),
        obj("Stretcher", pos=[-0.45, -0.62, 4], scale=[1.3, 1.3, 1], comps=[sprite(O + "aid_stretcher.svg", -20),
                                                                        squeezed()],
            children=[obj("Pillow", pos=[-0.5, 0.2, -0.01], scale=[0.7, 0.7, 1], comps=[sprite(O + "aid_pillow.svg", -19)])]),
        # The close-up looks are made for the cabinet's chair; on the stretcher they lie
        # a little smaller so that the tray and the monitor keep their room.
        obj("PatientPoint", pos=[-0.45, -0.5, 1], scale=[0.72, 0.72, 1], comps=[squeezed()]),
        obj("PatientPath", children=[obj("Door", pos=[2.6, -0.6, 1])]),
    ])


def pictures(node, out):
    if isinstance(node, dict):
        for k, v in node.items():
            if k == "sprite" and isinstance(v, str) and v.startswith(E):
                out.add(v[len(E):])
            else:
                pictures(v, out)
    elif isinstance(node, list):
        for v in node:
            pictures(v, out)


def write(name, data):
    path = os.path.join(PREFABS, name)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path, ROOT))


def add_to_manifest(names):
    with open(MANIFEST) as f:
        manifest = json.load(f)
    have = {p["to"] for p in manifest["pictures"]}
    added = 0
    for n in sorted(names):
        if E + n not in have:
            manifest["pictures"].append({"from": "fluentui-emoji/icons/flat/" + n, "to": E + n})
            added += 1
    if added:
        with open(MANIFEST, "w") as f:
            json.dump(manifest, f, indent=1)
            f.write("\n")
    print("manifest:", added, "pictures added")


def main():
    road = {"_about": "The road-trip area. Written by tools/content/road_prefabs.py; edit that, not this.",
            **build()}
    write("road_trip.json", road)
    aid = {"_about": "The ambulance interior. Written by tools/content/road_prefabs.py; edit that, not this.",
           **aid_car()}
    write("aid_car.json", aid)
    used = set()
    pictures(road, used)
    pictures(aid, used)
    add_to_manifest(used)


if __name__ == "__main__":
    main()
