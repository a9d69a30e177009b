#!/usr/bin/env python3
"""Writes the level data: MainScene, the fixture scenes, templates and records.

Run from the repository root: python3 assets/scenes/tools/make_level.py [--with visual,hospital,cafe,presentation]
Modules named in --with are those whose components the running game registers.
"""
import json, os, sys

ROOT = os.getcwd()
ASSETS = os.path.join(ROOT, "assets")
WITH = set()
for i, a in enumerate(sys.argv):
    if a == "--with" and i + 1 < len(sys.argv):
        WITH = set(x for x in sys.argv[i + 1].split(",") if x)
VIS = "visual" in WITH
HOSP = "hospital" in WITH
CAFE = "cafe" in WITH
PRES = "presentation" in WITH

# ----------------------------------------------------------------------------- helpers
def O(id, name=None, pos=None, comps=None, children=None, tag=None, layer=None, active=None, rot=None, scale=None,
      template=None):
    o = {"id": id, "name": name or id}
    if tag: o["tag"] = tag
    if layer is not None: o["layer"] = layer
    if active is not None: o["active"] = active
    if pos is not None: o["position"] = pos
    if rot is not None: o["rotation"] = rot
    if scale is not None: o["scale"] = scale
    if template: o["template"] = template
    c = [x for x in (comps or []) if x]
    if c: o["components"] = c
    ch = [x for x in (children or []) if x]
    if ch: o["children"] = ch
    return o

def C(type, **fields):
    d = {"type": type}
    d.update(fields)
    return d

def V(shape, size, color, offset=None, shadow=None):
    if not VIS: return None
    d = {"type": "Visual", "shape": shape, "size": size, "color": color}
    if offset is not None: d["offset"] = offset
    if shadow is not None: d["castShadow"] = shadow
    return d

def L(text, size=0.5, color="#FFFFFF", offset=None, billboard=None):
    if not VIS: return None
    d = {"type": "Label", "text": text, "size": size, "color": color}
    if offset is not None: d["offset"] = offset
    if billboard is not None: d["billboard"] = billboard
    return d

def sign(id, text, pos, size=0.4, color="#263238"):
    """A label on a post of its own that turns to face the camera (its parent keeps its pose)."""
    return O(id, "Sign " + text, pos=pos, comps=[
        L(text, size, color), P(C("LookAtCamera", startRotation=[0, 0, 0]))])

def H(comp):  # hospital component
    return comp if HOSP else None

def K(comp):  # cafe component
    return comp if CAFE else None

def P(comp):  # presentation component
    return comp if PRES else None

def write(rel, doc):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")

# Colours of the level; each room kind has a floor of its own (examination rooms mint, the
# emergency bay rose, the cafe warm, the reception's patch amber)
EXAM_FLOOR, ER_FLOOR, FRAME = "#CDEBDF", "#F6D3D7", "#5D7383"

TILE, TILE2, WALL, WOOD, BED, GREEN, PAD, DOCTOR, NURSE = (
    "#E8ECEF", "#D5DEE6", "#9AA7B4", "#B07A4A", "#F4F4F4", "#4CAF50", "#2E7D32", "#FFFFFF", "#F48FB1")
PLAYER_C, PATIENT_C, CAFE_C, ER_C = "#1E88E5", "#FFB74D", "#8D6E63", "#E53935"

GROUND = 8

def floor_tile(id, center, size, color=TILE, active=None):
    """A walkable floor: navigation box, a ground collider drops land on, and its tiles."""
    return O(id, pos=[center[0], 0, center[1]], layer=GROUND, active=active, comps=[
        C("NavMeshBox", area="Walkable", center=[0, -0.05, 0], size=[size[0], 0.1, size[1]]),
        C("BoxCollider", center=[0, -0.05, 0], size=[size[0], 0.1, size[1]]),
        V("Box", [size[0], 0.1, size[1]], color, offset=[0, -0.1, 0], shadow=False)])

def wall(id, center, size, active=None, color=WALL):
    """A wall: carves the navigation mesh and is drawn; height 2.2 m. Cut down to a stub while
    it stands between the camera and the player."""
    v = V("Box", [size[0], 2.2, size[1]], color)
    if v: v["cutaway"] = True
    return O(id, pos=[center[0], 0, center[1]], active=active, comps=[
        C("NavMeshBox", area="Obstacle", center=[0, 1.1, 0], size=[size[0], 2.2, size[1]]),
        C("BoxCollider", center=[0, 1.1, 0], size=[size[0], 2.2, size[1]]),  # dropped notes bounce off it
        v])

def solid(id, at, size, active=None):
    """Furniture nobody walks through, as the navigation surface sees it: an obstacle box
    over the footprint of a visual of `size` standing at `at` (x, z). It lies below the
    surface with the walls; furniture a zone opens is switched on by the same zone.
    Only the footprint counts: the box is as tall as a wall, so nobody stands on it."""
    return O(id, "Solid", pos=[at[0], 0, at[1]], active=active, comps=[
        C("NavMeshBox", area="Obstacle", center=[0, 1.1, 0], size=[size[0], 2.2, size[1]])])

# What stands in each examination room at its centre (x, z): the bed and the cabinet corner
# (the cabinet of level 1 and the shelf of level 2 share it).
def room_solids(id, center):
    x, z = center
    return O(id + "_solid", "RoomSolids", active=False, children=[
        solid(id + "_solidBed", [x, z], [1.0, 2.0]), solid(id + "_solidShelf", [x - 1.3, z - 1.6], [1.2, 0.4])])

def hwall(id, x0, x1, z, active=None):
    return wall(id, [(x0 + x1) / 2, z], [abs(x1 - x0), 0.3], active)

def vwall(id, x, z0, z1, active=None):
    return wall(id, [x, (z0 + z1) / 2], [0.3, abs(z1 - z0)], active)

# ----------------------------------------------------------------------------- records
def records():
    write("records/PlayerData.json", {"type": "PlayerDataSO", "roomCleanSpeedTime": 1.5, "movementSpeed": 5.0,
                                      "withBikeMovementSpeed": 8.0})
    # Cumulative star totals per star level; the last entry stays the goal past the end.
    # The zones award 3, 4, ... 20 stars along the chain (207 in all): the last level
    # fills with the last zone.
    write("records/StarData.json", {"type": "StarDataSO", "starList": [{"starAmount": n} for n in
                                    [8, 20, 35, 55, 80, 105, 135, 165, 190, 207]]})
    # Notes per patient (a note is worth the remote "moneyValue", 5): balanced with the
    # autoplay bot so that steady play opens the last zone in about an hour.
    write("records/GameEconomy.json", {"type": "GameEconomySO", "startRevenue": 50, "cafeRevenue": 18,
                                       "emergencyRoomRevenue": 14,
                                       "moneyboxRevenueList": [150, 300, 600, 1200],
                                       "examinationRoomRevenueList": [10, 14, 18],
                                       "reservationRevenueList": [5, 6, 7, 9]})
    # The two bonus pickups; the remote configuration's wait times win over spawnTime.
    write("records/SpecialItemBicycle.json", {"type": "SpecialItemSO", "isRenew": True, "itemNameText": "Bicycle",
                                              "itemTexture": "Bicycle", "itemEarnText": "Ride faster for 20 s",
                                              "spawnTime": 60.0})
    write("records/SpecialItemMoneyBox.json", {"type": "SpecialItemSO", "isRenew": True, "itemNameText": "Money Box",
                                               "itemTexture": "MoneyBox", "itemEarnText": "+150 Money",
                                               "spawnTime": 45.0})
    if HOSP:
        write("records/CustomerData.json", {"type": "CustomerDataSO", "customerList": [
            "templates/PatientA.json", "templates/PatientB.json", "templates/PatientC.json"]})
        write("records/EmergencyCustomerData.json", {"type": "CustomerDataSO", "customerList": [
            "templates/EmergencyPatient.json"]})
        write("records/ReceptionData.json", {"type": "ReceptionDataSO", "customerCallingSpeed": 2.0})
        write("records/CleanerData.json", {"type": "CleanerDataSO", "movementSpeed": 2.25,
                                           "roomCleanSpeedTimes": [3.0, 1.5]})

# ----------------------------------------------------------------------------- templates
def ui_icon(id, name, color, shape_note, sprite):
    # A small screen canvas of its own, so the icon draws over the head-up display; the
    # first child is what flies (the updater moves the first child to screen points).
    return O(id, name, comps=[C("Canvas", renderMode="ScreenSpace", scaleMode="ConstantPixelSize", scaleFactor=1,
                                sortingOrder=20), C("RectTransform")],
             children=[O(id + "_icon", shape_note, comps=[
                 C("RectTransform", sizeDelta=[64, 64]),
                 C("Image", color=color, sprite=sprite, raycastTarget=False)])])

def templates():
    # Drops weigh 1 so the drop manager's impulses (a few newton-seconds) throw them a few
    # metres per second: at mass 0.1 they flew at 35 m/s and went through the floors.
    write("templates/Banknote.json", O("note", "Banknote", tag="Money", comps=[
        C("Rigidbody", mass=1.0, useGravity=True),
        C("BoxCollider", size=[0.5, 0.06, 0.26]),
        C("MoneyDrop", rb="note"),
        V("Banknote", [0.5, 0.06, 0.26], "#66BB6A", offset=[0, -0.03, 0])]))
    write("templates/BanknoteStatic.json", O("note", "Banknote (pile)", comps=[
        V("Banknote", [0.5, 0.08, 0.26], "#66BB6A", shadow=False)]))
    write("templates/Star.json", O("star", "Star", comps=[
        C("Rigidbody", mass=1.0, useGravity=True),
        C("SphereCollider", radius=0.2),
        C("StarDrop", rb="star"),
        V("Star", [0.4, 0.4, 0.1], "#FFD54F", offset=[0, -0.2, 0])]))
    write("templates/CoinIcon.json", ui_icon("coin", "Coin Icon", "#66BB6A", "Coin", "Banknote"))
    write("templates/StarIcon.json", ui_icon("star", "Star Icon", "#FFD54F", "Star", "Star"))
    write("templates/Joystick.json", O("joystick", "Joystick", comps=[
        C("RectTransform", sizeDelta=[0, 0]), C("JoystickProps", background="background", handle="handle")],
        children=[O("background", "Background", comps=[
            C("RectTransform", sizeDelta=[260, 260]), C("Image", color="#DDDDDD", sprite="Circle",
                                                          raycastTarget=False)],
            children=[O("handle", "Handle", comps=[
                C("RectTransform", sizeDelta=[110, 110]),
                C("Image", color="#FFFFFF", sprite="Circle", raycastTarget=False)])])]))
    if HOSP:
        write("templates/Serum.json", O("serum", "Serum", tag="Stack", comps=[
            C("Stack"), C("BoxCollider", isTrigger=True, size=[0.3, 0.45, 0.3], center=[0, 0.22, 0]),
            V("SerumBag", [0.3, 0.45, 0.2], "#4FC3F7")]))
        for name, color in (("PatientA", PATIENT_C), ("PatientB", "#AED581"), ("PatientC", "#BA68C8"),
                            ("EmergencyPatient", ER_C)):
            write("templates/%s.json" % name, patient(name, color))
    if CAFE:
        write("templates/CoffeeCup.json", O("cup", "Coffee Cup", comps=[
            C("CoffeeCup"), V("Cup", [0.18, 0.22, 0.18], "#FFFFFF")]))

def patient(name, color):
    return O("patient", name, tag="Customer", comps=[
        C("NavMeshAgent", enabled=False, speed=3.0, acceleration=20.0, angularSpeed=360, stoppingDistance=0.1,
          radius=0.3, height=1.7),
        C("Rigidbody", isKinematic=True, useGravity=False),
        C("CapsuleCollider", radius=0.3, height=1.7, center=[0, 0.85, 0]),
        C("Animator", parameters=[{"name": n, "type": t} for n, t in
                                  (("Movement", "Float"), ("InitWalk", "Trigger"), ("Idle", "Trigger"), ("RaiseHand", "Trigger"),
                                   ("Drink", "Trigger"), ("Lie", "Trigger"), ("Sit", "Trigger"))]),
        C("Customer", coffeeHolderPoint="hand"),
        V("Person", [0.6, 1.7, 0.4], color)],
        children=[O("hand", "CoffeeHolder", pos=[0.3, 1.0, 0.2])])

# ----------------------------------------------------------------------------- shared pieces
POOLS = [("CoinUI", "templates/CoinIcon.json"), ("Money", "templates/Banknote.json"),
         ("MoneyStatic", "templates/BanknoteStatic.json"), ("Serum", "templates/Serum.json"),
         ("Star", "templates/Star.json"), ("StarUI", "templates/StarIcon.json"), ("Coffee", "templates/CoffeeCup.json")]

# Copies kept ready ahead of need: the dropped notes (a late hospital drops about three a
# second; 128 is some 40 s of them), the pile's notes, as many as the pile holds (its
# 4 x 4 x 4 grid), and the cafe's cups.
GROW_AHEAD = {"Money": 128, "MoneyStatic": 64, "Coffee": 8}
# Copies made while the scene loads, so a session's spawns find them ready instead of
# building them in play: the pile's and the cafe's, twice their low mark (what the growth
# ahead builds in the first seconds anyway); the dropped notes, what a bot session holds over
# its first twenty-odd minutes (up to about 600 on the floor) with the growth's low mark on
# top. Once every zone is open the bot leaves notes lying, some 130 more a minute, and the
# pool grows past this as it must. 768 notes cost about 13 ms of loading and 0.2-0.4 MB.
PRELOAD = {"Money": 768, "MoneyStatic": 128, "Coffee": 16}

def composition_root():
    items = [{"Name": n, "SpawnObject": t,
              **({"growAhead": GROW_AHEAD[n], "preload": PRELOAD[n]} if n in GROW_AHEAD else {})}
             for n, t in POOLS if (n != "Serum" or HOSP) and (n != "Coffee" or CAFE)]
    return O("root", "GameLifeTimeScope", comps=[
        C("GameLifeTimeScope"), C("GameSystem"), C("GameEventSystem"), C("PoolFactory", items=items),
        C("GameInjector")])

def player(at, room_triggers=True):
    return O("player", "Player", tag="Player", pos=at, comps=[
        C("NavMeshAgent", speed=8.0, acceleration=1000.0, angularSpeed=720, radius=0.35, height=1.8,
          updateRotation=False),
        C("Rigidbody", isKinematic=True, useGravity=False),
        C("CapsuleCollider", radius=0.35, height=1.8, center=[0, 0.9, 0]),
        C("Animator", parameters=[{"name": "Moving", "type": "Bool"}, {"name": "ToPedal", "type": "Bool"},
                                  {"name": "Carrying", "type": "Bool"}],
          layerWeights=[1, 0, 0]),
        C("NavMeshMover", playerDataSO="records/PlayerData.json", rb="player", moneyTrigger="moneyTrigger"),
        C("PlayerBikeController", bicycleDisappearTime=20.0, bicycleObject="bicycle",
          playerDataSO="records/PlayerData.json"),
        C("PlayerTakeMoney", animationTimeMin=0.1, animationTimeMax=0.25, moneyValue=5),
        C("PlayerRoomTrigger") if room_triggers else None,
        C("PlayerStayCounter", playerDataSO="records/PlayerData.json"),
        H(C("PlayerTakeStack", stackPoint="stackPoint", spacing=0.5, animationTime=0.25, maxSerumCount=3)),
        V("Person", [0.6, 1.8, 0.4], PLAYER_C)],
        children=[
            # Catches loose banknotes while the player walks; untagged, so zones ignore it.
            # Generous: notes that land on a bed or against a wall stay within reach of a
            # nurse kept 0.45 m from the furniture.
            O("moneyTrigger", "MoneyTrigger", comps=[C("SphereCollider", isTrigger=True, radius=1.8,
                                                       center=[0, 0.5, 0])]),
            O("bicycle", "Bicycle", active=False, comps=[V("Bicycle", [0.5, 1.0, 1.6], "#FF7043")]),
            O("stackPoint", "StackPoint", pos=[0, 1.0, -0.45]),
        ])

def camera(pos, rot):
    return O("mainCamera", "Main Camera", tag="MainCamera", pos=pos, rot=rot, comps=[
        C("Camera", fieldOfView=50, nearClipPlane=0.3, farClipPlane=200, backgroundColor="#BFD7EA") if VIS else None])

def camera_rig():
    """The follow rig (on the player), the camera in use and one camera per game state."""
    def cam(id, name, pos, pitch, tag=None, active=True):
        return O(id, name, tag=tag, pos=pos, rot=[pitch, 0, 0], active=active, comps=[
            C("Camera", fieldOfView=50, nearClipPlane=0.3, farClipPlane=200, backgroundColor="#BFD7EA")])
    return O("camRig", "CameraRig", comps=[C("CamFollowObject", smoothSpeed=7.5, updateType="LateUpdate")], children=[
        cam("mainCamera", "Main Camera", [0, 16, -12], 52, tag="MainCamera"),
        O("stateCameras", "StateCameras", children=[
            cam("camWaiting", "WaitingCamera", [0, 20, -15], 52),
            cam("camRunning", "RunningCamera", [0, 16, -12], 52),
            cam("camRight", "RightRoomCamera", [0, 14, -10], 55),
            cam("camLeft", "LeftRoomCamera", [0, 14, -10], 55),
            cam("camFocusRoom", "FocusRoomCamera", [0, 10, -7], 55),
            cam("camFocusTutorial", "FocusTutorialCamera", [0, 13, -9], 55)])])

def hud(extra=None):
    """The screen canvas: full-screen touch panel first (the joystick lives in it), counters."""
    return O("canvas", "Canvas", comps=[
        C("Canvas", renderMode="ScreenSpace", scaleMode="ScaleWithScreenSize", referenceResolution=[1080, 1920],
          matchWidthOrHeight=0.5, sortingOrder=0), C("RectTransform")],
        children=[
            O("panel", "Panel", comps=[C("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])]),
            O("moneyBox", "Money", comps=[
                C("RectTransform", anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 1], anchoredPosition=[40, -60],
                  sizeDelta=[300, 90]), C("Image", color="#263238", raycastTarget=False)],
              children=[
                O("moneyIcon", "MoneyIcon", comps=[
                    C("RectTransform", anchorMin=[0, 0.5], anchorMax=[0, 0.5], anchoredPosition=[45, 0],
                      sizeDelta=[76, 76]), C("Image", color="#66BB6A", sprite="Banknote", raycastTarget=False)]),
                O("moneyText", "MoneyText", comps=[
                    C("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-90, 0],
                      anchoredPosition=[45, 0]), C("Text", text="0", fontSize=54, color="#FFFFFF",
                                                   alignment="MiddleLeft")])]),
            O("starBox", "Stars", comps=[
                C("RectTransform", anchorMin=[1, 1], anchorMax=[1, 1], pivot=[1, 1], anchoredPosition=[-40, -60],
                  sizeDelta=[360, 90]), C("Image", color="#263238", raycastTarget=False)],
              children=[
                O("starIcon", "StarIcon", comps=[
                    C("RectTransform", anchorMin=[0, 0.5], anchorMax=[0, 0.5], anchoredPosition=[45, 0],
                      sizeDelta=[88, 88]), C("Image", color="#FFD54F", sprite="Star", raycastTarget=False)],
                  children=[O("starLevelText", "StarLevel", comps=[
                      C("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
                      C("Text", text="1", fontSize=40, color="#263238", alignment="MiddleCenter")])]),
                O("starBar", "StarBar", comps=[
                    C("RectTransform", anchorMin=[0, 0], anchorMax=[1, 0], pivot=[0, 0], anchoredPosition=[95, 12],
                      sizeDelta=[-120, 16]), C("Image", color="#FFD54F", fillMethod="Horizontal", fillAmount=0,
                                               raycastTarget=False)]),
                O("starText", "StarText", comps=[
                    C("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-100, -20],
                      anchoredPosition=[50, 10]), C("Text", text="0/10", fontSize=44, color="#FFFFFF",
                                                    alignment="MiddleCenter")])]),
        ] + (extra or []))

def managers(pile_target=None, panels=False):
    return [
        O("collection", "CollectionUpdater", comps=[
            C("CollectionUpdater", collectTarget="moneyIcon", collectStarTarget="starIcon", collectDuration=1.0,
              moneyText="moneyText", starDataSO="records/StarData.json", starIcon="starIcon", starText="starText",
              starLevelText="starLevelText", starProgressImage="starBar")]),
        O("joystickSystem", "JoystickSystem", comps=[
            C("JoystickSystem", JoystickDirection="Both", joystickTemplate="templates/Joystick.json", HandleLimit=1.0,
              canvasManager="canvas", playerAnimator="player")]),
        O("dropManager", "DropManager", comps=[
            # Gentle: a fee's notes land within about half a metre of the patient, and settle
            # flat where they touch the floor.
            C("DropManager", jumpForce=1.2, spreadForce=0.3, maxRotationForce=60, withDelay=True, delayTime=0.05)]),
        O("economy", "GameEconomyManager", comps=[
            C("GameEconomyManager", gameEconomySO="records/GameEconomy.json")]),
        # The scope registers both panels' managers; their panels, images and rewarded ad
        # are bound when the scene gets them.
        O("upgradeRoomManager", "UpgradeRoomManager", comps=[C("UpgradeRoomManager", **({
            "upgradeRoomImage1": "upOpt0_img", "upgradeRoomImage2": "upOpt1_img", "rewardedScript": "ads",
            "_upgradeRoomPanel": "upgradePanel"} if panels else {}))]),
        O("specialItemManager", "SpecialItemManager", comps=[C("SpecialItemManager", **({
            "specialItemPanel": "specialPanel", "wonImage": "specialPicture", "wonItemNameText": "specialName",
            "wonAttributeText": "specialReward", "rewardedScript": "ads"} if panels else {}))]),
    ]

def money_pile(id, at):
    x, z = at
    return O(id, "MoneyPile", tag="MoneyStack", pos=[x, 0, z], comps=[
        C("BoxCollider", isTrigger=True, center=[0.9, 0.5, 0.4], size=[3.4, 1.0, 2.4]),
        C("MoneySpawner", formatSizeX=4, formatSizeY=4, formatSizeZ=4, spawnPosition=[x - 2.0, 1.2, z],
          targetPosition=[x, 0.04, z], spacingX=0.6, spacingY=0.09, spacingZ=0.32, delayBetweenSpawns=0.08,
          animationTime=0.4),
        V("Box", [2.6, 0.04, 1.5], "#C8E6C9", offset=[0.9, 0, 0.4], shadow=False)])

def zone(id, save_id, kind, price, pos, open_list, close_list=None, stars=5, wall=None, pad_active=False,
         title=""):
    """A purchasable zone: the pad (first child) with its price, and the trigger volume."""
    x, z = pos
    return O(id, "Zone " + (title or kind), pos=[x, 0, z], comps=[
        C("BoxCollider", isTrigger=True, center=[0, 1, 0], size=[2.0, 2.0, 2.0]),
        C("OpenScript", openObjectType=kind, priceText=id + "_price", priceValue=price, animationDuration=1.0,
          openList=open_list, closeList=close_list or [], starSpawnPoint=id + "_stars", collectStartAmount=stars,
          startDelay=0.02, saveId=save_id, **({"startCloseWall": wall} if wall else {}))],
        children=[
            O(id + "_pad", "Pad", active=pad_active, comps=[
                V("Box", [2.0, 0.05, 2.0], PAD, shadow=False)],
              children=([
                  # The name lies on the pad's near edge, inside it whatever its length.
                  O(id + "_name", "PadName", pos=[0, 0.07, -0.62], rot=[90, 0, 0], comps=[
                      dict(L(title, 0.3, "#FFFFFF", billboard=False), maxWidth=1.7, plate=False)])]
                  if title and VIS else []) + [O(id + "_canvas", "PriceCanvas", pos=[0, 0.08, 0.2], rot=[90, 0, 0], scale=[0.01, 0.01, 0.01],
                          comps=[C("Canvas", renderMode="WorldSpace"), C("RectTransform", sizeDelta=[200, 100])],
                          children=[O(id + "_price", "Price", comps=[
                              C("RectTransform", sizeDelta=[200, 100]),
                              C("Text", text=str(price), fontSize=64, color="#FFFFFF",
                                alignment="MiddleCenter")])])]),
            # Stars burst from the spawn point's local position, so it sits one level
            # below a parent at the origin: its local position is where the zone is.
            O(id + "_starsRoot", "StarOrigin", pos=[-x, 0, -z], children=[
                O(id + "_stars", "StarSpawnPoint", pos=[x, 1.0, z])]),
        ])

# ----------------------------------------------------------------------------- main scene
# Plan (metres, seen from above, +z up the screen, +x right):
#   hall        x -8..8,   z -10..10  reception, pile, emergency room (north-west), serum shelf
#   left wing   x -20..-8, z -10..10  Area1, three rooms, open from the start
#   right wing  x 8..20,   z -10..10  Area2, three rooms, unlocked by NewArea1
#   cafe        x -8..8,   z 10..20   unlocked by NewArea2, the cafe bought inside
#   annex       x -20..-8, z 10..20   Area3, two rooms, unlocked by NewArea3
ROOM_Z = [-6.5, 0.0, 6.5]
ROOM_CENTRES = ([("L%d" % (i + 1), (-16.5, z)) for i, z in enumerate(ROOM_Z)]
                + [("R%d" % (i + 1), (16.5, z)) for i, z in enumerate(ROOM_Z)]
                + [("A%d" % (i + 1), (-16.5, z)) for i, z in enumerate([12.5, 17.5])])

def room_walls(prefix, side, active=None):
    """Outer wall and partitions of a wing; rooms open to the wing's corridor."""
    xo = -20 if side < 0 else 20
    xi = -13 if side < 0 else 13
    frames = []
    for i, z in enumerate(ROOM_Z):
        frames += door_frame("%s_door%d" % (prefix, i), xi, z, 3.6, 6.5 - 0.3, side, active)
    return [vwall(prefix + "_outer", xo, -10, 10, active),
            hwall(prefix + "_south", -20 if side < 0 else 8, -8 if side < 0 else 20, -10, active),
            hwall(prefix + "_p1", xo, xi, -3.25, active), hwall(prefix + "_p2", xo, xi, 3.25, active)] + frames

def door_frame(id, x, z, opening, depth, side, active=None):
    """The room's side on the corridor: wall stubs either side of a doorway `opening` metres
    wide, and a frame (posts and lintel) around it; `depth` is the room's length along z."""
    stub = (depth - opening) / 2
    out = []
    for s, name in ((-1, "S"), (1, "N")):
        zc = z + s * (opening / 2 + stub / 2)
        out.append(wall(id + "_stub" + name, [x, zc], [0.3, stub], active))
        # The post stands 2 cm proud of the stub's end (a face shared with the wall flickers
        # between the two colours) and stops under the lintel (whose sides it would share).
        out.append(O(id + "_post" + name, "DoorPost", active=active, pos=[x, 0, z + s * (opening / 2 + 0.09)],
                     comps=[V("Box", [0.4, 2.2, 0.22], FRAME)]))
    out.append(O(id + "_lintel", "DoorLintel", active=active, pos=[x, 2.2, z],
                 comps=[V("Box", [0.4, 0.2, opening + 0.4], FRAME)]))
    # A threshold in the frame's colour marks the way in on the floor.
    out.append(O(id + "_sill", "DoorSill", active=active, pos=[x - side * 0.35, 0, z],
                 comps=[V("Box", [0.4, 0.012, opening], FRAME, shadow=False)]))
    return out

# The mattress as the drops see it: a treated patient's fee lands on the bed, in sight and
# in reach, instead of falling through to the floor under it.
BED_TOP = C("BoxCollider", center=[0, 0.18, 0], size=[1.0, 0.36, 2.0])

def exam_room(id, area, center, level_count=2, options=False, depth=6.5):
    """An examination room; with options, its interior carries two furnishings to choose from
    when its zone opens: option 0 plain, option 1 (a rewarded ad) nicer. Both start off."""
    x, z = center
    furnishings = [
        O(id + "_opt0", "Furnishing Plain", active=False, comps=[V("Chair", [0.5, 0.9, 0.5], "#90A4AE", offset=[1.5, 0, -2.2])]),
        O(id + "_opt1", "Furnishing Deluxe", active=False, comps=[V("Chair", [0.5, 0.9, 0.5], "#FFB300", offset=[1.5, 0, -2.2])],
          children=[O(id + "_opt1_plant", "Plant", pos=[-1.6, 0, 2.2], comps=[V("Plant", [0.6, 1.3, 0.6], GREEN)]),
                    O(id + "_opt1_rug", "Rug", comps=[V("Box", [1.6, 0.02, 1.0], "#CE93D8", offset=[0, 0, 1.6], shadow=False)])]),
    ] if options else []
    parts = ["%s_part%d" % (id, i) for i in range(2)]
    levels = ["%s_level%d" % (id, i) for i in range(level_count)]
    inside = O(id + "_inside", "Interior", active=False, comps=[
        C("RoomOptionalUpgrade", _rooms=[id + "_opt0", id + "_opt1"], _roomTextures=["RoomPlain", "RoomDeluxe"])
        if options else None], children=furnishings + [
        O(id + "_floor", "RoomFloor", comps=[V("Box", [6.7, 0.01, depth - 0.3], EXAM_FLOOR, shadow=False)]),
        O(id + "_bed", "Bed", pos=[0, 0, 0], comps=[BED_TOP, V("Bed", [1.0, 0.6, 2.0], BED)]),
        O(id + "_holder", "PatientPlace", tag="PatientPlace", pos=[0, 0.6, 0], rot=[0, 180, 0]),
        O(id + "_doctor", "Doctor", pos=[1.2, 0, 0.3], rot=[0, -90, 0], comps=[
            C("Animator", parameters=[{"name": n, "type": "Trigger"} for n in ("Idle", "Examine", "Write")]),
            H(C("Doctor", idleAnim="Idle")), V("Person", [0.6, 1.8, 0.4], DOCTOR)]),
        O(id + "_sign", "CleaningSign", active=False, pos=[0, 2.4, 0], comps=[
            V("Cylinder", [0.5, 0.05, 0.5], "#FFEB3B")], children=[sign(id + "_signText", "!", [0, 0.2, 0], 0.6, "#E65100")]),
        O(parts[0], "RoomPart Bed", tag="RoomPart", pos=[0.9, 0, -1.2], comps=[
            C("BoxCollider", isTrigger=True, center=[0, 1, 0], size=[1.4, 2, 1.4]),
            H(C("RoomPart", cleanProgressBar=parts[0] + "_bar", cleanedSFX=parts[0] + "_fx")),
            V("Box", [1.2, 0.02, 1.2], "#A1887F", shadow=False)],
          children=[progress_bar(parts[0] + "_bar"), O(parts[0] + "_fx", "Sparkle", comps=[C("ParticleBurst", duration=0.6)])]),
        O(parts[1], "RoomPart Floor", tag="RoomPart", pos=[-0.9, 0, 1.5], comps=[
            C("BoxCollider", isTrigger=True, center=[0, 1, 0], size=[1.4, 2, 1.4]),
            H(C("RoomPart", cleanProgressBar=parts[1] + "_bar", cleanedSFX=parts[1] + "_fx")),
            V("Box", [1.2, 0.02, 1.2], "#A1887F", shadow=False)],
          children=[progress_bar(parts[1] + "_bar"), O(parts[1] + "_fx", "Sparkle", comps=[C("ParticleBurst", duration=0.6)])]),
        O(id + "_level0", "Level 1", comps=[V("Box", [0.6, 0.8, 0.5], "#90A4AE", offset=[-1.3, 0, -1.6])]),
        O(id + "_level1", "Level 2", active=False, comps=[V("Shelf", [1.2, 1.6, 0.4], "#78909C", offset=[-1.3, 0, -1.6]),
                                                          V("Plant", [0.5, 1.0, 0.5], GREEN, offset=[1.5, 0, 2.2])]),
        O(id + "_director", "Treatment", comps=[
            C("PlayableDirector", duration=4.0, wrapMode="None", playOnAwake=False, signals=[
                {"time": 0.2, "receiver": id + "_doctor", "method": "PlayAnimation", "argument": "Examine"},
                {"time": 3.0, "receiver": id + "_doctor", "method": "PlayAnimation", "argument": "Write"}])]),
    ])
    comps = [H(C("ExaminationRoom", isEmpty=True, area=area, customerHolder=id + "_holder",
                 customerDirector=id + "_director", cleaningSign=id + "_sign", roomParts=parts, roomLevels=levels))]
    return O(id, "Room " + id, pos=[x, 0, z], comps=comps, children=[inside]), id + "_inside", id + "_level1"

def progress_bar(id, y=2.2):
    return O(id, "ProgressBar", pos=[0, y, 0], comps=[H(C("ProgressBarController", progressBarItems=id + "_items",
                                                            progressBarImageFill=id + "_fill"))],
             children=[O(id + "_items", "Bar", active=False, rot=[0, 0, 0], scale=[0.01, 0.01, 0.01], comps=[
                 C("Canvas", renderMode="WorldSpace"), C("RectTransform", sizeDelta=[120, 20]),
                 C("Image", color="#263238", raycastTarget=False)],
                 children=[O(id + "_fill", "Fill", comps=[C("RectTransform", sizeDelta=[120, 20]),
                                                          C("Image", color="#4CAF50", fillMethod="Horizontal",
                                                            fillAmount=0, raycastTarget=False)])])])

def main_scene():
    objs = [composition_root(), camera_rig()]

    # Floors and walls: everything walkable or carving lies below the navigation surface.
    floor = O("floor", "Floor", comps=[C("NavMeshSurface"), C("NavMeshBaker")], children=[
        floor_tile("hallFloor", [0, 0], [16, 20]),
        floor_tile("leftFloor", [-14, 0], [12, 20], TILE2),
        O("rightWing", "RightWing", active=False, children=[floor_tile("rightFloor", [14, 0], [12, 20], TILE2),
                                                            O("spawnBike2", "BikeSpawn", pos=[10.5, 0, 3.2])]
          + room_walls("rw", 1)),
        O("cafeArea", "CafeArea", active=False, children=[
            floor_tile("cafeFloor", [0, 15], [16, 10], "#F3E5D8"),
            O("spawnBox2", "MoneyBoxSpawn", pos=[0, 0, 11.0]),
            hwall("cafe_north", -8, 8, 20), vwall("cafe_east", 8, 10, 20)]),
        O("annexArea", "AnnexArea", active=False, children=[
            floor_tile("annexFloor", [-14, 15], [12, 10], TILE2),
            hwall("annex_north", -20, -8, 20), vwall("annex_west", -20, 10, 20), vwall("annex_east", -8, 10, 20),
            hwall("annex_p", -20, -13, 15)]
            + door_frame("annex_door0", -13, 12.5, 3.0, 5.0 - 0.3, -1) + door_frame("annex_door1", -13, 17.5, 3.0, 5.0 - 0.3, -1)),
    ] + room_walls("lw", -1) + [
        # The hall: south wall with the entrance, wing walls with their doorways (z -2..2).
        hwall("hall_south_w", -8, -1.5, -10), hwall("hall_south_e", 1.5, 8, -10),
        vwall("hall_w_s", -8, -10, -2), vwall("hall_w_n", -8, 2, 10),
        vwall("hall_e_s", 8, -10, -2), vwall("hall_e_n", 8, 2, 10),
        wall("rightDoorClosed", [8, 0], [0.3, 4]),
        hwall("hall_n_w", -8, -2, 10), hwall("hall_n_e", 2, 8, 10),
        hwall("cafeDoorClosed", -2, 2, 10),
        hwall("lw_north_w", -20, -12, 10), hwall("annexDoorClosed", -12, -8, 10),
        # Furniture: the reception desk and the plants always; the rest with its zone.
        solid("deskSolid", [0, 0], [3.0, 1.0]),
        solid("plant1Solid", [-7, -9], [0.6, 0.6]), solid("plant2Solid", [7, -9], [0.6, 0.6]),
        O("erSolid", "EmergencySolids", active=False, children=[
            solid("erBedSolid", [-5, 6.5], [1.0, 2.0]), solid("erStandSolid", [-6.3, 6.5], [0.4, 1.6]),
            solid("shelfSolid", [-7.2, 2.5], [0.6, 1.8]), solid("dispenserSolid", [-7.0, 5.0], [0.8, 0.8])]),
        O("cafeSolid", "CafeSolids", active=False, children=[solid("counterSolid", [0, 18], [4.0, 1.0])] + [
            solid("table%dSolid" % i, at, [1.0, 1.0]) for i, at in enumerate([(-5, 12.5), (-5, 16.5), (5, 12.5), (5, 16.5)])]),
    ] + [room_solids(id, c) for id, c in ROOM_CENTRES])
    objs.append(floor)
    objs.append(O("doorLeft", "LeftRoom Doorway", tag="LeftRoom", pos=[-8, 0, 0], comps=[
        C("BoxCollider", isTrigger=True, center=[0, 1, 0], size=[1.2, 2, 4])]))
    objs.append(O("doorRight", "RightRoom Doorway", tag="RightRoom", pos=[8, 0, 0], comps=[
        C("BoxCollider", isTrigger=True, center=[0, 1, 0], size=[1.2, 2, 4])]))
    objs.append(money_pile("pile", [2.6, -1.2]))
    objs += managers(panels=PRES)

    # Rooms: the registry and every examination room below it.
    rooms, insides, upgrades = [], {}, {}
    for prefix, side, area in (("L", -1, "Area1"), ("R", 1, "Area2")):
        for i, z in enumerate(ROOM_Z):
            r, inside, up = exam_room("%s%d" % (prefix, i + 1), area, [side * 16.5, z], options=(i == 1))
            rooms.append(r); insides[r["id"]] = inside; upgrades[r["id"]] = up
    for i, z in enumerate([12.5, 17.5]):
        r, inside, up = exam_room("A%d" % (i + 1), "Area3", [-16.5, z], depth=5.0)
        rooms.append(r); insides[r["id"]] = inside; upgrades[r["id"]] = up
    objs.append(O("rooms", "RoomManager", comps=[H(C("RoomManager", rooms=[r["id"] for r in rooms] + ["emergencyRoom"]))],
                  children=rooms))

    # Zones, cheapest first; each opens the next pad.
    Z = [  # id, saveId, kind, price, position, opens, closes, title, wall
        ("zL1", 1, "Room", 50, [-10.5, -6.5], [insides["L1"]], [], "Room", None),
        ("zL2", 2, "Room", 100, [-10.5, 0.0], [insides["L2"]], [], "Room", None),
        ("zRec", 3, "Reception", 150, [-2.5, 1.5], ["receptionist"], [], "Receptionist", None),
        ("zL3", 4, "Room", 250, [-10.5, 6.5], [insides["L3"]], [], "Room", None),
        ("zCl", 5, "Clenaer", 300, [-11, -6.5], ["cleaner1"], [], "Cleaner", None),
        ("zUpL1", 6, "RoomUpgrade", 400, [-12.2, -4.6], [upgrades["L1"]], [], "Upgrade", None),
        ("zArea1", 7, "NewArea1", 500, [6.5, 0.0], ["rightWing"], [], "Right wing", "rightDoorClosed"),
        ("zR1", 8, "Room", 600, [10.5, -6.5], [insides["R1"]], [], "Room", None),
        ("zER", 9, "EmergencyRoom", 700, [-2.5, 5.0], ["erInside", "serumShelf", "serumDispenser"], [], "Emergency", None),
        ("zArea2", 12, "NewArea2", 800, [0, 8.5], ["cafeArea"], [], "Cafe hall", "cafeDoorClosed"),
        ("zCafe", 13, "Cafe", 900, [0, 12.5], ["cafeInside", "waiter"], [], "Cafe", None),
        ("zR2", 10, "Room", 1000, [10.5, 0.0], [insides["R2"]], [], "Room", None),
        ("zClUp", 11, "ClenaerUpgrade", 1050, [-10.5, -3.2], ["cleanerUpgrade"], [], "Cleaner+", None),
        ("zR3", 14, "Room", 1100, [10.5, 6.5], [insides["R3"]], [], "Room", None),
        ("zUpR1", 15, "RoomUpgrade", 1150, [12.2, -4.6], [upgrades["R1"]], [], "Upgrade", None),
        ("zArea3", 16, "NewArea3", 1200, [-10.0, 8.5], ["annexArea"], [], "Annex", "annexDoorClosed"),
        ("zA1", 17, "Room", 1250, [-10.5, 12.5], [insides["A1"]], [], "Room", None),
        ("zA2", 18, "Room", 1300, [-10.5, 17.5], [insides["A2"]], [], "Room", None),
    ]
    # A zone that opens furniture also switches on what it carves of the navigation mesh.
    solids = {insides[r]: r + "_solid" for r in insides}
    solids.update({"erInside": "erSolid", "cafeInside": "cafeSolid"})
    Z = [(id, sid, kind, price, pos, opens + [solids[o] for o in opens if o in solids], closes, title, wall_id)
         for (id, sid, kind, price, pos, opens, closes, title, wall_id) in Z]
    zones = []
    for n, (id, sid, kind, price, pos, opens, closes, title, wall_id) in enumerate(Z):
        nxt = [Z[n + 1][0] + "_pad"] if n + 1 < len(Z) else []
        zones.append(zone(id, sid, kind, price, pos, opens + nxt, closes, stars=3 + n, wall=wall_id,
                          pad_active=(n == 0), title=title))
    global MAIN_ZONES
    MAIN_ZONES = Z

    # Reception: registered in the scope, so it lies outside the Injector. Queued
    # patients become its children at local (0, 0, -2), (0, 0, -3) ... towards the entrance.
    objs.append(O("reception", "Reception", tag="Reception", pos=[0, 0, -1], comps=[
        C("BoxCollider", isTrigger=True, center=[0, 1, 2.6], size=[2.4, 2, 1.4]),
        C("ReceptionManager", receptionist="receptionist", customerDataSO="records/CustomerData.json",
          receptionDataSO="records/ReceptionData.json", callProgressBar="callBar", spawnPoint="spawnPoint",
          exitPoint="exitPoint", initialSpacing=-2.0),
        V("Box", [2.4, 0.02, 1.4], "#FFE082", offset=[0, 0, 2.6], shadow=False)],
        children=[progress_bar("callBar", 2.6)]))
    objs.append(O("spawnPoint", "PatientSpawn", pos=[0, 0, -9.2]))
    objs.append(O("exitPoint", "Exit", pos=[-0.5, 0, -9.6]))

    # Cafe: registered; four tables, six counter places, barista behind the counter.
    tables, cafe_children = [], []
    for i, (tx, tz) in enumerate([(-5, 12.5), (-5, 16.5), (5, 12.5), (5, 16.5)]):
        cafe_children.append(O("table%d" % i, "Table", pos=[tx, 0, tz], comps=[V("Table", [1.2, 0.75, 1.2], WOOD)], children=[
            O("table%d_seat" % i, "Seat", pos=[-1.0, 0, 0], rot=[0, 90, 0], comps=[V("Chair", [0.5, 0.9, 0.5], CAFE_C)]),
            O("table%d_waiter" % i, "WaiterPoint", pos=[1.0, 0, 0])]))
        tables.append({"isEmpty": True, "customerPoint": "table%d_seat" % i, "waiterPoint": "table%d_waiter" % i})
    cups = [O("cupPlace%d" % i, "CupPlace", pos=[-1.5 + 0.6 * i, 1.1, -0.2]) for i in range(6)]
    objs.append(O("cafeManager", "CafeManager", pos=[0, 0, 18], comps=[
        C("CafeManager", waiter="waiter", barista="barista", coffeeCount=0, cafeTables=tables,
          coffeeStackPoints=["cupPlace%d" % i for i in range(6)], standPoint="waiterStand")],
        children=[O("cafeInside", "Cafe", active=False, children=[
            O("counter", "Counter", comps=[V("Desk", [4.0, 1.1, 1.0], CAFE_C)], children=[sign("cafeSign", "Cafe", [0, 0.6, -0.62], 0.45, CAFE_C)]),
            O("barista", "Barista", pos=[0, 0, 1.0], rot=[0, 180, 0], comps=[
                C("Animator", parameters=[{"name": "Prepare", "type": "Bool"}]),
                C("Barista"), V("Person", [0.6, 1.8, 0.4], "#6D4C41")]),
            O("waiterStand", "WaiterStand", pos=[0, 0, -1.2]),
        ] + cups + [O("tables", "Tables", pos=[0, 0, -18], children=cafe_children)])]))

    # Emergency room, its serum shelf and dispenser; the room is injected, so it is
    # gameplay content below the Injector.
    er = O("emergencyRoom", "EmergencyRoom", pos=[-5, 0, 6.5], comps=[
        C("BoxCollider", isTrigger=True, center=[0, 1, -1.6], size=[2.4, 2, 1.2]),
        C("EmergencyRoom", isEmpty=True, area="Shared", customerHolder="erHolder", customerDirector="erDirector",
          serumStackPoints=["erSerum0", "erSerum1", "erSerum2"], serumProgressBar="erBar")],
        children=[O("erInside", "Interior", active=False, children=[
            O("erFloor", "RoomFloor", comps=[V("Box", [4.4, 0.01, 3.6], ER_FLOOR, shadow=False, offset=[-0.4, 0, 0])]),
            O("erBed", "Bed", comps=[BED_TOP, V("Bed", [1.0, 0.6, 2.0], "#FFCDD2")], children=[sign("erSign", "Emergency", [0, 2.4, 0], 0.4, ER_C)]),
            O("erHolder", "PatientPlace", tag="PatientPlace", pos=[0, 0.6, 0], rot=[0, 180, 0]),
            O("erDoctor", "Doctor", pos=[1.2, 0, 0.3], rot=[0, -90, 0], comps=[
                C("Animator", parameters=[{"name": "Idle", "type": "Trigger"}, {"name": "Inject", "type": "Trigger"}]),
                C("Doctor", idleAnim="Idle"), V("Person", [0.6, 1.8, 0.4], DOCTOR)]),
            O("erSerums", "SerumPlaces", pos=[-1.3, 0.9, 0], children=[
                O("erSerum%d" % i, "SerumPlace", pos=[0, 0, -0.5 + 0.5 * i]) for i in range(3)]),
            O("erStand", "Stand", pos=[-1.3, 0, 0], comps=[V("Box", [0.4, 0.9, 1.6], "#CFD8DC")]),
            progress_bar("erBar", 2.8),
            O("erDirector", "Treatment", comps=[
                C("PlayableDirector", duration=5.0, wrapMode="None", playOnAwake=False, signals=[
                    {"time": 0.5, "receiver": "erDoctor", "method": "PlayAnimation", "argument": "Inject"}])]),
        ])])
    shelf = O("serumShelf", "SerumShelf", active=False, pos=[-7.2, 0, 2.5], comps=[
        C("SerumStackManager", _spawnDelayTime=2.0, _spawnPoints=["shelfPlace%d" % i for i in range(3)]),
        V("Shelf", [0.6, 1.6, 1.8], "#81D4FA")],
        children=[O("shelfPlace%d" % i, "ShelfPlace", pos=[0.1, 0.6 + 0.4 * (i % 2), -0.6 + 0.6 * i]) for i in range(3)])
    dispenser = O("serumDispenser", "SerumDispenser", active=False, pos=[-7.0, 0, 5.0], comps=[
        C("BoxCollider", isTrigger=True, center=[0.9, 1, 0], size=[1.2, 2, 1.6]),
        C("StackFactory", targetPosition="dispenserPlace", spawnInterval=1.0),
        V("Box", [0.8, 1.3, 0.8], "#0288D1")],
        children=[O("dispenserPlace", "Place", pos=[0.3, 1.35, 0]), sign("serumSign", "Serum", [0, 1.8, 0], 0.35, "#01579B")])
    emergency = O("emergencySupply", "EmergencyManager", comps=[
        C("EmergencyManager", customerDataSO="records/EmergencyCustomerData.json", spawnPoint="spawnPoint",
          _customerSpawnTime=5.0)])

    cleaner = O("cleaner1", "Cleaner", active=False, pos=[-11, 0, -8.5], comps=[
        C("NavMeshAgent", speed=2.25, acceleration=20, angularSpeed=360, stoppingDistance=0.2, radius=0.3, height=1.7),
        C("Animator", parameters=[{"name": "Movement", "type": "Float"}, {"name": "Clean", "type": "Bool"}]),
        C("Clenaer", targetRoomArea="Shared", cleanerDataSO="records/CleanerData.json",
          cleanTotalTimeObjs=["cleanerUpgrade", "cleanerBase"]),
        V("Person", [0.6, 1.7, 0.4], "#26A69A")],
        children=[O("cleanerUpgrade", "Level 2", active=False, comps=[V("Box", [0.3, 0.3, 0.3], "#FFEB3B", offset=[0, 1.8, 0])]),
                  O("cleanerBase", "Level 1")])

    waiter = O("waiter", "Waiter", active=False, pos=[0, 0, 16.5], comps=[
        C("NavMeshAgent", speed=3.0, acceleration=20, angularSpeed=360, stoppingDistance=0.1, radius=0.3, height=1.7),
        C("Animator", parameters=[{"name": "Movement", "type": "Float"}, {"name": "Serve", "type": "Bool"}]),
        C("Waiter", coffeeHolderPoint="waiterHand"), V("Person", [0.6, 1.7, 0.4], "#FFFFFF")],
        children=[O("waiterHand", "CupHolder", pos=[0.3, 1.05, 0.25])])

    presentation = [
        O("cameraManager", "CameraManager", comps=[C("CameraManager", mainCamera="mainCamera",
            waitingCamera="camWaiting", runningCamera="camRunning", rightRoomCamera="camRight",
            leftRoomCamera="camLeft", focusRoomCamera="camFocusRoom", focusTutorialCamera="camFocusTutorial",
            lerpTime=0.6)]),
        O("canvasManager", "CanvasManager", comps=[C("CanvasManager", mainCanvas="canvas", waitingCanvas="waitingCanvas",
            runningCanvas="runningCanvas", rightRoomCanvas="rightCanvas", leftRoomCanvas="leftCanvas")]),
    ]

    gameplay = [
        O("eventController", "GameEventController", comps=[C("GameEventController")]),
        player([2.5, 0, -5.5]),
        er, shelf, dispenser, emergency, cleaner, waiter] + presentation + [
        O("zones", "Zones", comps=[C("OpenScriptController")], children=zones),
        O("missions", "MissionManager", comps=[C("MissionManager", missionNotf="missionPanel", missions=missions())]),
    ] + ([tutorial(), special_items()] if PRES else []) + advertising()
    objs.append(O("gameplay", "Gameplay", comps=[C("Injector")], children=gameplay))
    objs.append(hud([mission_panel()] + state_canvases()))
    if PRES:
        objs += [special_item_panel(), upgrade_room_panel(), sound()]
    objs += [gate("gateEntrance", [0, 0, -10], [3.0, 2, 1.2]),
             gate("gateLeft", [-8, 0, 0], [4.0, 2, 1.0], rot=[0, 90, 0]),
             gate("gateRight", [8, 0, 0], [4.0, 2, 1.0], rot=[0, 90, 0])]
    objs += static_dressing()
    return {"objects": objs}

def advertising():
    # The banner stays for the whole scene; an interstitial becomes due after the remote
    # time and shows on the next of these progress events; the rewarded ad serves the
    # special items and room upgrades. The counter subscribes, so it lies below the Injector.
    return [O("ads", "Advertising", comps=[C("BannerScript"), C("InterstitialScript"), C("RewardedScript")]),
            O("adsCounter", "AdsCounter", comps=[C("AdsCounter", interstitialScript="ads", showAdsTime=60,
                adsTriggerGameEvents=["BuyRoom", "BuyReceptionist", "CleanRoom", "BuyEmergencyRoom",
                                      "UnlockNewArea1", "UnlockNewArea2", "UnlockNewArea3", "BuyCafe"])])]

# Where each mission's tutorial point sits: a zone's pad (by zone id) or a place [x, z].
def zone_at(zone_id):
    for z in MAIN_ZONES:
        if z[0] == zone_id: return z[4]
    raise SystemExit("mission target: no zone " + zone_id)

MISSIONS = [  # show event, text, complete event, target (zone id or [x, z])
    ("StartGame", "Walk onto the green pad to open your first room", "BuyRoom", "zL1"),
    ("BuyRoom", "Stand at the desk to call a patient", "CallCustomer", [0, 1.6]),
    ("CallCustomer", "Clean the room after the patient", "CleanRoom", [-16.5, -6.5]),
    ("CleanRoom", "Open a second room", "BuyRoom", "zL2"),
    ("BuyRoom", "Hire a receptionist", "BuyReceptionist", "zRec"),
    ("BuyReceptionist", "Open a third room", "BuyRoom", "zL3"),
    ("BuyRoom", "Hire a cleaner", "BuyCleaner", "zCl"),
    ("BuyCleaner", "Upgrade your first room", "BuyRoomUpgrade", "zUpL1"),
    ("BuyRoomUpgrade", "Unlock the right wing", "UnlockNewArea1", "zArea1"),
    ("UnlockNewArea1", "Open a room in the right wing", "BuyRoom", "zR1"),
    ("BuyRoom", "Open the emergency room", "BuyEmergencyRoom", "zER"),
    ("BuyEmergencyRoom", "Take serum from the dispenser to the emergency room", "GiveSerum", [-7.0, 5.0]),
    ("GiveSerum", "Unlock the cafe hall", "UnlockNewArea2", "zArea2"),
    ("UnlockNewArea2", "Open the cafe", "BuyCafe", "zCafe"),
    ("BuyCafe", "Open another room in the right wing", "BuyRoom", "zR2"),
    ("BuyRoom", "Upgrade the cleaner", "BuyClenaerUpgrade", "zClUp"),
    ("BuyClenaerUpgrade", "Unlock the annex", "UnlockNewArea3", "zArea3"),
    ("UnlockNewArea3", "Grow your clinic: open the annex rooms!", "BuyRoom", "zA1"),
]

def missions():
    return [{"missionShowEvent": s, "missionText": t, "missionCompleteEvent": c,
             **({"tutorialPoint": "tp%d" % i} if PRES else {})} for i, (s, t, c, _) in enumerate(MISSIONS)]

def tutorial():
    """The tutorial manager with one point per mission; each point's arrow is its child, so
    the mission list hides the arrow with the point. The first also shows the hand."""
    points = []
    for i, (_, text, _, target) in enumerate(MISSIONS):
        x, z = zone_at(target) if isinstance(target, str) else target
        arrows = ["tp%d_arrow" % i] + (["hand"] if i == 0 else [])
        # The last entry is the closing line, shown on the event that opens the annex: the
        # camera has just shown the annex, so its point only shows the arrow.
        fly = {} if i < len(MISSIONS) - 1 else {"flyCamera": False}
        points.append(O("tp%d" % i, "TutorialPoint " + text, pos=[x, 0, z], comps=[
            C("TutorialPoint", **fly, waitRunningState=True, waitTimeOnReached=1.5, tutorialArrows=arrows)], children=[
            O("tp%d_arrow" % i, "Arrow", active=False, pos=[0, 2.2, 0], comps=[
                V("Cylinder", [0.3, 0.8, 0.3], "#FF6F00", offset=[0, 0.5, 0]),
                V("Sphere", [0.6, 0.5, 0.6], "#FF6F00")])]))
    return O("tutorial", "TutorialManager", comps=[C("TutorialManager")], children=points)

def hand():
    """The hand pointer on the running canvas: follows the finger, presses while it is down."""
    return O("hand", "Hand", comps=[
        C("RectTransform", anchorMin=[0, 0], anchorMax=[0, 0], pivot=[0.3, 1], sizeDelta=[110, 130]),
        C("Image", color="#E8A06A", sprite="Hand", raycastTarget=False),
        C("Animator", parameters=[{"name": "Click", "type": "Bool"}]),
        C("HandClick", isOn=True, offset=[20, -20, 0])])

def special_items():
    """Bicycle and money box with their spawn points; the right wing's and the cafe's points
    count only once those areas are open (inactive points are skipped)."""
    hall = [O("spawnBike0", "BikeSpawn", pos=[5.0, 0, -6.5]), O("spawnBike1", "BikeSpawn", pos=[-10.5, 0, -8.8])]
    boxes = [O("spawnBox0", "MoneyBoxSpawn", pos=[-5.0, 0, -6.5]), O("spawnBox1", "MoneyBoxSpawn", pos=[5.0, 0, 4.0])]
    item_volume = C("BoxCollider", isTrigger=True, center=[0, 1, 0], size=[1.6, 2, 1.6])
    bike = O("bikeItem", "Special Bicycle", active=False, pos=[5.0, 0, -6.5], comps=[
        item_volume, C("SpecialItem", specialItemType="Bicycle", specialItemSO="records/SpecialItemBicycle.json",
                       spawnPointList=["spawnBike0", "spawnBike1", "spawnBike2"]),
        V("Bicycle", [0.5, 1.0, 1.6], "#FF7043"), V("Cylinder", [1.6, 0.02, 1.6], "#FFCCBC", shadow=False)])
    box = O("moneyBoxItem", "Special MoneyBox", active=False, pos=[-5.0, 0, -6.5], comps=[
        dict(item_volume), C("SpecialItem", specialItemType="MoneyBox", specialItemSO="records/SpecialItemMoneyBox.json",
                             spawnPointList=["spawnBox0", "spawnBox1", "spawnBox2"]),
        V("Box", [0.8, 0.6, 0.6], "#FFD54F"), V("Cylinder", [1.6, 0.02, 1.6], "#FFF9C4", shadow=False)])
    return O("specialItems", "SpecialItemController", comps=[
        C("SpecialItemController", playerTransform="player", specialItems=["bikeItem", "moneyBoxItem"])],
        children=[bike, box] + hall + boxes)

def gate(id, pos, size, rot=None):
    """A gate frame on a passage: two posts, a lintel and two low swing leaves hinged at the
    posts; its animator opens while the player or a patient is inside the volume, and the
    leaves swing with it (they only show: no collider, no navigation box)."""
    w = size[0]
    leaf = w / 2 - 0.15  # metres: the two leaves close the passage between the posts
    def hinge(side, name):
        x = side * (w / 2 - 0.1)
        return O(id + "_hinge" + name, "Hinge", pos=[x, 0, 0], children=[
            O(id + "_leaf" + name, "Leaf", pos=[-side * leaf / 2, 0.1, 0],
              comps=[V("Box", [leaf, 0.9, 0.06], "#90A4AE")])])
    return O(id, "Gate", pos=pos, rot=rot, comps=[
        C("BoxCollider", isTrigger=True, center=[0, 1, 0], size=size),
        C("Animator", parameters=[{"name": "isOpen", "type": "Bool"}]),
        C("GateController", _animator=id, leftHinge=id + "_hingeL", rightHinge=id + "_hingeR")], children=[
        O(id + "_postL", "Post", pos=[-w / 2, 0, 0], comps=[V("Box", [0.2, 2.4, 0.3], "#546E7A")]),
        O(id + "_postR", "Post", pos=[w / 2, 0, 0], comps=[V("Box", [0.2, 2.4, 0.3], "#546E7A")]),
        O(id + "_lintel", "Lintel", pos=[0, 2.4, 0], comps=[V("Box", [w + 0.2, 0.2, 0.3], "#546E7A")]),
        hinge(-1, "L"), hinge(1, "R")])

def sound():
    return O("music", "Music", comps=[C("SoundSource", clip="music", loop=True, volume=0.6),
                                      C("SoundManager", audioSource="music")])

def button(id, name, text, color, target, method, argument="", size=(380, 140), at=(0, 0), anchor=(0.5, 0.5)):
    # 140 canvas units is about 47 dp on every screen: big enough for a thumb.
    return O(id, name, comps=[
        C("RectTransform", anchorMin=list(anchor), anchorMax=list(anchor), anchoredPosition=list(at), sizeDelta=list(size)),
        C("Image", color=color, raycastTarget=True),
        C("Button", onClick=[{"target": target, "method": method, "argument": argument}])],
        children=[O(id + "_text", name + "Text", comps=[
            C("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
            C("Text", text=text, fontSize=44, color="#FFFFFF", alignment="MiddleCenter")])])

def panel_canvas(id, name, panel_id, children, order):
    """A screen canvas of its own over the head-up display; the panel (switched by its
    manager) starts off and covers the screen with a shade and a card."""
    return O(id, name, comps=[
        C("Canvas", renderMode="ScreenSpace", scaleMode="ScaleWithScreenSize", referenceResolution=[1080, 1920],
          matchWidthOrHeight=0.5, sortingOrder=order), C("RectTransform")],
        children=[O(panel_id, name + "Panel", active=False, comps=[
            C("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
            C("Image", color="#263238", raycastTarget=True)], children=[
            O(panel_id + "_card", "Card", comps=[
                C("RectTransform", anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], sizeDelta=[900, 1000]),
                C("Image", color="#ECEFF1", raycastTarget=False)], children=children)])])

def special_item_panel():
    def text(id, name, value, y, size):
        return O(id, name, comps=[
            C("RectTransform", anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], anchoredPosition=[0, y], sizeDelta=[800, 110]),
            C("Text", text=value, fontSize=size, color="#263238", alignment="MiddleCenter")])
    return panel_canvas("specialCanvas", "SpecialItemCanvas", "specialPanel", [
        text("specialName", "ItemName", "Bonus", 380, 72),
        O("specialPicture", "ItemPicture", comps=[
            C("RectTransform", anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], anchoredPosition=[0, 90], sizeDelta=[360, 360]),
            C("Image", color="#E65100", raycastTarget=False)]),
        text("specialReward", "ItemReward", "", -170, 52),
        button("specialClaim", "ClaimButton", "Watch ad", "#43A047", "specialItemManager", "OnClickSpecialItemButton",
               at=(0, -340)),
        button("specialClose", "CloseButton", "X", "#E53935", "specialItemManager", "ExitSpecialItemPanel",
               size=(140, 140), at=(370, 420)),
    ], 30)

def upgrade_room_panel():
    def option(i, color, label, name, method_arg, gives):
        x = -210 + 420 * i
        return [O("upOpt%d_img" % i, "OptionPicture%d" % i, comps=[
                    C("RectTransform", anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], anchoredPosition=[x, 160],
                      sizeDelta=[340, 340]), C("Image", color=color, raycastTarget=False)]),
                O("upOpt%d_gives" % i, "OptionGives%d" % i, comps=[
                    C("RectTransform", anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], anchoredPosition=[x, -60],
                      sizeDelta=[400, 90]),
                    C("Text", text=gives, fontSize=36, color="#263238", alignment="MiddleCenter")]),
                button("upOpt%d_btn" % i, name, label, "#43A047" if i else "#546E7A", "upgradeRoomManager",
                       "ShowOptionRoom", method_arg, size=(380, 140), at=(x, -200))]
    title = O("upTitle", "Title", comps=[
        C("RectTransform", anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], anchoredPosition=[0, 400], sizeDelta=[800, 110]),
        C("Text", text="Furnish your room", fontSize=64, color="#263238", alignment="MiddleCenter")])
    return panel_canvas("upgradeCanvas", "UpgradeRoomCanvas", "upgradePanel",
                        [title] + option(0, "#546E7A", "Take", "PlainOption", "0", "Chair")
                        + option(1, "#E65100", "Watch ad", "DeluxeOption", "1", "Gold chair, plant, rug"), 31)

def mission_panel():
    return O("missionPanel", "MissionPanel", comps=[
        C("RectTransform", anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0.5, 1], anchoredPosition=[-471, -200],
          sizeDelta=[460, 150]), C("Image", color="#37474F", raycastTarget=False),
        C("MissionNotification", missionText="missionText")],
        children=[O("missionText", "MissionText", comps=[
            C("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-30, 0]),
            C("Text", text="", fontSize=38, color="#FFFFFF", alignment="MiddleLeft")])])

def state_canvases():
    def panel(id, name, text, active=True, extra=()):
        return O(id, name, active=active, comps=[
            C("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])],
            children=list(extra) + [O(id + "_text", name + "Text", comps=[
                C("RectTransform", anchorMin=[0.5, 0], anchorMax=[0.5, 0], pivot=[0.5, 0], anchoredPosition=[0, 260],
                  sizeDelta=[800, 120]), C("Text", text=text, fontSize=64, color="#263238", alignment="MiddleCenter")])])
    return [panel("waitingCanvas", "WaitingCanvas", "Tap to start"),
            panel("runningCanvas", "RunningCanvas", "", False, [hand()] if PRES else []),
            panel("rightCanvas", "RightRoomCanvas", "Right wing", False),
            panel("leftCanvas", "LeftRoomCanvas", "Left wing", False)]

def static_dressing():
    """What is always there and does nothing: desk, entrance mat, plants, the receptionist."""
    return [
        O("desk", "Reception Desk", pos=[0, 0, 0], comps=[V("Desk", [3.0, 1.1, 1.0], WOOD)],
          children=[sign("deskSign", "Reception", [0, 0.6, -0.62])]),
        O("receptionist", "Receptionist", active=False, pos=[0, 0, 1.2], rot=[0, 180, 0], comps=[V("Person", [0.6, 1.7, 0.4], NURSE)]),
        O("entrance", "Entrance", pos=[0, 0, -10], comps=[V("Box", [3.0, 0.02, 1.2], "#607D8B", shadow=False)],
          children=[sign("entranceSign", "Entrance", [0, 2.4, 0.8])]),
        O("plant1", "Plant", pos=[-7, 0, -9], comps=[V("Plant", [0.6, 1.2, 0.6], GREEN)]),
        O("plant2", "Plant", pos=[7, 0, -9], comps=[V("Plant", [0.6, 1.2, 0.6], GREEN)]),
    ]

# ----------------------------------------------------------------------------- fixtures
def fixture_common(player_at):
    # The scope needs one of each registered scene component; the hospital ones stay
    # off here, so nothing spawns patients.
    return [composition_root(), camera_rig(), hud()] + managers() + [
        O("reception", "ReceptionManager", active=False, tag="Reception", comps=[
            C("ReceptionManager", customerDataSO="records/CustomerData.json",
              receptionDataSO="records/ReceptionData.json", spawnPoint="reception", exitPoint="reception")]),
        O("rooms", "RoomManager", comps=[C("RoomManager", rooms=[])]),
        O("cafe", "CafeManager", active=False, comps=[C("CafeManager", cafeTables=[], coffeeStackPoints=[])]),
    ]

def player_walk():
    """A hall (x -6..6) and a right wing (x 6..16) joined by a doorway, and a left wing."""
    objs = fixture_common([0, 0, 0])
    objs.append(O("floor", "Floor", comps=[C("NavMeshSurface"), C("NavMeshBaker")], children=[
        floor_tile("hallFloor", [0, 0], [12, 12]),
        floor_tile("rightFloor", [11, 0], [10, 12], TILE2),
        floor_tile("leftFloor", [-11, 0], [10, 12], TILE2),
        vwall("e_s", 6, -6, -2), vwall("e_n", 6, 2, 6), vwall("w_s", -6, -6, -2), vwall("w_n", -6, 2, 6),
    ]))
    objs.append(O("doorRight", "RightRoom Doorway", tag="RightRoom", pos=[6, 0, 0], comps=[
        C("BoxCollider", isTrigger=True, center=[0, 1, 0], size=[1.2, 2, 4])]))
    objs.append(O("doorLeft", "LeftRoom Doorway", tag="LeftRoom", pos=[-6, 0, 0], comps=[
        C("BoxCollider", isTrigger=True, center=[0, 1, 0], size=[1.2, 2, 4])]))
    objs.append(money_pile("pile", [-3, -4]))
    objs.append(O("gameplay", "Gameplay", comps=[C("Injector")], children=[
        O("eventController", "GameEventController", comps=[C("GameEventController")]),
        player([0, 0, 0]),
        O("zones", "Zones", comps=[C("OpenScriptController")])]))
    return {"objects": objs}

def economy_fixture():
    """The player beside a pile and three zones in a row; three missions about them."""
    objs = fixture_common([0, 0, -3])
    objs.append(O("floor", "Floor", comps=[C("NavMeshSurface"), C("NavMeshBaker")], children=[
        floor_tile("hallFloor", [0, 0], [16, 12])]))
    objs.append(money_pile("pile", [-6, -4]))
    zs = [("z1", 101, "Room", 50, [0, 2], "Room"), ("z2", 102, "Reception", 150, [4, 2], "Receptionist"),
          ("z3", 103, "Cafe", 400, [-4, 2], "Cafe")]
    zones = []
    for n, (id, sid, kind, price, pos, title) in enumerate(zs):
        nxt = [zs[n + 1][0] + "_pad"] if n + 1 < len(zs) else []
        zones.append(zone(id, sid, kind, price, pos, [id + "_opened"] + nxt, stars=5, pad_active=(n == 0),
                          title=title))
    opened = [O(id + "_opened", "Opened " + title, active=False, pos=[pos[0], 0, pos[1] + 3],
                comps=[V("Box", [1.5, 1.0, 1.5], GREEN)]) for id, _, _, _, pos, title in zs]
    objs.append(O("gameplay", "Gameplay", comps=[C("Injector")], children=[
        O("eventController", "GameEventController", comps=[C("GameEventController")]),
        player([0, 0, -3]),
        O("zones", "Zones", comps=[C("OpenScriptController")], children=zones),
        O("missions", "MissionManager", comps=[C("MissionManager", missionNotf="missionPanel", missions=[
            {"missionShowEvent": "StartGame", "missionText": "Open a room", "missionCompleteEvent": "BuyRoom"},
            {"missionShowEvent": "BuyRoom", "missionText": "Hire a receptionist", "missionCompleteEvent": "BuyReceptionist"},
            {"missionShowEvent": "BuyReceptionist", "missionText": "Open the cafe", "missionCompleteEvent": "BuyCafe"}])]),
    ]))
    objs[2] = hud([mission_panel()])
    objs += opened
    return {"objects": objs}

# ----------------------------------------------------------------------------- finger scripts
# Screen 1080 x 1920, origin bottom-left. The joystick takes its direction from where the
# finger moved since it touched down; beyond the background's radius any drag is full speed.
def scripts():
    cx, cy = 540, 700
    walk = [
        {"time": 0.5, "kind": "down", "x": cx, "y": cy},
        {"time": 0.6, "kind": "move", "x": cx + 200, "y": cy},   # right: through the doorway into the wing
        {"time": 3.2, "kind": "up"},
        {"time": 4.0, "kind": "down", "x": cx, "y": cy},
        {"time": 4.1, "kind": "move", "x": cx - 200, "y": cy},   # left: back into the hall
        {"time": 6.6, "kind": "up"},
    ]
    with open(os.path.join(ASSETS, "scripts/player_walk.json"), "w") as f:
        json.dump(walk, f, indent=1); f.write("\n")
    # From (0, -3) to the first pad at (0, 2): 5 m up at 5 m/s, then stand still on it.
    buy = [
        {"time": 0.5, "kind": "down", "x": cx, "y": cy},
        {"time": 0.6, "kind": "move", "x": cx, "y": cy + 200},
        {"time": 1.6, "kind": "up"},
    ]
    with open(os.path.join(ASSETS, "scripts/buy_zone.json"), "w") as f:
        json.dump(buy, f, indent=1); f.write("\n")

# ----------------------------------------------------------------------------- loading scene
def loading_scene():
    """The first scene: title, a bar that fills over the loading time and its percentage."""
    def rect(anchor, at, size, pivot=(0.5, 0.5)):
        return C("RectTransform", anchorMin=list(anchor), anchorMax=list(anchor), pivot=list(pivot),
                 anchoredPosition=list(at), sizeDelta=list(size))
    return {"objects": [
        O("loader", "LoadScene", comps=[C("LoadSceneScript", duration=3, bar1="bar1", bar2="bar2", barValue="label")]),
        O("canvas", "LoadingCanvas", comps=[
            C("Canvas", renderMode="ScreenSpace", scaleMode="ScaleWithScreenSize", referenceResolution=[1080, 1920],
              matchWidthOrHeight=0.5, sortingOrder=0), C("RectTransform")], children=[
            O("background", "Background", comps=[C("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
                                                  C("Image", color="#BFD7EA", raycastTarget=False)]),
            O("title", "Title", comps=[rect((0.5, 0.5), (0, 300), (1000, 200)),
                                       C("Text", text="Pocket Clinic", fontSize=110, color="#1E88E5",
                                         alignment="MiddleCenter")]),
            O("bar1", "BarBack", comps=[rect((0.5, 0.5), (0, -300), (800, 60)),
                                        C("Image", color="#263238", fillAmount=0, raycastTarget=False)]),
            O("bar2", "BarFront", comps=[rect((0.5, 0.5), (0, -300), (780, 44)),
                                         C("Image", color="#4CAF50", fillMethod="Horizontal", fillAmount=0,
                                           raycastTarget=False)]),
            O("label", "Percent", comps=[rect((0.5, 0.5), (0, -400), (600, 90)),
                                         C("Text", text="%0", fontSize=60, color="#263238", alignment="MiddleCenter")]),
        ])]}

if __name__ == "__main__":
    os.makedirs(os.path.join(ASSETS, "scripts"), exist_ok=True)
    records()
    templates()
    write("scenes/MainScene.json", main_scene())
    write("scenes/Loading.json", loading_scene())
    write("scenes/fixtures/PlayerWalk.json", player_walk())
    write("scenes/fixtures/Economy.json", economy_fixture())
    scripts()
    print("written; modules:", sorted(WITH) or "core only")
