#!/usr/bin/env python3
"""Writes the wave content of the pack: the enemy templates, their configuration by difficulty ("EnemyConfig"),
the wave-state template of every level at every difficulty ("Variants/States/States{L}_{D}", "Statesfree")
and each zone's graph ("Graphs/Zones/Zone{L}", "ZoneFree"). Deterministic: the same files every run.

    python3 tools/make_waves.py            # from the repository root
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
LEVELS = 15
BOSS_LEVELS = {5, 10, 15}
BONUS_LEVELS = {1}
PLAYER_LAYER, ENEMY_LAYER = 8, 9
S = "VexaEngine::Space::"

# name, class, art, collider size, contact damage, health at easy, defence
ENEMIES = [
    ("Dart", "small", "Atlases/Enemies#EnemyDart", [1.0, 1.0], 60, 120, 0),
    ("Scout", "small", "Atlases/Enemies#EnemyScout", [1.0, 1.0], 60, 160, 0),
    ("Rocket", "small", "Atlases/Enemies#EnemyWasp", [0.9, 1.1], 120, 90, 0),
    ("Gunship", "medium", "Atlases/Enemies#EnemyGunship", [1.5, 1.5], 120, 700, 20),
    ("Tower", "medium", "Atlases/Enemies#EnemyBomber", [1.6, 1.6], 120, 900, 30),
    ("Cruiser", "miniboss", "Atlases/Enemies#EnemyCruiser", [2.2, 2.2], 200, 5000, 40),
    ("Boss", "boss", "Atlases/Bosses#Boss1_Body", [4.6, 3.2], 300, 12000, 60),
    ("Diver", "small", "Atlases/Enemies#EnemyLancer", [0.9, 1.1], 70, 110, 0),
]
BULLET_LAYER, ITEM_LAYER = 11, 12
# The bullet each enemy's gun fires; the kamikaze has no gun.
GUNS = {"Dart": "BulletEnemyRound", "Scout": "BulletEnemyOval", "Rocket": "BulletEnemyNeedle",
        "Gunship": "BulletEnemyOrb", "Tower": "BulletEnemyRing", "Cruiser": "BulletEnemyStar",
        "Boss": "BulletEnemyStar"}
HARD_HEALTH = [1.0, 1.6, 2.5]
HARD_DAMAGE = [1.0, 1.4, 2.0]


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def enemy_path(name):
    return "Variants/prefabs/enemies/" + name


def enemy_template(name, cls, art, size, touch, hp, defence):
    # The boss changes phase as it takes damage: its own graph shakes it and notes the phase.
    phases = [{"$type": "engine::graph::Blackboard"},
              {"$type": "engine::graph::BehaviourTreeOwner", "graph": "Graphs/Enemies/BossPhases"}] if cls == "boss" else []
    return {"$template": {
        "name": name, "layer": ENEMY_LAYER,
        "components": [
            {"$type": "VexaEngine::Tools::AdressableObject", "uniqueID": "enemy/" + name},
            {"$type": S + "Health", "MaxiumHealth": hp, "InitialHealth": hp, "currentHealth": hp,
             "Deffense": defence},
            {"$type": "engine::BoxCollider2D", "size": size},
            {"$type": S + "Character", "modelObject": {"$ref": "model"}},
            {"$type": S + "DamageOnTouch", "TargetMaskLayer": {"value": 1 << PLAYER_LAYER}, "DamageCaused": touch},
            {"$type": S + "GroupElement"},
            {"$type": S + "AIElement"},
            {"$type": S + "DopItem"},
        ] + arms(name) + phases,
        "children": [{"name": "Model", "$id": "model",
                      "components": [{"$type": "engine::SpriteRenderer", "sortingOrder": 2, "sprite": art}]}]
        + gun(name),
    }}


def bullet_path(name):
    return "Variants/prefabs/bullets/" + name


def arms(name):
    """The weapon handler of a gunned enemy, or the kamikaze's homing turn and its forward dive."""
    if name == "Diver":
        return [{"$type": "engine::Rigidbody2D", "bodyType": "Kinematic"},
                {"$type": S + "EnemyFollow", "TargetLayer": {"value": 1 << PLAYER_LAYER}, "range": 40,
                 "autoTarget": True, "rotatingSpeed": 140, "limitRotate": 110, "facingDefault": "DOWN"},
                {"$type": S + "DiveForward", "speed": 9}]
    return [{"$type": S + "CharacterHandleWeapon",
             "DatabaseWeapon": [{"weapons": [{"IntialWeapon": {"$ref": "gun"}}], "isUseOnInnital": True}]}]


def gun(name):
    if name not in GUNS:
        return []
    # An enemy's nose is its down side: the gun turns its up side along it.
    return [{"name": "Gun", "rotation": [0, 0, 180], "position": [0, -0.4, 0], "components": [
        {"$type": S + "ProjectileWeapon", "$id": "gun", "typeFire": "Semi", "typeBehaviour": "Normal",
         "timeReload": 0.05},
        {"$type": "SimpleObjectPooler", "SceneObjectToPool": bullet_path("Enemy" + GUNS[name]), "PoolSize": 6,
         "PoolCanExpand": True}]}]


def enemy_bullet(sprite):
    return {"$template": {"name": "Enemy" + sprite, "layer": BULLET_LAYER, "components": [
        {"$type": "engine::Rigidbody2D", "bodyType": "Kinematic"},
        {"$type": "engine::CircleCollider2D", "radius": 0.14, "isTrigger": True},
        {"$type": S + "Projectile", "Speed": 6.5, "lifeTime": 4},
        {"$type": S + "Health", "MaxiumHealth": 1, "InitialHealth": 1, "InvulnerableIfOutSide": False},
        {"$type": S + "DamageOnTouch", "TargetMaskLayer": {"value": 1 << PLAYER_LAYER}, "DamageCaused": 8,
         "DamageTakenWithEveryThing": 1},
        {"$type": "engine::SpriteRenderer", "sortingOrder": 4, "sprite": "Atlases/Projectiles#" + sprite}]}}


def homing_missile():
    """The plane's missile: it finds the nearest enemy on screen and curves onto it."""
    return {"$template": {"name": "BulletHoming", "layer": 10, "components": [
        {"$type": "engine::Rigidbody2D", "bodyType": "Kinematic"},
        {"$type": "engine::CircleCollider2D", "radius": 0.2, "isTrigger": True},
        {"$type": S + "Projectile", "Speed": 9, "lifeTime": 2.5},
        {"$type": S + "HomeMissile", "isBlockMove": True, "autoTarget": True, "range": 16,
         "TargetLayer": {"value": 1 << ENEMY_LAYER}, "facingDefault": "UP", "speed": 10, "rotatingSpeed": 320,
         "limitRotate": 260},
        {"$type": S + "Health", "MaxiumHealth": 1, "InitialHealth": 1, "InvulnerableIfOutSide": False},
        {"$type": S + "DamageOnTouch", "TargetMaskLayer": {"value": 1 << ENEMY_LAYER}, "DamageCaused": 140,
         "DamageTakenWithEveryThing": 1},
        {"$type": "engine::SpriteRenderer", "sortingOrder": 3, "sprite": "Atlases/Projectiles#MissilePlayer"}]}}


def item_path(name):
    return "Variants/prefabs/items/" + name


# id, sprite, whether it is a plane core
PICKUPS = [("Coin", "PickupCoin_0"), ("Booster", "PickupBooster"), ("Booster6", "PickupPower"),
           ("Shield", "PickupShield"), ("PlaneCore", "PickupStar")]
PICKUP_EFFECTS = {"Booster": "Graphs/PickUps/Booster", "Shield": "Graphs/PickUps/Shield"}


def pickup(name, sprite):
    core = name == "PlaneCore"
    parts = [
        {"$type": "engine::Rigidbody2D", "bodyType": "Dynamic", "gravityScale": 0.3},
        {"$type": "engine::CircleCollider2D", "radius": 0.45, "isTrigger": True},
        {"$type": S + "CoinEffControl", "distancePlane": 1.2},
        {"$type": S + "PickAbleItem", "idItem": name, "quantityItem": 1,
         "_layerCanPick": {"value": 1 << PLAYER_LAYER}, "icon": {"$ref": "icon"}},
        {"$type": "engine::SpriteRenderer", "$id": "icon", "sortingOrder": 3, "sprite": "Atlases/Pickups#" + sprite},
    ]
    if name in PICKUP_EFFECTS:
        # What picking does to the plane: its pick-up graph runs this flow.
        parts[3]["mainBehaviorEffect"] = PICKUP_EFFECTS[name]
    if core:
        parts.append({"$type": S + "CoreItem", "players": "Variants/Database/CollectionPlayer"})
    return {"$template": {"name": name, "layer": ITEM_LAYER, "components": parts}}


def carrier_props():
    """A capital ship in the background: it glides in ("in") after the start, holds, and leaves ("out")."""
    moves = [
        {"nameAction": "in", "target": {"$ref": "carrierPost"}, "time": 6, "isAwake": True,
         "delayBeforeAction": [2, 2],
         "onFinishedAction": [{"target": {"$ref": "carrierMoves"}, "method": "runActionName", "arguments": ["out"]}]},
        {"nameAction": "out", "target": {"$ref": "carrierExit"}, "time": 6, "delayBeforeAction": [10, 10]},
    ]
    # One tree, so that the moves' targets are copied along with the ship when the scene is made.
    return [{"name": "CarrierRig", "children": [
        {"name": "CarrierPost", "$id": "carrierPost", "position": [-3.6, 7, 0]},
        {"name": "CarrierExit", "$id": "carrierExit", "position": [-8, -14, 0]},
        {"name": "Carrier", "position": [-8, 14, 0], "scale": [0.8, 0.8, 1], "components": [
            {"$type": "engine::SpriteRenderer", "sortingOrder": -5, "color": [0.45, 0.5, 0.65, 0.7],
             "sprite": "Atlases/Enemies#EnemyCarrier"},
            {"$type": "RootMotionController"},
            {"$type": S + "MoveToTarget", "$id": "carrierMoves", "actions": moves}]}]}]


def item_pool():
    """The pick-up pool of a level scene."""
    return {"name": "Items Pool", "components": [{"$type": "ItemEnviroment", "_storage": {"_array": [
        {"key": item_path(n), "info": {"countPreload": 40 if n == "Coin" else 3}} for n, _ in PICKUPS]}}]}


def hand_placed_runner():
    """The escort: five darts in a V placed by hand around their leader, with a runner of their own."""
    name, cls, art, size, touch, hp, defence = ENEMIES[0]
    spots = [[0, 0], [-1.2, 0.9], [1.2, 0.9], [-2.4, 1.8], [2.4, 1.8]]
    members = []
    for i, (x, y) in enumerate(spots):
        body = enemy_template(name, cls, art, size, touch, hp, defence)["$template"]
        body["name"] = "Escort%d" % i
        body["$id"] = "escort%d" % i
        body["position"] = [x, y, 0]
        body["components"] = [c for c in body["components"] if c["$type"] != "VexaEngine::Tools::AdressableObject"]
        for c in body["components"]:
            if c["$type"] == S + "Character":
                c["modelObject"] = {"$ref": "escortModel%d" % i}
        body["children"][0]["$id"] = "escortModel%d" % i
        # Ids are the template's own: each member's gun gets one of its own.
        for c in body["components"]:
            if c["$type"] == S + "CharacterHandleWeapon":
                c["DatabaseWeapon"][0]["weapons"][0]["IntialWeapon"] = {"$ref": "escortGun%d" % i}
        for child in body["children"][1:]:
            child["components"][0]["$id"] = "escortGun%d" % i
        members.append(body)
    leader = {"name": "leader", "$id": "lead",
              "components": [{"$type": "RootMotionController"}, {"$type": S + "MovingLeader"}]}
    return {"$template": {
        "name": "Escort", "active": False,
        "components": [{"$type": S + "GroupManager", "isManual": True,
                        "leaderGroup": [{"leader": {"$ref": "lead"},
                                         "elements": [{"$ref": "escort%d" % i} for i in range(len(spots))]}]},
                       {"$type": S + "AIMachine"}],
        "children": [leader] + members,
    }}


def enemy_config(name, cls, touch, hp, defence):
    def at(d):
        return {"targetRef": {"runtimeKey": "enemy/" + name}, "Health": int(hp * HARD_HEALTH[d]),
                "DamgageBasic": int(20 * HARD_DAMAGE[d]), "Defense": defence, "DamgeSelf": int(touch * HARD_DAMAGE[d]),
                "DurationDamage": 0.5, "isBoss": cls in ("boss", "miniboss")}
    return {"$type": S + "CharacterInstancedConfigGroupSO",
            "info": {"easy": at(0), "medium": at(1), "hard": at(2)}}


def smooth(anchors):
    """A smooth path through the anchors: handles a sixth of the way to the neighbours' chord."""
    pts = []
    n = len(anchors)
    for i, a in enumerate(anchors):
        prev = anchors[max(i - 1, 0)]
        nxt = anchors[min(i + 1, n - 1)]
        tx, ty = (nxt[0] - prev[0]) / 6.0, (nxt[1] - prev[1]) / 6.0
        if i > 0:
            pts.append([round(a[0] - tx, 3), round(a[1] - ty, 3), 0])
        pts.append([a[0], a[1], 0])
        if i < n - 1:
            pts.append([round(a[0] + tx, 3), round(a[1] + ty, 3), 0])
    return {"points": pts, "modes": ["Aligned"] * n, "lineMode": False}


def step(anchors, duration, look="LookDirection", conditions=None, delay=0.0, row_delay=0.0, loop=1, speed=False):
    return {"DelayStart": delay, "RowDelay": row_delay, "splineRaw": smooth(anchors), "lookType": look,
            "durationMove": duration, "speedBase": speed, "loop": loop,
            "conditionComplete": conditions or [{"condition": "EndMove"}]}


def attack(base, start, when, shots, reload, first=(0.3, 0.8), per=(0.25, 0.4), aim="FaceSelf"):
    return {"BaseAI": base, "infoAI": {"conditionStart": start, "conditionAttack": when, "countShoot": list(shots),
                                       "reloadTime": list(reload), "firstDelay": list(first),
                                       "delayPerAttack": list(per), "_typeDirection": aim}}


def wave(name, comment, templates, quantity, shape, spawn, steps, action="DestroyLeft", ai=None, **fmt):
    info = {"templateEnemies": [enemy_path(t) for t in templates], "quantity": quantity, "typeSpawn": spawn,
            "typeFomation": shape, "startSpawnPos": steps[0]["splineRaw"]["points"][0][:2]}
    info.update(fmt)
    out = {"nameState": name, "comment": comment, "formatInfo": info, "moveInfos": steps, "_completeAction": action}
    if ai:
        out["attackInfo"] = ai
    return out


def mirror(anchors):
    return [[-x, y] for x, y in anchors]


STREAM_IN, STREAM_ROW_DELAY = 3, 0.3


def stream_size(level):
    return 5 + (level - 1) // 3


def stream_hold(level):
    """Seconds the zone holds the stream: its last member must be in the holding loop when the release comes,
    or it never hears it and circles on after the zone has ended."""
    return max(5, round(STREAM_IN + STREAM_ROW_DELAY * (stream_size(level) - 1) + 0.5, 1))


def patterns(level):
    """The waves a level draws from, in order of appearance; later levels bring more and bigger ones."""
    more = (level - 1) // 3  # 0..4
    sweep = [[-4.2, 11.5], [-3, 6], [1.5, 3], [3.5, -2], [4.5, -12]]
    return [
        lambda n: wave(n, "grid sweep", ["Dart", "Scout"], 6 + 3 * (more // 2), "Grid", "Queue",
                       [step(sweep, 6.5)], maxCollum=3, distanceEmiter=[1.3, 1.3],
                       ai=attack("Group", "OnStart", "None", (3, 5), (2.2, 3.2))),
        lambda n: wave(n, "mirrored sweep", ["Scout", "Dart"], 6 + 3 * (more // 2), "Grid", "RandomForAll",
                       [step(mirror(sweep), 6.5)], maxCollum=3, distanceEmiter=[1.3, 1.3],
                       ai=attack("SelfEmiter", "InSideScreen", "OnSight", (1, 2), (1.6, 2.6))),
        lambda n: wave(n, "kamikaze row", ["Diver"], 4 + more // 2, "Grid", "Random",
                       [step([[0, 11.5], [0, 8], [0, -13]], 12, look="LookDown")], maxCollum=5,
                       distanceEmiter=[1.6, 1.3]),
        lambda n: wave(n, "triangle, rows apart", ["Dart", "Scout"], 6 + 4 * (more // 3), "Triangle", "Random",
                       [step([[0, 11.5], [0, 5], [-2.5, 1], [0, -3], [0, -12]], 7, look="LookDown", row_delay=0.35)],
                       distanceEmiter=[1.3, 1.2], ai=attack("Group", "InSideScreen", "None", (3, 5), (1.8, 2.6))),
        lambda n: wave(n, "circle that watches the plane", ["Scout"], 6 + 2 * (more // 2), "Circle", "Random",
                       [step([[3.5, 11.5], [2, 6], [0, 4.5]], 3, look="LookMainPlayer"),
                        step([[0, 4.5], [-2.5, 3.5], [0, 2.5], [2.5, 3.5], [0, 4.5]], 4, look="LookMainPlayer",
                             conditions=[{"condition": "EndMove"}, {"condition": "DestroyQuantity", "destroyQuantity": 4}]),
                        step([[0, 4.5], [-1, 0], [-4.5, -12]], 3)], radius=1.6,
                       ai=attack("SelfEmiter", "OnStart", "OnSight", (3, 5), (2.5, 3.5), per=(0.15, 0.25))),
        lambda n: wave(n, "rocket rows", ["Rocket"], 4 + more, "None", "Random",
                       [step([[-2.5, 11.5], [-2, 4], [1, -2], [2.5, -12]], 3, look="LookDirection", delay=0.5,
                             row_delay=0.4)]),
        lambda n: wave(n, "medium diamond", ["Gunship", "Tower"], 4 + (more // 2), "Diamond", "Queue",
                       [step([[-3.5, 12], [-2, 6], [2, 4], [0, 1], [-4.5, -12]], 9, look="None")], radius=1.8,
                       ai=attack("SelfEmiter", "InSideScreen", "None", (3, 5), (2, 3), per=(0.2, 0.3))),
        lambda n: wave(n, "scattered drop that stays", ["Dart", "Scout"], 8 + 2 * (more // 2), "DomainRandom",
                       "Random", [step([[0, 12], [0, 6], [0, -13]], 6, look="LookDown")], action="Nothing",
                       sizeDomain=[7, 3], distanceEmiter=[1.4, 1.5],
                       ai=attack("Group", "OnStart", "None", (1, 2), (0.8, 1.4))),
        lambda n: wave(n, "stream held until told", ["Scout"], stream_size(level), "None", "RandomForAll",
                       [step([[4.5, 11], [2, 6], [-2, 5], [-3, 3]], STREAM_IN, row_delay=STREAM_ROW_DELAY),
                        step([[-3, 3], [-2.5, 2.5], [-3, 3]], 2, loop=20,
                             conditions=[{"condition": "CustomTrigger", "triggerString": "Advance"}]),
                        step([[-3, 3], [0, 0], [4.5, -12]], 2.5)],
                       ai=attack("Group", "Trigger", "Trigger", (1, 2), (1.5, 2.5))),
    ]


def boss_wave(name, template):
    hover = [[0, 5], [-1.5, 5.3], [0, 5.6], [1.5, 5.3], [0, 5]]
    return wave(name, "the " + template.lower(), [template], 1, "None", "Random",
                [step([[0, 13], [0, 9], [0, 5]], 3.5, look="LookDown"),
                 step(hover, 6, look="LookDown", loop=5,
                      conditions=[{"condition": "EndMove"}, {"condition": "DestroyAll"}]),
                 step([[0, 5], [0, 9], [0, 15]], 2.5, look="LookDown")],
                ai=attack("SelfEmiter", "OnStart", "None", (2, 4), (1.8, 2.6), first=(0.8, 1.2), per=(0.15, 0.2),
                          aim="Random"))


def level_waves(level, bonus):
    pool = patterns(level)
    count = min(4 + (level - 1) // 2, 11)
    waves = []
    for i in range(count):
        pick = (i + level - 1) % (len(pool) - 1) if i else 0
        waves.append(pool[pick]("Wave%d" % (i + 1)))
    escort = wave("Escort", "hand-placed escort", [], 5, "None", "Random",
                  [step([[0, 12], [-1.5, 6], [1.5, 2], [0, -13]], 7, look="LookDirection")],
                  ai=attack("Group", "OnStart", "None", (3, 5), (2, 3)))
    escort["isManual"] = True
    escort["groupManager"] = "Variants/prefabs/waves/Escort"
    waves.insert(1, escort)
    # The held stream comes once a level, released by the zone's own message.
    waves.insert(len(waves) - 1, pool[-1]("Stream"))
    if bonus:
        # Run by the zone's bonus flow, not in turn: a chance picks them, a loop sends both sides.
        rockets = [[-2.5, 11.5], [-2, 4], [1, -2], [2.5, -12]]
        for side, path in (("BonusLeft", rockets), ("BonusRight", mirror(rockets))):
            waves.append(wave(side, "bonus rockets", ["Rocket"], 3, "None", "Random",
                              [step(path, 3, look="LookDirection", row_delay=0.4)]))
    waves.append(boss_wave("Boss", "Boss" if level in BOSS_LEVELS else "Cruiser"))
    return waves


def loot_tables():
    coin, booster, power, shield, core = (item_path(n) for n, _ in PICKUPS)
    return ([{"lootInfo": [{"baseLoot": "SelfEmiter", "items": [coin], "percent": 0.85, "dropCountRange": [1, 4]}],
              "forAll": True},
             {"lootInfo": [{"baseLoot": "Group", "items": [booster], "percent": 1, "dropCountRange": [1, 2]}],
              "states": ["Wave2", "Boss"]},
             {"lootInfo": [{"baseLoot": "Group", "items": [shield], "percent": 0.7, "dropCountRange": [1, 2]}],
              "states": ["Wave3", "Wave5"]},
             {"lootInfo": [{"baseLoot": "Group", "items": [power], "percent": 0.5, "dropCountRange": [1, 2]}],
              "states": ["Boss"]},
             {"lootInfo": [{"baseLoot": "Group", "items": [core], "percent": 0.6, "dropCountRange": [1, 2]}],
              "states": ["Wave4", "Escort"]}],
            [{"item": booster, "quantity": 2}, {"item": shield, "quantity": 2}, {"item": core, "quantity": 1}])


def state_template(name, level, hard, graph, bonus=False):
    loot, caps = loot_tables()
    waves = level_waves(level, bonus)
    scale = 1 + 0.07 * (level - 1)
    hit = scale * (1 + 0.15 * hard)
    specified = [{"templateEnemy": enemy_path("Boss"), "factor": {"scaleHealth": 1 + 0.1 * (level // 5)}}]
    pools = [{"key": enemy_path(e[0]), "info": {"countPreload": 12 if e[1] == "small" else 4}} for e in ENEMIES]
    return {"$template": {
        "name": name,
        "components": [
            {"$type": S + "LevelStateManager", "states": waves, "lootInfo": loot, "limitModule": caps,
             "scaleState": {"scaleGlobal": {"scaleHealth": round(scale, 3), "scaleDamage": round(hit, 3),
                                            "scaleDamageSelf": round(hit, 3)},
                            "scaleSpecifedEnemies": specified}},
            {"$type": "engine::graph::BehaviourTreeOwner", "graph": graph},
        ],
        "children": [{"name": "EnemyPool", "components": [{"$type": "EnemyEnviroment", "_storage": {"_array": pools}}]}],
    }}, [w["nameState"] for w in waves]


def zone_graph(names, level, item_guide=False, bonus=False):
    children = [{"id": "start", "node": "Action", "task": {"type": "WaitEventGame", "messCompare": "StartGame"}}]
    names = [n for n in names if not n.startswith("Bonus")]
    for i, n in enumerate(names):
        if n == "Boss" and bonus:
            children.append({"id": "bonus", "node": "SubFlow", "flow": "Graphs/Zones/Bonus"})
        if n == "Stream":
            # The stream flies alongside the next wave and leaves when the zone says so.
            children.append({"id": "run%d" % i, "node": "Action", "task": {"type": "RunState", "nameState": n, "wait": False}})
            children.append({"id": "arm%d" % i, "node": "Action", "task": {"type": "SendGameMessage", "mess": "StartMachine"}})
            children.append({"id": "hold%d" % i, "node": "Action", "task": {"type": "Wait", "seconds": 2.5}})
            children.append({"id": "fire%d" % i, "node": "Action", "task": {"type": "SendGameMessage", "mess": "StartAttack"}})
            children.append({"id": "wait%d" % i, "node": "Action",
                             "task": {"type": "Wait", "seconds": round(stream_hold(level) - 2.5, 1)}})
            children.append({"id": "free%d" % i, "node": "Action", "task": {"type": "SendGameMessage", "mess": "Advance"}})
            continue
        if i % 2 == 0 and n != "Boss" and names[i + 1] not in ("Stream", "Boss"):
            # Every other wave overlaps the next one, which follows it in.
            children.append({"id": "run%d" % i, "node": "Action", "task": {"type": "RunState", "nameState": n, "wait": False}})
            children.append({"id": "gap%d" % i, "node": "Action", "task": {"type": "Wait", "seconds": 2.5}})
            if item_guide:
                # The level that teaches the items points at the bomb once the first wave is in.
                children.append({"id": "itemGuide", "node": "Action",
                                 "task": {"type": "SendGameMessage", "mess": "FirstGuideItem"}})
                item_guide = False
            continue
        children.append({"id": "run%d" % i, "node": "Action", "task": {"type": "RunState", "nameState": n}})
    children.append({"id": "win", "node": "Action", "task": {"type": "SendGameMessage", "mess": "WinGame"}})
    return {"type": "BehaviourTree", "repeat": True, "root": {"id": "zone", "node": "Sequence", "children": children}}


def main():
    for e in ENEMIES:
        write(enemy_path(e[0]) + ".json", enemy_template(*e))
        write("Variants/Database/Enemies/%s.json" % e[0], enemy_config(e[0], e[1], e[4], e[5], e[6]))
    lists = {"small": "smallEnemiesObs", "medium": "mediumEnemiesObs", "miniboss": "miniBosssObs", "boss": "bosssObs"}
    config = {"$type": S + "VexaSpaceConfigDatabase"}
    for cls, field in lists.items():
        config[field] = ["Variants/Database/Enemies/" + e[0] for e in ENEMIES if e[1] == cls]
    write("Variants/Database/EnemyConfig.json", config)
    write("Variants/prefabs/waves/Escort.json", hand_placed_runner())
    for n, sprite in PICKUPS:
        write(item_path(n) + ".json", pickup(n, sprite))
    for sprite in sorted(set(GUNS.values())):
        write(bullet_path("Enemy" + sprite) + ".json", enemy_bullet(sprite))
    write(bullet_path("BulletHoming") + ".json", homing_missile())
    for zone in ("Zone1", "Zone2", "Zone3"):
        path = os.path.join(ROOT, zone + ".json")
        with open(path, encoding="utf-8") as f:
            scene = json.load(f)
        ours = {"Items Pool", "CarrierRig", "Carrier", "CarrierPost", "CarrierExit"}
        objects = [o for o in scene["$scene"] if o.get("name") not in ours]
        at = next(i for i, o in enumerate(objects) if o.get("name") == "Level")
        objects[at:at] = carrier_props() + [item_pool()]
        scene["$scene"] = objects
        write(zone + ".json", scene)
    for level in range(1, LEVELS + 1):
        graph = "Graphs/Zones/Zone%d" % level
        names = None
        for hard in range(3):
            name = "States%d_%d" % (level, hard)
            template, names = state_template(name, level, hard, graph, level in BONUS_LEVELS)
            write("Variants/States/%s.json" % name, template)
        write(graph + ".json", zone_graph(names, level, item_guide=level == 2, bonus=level in BONUS_LEVELS))
    template, names = state_template("Statesfree", 1, 0, "Graphs/Zones/ZoneFree")
    write("Variants/States/Statesfree.json", template)
    write("Graphs/Zones/ZoneFree.json", zone_graph(names, 1))


if __name__ == "__main__":
    main()
