"""The interface (panels, buttons, tabs, toggles, bars, stars, map pieces, radar), the loading cover and
the zone backgrounds."""

import math
import random

from svg import *  # noqa: F401,F403 (the palette and the shape helpers)
from items import mini_plane, star_shape


# ------------------------------------------------------------------------------------------- interface

BUTTONS = {"Cyan": (CYAN_L, CYAN, CYAN_D), "Gold": (GOLD_L, GOLD, GOLD_D), "Green": (GREEN_L, GREEN, GREEN_D)}
DISABLED = ("#8A96AC", "#5E6A82", "#3C465A")


def button(name, colours, pressed):
    w, h = 520, 140
    d = Doc(w, h)
    d.meta = {"border": "64 64 64 64"}
    light, mid, dark = colours
    # The face sits about the middle, so a label centred on the button centres on the face.
    drop = 10 if not pressed else 4
    top = 12 if not pressed else 16
    d.add(rect(4, top + 2, w - 8, h - top - 6, NAVY, 44, 'opacity="0.6"'))
    d.add(rect(6, top, w - 12, h - top - 8, dark, 42))
    d.add(rect(6, top, w - 12, h - top - 8 - drop, mid, 42))
    d.add(rect(18, top + 8, w - 36, (h - top - 8 - drop) * 0.38, light, 28, 'opacity="0.55"'))
    d.add(rect(6, top, w - 12, h - top - 8, "none", 42, f'stroke="{WHITE}" stroke-width="3" opacity="0.35"'))
    save("Interface", name, d)


def nine(name, w, h, border, draw):
    d = Doc(w, h)
    d.meta = {"border": border}
    draw(d, w, h)
    save("Interface", name, d)


def interface():
    settings("Interface", 100)
    for cname, cols in BUTTONS.items():
        button("Button" + cname, cols, False)
        button("Button" + cname + "Pressed", tuple(c for c in (cols[1], cols[2], cols[2])), True)
        button("Button" + cname + "Disabled", tuple(mix(g, c, 0.22) for g, c in zip(DISABLED, cols)), False)

    def panel(fill, rim, glow):
        def draw(d, w, h):
            d.add(rect(2, 2, w - 4, h - 4, fill, 30, 'opacity="0.94"'),
                  rect(2, 2, w - 4, h - 4, "none", 30, f'stroke="{rim}" stroke-width="4"'),
                  rect(10, 10, w - 20, 30, WHITE, 20, f'opacity="{glow}"'))
        return draw

    nine("Panel", 128, 128, "40 40 40 40", panel("#0E1A32", "#2E5C8A", 0.05))
    nine("PanelLight", 128, 128, "40 40 40 40", panel("#1C2E50", "#4A7CB0", 0.08))

    def dialog(d, w, h):
        d.add(rect(4, 4, w - 8, h - 8, "#0C1730", 36, 'opacity="0.97"'),
              rect(4, 4, w - 8, h - 8, "none", 36, f'stroke="{CYAN}" stroke-width="5"'),
              rect(14, 14, w - 28, h - 28, "none", 28, f'stroke="{CYAN_D}" stroke-width="2" opacity="0.8"'))
        for x, y, sx, sy in ((4, 4, 1, 1), (w - 4, 4, -1, 1), (4, h - 4, 1, -1), (w - 4, h - 4, -1, -1)):
            d.add(poly([(x, y + sy * 40), (x, y), (x + sx * 40, y), (x + sx * 40, y + sy * 8), (x + sx * 8, y + sy * 8),
                        (x + sx * 8, y + sy * 40)], GOLD))
    nine("DialogFrame", 192, 192, "64 64 64 64", dialog)
    nine("DialogWide", 760, 360, "64 64 64 64", dialog)

    def header(d, w, h):
        d.add(poly([(0, 10), (w, 10), (w - 28, h - 8), (28, h - 8)], CYAN_D),
              poly([(0, 10), (w, 10), (w - 12, 34), (12, 34)], CYAN), rect(0, 6, w, 8, CYAN_L))
    nine("DialogHeader", 256, 96, "56 0 56 0", header)

    def tab(active):
        def draw(d, w, h):
            fill, rim = ("#1E3A64", CYAN) if active else ("#111D36", "#2E4670")
            d.add(path(f"M4,{h} V24 a20,20 0 0 1 20,-20 H{w - 24} a20,20 0 0 1 20,20 V{h} Z", fill),
                  path(f"M4,{h} V24 a20,20 0 0 1 20,-20 H{w - 24} a20,20 0 0 1 20,20 V{h}", "none",
                       f'stroke="{rim}" stroke-width="4"'))
            if active:
                d.add(rect(20, 10, w - 40, 6, CYAN_L, 3, 'opacity="0.8"'))
        return draw
    nine("Tab", 240, 96, "40 0 40 40", tab(False))
    nine("TabActive", 240, 96, "40 0 40 40", tab(True))

    for name, on in (("ToggleOn", True), ("ToggleOff", False)):
        d = Doc(144, 72)
        d.add(rect(4, 8, 136, 56, GREEN_D if on else "#26324A", 28),
              rect(4, 8, 136, 56, "none", 28, f'stroke="{GREEN if on else "#3C4A66"}" stroke-width="3"'))
        x = 108 if on else 36
        d.add(circle(x, 38, 24, NAVY, 'opacity="0.5"'), circle(x, 36, 24, WHITE if on else STEEL_D),
              circle(x, 36, 24, STEEL if on else "#5E6A82", d.right_half(x)))
        save("Interface", name, d)

    nine("ProgressFrame", 672, 52, "26 26 26 26",
         lambda d, w, h: d.add(rect(2, 2, w - 4, h - 4, "#0A1224", 24),
                               rect(2, 2, w - 4, h - 4, "none", 24, f'stroke="#3A5A88" stroke-width="3"')))
    for name, (light, mid, dark) in (("ProgressFill", (CYAN_L, CYAN, CYAN_D)), ("ProgressFillGold", (GOLD_L, GOLD, GOLD_D))):
        def fill(d, w, h, light=light, mid=mid, dark=dark):
            g = d.gradient("fill", [(0, light, 1), (0.45, mid, 1), (1, dark, 1)], kind="linear", x1="0", y1="0", x2="0", y2="1")
            d.add(rect(0, 0, w, h, g, 14), rect(8, 4, w - 16, 6, WHITE, 3, 'opacity="0.45"'))
        nine(name, 640, 28, "14 14 14 14", fill)

    for name, lit in (("StarLit", True), ("StarUnlit", False)):
        d = Doc(96, 96, (100, 100))
        if lit:
            d.add(circle(50, 52, 44, YELLOW, d.blur(6) + ' opacity="0.35"'), *star_shape(d, 50, 54, 44))
        else:
            p = star_points(50, 54, 44, 20, 5)
            d.add(poly(p, "#26324A"), poly(p, "#1C2538", d.right_half()),
                  poly(p, "none", 'stroke="#46567A" stroke-width="3"'))
        save("Interface", name, d)

    d = Doc(96, 96, (100, 100))
    d.add(path("M30,46 V32 a20,20 0 0 1 40,0 V46", "none", f'stroke="{STEEL}" stroke-width="9"'),
          rect(18, 44, 64, 46, GOLD, 10), rect(50, 44, 32, 46, GOLD_D, 0), rect(18, 44, 64, 46, "none", 10, f'stroke="{GOLD_D}" stroke-width="2"'),
          circle(50, 62, 7, NAVY), rect(47, 64, 6, 14, NAVY, 2))
    save("Interface", "Lock", d)
    d = Doc(44, 44)
    d.add(circle(22, 22, 19, WHITE), circle(22, 22, 15, RED), circle(22, 22, 15, RED_D, d.right_half()),
          circle(18, 18, 4, RED_L))
    save("Interface", "NoticeDot", d)

    for name, fill, dark, rim, mark in (("MapNodeLocked", "#26324A", "#1C2538", "#46567A", "lock"),
                                        ("MapNodeOpen", CYAN, CYAN_D, CYAN_L, "dot"),
                                        ("MapNodeDone", GOLD, GOLD_D, GOLD_L, "star"),
                                        ("MapNodeBoss", RED, RED_D, RED_L, "skull")):
        d = Doc(128, 128, (100, 100))
        if name != "MapNodeLocked":
            d.add(circle(50, 50, 44, fill, d.blur(5) + ' opacity="0.45"'))
        d.add(circle(50, 54, 38, NAVY, 'opacity="0.6"'), circle(50, 50, 38, fill), circle(50, 50, 38, dark, d.right_half()),
              circle(50, 50, 38, "none", f'stroke="{rim}" stroke-width="4"'), circle(50, 50, 27, "#0C1730", 'opacity="0.55"'))
        if mark == "lock":
            d.add(path("M40,50 V42 a10,10 0 0 1 20,0 V50", "none", f'stroke="{STEEL_D}" stroke-width="5"'),
                  rect(35, 48, 30, 22, STEEL_D, 4))
        elif mark == "dot":
            d.add(circle(50, 50, 12, WHITE))
        elif mark == "star":
            d.add(*star_shape(d, 50, 52, 20))
        else:
            d.add(circle(50, 46, 15, WHITE), rect(42, 54, 16, 10, WHITE, 2), circle(44, 45, 4, RED_D), circle(56, 45, 4, RED_D))
        save("Interface", name, d)
    d = Doc(32, 32)
    d.meta = {"pivot": "0.5 0"}
    d.add(rect(10, 4, 12, 24, CYAN_L, 6, 'opacity="0.85"'))
    save("Interface", "MapPath", d)
    d = Doc(24, 24)
    d.add(circle(12, 12, 8, CYAN_L, 'opacity="0.85"'))
    save("Interface", "MapPathDot", d)

    d = Doc(420, 420, (100, 100))
    web = lambda r: circle_points(50, 50, r, 5, -90)
    d.add(poly(web(46), "#0E1A32", 'opacity="0.9"'))
    for r in (46, 36.8, 27.6, 18.4, 9.2):
        d.add(poly(web(r), "none", f'stroke="{"#3A6494" if r == 46 else "#25406A"}" stroke-width="{1.4 if r == 46 else 0.8}"'))
    for x, y in web(46):
        d.add(f'<line x1="50" y1="50" x2="{fmt(x)}" y2="{fmt(y)}" stroke="#25406A" stroke-width="0.8"/>')
        d.add(circle(x, y, 1.8, CYAN))
    save("Interface", "RadarBackdrop", d)

    # The loading cover: a planet rising over deep space, behind the title and the bar.
    rnd = random.Random(21)
    d = Doc(540, 960)
    g = d.gradient("sky", [(0, SPACE, 1), (0.55, "#0B1838", 1), (1, "#122A55", 1)], kind="linear", x1="0", y1="0", x2="0", y2="1")
    d.add(rect(0, 0, 540, 960, g))
    d.add(ellipse(150, 300, 260, 160, "#3A2A8A", d.blur(60) + ' opacity="0.45"'),
          ellipse(420, 520, 220, 140, CYAN_D, d.blur(60) + ' opacity="0.35"'))
    for _ in range(220):
        x, y, r = rnd.uniform(0, 540), rnd.uniform(0, 960), rnd.choice((0.6, 0.8, 1.0, 1.3, 1.8))
        d.add(circle(x, y, r, WHITE, f'opacity="{fmt(rnd.uniform(0.35, 1))}"'))
    planet = d.gradient("planet", [(0, "#2E6FB8", 1), (0.6, "#17386A", 1), (1, "#0A1A38", 1)], cx="0.4", cy="0.2", r="0.8")
    d.add(circle(270, 1320, 640, CYAN, d.blur(18) + ' opacity="0.6"'), circle(270, 1320, 630, planet),
          circle(270, 1320, 630, "none", f'stroke="{CYAN_L}" stroke-width="3" opacity="0.8"'))
    d.add(group(mini_plane(d, 270, 560, 2.4, WHITE, STEEL), 'opacity="0.95"'),
          ellipse(270, 640, 10, 26, CYAN, d.blur(6)), ellipse(270, 632, 4, 12, WHITE))
    settings("Loading", 100)
    save("Loading", "Cover", d)


# ----------------------------------------------------------------------------------------- backgrounds

ZONES = {
    "Zone1": {"base": "#070C1C", "stars": WHITE, "clouds": (CYAN_D, "#3A3A9A", "#1E5A8A"), "near": "planets",
              "body": ("#2A62A2", "#15315E", CYAN_L)},
    "Zone2": {"base": "#0E0818", "stars": "#FFE8FA", "clouds": (MAG_D, "#5A2A9A", "#9A2A6A"), "near": "asteroids",
              "body": ("#7A5A8A", "#3E2A4E", MAG_L)},
    "Zone3": {"base": "#120A0A", "stars": "#FFF0E0", "clouds": (ORANGE_D, RED_D, "#8A4A1A"), "near": "station",
              "body": ("#4A5268", "#2A3042", ORANGE_L)},
}
BG_W, BG_H = 540, 960


def cloud(d, colour):
    """A soft round fill that fades to nothing at its edge. Gradients rather than blur filters: a blur is
    cut off at the picture's edge, which would show as a seam where the layer tiles."""
    return d.gradient("cloud" + colour[1:], [(0, colour, 1), (0.3, colour, 0.78), (0.55, colour, 0.42),
                                             (0.8, colour, 0.12), (1, colour, 0)])


def wrapped(parts_at):
    """Draws an element at y and again one height up and down, so the layer tiles without a seam."""
    out = []
    for dy in (-BG_H, 0, BG_H):
        out += parts_at(dy)
    return out


def backgrounds():
    for zone, z in ZONES.items():
        atlas = "Bg" + zone
        settings(atlas, 50, 2)
        rnd = random.Random(zone)
        d = Doc(BG_W, BG_H)
        d.add(rect(0, 0, BG_W, BG_H, z["base"]))
        for _ in range(5):
            x, y, rx, ry = rnd.uniform(0, BG_W), rnd.uniform(0, BG_H), rnd.uniform(120, 260), rnd.uniform(100, 220)
            c = rnd.choice(z["clouds"])
            d.add(*wrapped(lambda dy, x=x, y=y, rx=rx, ry=ry, c=c:
                           [ellipse(x, y + dy, rx * 1.5, ry * 1.5, cloud(d, c), 'opacity="0.2"')]))
        for _ in range(360):
            x, y = rnd.uniform(0, BG_W), rnd.uniform(0, BG_H)
            r = rnd.choice((0.5, 0.6, 0.7, 0.8, 0.9, 1.1, 1.4))
            o = rnd.uniform(0.25, 0.95)
            d.add(*wrapped(lambda dy, x=x, y=y, r=r, o=o: [circle(x, y + dy, r, z["stars"], f'opacity="{fmt(o)}"')]))
        for _ in range(7):
            x, y = rnd.uniform(20, BG_W - 20), rnd.uniform(0, BG_H)
            d.add(*wrapped(lambda dy, x=x, y=y: [circle(x, y + dy, 5, z["stars"], d.blur(2.5) + ' opacity="0.6"'),
                                                  poly(star_points(x, y + dy, 9, 0.9, 4), z["stars"]),
                                                  circle(x, y + dy, 1.6, WHITE)]))
        save(atlas, atlas + "_Deep", d)

        d = Doc(BG_W, BG_H)
        for _ in range(9):
            x, y = rnd.uniform(-40, BG_W + 40), rnd.uniform(0, BG_H)
            rx, ry = rnd.uniform(80, 200), rnd.uniform(60, 160)
            c = rnd.choice(z["clouds"])
            o = rnd.uniform(0.25, 0.45)
            d.add(*wrapped(lambda dy, x=x, y=y, rx=rx, ry=ry, c=c, o=o:
                           [ellipse(x, y + dy, rx * 1.3, ry * 1.3, cloud(d, c), f'opacity="{fmt(o)}"')]))
        for _ in range(8):
            x, y, r = rnd.uniform(0, BG_W), rnd.uniform(0, BG_H), rnd.uniform(30, 80)
            c = z["clouds"][0]
            d.add(*wrapped(lambda dy, x=x, y=y, r=r, c=c: [circle(x, y + dy, r * 1.4, cloud(d, c), 'opacity="0.3"')]))
        save(atlas, atlas + "_Nebula", d)

        d = Doc(BG_W, BG_H)
        light, dark, rim = z["body"]
        if z["near"] == "planets":
            for (x, y, r) in ((440, 260, 120), (90, 760, 60)):
                g = d.gradient(f"p{r}", [(0, light, 1), (0.65, dark, 1), (1, "#081022", 1)], cx="0.3", cy="0.3", r="0.9")
                d.add(*wrapped(lambda dy, x=x, y=y, r=r, g=g: [
                    circle(x, y + dy, r + 8, rim, d.blur(10) + ' opacity="0.35"'), circle(x, y + dy, r, g),
                    ellipse(x, y + dy, r * 1.7, r * 0.32, "none",
                            f'stroke="{rim}" stroke-width="5" opacity="0.6" transform="rotate(-18 {fmt(x)} {fmt(y + dy)})"')
                    if r > 100 else circle(x, y + dy, r, "none", f'stroke="{rim}" stroke-width="2" opacity="0.6"')]))
            count = 10
        else:
            count = 26 if z["near"] == "asteroids" else 0
        for _ in range(count):
            x, y, r = rnd.uniform(0, BG_W), rnd.uniform(0, BG_H), rnd.uniform(6, 26)
            rock = [(x + r * rnd.uniform(0.7, 1.1) * math.cos(a), y + r * rnd.uniform(0.7, 1.1) * math.sin(a))
                    for a in [i * math.pi / 4 for i in range(8)]]
            d.add(*wrapped(lambda dy, rock=rock, x=x, y=y, r=r: [
                poly([(px, py + dy) for px, py in rock], light),
                poly([(x + (px - x) * 0.7 + r * 0.2, y + dy + (py - y) * 0.7 + r * 0.2) for px, py in rock], dark),
                circle(x - r * 0.3, y + dy - r * 0.3, r * 0.18, dark)]))
        if z["near"] == "station":
            # Lattice girders (two rails and zig-zag bracing) and a few modules with lit windows.
            for (x, y, w, h) in ((24, 120, 30, 560), (470, 480, 36, 640), (210, 20, 16, 280)):
                def girder(dy, x=x, y=y, w=w, h=h):
                    zig = " ".join(f"{fmt(x + (w if k % 2 else 0))},{fmt(y + dy + k * w)}" for k in range(int(h // w) + 1))
                    return [rect(x, y + dy, 5, h, light), rect(x + w - 5, y + dy, 5, h, dark),
                            f'<polyline points="{zig}" fill="none" stroke="{dark}" stroke-width="3"/>',
                            *[circle(x + w / 2, y + dy + k, 2.2, rim, 'opacity="0.8"') for k in range(30, int(h), 120)]]
                d.add(*wrapped(girder))
            for (x, y, bw) in ((130, 720, 110), (360, 230, 90)):
                d.add(*wrapped(lambda dy, x=x, y=y, bw=bw: [
                    rect(x - bw - 40, y + dy - 4, bw * 2 + 80, 8, dark),
                    rect(x - bw / 2, y + dy - 20, bw, 40, dark, 8), rect(x - bw / 2, y + dy - 20, bw, 20, light, 8),
                    *[rect(x - bw / 2 + 10 + k * 16, y + dy + 4, 8, 5, rim, 1, 'opacity="0.75"')
                      for k in range(int((bw - 16) // 16))],
                    circle(x - bw - 40, y + dy, 5, rim, d.blur(2)), circle(x + bw + 40, y + dy, 5, rim, d.blur(2))]))
        save(atlas, atlas + "_Near", d)


# ------------------------------------------------------------------------------------ slots and badges

TIERS = ((STEEL, "#5E6A82"), (GREEN_L, GREEN_D), (CYAN_L, CYAN_D), (MAG_L, MAG_D), (GOLD_L, GOLD_D))


def slot_frames():
    """Item-slot frames in the five tier colours, sliced (their corners keep their size), and the badge
    that marks craft items."""
    for tier, (light, dark) in enumerate(TIERS):
        def draw(d, w, h, light=light, dark=dark):
            d.add(rect(4, 4, w - 8, h - 8, "#0E1A32", 18, 'opacity="0.85"'))
            d.add(rect(4, 4, w - 8, h - 8, "none", 18, f'stroke="{dark}" stroke-width="8"'))
            d.add(rect(6, 6, w - 12, h - 12, "none", 16, f'stroke="{light}" stroke-width="3"'))
            for cx, cy in ((14, 14), (w - 14, 14), (14, h - 14), (w - 14, h - 14)):
                d.add(circle(cx, cy, 4, light))
        nine(f"SlotFrameTier{tier}", 128, 128, "28 28 28 28", draw)
    d = Doc(64, 64, (100, 100))
    d.add(circle(50, 50, 44, GOLD_D), circle(50, 50, 38, GOLD))
    d.add(path("M30,62 L50,30 L70,62 Z", "none", f'stroke="{WHITE}" stroke-width="9" stroke-linejoin="round"'))
    d.add(circle(50, 52, 7, WHITE))
    save("Interface", "CraftBadge", d)
