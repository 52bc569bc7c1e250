"""Writes the hangar (the "Upgrade" layer: tabs, plane chooser, plane panel, skill rows, upgrade buttons and
effects) into the main menu scene, in place of the layer under `UpgradeHost`, and its guide steps into the
menu's guide layer. Run from the repository root: python3 tools/content/upgrade_screen.py"""
import os, sys
sys.path.insert(0, os.path.dirname(__file__))
from ui_kit import obj, label, sprite, icon, call, button, load, save, find, BOLD

MAIN = 'content/Kestrova/Scene/variant/Main.json'
S = 'VexaEngine::Space::'


def frames(sid, names):
    return {"$type": S + "VexaFrameCache", "$id": sid, "_frameCache": names}


def bar(name, pos, w, fill_id, depth, oid=None):
    return obj(name, [sprite("Atlases/Interface", "ProgressFrame", w, 26, depth)],
               [obj("Fill", [dict(sprite("Atlases/Interface", "ProgressFill", w - 8, 18, depth + 1, cid=fill_id),
                                  type="Filled", fillAmount=0.0)])], pos=pos, oid=oid)


def price_button(name, pos, look, cap, currency, label_id, calls, bid=None):
    """An upgrade button with its caption, the currency's icon and the price label."""
    b = button(name, pos, cap, calls, look=look, w=400, h=130, depth=40, size=38, bid=bid)
    b["children"][0]["position"] = [0, 26, 0]
    b["children"] += [
        obj("Icon", [icon("Atlases/Icons#" + currency, 48, 48, 42)], pos=(-60, -30)),
        obj("Price", [label("0", 36, "#0B1426", 42, True, label_id)], pos=(30, -30)),
    ]
    return b


def trade(name, pos, look, cap, currency, ids, calls, bid):
    b = button(name, pos, cap, calls, look=look, w=330, h=120, depth=40, size=34, bid=bid)
    b["children"][0]["position"] = [0, 24, 0]
    kids = []
    for k, (icon_id, qty_id) in enumerate(ids):
        x = -70 + 140 * k
        kids += [obj("Icon%d" % k, [icon("Atlases/Icons#" + currency[k], 40, 40, 42, icon_id)], pos=(x - 40, -28)),
                 obj("Qty%d" % k, [label("", 30, "#0B1426", 42, True, qty_id)], pos=(x + 20, -28))]
    b["children"] += kids
    return b


def stat_row():
    return obj("AbilityRow", [{"$type": "engine::UIWidget", "width": 440, "height": 56, "depth": 34},
                              {"$type": S + "AbilityItem", "$id": "abilityItem", "label": {"$ref": "abLabel"},
                               "current": {"$ref": "abCurrent"}, "des": {"$ref": "abDes"},
                               "process": {"$ref": "abBar"}, "icon": {"$ref": "abIcon"}}],
               [obj("Icon", [icon("Atlases/Icons#Hp", 44, 44, 35, "abIcon")], pos=(-196, 0)),
                obj("Label", [dict(label("", 28, "#C8D2E6", 35, False, "abLabel"), pivot="Left")], pos=(-166, 12)),
                obj("Current", [dict(label("", 28, "#FFF200", 35, True, "abCurrent"), pivot="Right")], pos=(210, 12)),
                obj("Des", [label("", 1, "#00000000", 31, False, "abDes")], active=False),
                obj("Bar", [sprite("Atlases/Interface", "ProgressFrame", 370, 16, 35)],
                    [obj("Fill", [dict(sprite("Atlases/Interface", "ProgressFill", 362, 10, 36, cid="abBar"),
                                       type="Filled", fillAmount=0.0)])], pos=(25, -16))],
               active=False)


def skill_row():
    effect = obj("Effect", [{"$type": "engine::SpriteRenderer", "$id": "skEffect"},
                            {"$type": "engine::graph::Blackboard"},
                            icon("Atlases/Effects#SparkleGold_0", 130, 130, 35)], active=False)
    return obj("SkillRow", [sprite("Atlases/Interface", "SlotFrameTier0", 120, 120, 30, cid="skFace"),
                            {"$type": "engine::UIButton"},
                            {"$type": "VexaEngine::Audio::ButtonSound", "groupName": "ButtonClick"},
                            {"$type": S + "VexaTabUi", "ignoreColor": True, "normalSprite": "SlotFrameTier0",
                             "pressedSprite": "SlotFrameTier4"},
                            {"$type": S + "ItemSkillUI", "$id": "skillItem", "model": {"$ref": "skIcon"},
                             "spriteEffect": {"$ref": "skEffect"}}],
               [obj("Icon", [icon("Atlases/Icons#SkillLaser", 96, 96, 31, "skIcon")]), effect], active=False)


def plane_button():
    return obj("PlaneButton", [sprite("Atlases/Interface", "SlotFrameTier0", 130, 130, 30, cid="pbFace"),
                               {"$type": "engine::UIButton"},
                               {"$type": "VexaEngine::Audio::ButtonSound", "groupName": "ButtonClick"},
                               {"$type": S + "VexaTabUi", "ignoreColor": True, "normalSprite": "SlotFrameTier0",
                                "pressedSprite": "SlotFrameTier4"},
                               {"$type": S + "CheckUnlockPlane"},
                               {"$type": S + "ItemBtnChoosePlane", "$id": "planeItem", "icon": {"$ref": "pbIcon"}}],
               [obj("Icon", [icon("Atlases/Planes#MainPlane1", 100, 100, 31, "pbIcon")])], active=False)


def chart(name, cid, active=True):
    """A radar chart; the five-stat one over its pentagon grid."""
    grid = [icon("Atlases/Interface#RadarBackdrop", 300, 300, 31)] if cid == "chart5" else []
    return obj(name, [{"$type": S + "UI_StatsRadarChart", "$id": cid}] + grid,
               [obj("Canvas", [], [obj("radarMesh", [{"$type": "engine::UICanvasRenderer", "color": "#38C8FFC0",
                                                      "depth": 32}])], scale=[6, 6, 1])], active=active)


def upgrade_layer():
    tabs = [button("TabMain", (-190, 770), "MAIN", [], look="ButtonCyan", w=340, h=100, depth=12, size=38),
            button("TabSp", (190, 770), "SUPPORT", [], look="ButtonCyan", w=340, h=100, depth=12, size=38)]
    for t, tid in zip(tabs, ["tabMain", "tabSp"]):
        t["components"].append({"$type": S + "VexaTabUi", "$id": tid, "ignoreColor": True,
                                "normalSprite": "ButtonCyanDisabled", "pressedSprite": "ButtonCyan"})

    chooser = obj("Chooser", [{"$type": S + "BoxChoosePlane", "$id": "chooser", "attachMent": {"$ref": "planeIcons"},
                               "templateItem": {"$ref": "planeItem"}, "loadAsync": True,
                               "group": {"$ref": "chooserGroup"}, "attachMentModel": {"$ref": "models"},
                               "compareRender": {"$ref": "stageFrame"}, "btnNext": {"$ref": "nextBtn"},
                               "btnPrevious": {"$ref": "prevBtn"}},
                              {"$type": S + "VexaGroupTabUi", "$id": "chooserGroup", "autoInit": False, "isLockOnEnable": True}],
                  [obj("Stage", [dict(sprite("Atlases/Interface", "PanelLight", 400, 400, 20, cid="stageFrame"),
                                      type="Sliced", fillCenter=False)], pos=(0, 545)),
                   obj("Models", [], pos=(0, 545), scale=0.8, oid="models"),
                   button("Prev", (-420, 545), "<", [call("chooser", "previousPage")], w=100, h=130, depth=24,
                          bid="prevBtn", size=56),
                   button("Next", (420, 545), ">", [call("chooser", "nextPage")], w=100, h=130, depth=24,
                          bid="nextBtn", size=56),
                   obj("Icons", [{"$type": "engine::UIGrid", "cellWidth": 140, "cellHeight": 140}],
                       [plane_button()], pos=(-210, 290), oid="planeIcons")])

    skills = obj("Skills", [{"$type": S + "BoxSkillUI", "$id": "boxSkill", "attachMent": {"$ref": "skillRows"},
                             "templateItem": {"$ref": "skillItem"}, "loadAsync": True,
                             "group": {"$ref": "skillGroup"}, "desChoosedSkill": {"$ref": "skillDes"},
                             "labelRequireLevel": {"$ref": "skillRequire"}, "progress": {"$ref": "skillBar"},
                             "targetShop": "UpgradeSkill",
                             "infoTrade": [{"items": [{"exchangeIcon": {"$ref": "sg0i"}, "quantity": {"$ref": "sg0q"}},
                                                      {"exchangeIcon": {"$ref": "sg1i"}, "quantity": {"$ref": "sg1q"}}]},
                                           {"items": [{"exchangeIcon": {"$ref": "sc0i"}, "quantity": {"$ref": "sc0q"}},
                                                      {"exchangeIcon": {"$ref": "sc1i"}, "quantity": {"$ref": "sc1q"}}]}],
                             "layerAbleUpgradeSkill": {"$ref": "skillAble"}, "layerLimitSkill": {"$ref": "skillMax"}},
                            {"$type": S + "VexaGroupTabUi", "$id": "skillGroup", "autoInit": False, "isLockOnEnable": True,
                             "onChooseIndex": [call("boxSkill", "chooseIndex", [0]),
                                               call("boxInfo", "chooseIndexskill", [0])]}],
                 [obj("Caption", [dict(label("SKILLS", 34, "#8FA3C8", 30, True), pivot="Left")], pos=(-470, 80)),
                  obj("Rows", [{"$type": "engine::UIGrid", "cellWidth": 130, "cellHeight": 130}],
                      [skill_row()], pos=(-400, 0), oid="skillRows"),
                  obj("Des", [dict(label("", 26, "#E6ECF8", 30), overflow="ClampContent", width=560, height=64)],
                      pos=(190, 40)),
                  obj("Require", [label("", 28, "#FF7A59", 30, True, "skillRequire")], pos=(190, -10)),
                  bar("Level", (190, -45), 480, "skillBar", 30),
                  obj("Able", [], [
                      trade("CoreUpgradeSkill", (-180, -112), "ButtonGreen", "SKILL UP", ["Coin", "TicketSkill"],
                            [("sg0i", "sg0q"), ("sg1i", "sg1q")], [call("layerUpgrade", "upgradeSkill")], "skillGold"),
                      trade("UpgradeSkillCrystal", (180, -112), "ButtonCyan", "SKILL UP", ["Crystal", "TicketSkill"],
                            [("sc0i", "sc0q"), ("sc1i", "sc1q")], [call("layerUpgrade", "upgradeSkill1")],
                            "skillCrystal")], oid="skillAble"),
                  obj("Max", [label("SKILL AT ITS BEST", 36, "#FFD23F", 30, True)], pos=(0, -112), oid="skillMax",
                      active=False)], pos=(0, -380))
    find(skills, "Des")["components"][0]["$id"] = "skillDes"

    upgrade = obj("PlaneUpgrade", [], [
        obj("Able", [], [
            obj("TwoWay", [], [
                price_button("CoreUpgrade", (-215, 0), "ButtonGold", "UPGRADE", "Coin", "price0",
                             [call("layerUpgrade", "upgradePlane")]),
                price_button("UpgradeCrystal", (215, 0), "ButtonCyan", "UPGRADE", "Crystal", "price1",
                             [call("layerUpgrade", "upgradePlane1")])], oid="twoWay"),
            obj("OneWay", [], [price_button("CoreUpgradeOne", (0, 0), "ButtonGold", "UPGRADE", "Coin", "priceOne",
                                            [call("layerUpgrade", "upgradePlane")])], oid="oneWay", active=False),
            obj("Unlock", [], [
                obj("Caption", [label("UNLOCK WITH PIECES", 32, "#8FA3C8", 40, True)], pos=(0, 40)),
                obj("Slot", [{"$type": S + "ItemInventorySlotRequire", "$id": "unlockSlot", "icon": {"$ref": "slotIcon"},
                              "quantity": {"$ref": "slotQty"}, "autoSelfLoad": False},
                             {"$type": S + "CheckUnlockPlane"}],
                    [obj("Icon", [icon("Atlases/Icons#CraftPlane2", 60, 60, 41, "slotIcon")], pos=(-70, -20)),
                     obj("Quantity", [label("", 40, "#FFFFFF", 41, True, "slotQty")], pos=(40, -20))])],
                oid="unlock", active=False),
            obj("More", [label("", 28, "#FFB347", 40, False, "labelRequire")], pos=(0, -90))],
            oid="ableUpgrade"),
        obj("Limit", [label("TOP LEVEL REACHED", 40, "#FFD23F", 40, True)], oid="limitPlane", active=False)],
        pos=(0, -622))

    panel = obj("Info", [{"$type": S + "BoxInfoPlane", "$id": "boxInfo", "targetShop": "UpgradePlane",
                          "targetShopUpgradeSkill": "UpgradeSkill", "namePlane": {"$ref": "planeName"},
                          "levelPlane": {"$ref": "planeLevel"}, "boxAbility": {"$ref": "boxAbility"},
                          "boxSkill": {"$ref": "boxSkill"}, "des": {"$ref": "planeDes"},
                          "slot": {"$ref": "unlockSlot"}, "priceLabels": [{"$ref": "price0"}, {"$ref": "price1"}],
                          "priceLabelsOneWay": {"$ref": "priceOne"}, "labelRequire": {"$ref": "labelRequire"},
                          "power": {"$ref": "planePower"},
                          "stars": [{"$ref": "star0"}, {"$ref": "star1"}, {"$ref": "star2"}],
                          "layerAbleUpgradePlane": {"$ref": "ableUpgrade"}, "layerLimitSkillPlane": {"$ref": "limitPlane"},
                          "layerOneWay": {"$ref": "oneWay"}, "layerTwoWay": {"$ref": "twoWay"},
                          "layerUnlock": {"$ref": "unlock"}, "chart5": {"$ref": "chart5"}, "chart3": {"$ref": "chart3"}}],
                 [obj("Name", [label("", 56, "#F4FBFF", 30, True, "planeName")], pos=(0, 178)),
                  obj("LevelCaption", [label("LEVEL", 30, "#8FA3C8", 30, True)], pos=(-400, 122)),
                  obj("Level", [label("1", 44, "#FFFFFF", 30, True, "planeLevel")],
                      [obj("Pulse", [])],
                      pos=(-310, 122)),
                  obj("Stars", [], [obj("Star%d" % i, [icon("Atlases/Interface#StarUnlit", 44, 44, 30),
                                                         frames("star%d" % i, ["Atlases/Interface#StarUnlit",
                                                                               "Atlases/Interface#StarLit"])],
                                        pos=(300 + 56 * i, 122)) for i in range(3)]),
                  obj("Power", [label("", 34, "#FFFFFF", 30, False, "planePower")], pos=(0, 122)),
                  obj("Des", [dict(label("", 26, "#9AA8C4", 30, False, "planeDes"), overflow="ClampContent", width=940,
                                     height=40)], pos=(0, 72)),
                  obj("Radar", [], [chart("Chart5", "chart5"), chart("Chart3", "chart3", False)], pos=(-290, -120)),
                  button("Stats", (240, -120), "STATS", [call("abilitiesElement", "show")], look="ButtonCyan",
                         w=260, h=90, depth=32, size=34),
                  obj("Abilities", [{"$type": S + "BoxAbilityInfo", "$id": "boxAbility",
                                     "attachMent": {"$ref": "abilityRows"}, "templateItem": {"$ref": "abilityItem"},
                                     "loadAsync": True},
                                    {"$type": S + "UIElement", "$id": "abilitiesElement"}],
                      [obj("Frame", [dict(sprite("Atlases/Interface", "DialogFrame", 520, 400, 33), type="Sliced"),
                                     {"$type": "engine::UIButton", "onClickList": [call("abilitiesElement", "close")]}]),
                       obj("Rows", [{"$type": "engine::UIGrid", "cellWidth": 440, "cellHeight": 62,
                                     "arrangement": "Vertical"}], [stat_row()], pos=(0, 110), oid="abilityRows")],
                      pos=(240, -100)),
                  skills, upgrade], pos=(0, 0))

    effects = [obj("EffectUpgrade", [icon("Atlases/Effects#SparkleGold_0", 420, 420, 60)], pos=(0, 545),
                   oid="effectUpgrade", active=False),
               obj("EffectCritical", [icon("Atlases/Effects#SparkleCyan_0", 560, 560, 61)], pos=(0, 545),
                   oid="effectCritical", active=False),
               obj("TextCritical", [label("CRITICAL!", 72, "#FFD23F", 62, True)], pos=(0, 700),
                   oid="textCritical", active=False)]

    cover = obj("HangarCover", [sprite("Atlases/Common", "white", 4000, 4000, 90, "#0B1426")],
                [obj("Label", [label("LOADING", 44, "#8FA3C8", 91, True)])])
    root = obj("LayerUpgrade", [
        {"$type": "engine::UIPanel", "depth": 20},
        {"$type": S + "UIElement", "$id": "layerUpgradeElement"},
        {"$type": S + "VexaGroupTabUi", "$id": "upgradeTabs", "groupTab": [{"$ref": "tabMain"}, {"$ref": "tabSp"}],
         "onChooseIndex": [call("chooser", "reloadIndex", [0])]},
        {"$type": S + "LayerUpgrade", "$id": "layerUpgrade", "targetShop": "UpgradePlane",
         "targetShopUpgradeSkill": "UpgradeSkill", "boxInfo": {"$ref": "boxInfo"}, "boxplanes": {"$ref": "chooser"},
         "effectUpgrade": {"$ref": "effectUpgrade"}, "effectBaokich": {"$ref": "effectCritical"},
         "textBaokick": {"$ref": "textCritical"}, "btnSelect": {"$ref": "selectBtn"}}],
        [cover,
         obj("Backdrop", [sprite("Atlases/Common", "white", 4000, 4000, 1, "#081224"), {"$type": "engine::UITouchArea"}]),
         obj("Title", [label("HANGAR", 64, "#F4FBFF", 10, True)], pos=(0, 880))] + tabs + [chooser, panel] + effects + [
            button("Back", (-420, 880), "BACK", [call("mainScene", "btnBack")], look="ButtonGold", w=180, h=90,
                   depth=40, textColor="#2A1A05", size=34),
            button("Select", (0, 385), "SELECT", [call("layerUpgrade", "selectMainPlane")], look="ButtonGreen",
                   w=260, h=76, depth=40, bid="selectBtn", size=32)])
    return root


GUIDES = [("FirstUpgrade1", "Upgrade", -380, "guide/upgrade1"),
          ("FirstUpgrade2", "UpgradeSkill", -300, "guide/upgrade2"),
          ("FirstUpgradeSkill", "UpgradeSkill", -300, "guide/upgrade_skill")]


def apply(path=MAIN):
    d = load(path)
    for r in d['$scene']:
        host = find(r, 'UpgradeHost')
        if host:
            host['children'] = [upgrade_layer()]
            for entry in host['components'][0]['listeners']:
                if entry['trigger'] == 'Upgrade':
                    entry['onTriggerEvent'] = [call("layerUpgradeElement", "show"), call("layerUpgrade", "checkGuide")]
        layer_main = find(r, 'LayerMain')
        if layer_main:
            kids = [k for k in layer_main['children'] if k['name'] != 'Hangar']
            kids.append(button("Hangar", (0, -650), "HANGAR", [call("mainScene", "upgrade")], look="ButtonCyan",
                               w=380, h=96, depth=11, size=40))
            layer_main['children'] = kids
        guide = find(r, 'GuideLayer')
        if guide:
            for comp in guide['components']:
                if comp['$type'] == S + 'GuideLayer':
                    steps = [s for s in comp['containerGuide'] if not s['triggerToExcute'].startswith('FirstUpgrade')]
                    for trig, target, y, term in GUIDES:
                        steps.append({"triggerToExcute": trig, "IDButonFocus": target, "blockState": True,
                                      "boxPos": [0, y, 0], "title": {"normalString": term + "/title", "isLocalString": True},
                                      "content": {"normalString": term + "/content", "isLocalString": True}})
                    comp['containerGuide'] = steps
    save(path, d, 1)


if __name__ == '__main__':
    apply()


PLANES = [("Planes/MainPlane1", 100, None), ("Planes/MainPlane2", 200, "CraftPlane2"),
          ("Planes/MainPlane3", 300, "CraftPlane3"), ("Planes/MainPlane5", 400, None),
          ("SupportPlanes/SpPlane1", 400, None), ("SupportPlanes/SpPlane2", 500, "CraftSpPlane2"),
          ("SupportPlanes/SpPlane3", 600, "CraftSpPlane3"), ("SupportPlanes/SpPlane4", 700, None)]
PIECES = {20: 10, 40: 20, 60: 30}


def way(group, item, quantity, add):
    return {"groupID": group, "exchangeItems": {"item": "Variants/Database/Items/" + item, "quantity": quantity},
            "addUnitLevel": add}


def plane_prices(base, craft):
    """Coins and crystals at every level; past each rank threshold the next level also takes craft pieces."""
    tiers = [(0, base, base // 2, max(5, base // 20), 1), (20, 15 * base, base, 2 * max(5, base // 20), 1),
             (40, 50 * base, 2 * base, 6 * max(5, base // 20), 2), (60, 100 * base, 3 * base, 12 * max(5, base // 20), 3)]
    steps = []
    for level, coin, add, crystal, cadd in tiers:
        steps.append({"levelRequire": level, "unit": [way(0, "Coin", coin, add), way(1, "Crystal", crystal, cadd)]})
        if craft and level in PIECES:
            steps.append({"levelRequire": level + 1,
                          "unit": [way(0, "Coin", coin + add, add), way(0, craft, PIECES[level], 0),
                                   way(1, "Crystal", crystal + cadd, cadd)]})
            steps.append({"levelRequire": level + 2,
                          "unit": [way(0, "Coin", coin + 2 * add, add), way(1, "Crystal", crystal + 2 * cadd, cadd)]})
    return steps


def prices(path='content/Variants/Database/Shop/UpgradePlane.json'):
    d = load(path)
    items = []
    for plane, base, craft in PLANES:
        items.append({"idCategoryInShop": "Plane", "itemSell": "Variants/Database/" + plane, "limitUpgrade": 80,
                      "priceDefines": plane_prices(base, craft)})
    d["items"] = items
    save(path, d, 2)


if __name__ == '__main__':
    prices()


def skill_crystal_ways(path='content/Variants/Database/Shop/UpgradeSkill.json'):
    """Gives every skill level a crystal way beside its coin way; its ticket is shown and held, not spent."""
    d = load(path)
    for entry in d["items"]:
        for step in entry["priceDefines"]:
            step["unit"] = [u for u in step["unit"] if u["groupID"] == 0]
            tickets = [u for u in step["unit"] if u["exchangeItems"]["item"].endswith("TicketSkill")]
            crystal = 10 if step["levelRequire"] < 5 else 40
            step["unit"].append(way(1, "Crystal", crystal, 5 if step["levelRequire"] < 5 else 10))
            if tickets:
                step["unit"].append(dict(way(1, "TicketSkill", tickets[0]["exchangeItems"]["quantity"], 0),
                                         requireOnly=True))
    save(path, d, 2)


if __name__ == '__main__':
    skill_crystal_ways()


def support_luck(folder='content/Variants/Database/SupportPlanes'):
    """Support planes chart luck beside damage and fire speed; they carry a luck rating of their own."""
    for name, rating in [("SpPlane1", 40), ("SpPlane2", 60), ("SpPlane3", 80), ("SpPlane4", 80)]:
        path = "%s/%s.json" % (folder, name)
        d = load(path)
        d["currentAbility"] = [a for a in d["currentAbility"] if not a["_ability"].endswith("/LuckyRate")]
        d["currentAbility"].append({"_ability": "Variants/Database/Abilities/LuckyRate", "startUnit": 1,
                                    "limitUnit": 100, "statUnit": rating,
                                    "algrothimTypeUpgrade": "ConstrainDefineFromeSpecifiedLevel",
                                    "priceDefines": [{"levelRequire": 1, "unit": 0}, {"levelRequire": 20, "unit": 1}]})
        save(path, d, 2)


if __name__ == '__main__':
    support_luck()
