"""Writes the shop into the whole-run HUD template content/Variants/prefabs/ui/HUD.json: the middle layer's
`BoxShop` (the currency counters, one tab per category of "MainShop" with its list, the free, advert and
package entries of "ShopMain", the package contents view) and the quick-buy dialog `BoxShopDialog`,
replacing the ones there. Run from the repository root: python3 tools/content/shop_box.py"""
import sys
sys.path.insert(0, __import__("os").path.dirname(__file__))
from ui_kit import *

D = 2  # widget depths inside the shop's panels

def left(c):
    c["pivot"] = "Left"
    c["alignment"] = "Left"
    return c

# Descriptions wrap within the room left of the contents and buy buttons, and what does not fit is cut.
CLAMP = {"overflow": "ClampContent", "width": 380, "height": 64}

def shop_button(name, pos, text, calls, look, w, h, depth, bid, size=36, extra=None, oid=None):
    return button(name, pos, text, calls, look=look, w=w, h=h, depth=depth, bid=bid, size=size, extra=extra, oid=oid)

def counter(name, item, x):
    sid = "shopCount" + name
    # The icon stays the template's own: the slot would put the item's category icon, which currencies lack.
    return obj(name, [{"$type": "VexaEngine::Space::ItemInventorySlot", "$id": sid,
                       "quantity": {"$ref": sid + "Label"}, "itemToLoad": "Variants/Database/Items/" + item}],
               [obj("Back", [sprite("Atlases/Interface", "PanelLight", 280, 76, D)]),
                obj("Icon", [icon("Atlases/Icons#" + item, 64, 64, D + 1, sid + "Icon")], pos=(-100, 0)),
                obj("Label", [left(label("0", 36, "#FFFFFF", D + 1, True, sid + "Label"))], pos=(-55, 0))],
               pos=(x, 652))

def list_entry(tab):
    """A row of a tab's list: the sold item's icon, name and description, the contents button of packages and
    the buy button with the price and the currency's icon."""
    e = "entry" + tab
    drag = [{"$type": "engine::UITouchArea"}, {"$type": "engine::UIDragScrollView"}]
    return obj("Entry", [{"$type": "VexaEngine::Space::ItemShop", "$id": e, "nameItem": {"$ref": e + "Name"},
                          "description": {"$ref": e + "Desc"}, "iconItem": {"$ref": e + "Icon"},
                          "price": {"$ref": e + "Price"}, "itemExchangeIcon": {"$ref": e + "Currency"},
                          "buttonBuy": {"$ref": e + "Buy"}, "btnInfo": {"$ref": e + "InfoObject"}}],
               [obj("Back", [sprite("Atlases/Interface", "PanelLight", 900, 164, D, cid=None) | {"type": "Sliced"}] + drag),
                obj("Icon", [icon("Atlases/Icons#Coin", 124, 124, D + 1, e + "Icon")], pos=(-370, 0)),
                obj("Name", [left(label("", 40, "#FFFFFF", D + 1, True, e + "Name"))], pos=(-290, 28)),
                obj("Desc", [left(label("", 26, "#9FB4D8", D + 1, False, e + "Desc")) | CLAMP], pos=(-290, -34)),
                shop_button("Info", (150, 0), "?", [call(e, "onExecute1")], "ButtonCyan", 84, 84, D + 1, e + "Info",
                            size=44, oid=e + "InfoObject"),
                shop_button("Buy", (320, 0), "", [call(e, "buy")], "ButtonGold", 230, 100, D + 1, e + "Buy",
                            extra=[obj("Currency", [icon("Atlases/Icons#Crystal", 56, 56, D + 3, e + "Currency")],
                                       pos=(-70, 0)),
                                   obj("Price", [label("", 38, "#0B1426", D + 3, True, e + "Price")], pos=(25, 0))])],
               active=False, oid=e + "Object")

def special(name, oid, item, kind, pos, price=True):
    """An entry on its own that loads itself from "ShopMain": "free" (a claim once per restore period),
    "watch" (a claim for a watched advert) or "package" (owned count, open and contents)."""
    s = "special" + name
    comp = {"$type": "VexaEngine::Space::ItemPackageShop" if kind == "package" else "VexaEngine::Space::ItemShop",
            "$id": s, "loadBySelf": True, "nameTargetShop": "ShopMain", "itemIDToLoad": item,
            "nameItem": {"$ref": s + "Name"}, "iconItem": {"$ref": s + "Icon"}}
    kids = [obj("Back", [sprite("Atlases/Interface", "PanelLight", 290, 250, D) | {"type": "Sliced"}]),
            obj("Icon", [icon("Atlases/Icons#" + ICONS.get(item, item), 110, 110, D + 1, s + "Icon")], pos=(0, 48)),
            obj("Name", [label("", 30, "#FFFFFF", D + 1, True, s + "Name")], pos=(0, -22))]
    if kind in ("free", "watch"):
        text, method = ("FREE", "free") if kind == "free" else ("WATCH", "watch")
        comp.update({"timerFree": True, "btnBuyFree": {"$ref": s + "Free"}, "boxTimer": {"$ref": s + "Timer"}})
        kids.append(shop_button("Free", (0, -82), text, [call(s, method)], "ButtonGreen", 220, 80, D + 1, s + "Free"))
        kids.append(obj("Timer", [], [obj("Back", [sprite("Atlases/Interface", "Panel", 220, 70, D + 1) | {"type": "Sliced"}]),
                                      obj("Label", [label("00:00:00", 34, "#7FE3FF", D + 2, True)])],
                        pos=(0, -82), active=False, oid=s + "Timer"))
    if kind == "package":
        comp.update({"buttonBuy": {"$ref": s + "Buy"}, "btnOpen": {"$ref": s + "Open"},
                     "labelQuantity": {"$ref": s + "Count"}, "price": {"$ref": s + "Price"},
                     "itemExchangeIcon": {"$ref": s + "Currency"}, "boxInfo": {"$ref": "shopPackageInfo"}})
        row = obj("Buttons", [{"$type": "engine::UIGrid", "cellWidth": 200, "cellHeight": 80}], [
            shop_button("Buy", (0, 0), "", [call(s, "buy")], "ButtonGold", 190, 80, D + 1, s + "Buy",
                        extra=[obj("Currency", [icon("Atlases/Icons#Crystal", 44, 44, D + 3, s + "Currency")], pos=(-55, 0)),
                               obj("Price", [label("", 32, "#0B1426", D + 3, True, s + "Price")], pos=(20, 0))]),
            shop_button("Open", (0, 0), "OPEN", [call(s, "open")], "ButtonGreen", 190, 80, D + 1, s + "Open")],
                  pos=(0, -82))
        kids.append(row)
        kids.append(obj("Badge", [sprite("Atlases/Interface", "NoticeDot", 64, 64, D + 4)],
                        [obj("Count", [label("0", 30, "#FFFFFF", D + 5, True, s + "Count")])], pos=(110, 100)))
        kids.append(shop_button("Info", (-110, 100), "?", [call(s, "showInfoSelf")], "ButtonCyan", 64, 64, D + 4,
                                s + "Info", size=36))
    return obj(name, [comp], kids, pos=pos, oid=oid)

ICONS = {"PackCoinAds": "Coin"}  # the pictures the template shows before an entry binds
TABS = [("Energy", "ENERGY"), ("Crystal", "CRYSTAL"), ("Coin", "COIN"), ("Pack", "PACK")]
SPECIALS = {
    "Energy": [("FreeEnergy", "Energy", "free", (0, -520))],
    "Crystal": [],
    "Coin": [("WatchCoin", "PackCoinAds", "watch", (0, -520))],
    "Pack": [("FreeBox", "BoxComon", "free", (-310, -520)), ("BoxElite", "BoxElite", "package", (0, -520)),
             ("BoxSupreme", "BoxSupreme", "package", (310, -520))],
}

def tab_layer(tab):
    layer = "shopLayer" + tab
    grid = "shopGrid" + tab
    kids = [list_entry(tab),
            obj("List", [{"$type": "engine::UIPanel", "depth": 48, "clipping": "SoftClip",
                          "baseClipRegion": [0, 40, 920, 760]},
                         {"$type": "engine::UIScrollView", "movement": "Vertical"}],
                [obj("Grid", [{"$type": "engine::UIGrid", "arrangement": "Vertical", "cellWidth": 900,
                               "cellHeight": 180}], pos=(0, 328), oid=grid)])]
    kids += [special(n, "special" + n + "Object", item, kind, pos) for (n, item, kind, pos) in SPECIALS[tab]]
    return obj("Layer" + tab, [{"$type": "VexaEngine::Space::LayerShop", "$id": layer, "cateGoryItemLoad": tab,
                              "targetShop": "MainShop", "attachMent": {"$ref": grid},
                              "templateItem": {"$ref": "entry" + tab}, "boxInfo": {"$ref": "shopPackageInfo"}}],
               kids, active=False, oid=layer + "Object")

def tab_button(i, tab, text):
    t = "shopTab" + tab
    return obj("Tab" + tab, [sprite("Atlases/Interface", "Tab", 232, 96, D + 1) | {"type": "Sliced"},
                             {"$type": "engine::UIButton"},
                             {"$type": "VexaEngine::Audio::ButtonSound", "groupName": "ButtonClick"},
                             {"$type": "VexaEngine::Space::VexaTabUi", "$id": t, "ignoreColor": True,
                              "normalSprite": "Tab", "pressedSprite": "TabActive"}],
               [obj("Label", [label(text, 34, "#FFFFFF", D + 2, True)])], pos=(-354 + 236 * i, 0))

def package_info():
    row = obj("Row", [{"$type": "VexaEngine::Space::ItemRateDrop", "$id": "shopRateRow", "icon": {"$ref": "shopRateIcon"},
                       "quantity": {"$ref": "shopRateQuantity"}, "rate": {"$ref": "shopRateRate"}}],
              [obj("Back", [sprite("Atlases/Interface", "PanelLight", 700, 110, D) | {"type": "Sliced"}]),
               obj("Icon", [icon("Atlases/Icons#Coin", 84, 84, D + 1, "shopRateIcon")], pos=(-280, 0)),
               obj("Quantity", [left(label("", 36, "#FFFFFF", D + 1, True, "shopRateQuantity"))], pos=(-210, 0)),
               obj("Rate", [label("", 36, "#FFD75A", D + 1, True, "shopRateRate")], pos=(260, 0))],
              active=False)
    return obj("PackageInfo", [{"$type": "engine::UIPanel", "depth": 52},
                               {"$type": "VexaEngine::Space::UIElement", "$id": "shopPackageInfoElement", "cateGory": "Fade"},
                               {"$type": "VexaEngine::Space::BoxPackageInfo", "$id": "shopPackageInfo",
                                "attachMent": {"$ref": "shopRateGrid"}, "templateItem": {"$ref": "shopRateRow"},
                                "icon": {"$ref": "shopInfoIcon"}, "title": {"$ref": "shopInfoTitle"}},
                               {"$type": "VexaEngine::Space::OnBackBox", "level": 2}],
               [dim(0),
                obj("Frame", [sprite("Atlases/Interface", "DialogFrame", 820, 900, 1)]),
                obj("Icon", [icon("Atlases/Icons#BoxElite", 130, 130, 3, "shopInfoIcon")], pos=(-280, 330)),
                obj("Title", [left(label("", 50, "#FFFFFF", 3, True, "shopInfoTitle"))], pos=(-190, 330)),
                row,
                obj("Grid", [{"$type": "engine::UIGrid", "arrangement": "Vertical", "cellWidth": 700,
                              "cellHeight": 124}], pos=(0, 190), oid="shopRateGrid"),
                shop_button("Close", (0, -360), "CLOSE", [call("shopPackageInfoElement", "close")], "ButtonCyan",
                            300, 100, 3, "shopInfoClose", size=40)],
               active=False)

def box_shop():
    tabs = [tab_button(i, t, x) for i, (t, x) in enumerate(TABS)]
    comps = [{"$type": "engine::UIPanel", "depth": 47},
             {"$type": "VexaEngine::Space::UIElement", "$id": "midShop", "cateGory": "Fade"},
             {"$type": "VexaEngine::Space::ShopManager", "$id": "shopManager",
              "shops": [{"$ref": "shopLayer" + t} for t, _ in TABS], "group": {"$ref": "shopTabs"}},
             {"$type": "VexaEngine::Space::OnBackBox", "level": 1}]
    kids = [dim(0),
            obj("Frame", [sprite("Atlases/Interface", "DialogFrame", 1000, 1660, 1)]),
            obj("Title", [label("SHOP", 64, "#FFFFFF", 3, True)], pos=(0, 752)),
            counter("Coin", "Coin", -300), counter("Crystal", "Crystal", 0), counter("Energy", "Energy", 300),
            obj("Tabs", [{"$type": "VexaEngine::Space::VexaGroupTabUi", "$id": "shopTabs", "autoInit": False,
                          "delayOnStart": False, "isLockOnEnable": True,
                          "groupTab": [{"$ref": "shopTab" + t} for t, _ in TABS],
                          "groupLayer": [{"$ref": "shopLayer" + t + "Object"} for t, _ in TABS]}],
                tabs, pos=(0, 548))]
    kids += [tab_layer(t) for t, _ in TABS]
    kids += [shop_button("Close", (0, -752), "CLOSE", [call("shopManager", "hide")], "ButtonCyan", 320, 100, 3,
                         "shopClose", size=44),
             package_info()]
    return obj("BoxShop", comps, kids)

def box_shop_dialog():
    comps = [{"$type": "engine::UIPanel", "depth": 49},
             {"$type": "VexaEngine::Space::UIElement", "cateGory": "Fade"},
             {"$type": "VexaEngine::Space::BoxShopDialog", "$id": "shopDialog", "title": {"$ref": "shopDialogTitle"},
              "content": {"$ref": "shopDialogContent"}, "price": {"$ref": "shopDialogPrice"},
              "icon": {"$ref": "shopDialogIcon"}, "iconExchange": {"$ref": "shopDialogExchange"},
              "btnYes": {"$ref": "shopDialogYes"}},
             {"$type": "VexaEngine::Space::OnBackBox", "level": 2}]
    kids = [dim(0),
            obj("Frame", [sprite("Atlases/Interface", "DialogFrame", 760, 760, 1)]),
            obj("Title", [label("SHOPPING", 56, "#FFFFFF", 3, True, "shopDialogTitle")], pos=(0, 290)),
            obj("Icon", [icon("Atlases/Icons#ItemBomb", 200, 200, 3, "shopDialogIcon")], pos=(0, 90)),
            obj("Content", [label("", 40, "#C8D2E6", 3, False, "shopDialogContent")], pos=(0, -60)),
            shop_button("Yes", (0, -210), "", [call("shopDialog", "buy")], "ButtonGold", 380, 120, 3, "shopDialogYes",
                        extra=[obj("Exchange", [icon("Atlases/Icons#Coin", 64, 64, 5, "shopDialogExchange")], pos=(-95, 0)),
                               obj("Price", [label("25.000", 44, "#0B1426", 5, True, "shopDialogPrice")], pos=(30, 0))]),
            shop_button("Close", (300, 300), "X", [call("shopDialog", "close")], "ButtonCyan", 90, 90, 3,
                        "shopDialogClose", size=44)]
    return obj("BoxShopDialog", comps, kids, active=False)

def apply(path):
    d = load(path)
    mid = find(d["$template"], "MidLayer")
    kids = mid["children"]
    for i, k in enumerate(kids):
        if k.get("name") == "BoxShop": kids[i] = box_shop()
    kids[:] = [k for k in kids if k.get("name") != "BoxShopDialog"] + [box_shop_dialog()]
    save(path, d, 1)

if __name__ == "__main__":
    apply("content/Variants/prefabs/ui/HUD.json")
