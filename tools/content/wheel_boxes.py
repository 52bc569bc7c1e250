"""Writes the lucky wheel box, the rank box, the menu's wheel and rank buttons and the settings box's cloud
controls as templates of their own, and includes them in the HUD template and the menu scene (replacing
what stood there). Run from the repository root: python3 tools/content/wheel_boxes.py"""
import json, sys, os
sys.path.insert(0, os.path.dirname(__file__))
from ui_kit import *

META = "Atlases/Meta"
# Both boxes stand full height over the menu; their title height stays the float they were first written with.
TALL_BOX = dict(w=960, h=1700, closeY=-760, depth=45, titleSize=64, titleY=760.0, closeW=360)

def wheel_box():
    D = 45
    slot = obj("Slot", [{"$type": "VexaEngine::Space::ItemWheel", "$id": "wheelSlot",
                         "icon": {"$ref": "wheelSlotIcon"}, "quantity": {"$ref": "wheelSlotQuantity"}}],
               [obj("Icon", [icon("Atlases/Icons#Coin", 104, 104, D + 5, "wheelSlotIcon")], pos=(0, 24)),
                obj("Quantity", [label("X 1", 30, "#FFFFFF", D + 6, True, "wheelSlotQuantity")], pos=(0, -52))],
               active=False)
    # Two curves: a long ease-out, and one that runs on and settles late.
    curves = [{"keys": [{"time": 0, "value": 0, "inTangent": 2.2, "outTangent": 2.2},
                        {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]},
              {"keys": [{"time": 0, "value": 0, "inTangent": 1.2, "outTangent": 1.2},
                        {"time": 0.6, "value": 0.85, "inTangent": 0.9, "outTangent": 0.9},
                        {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]}]
    wheel = obj("Wheel", [{"$type": "VexaEngine::Space::SpinWheel", "$id": "wheelSpin",
                           "attachMent": {"$ref": "wheelSlots"}, "templateItem": {"$ref": "wheelSlot"},
                           "animationCurves": curves, "radius": 290}],
                [obj("Disc", [sprite(META, "WheelDisc", 820, 820, D + 2)]),
                 obj("Slots", [], oid="wheelSlots"), slot], pos=(0, 200), oid="wheelObject")
    price = lambda name, item, lid, active=True: obj(name, [], [
        obj("Icon", [icon("Atlases/Icons#" + item, 52, 52, D + 13)], pos=(-40, 0)),
        obj("Count", [label("0", 36, "#2A1A05", D + 13, True, lid)], pos=(24, 0))], pos=(0, -30), oid=lid + "Layer")
    roll = obj("Roll", [sprite("Atlases/Interface", "ButtonGold", 400, 150, D + 11),
                        {"$type": "engine::UIButton", "$id": "wheelRoll", "onClickList": [call("wheel", "askForWheel")]},
                        {"$type": "VexaEngine::Audio::ButtonSound", "groupName": "ButtonClick"}],
               [obj("Label", [label("SPIN", 44, "#2A1A05", D + 12, True)], pos=(0, 28)),
                price("Gold", "Coin", "wheelGold"), price("Ticket", "TicketSpin", "wheelTicket")], pos=(-220, -430))
    free = obj("Free", [sprite("Atlases/Interface", "ButtonGreen", 400, 150, D + 11),
                        {"$type": "engine::UIButton", "$id": "wheelFree", "onClickList": [call("wheel", "startRollFree")]},
                        {"$type": "VexaEngine::Audio::ButtonSound", "groupName": "ButtonClick"}],
               [obj("Label", [label("FREE SPIN", 44, "#0B1426", D + 12, True)]),
                obj("time", [label("00:00:00", 40, "#0B1426", D + 12, True, "wheelFreeTime")], active=False)],
               pos=(220, -430))
    watch = button("Watch", (-220, -600), "WATCH AD", [call("wheel", "watch")], w=400, h=120, depth=D + 11, size=40)
    pack = obj("TicketPack", [sprite("Atlases/Interface", "ButtonCyan", 400, 120, D + 11),
                              {"$type": "engine::UIButton", "onClickList": [call("wheel", "buyTicket")]},
                              {"$type": "VexaEngine::Audio::ButtonSound", "groupName": "ButtonClick"}],
               [obj("Get", [label("10", 38, "#0B1426", D + 12, True, "wheelPackGet")], pos=(-130, 0)),
                obj("Ticket", [icon("Atlases/Icons#TicketSpin", 56, 56, D + 12)], pos=(-70, 0)),
                obj("For", [label("FOR", 30, "#0B1426", D + 12, True)], pos=(0, 0)),
                obj("Icon", [icon("Atlases/Icons#Crystal", 52, 52, D + 12, "wheelPackIcon")], pos=(70, 0)),
                obj("Price", [label("50", 38, "#0B1426", D + 12, True, "wheelPackPrice")], pos=(135, 0))],
               pos=(220, -600))
    manager = {"$type": "VexaEngine::Space::WheelManager", "$id": "wheel",
               "parallax": {"$ref": "wheelSpin"},
               "itemExchange": "Variants/Database/Items/TicketSpin",
               "itemWatchExchange": "Variants/Database/Items/WatchWheel",
               "btnRoll": {"$ref": "wheelRoll"}, "btnFree": {"$ref": "wheelFree"},
               "level": {"$ref": "wheelLevel"}, "exp": {"$ref": "wheelExp"}, "limit": {"$ref": "wheelLimit"},
               "countTicket": {"$ref": "wheelTicket"}, "countGoldRequire": {"$ref": "wheelGold"},
               "expprocess": {"$ref": "wheelExpFill"},
               "itemExchangeTicket": "Variants/Database/Items/Crystal", "priceTicket": 50,
               "quantityTicketCanGet": 10, "iconprice": {"$ref": "wheelPackIcon"},
               "labelPrice": {"$ref": "wheelPackPrice"}, "labelTicketGet": {"$ref": "wheelPackGet"},
               "layerTicket": {"$ref": "wheelTicketLayer"}, "layerGold": {"$ref": "wheelGoldLayer"},
               "cacheTextFreeCountDown": {"$ref": "wheelFreeTime"}}
    fill = sprite("Atlases/Interface", "ProgressFillGold", 384, 36, D + 4, cid="wheelExpFill")
    fill.update({"type": "Filled", "fillDirection": "Horizontal"})
    children = [
        obj("LevelCaption", [label("WHEEL LV", 34, "#9FB4D8", D + 3, True)], pos=(-270, 690)),
        obj("Level", [label("1", 44, "#FFD75A", D + 3, True, "wheelLevel")], pos=(-160, 690)),
        obj("ExpFrame", [sprite("Atlases/Interface", "ProgressFrame", 400, 48, D + 3)], pos=(130, 690)),
        obj("ExpFill", [fill], pos=(130, 690)),
        obj("Exp", [label("0/10", 30, "#FFFFFF", D + 5, True, "wheelExp")], pos=(130, 690)),
        wheel,
        obj("Hub", [sprite(META, "WheelHub", 160, 160, D + 8)], pos=(0, 200)),
        obj("Pointer", [sprite(META, "WheelPointer", 110, 130, D + 9)], pos=(0, 630), oid="wheelPointer"),
        obj("LimitCaption", [label("GOLD SPINS TODAY", 32, "#9FB4D8", D + 3, True)], pos=(-90, -300)),
        obj("Limit", [label("0/10", 36, "#FFFFFF", D + 3, True, "wheelLimit")], pos=(150, -300)),
        roll, free, watch, pack]
    return box_shell("BoxLucky", "midLucky", [manager], children, "LUCKY WHEEL", **TALL_BOX)

def rank_row(name, oid, pos=None, active=False, depth=47, tint="#FFFFFF"):
    return obj(name, [{"$type": "VexaEngine::Space::ItemRank", "$id": oid, "labelTop": {"$ref": oid + "Top"},
                       "frameTop": {"$ref": oid + "Medal"}, "labelName": {"$ref": oid + "Name"},
                       "labelLevel": {"$ref": oid + "Level"}, "ava": {"$ref": oid + "Ava"}}],
               [obj("Back", [sprite("Atlases/Interface", "PanelLight", 720, 56, depth, tint)]),
                obj("Top", [label("4", 32, "#FFFFFF", depth + 2, True, oid + "Top")], pos=(-320, 0)),
                obj("Medal", [sprite(META, "Medal0", 48, 48, depth + 2),
                              {"$type": "VexaEngine::Space::VexaFrameCache", "$id": oid + "Medal",
                               "_frameCache": [META + "#Medal" + str(i) for i in range(3)]}], pos=(-320, 0)),
                obj("Ava", [{"$type": "engine::UITexture", "$id": oid + "Ava", "color": "#FFFFFF", "width": 44,
                             "height": 44, "depth": depth + 2}], pos=(-260, 0)),
                obj("Name", [dict(label("", 30, "#FFFFFF", depth + 2, False, oid + "Name"), pivot="Left")], pos=(-225, 0)),
                obj("Level", [dict(label("0", 30, "#FFD75A", depth + 2, True, oid + "Level"), pivot="Right")], pos=(335, 0))],
               pos=pos, active=active)

def rank_box():
    D = 45
    login = obj("LayerLogin", [], [
        obj("Text", [label("Sign in to see the ranking", 40, "#FFFFFF", D + 5, True)], pos=(0, 80)),
        button("SignIn", (0, -60), "SIGN IN", [call("rankBox", "loginGameService")], look="ButtonGold", w=380, h=120,
               depth=D + 6, textColor="#2A1A05")], oid="rankLogin", active=False)
    rows = obj("Rows", [{"$type": "engine::UIGrid", "arrangement": "Vertical", "cellWidth": 720, "cellHeight": 62,
                         "maxPerLine": 0}], pos=(0, 550), oid="rankRows")
    children = [
        rank_row("Self", "rankSelf", pos=(0, 640), depth=D + 2, tint="#FFD75A"),
        rows, rank_row("Row", "rankRow", depth=D + 2), login]
    return box_shell("BoxRank", "rankElement",
                     [{"$type": "VexaEngine::Space::BoxRank", "$id": "rankBox", "attachMent": {"$ref": "rankRows"},
                       "templateItem": {"$ref": "rankRow"}, "layerLogin": {"$ref": "rankLogin"},
                       "itemSelf": {"$ref": "rankSelf"}}], children, "RANK", **TALL_BOX)

def notice_dot(oid, items, timers, pos):
    # The dot shows its lit frame on a notice and an unlit socket otherwise.
    return obj("Dot", [icon("Atlases/Meta#DotOff", 44, 44, 14),
                       {"$type": "VexaEngine::Space::VexaFrameCache", "$id": oid + "Frames",
                        "_frameCache": ["Atlases/Meta#DotOff", "Atlases/Interface#NoticeDot"]},
                       {"$type": "VexaEngine::Space::NoticeItem", "itemIDs": items, "timerKey": timers,
                        "onNotice": [call(oid + "Frames", "setFrameIndex", [1])],
                        "onNoneNotice": [call(oid + "Frames", "setFrameIndex", [0])]}], pos=pos)

def menu_buttons():
    # Under the missions and daily-gift buttons, clear of the online countdown and of the hangar's own buttons.
    wheel = button("Wheel", (-380, -912), "WHEEL", [call("midLayer", "showBoxLucky")], look="ButtonGold", w=250,
                   h=70, textColor="#2A1A05", size=34,
                   extra=[notice_dot("wheelDot", ["TicketSpin"], ["WheelFree"], (112, 30))])
    rank = button("Rank", (-105, -912), "RANK", [call("rankElement", "show")], w=250, h=70, size=34)
    return obj("MetaButtons", [], [wheel, rank])

def cloud_controls():
    D = 30
    return obj("Cloud", [], [
        obj("Status", [label("", 28, "#9FD8FF", D, True, "cloudStatus")], pos=(0, -592)),
        button("Save", (-200, -652), "SAVE", [call("menuSettings", "saveGame")], w=280, h=80, depth=D, bid="cloudSave",
               size=34),
        button("Load", (200, -652), "LOAD", [call("menuSettings", "LoadGame")], w=280, h=80, depth=D, bid="cloudLoad",
               size=34),
        button("LogOut", (-345, 620), "LOG OUT", [call("menuSettings", "logout")], look="ButtonGold", w=170, h=76,
               depth=D, bid="cloudLogOut", textColor="#2A1A05", size=26)])

template("BoxLucky", wheel_box())
template("BoxRank", rank_box())
template("MenuMetaButtons", menu_buttons())
template("CloudControls", cloud_controls())
save("content/Variants/Database/Items/WatchWheel.json", {
    "$type": "VexaEngine::Space::BaseItemGame", "itemID": "WatchWheel",
    "displayNameItem": {"normalString": "Lucky wheel spin", "isLocalString": False},
    "categoryItem": "WATCH", "iconShop": "Atlases/Icons#TicketSpin"}, 2)

hud = load(UI + "HUD.json")
root = hud["$template"]
mid = find(root, "MidLayer")
for c in mid["components"]:
    if c.get("$type") == "VexaEngine::Space::MidLayer":
        c["BoxRank"] = {"$ref": "rankElement"}
replace_child(mid, "BoxLucky", include("Variants/prefabs/ui/BoxLucky", "BoxLucky", False))
replace_child(mid, "BoxRank", include("Variants/prefabs/ui/BoxRank", "BoxRank", False))
items = find(root, "HudItemLayer")
replace_child(items, "WheelRankButtons", include("Variants/prefabs/ui/MenuMetaButtons", "WheelRankButtons"))
save(UI + "HUD.json", hud, 1)

menu = load("content/Kestrova/Scene/variant/Main.json")
box = None
for top in menu["$scene"]:
    box = box or find(top, "BoxSetting")
for c in box["components"]:
    if c.get("$type") == "VexaEngine::Space::BoxSetting":
        c.update({"statussave": {"$ref": "cloudStatus"}, "btnSave": {"$ref": "cloudSave"},
                  "btnLoad": {"$ref": "cloudLoad"}, "btnLogOut": {"$ref": "cloudLogOut"}})
replace_child(box, "Cloud", include("Variants/prefabs/ui/CloudControls", "Cloud"))
open("content/Kestrova/Scene/variant/Main.json", "w").write(json.dumps(menu, indent=1, ensure_ascii=False))
