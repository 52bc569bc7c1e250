#!/usr/bin/env python3
"""Writes the SVG sources of the game's art families into art/<Atlas>/ (planes, enemies, bosses,
projectiles, effects, pick-ups, icons, interface, zone backgrounds).

One look throughout: flat bright shapes on dark space, each lit from the left with one darker step on
the right, soft blurred glows only for energy. Player side cyan/white/gold, enemies red/magenta/orange,
pick-ups green/yellow. Randomness is seeded, so the same script writes the same files:

    python3 tools/gen_art.py [ART_DIR]      then      build/make_atlas art content/Atlases
"""

import math
import os
import random
import sys

ART = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "art")

# The palette.
SPACE, NAVY, DEEP = "#060914", "#0B1426", "#142040"
CYAN, CYAN_L, CYAN_D = "#38C8FF", "#A6ECFF", "#1A7FC0"
WHITE, STEEL, STEEL_D = "#F4FBFF", "#C4D2E8", "#7E92B6"
HULL, HULL_D = "#2C3D60", "#1A2640"
GOLD, GOLD_D, GOLD_L = "#FFC940", "#D08A1C", "#FFE69A"
RED, RED_D, RED_L = "#FF4A5C", "#A81C38", "#FFC2CA"
MAG, MAG_D, MAG_L = "#E64ACF", "#861C8A", "#F8C6F0"
ORANGE, ORANGE_D, ORANGE_L = "#FF9236", "#BC5418", "#FFD9B4"
GREEN, GREEN_D, GREEN_L = "#5CF07A", "#1C9E4A", "#C4FFD0"
YELLOW, YELLOW_D, YELLOW_L = "#FFE04A", "#CC9A10", "#FFF6B8"
CORE = "#FFF4B0"

ENEMY = {
    "red": (RED, RED_D, RED_L),
    "mag": (MAG, MAG_D, MAG_L),
    "orange": (ORANGE, ORANGE_D, ORANGE_L),
}


def fmt(v):
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def pts(points):
    return " ".join(f"{fmt(x)},{fmt(y)}" for x, y in points)


def mirror(points, cx=50):
    """A closed outline from its left half (both ends on the centre line)."""
    return list(points) + [(2 * cx - x, y) for x, y in reversed(points)]


def flip(points, cx=50):
    return [(2 * cx - x, y) for x, y in points]


def star_points(cx, cy, r_out, r_in, n, turn=-90):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def circle_points(cx, cy, r, n, turn=0):
    return [(cx + r * math.cos(math.radians(turn + i * 360 / n)), cy + r * math.sin(math.radians(turn + i * 360 / n)))
            for i in range(n)]


class Doc:
    """One SVG file: a pixel size, a view box, shared definitions and a body."""

    def __init__(self, width, height, view=None):
        self.width, self.height = width, height
        self.view = view or (width, height)
        self.defs, self.body, self.ids = [], [], set()
        self.meta = {}

    def add(self, *parts):
        self.body.extend(parts)
        return self

    def blur(self, sd):
        fid = "blur" + fmt(sd).replace(".", "_")
        if fid not in self.ids:
            self.ids.add(fid)
            self.defs.append(f'<filter id="{fid}" x="-1" y="-1" width="3" height="3">'
                             f'<feGaussianBlur stdDeviation="{fmt(sd)}"/></filter>')
        return f'filter="url(#{fid})"'

    def gradient(self, gid, stops, kind="radial", **attrs):
        if gid not in self.ids:
            self.ids.add(gid)
            a = " ".join(f'{k.replace("_", "-")}="{v}"' for k, v in attrs.items())
            s = "".join(f'<stop offset="{fmt(o)}" stop-color="{c}" stop-opacity="{fmt(op)}"/>' for o, c, op in stops)
            tag = "radialGradient" if kind == "radial" else "linearGradient"
            self.defs.append(f'<{tag} id="{gid}" {a}>{s}</{tag}>')
        return f"url(#{gid})"

    def right_half(self, cx=None):
        cx = self.view[0] / 2 if cx is None else cx
        cid = "right" + fmt(cx).replace(".", "_")
        if cid not in self.ids:
            self.ids.add(cid)
            self.defs.append(f'<clipPath id="{cid}"><rect x="{fmt(cx)}" y="-1000" width="4000" height="4000"/></clipPath>')
        return f'clip-path="url(#{cid})"'

    def text(self):
        attrs = [f'xmlns="http://www.w3.org/2000/svg" xmlns:k="urn:kestrova:atlas"',
                 f'width="{self.width}" height="{self.height}"',
                 f'viewBox="0 0 {fmt(self.view[0])} {fmt(self.view[1])}"']
        attrs += [f'k:{k}="{v}"' for k, v in sorted(self.meta.items())]
        out = [f"<svg {' '.join(attrs)}>"]
        if self.defs:
            out.append("<defs>" + "".join(self.defs) + "</defs>")
        out += self.body
        out.append("</svg>")
        return "\n".join(out) + "\n"


WRITTEN = {}


def save(atlas, name, doc):
    folder = os.path.join(ART, atlas)
    os.makedirs(folder, exist_ok=True)
    WRITTEN.setdefault(atlas, set()).add(name + ".svg")
    with open(os.path.join(folder, name + ".svg"), "w") as f:
        f.write(doc.text())


def settings(atlas, ppu, padding=4):
    folder = os.path.join(ART, atlas)
    os.makedirs(folder, exist_ok=True)
    WRITTEN.setdefault(atlas, set()).add("atlas.json")
    with open(os.path.join(folder, "atlas.json"), "w") as f:
        f.write('{"pixelsPerUnit": %s, "padding": %d}\n' % (fmt(ppu), padding))


def poly(points, fill, extra=""):
    return f'<polygon points="{pts(points)}" fill="{fill}" {extra}/>'


def circle(cx, cy, r, fill, extra=""):
    return f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" fill="{fill}" {extra}/>'


def ellipse(cx, cy, rx, ry, fill, extra=""):
    return f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}" fill="{fill}" {extra}/>'


def rect(x, y, w, h, fill, rx=0, extra=""):
    return f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" rx="{fmt(rx)}" fill="{fill}" {extra}/>'


def path(d, fill, extra=""):
    return f'<path d="{d}" fill="{fill}" {extra}/>'


def group(parts, extra=""):
    return f"<g {extra}>" + "".join(parts) + "</g>"


def sym(doc, points, light, dark, cx=None):
    """A shape symmetric about the centre line, its right half one step darker."""
    cx = doc.view[0] / 2 if cx is None else cx
    full = mirror(points, cx)
    return [poly(full, light), poly(full, dark, doc.right_half(cx))]


def pair(points, light, dark, cx=50):
    """A left part and its mirror image, the mirror one step darker."""
    return [poly(points, light), poly(flip(points, cx), dark)]


def glass(cx, cy, rx, ry, tint=CYAN):
    return [ellipse(cx, cy, rx, ry, tint), ellipse(cx, cy + ry * 0.15, rx * 0.9, ry * 0.85, CYAN_D, 'opacity="0.45"'),
            ellipse(cx - rx * 0.35, cy - ry * 0.3, rx * 0.32, ry * 0.45, WHITE, 'opacity="0.85"')]


def engine_glow(doc, cx, cy, r, colour=CYAN):
    return [circle(cx, cy, r * 1.6, colour, doc.blur(r * 0.6) + ' opacity="0.7"'), circle(cx, cy, r * 0.7, WHITE)]


# ---------------------------------------------------------------------------------------------- planes

def flame_strip(name, engines, width, height, colour=CYAN):
    """Four frames of engine flames hanging from the top edge (the pivot), one flame per engine x."""
    doc = Doc(width, height, (width, height))
    doc.meta = {"frames": 4, "pivot": "0.5 1"}
    lengths = [1.0, 0.78, 0.92, 0.7]
    widths = [1.0, 0.9, 1.06, 0.86]
    core_hi = CYAN_L if colour == CYAN else GOLD_L
    for i in range(4):
        parts = []
        for ex, ew in engines:
            L = (height - 6) * lengths[i]
            w = ew * widths[i]
            outer = f"M{fmt(ex - w)},0 C{fmt(ex - w)},{fmt(L * 0.35)} {fmt(ex - w * 0.3)},{fmt(L * 0.7)} {fmt(ex)},{fmt(L)} " \
                    f"C{fmt(ex + w * 0.3)},{fmt(L * 0.7)} {fmt(ex + w)},{fmt(L * 0.35)} {fmt(ex + w)},0 Z"
            iw, il = w * 0.55, L * 0.62
            inner = f"M{fmt(ex - iw)},0 C{fmt(ex - iw)},{fmt(il * 0.4)} {fmt(ex - iw * 0.2)},{fmt(il * 0.8)} {fmt(ex)},{fmt(il)} " \
                    f"C{fmt(ex + iw * 0.2)},{fmt(il * 0.8)} {fmt(ex + iw)},{fmt(il * 0.4)} {fmt(ex + iw)},0 Z"
            parts += [path(outer, colour, doc.blur(w * 0.35) + ' opacity="0.75"'), path(outer, colour, 'opacity="0.85"'),
                      path(inner, core_hi), ellipse(ex, 2, iw * 0.7, il * 0.25, WHITE)]
        doc.add(group(parts, f'id="{name}_{i}"'))
    save("Planes", name, doc)


def plane_main1():
    d = Doc(192, 192, (100, 100))
    d.add(*pair([(44, 40), (8, 70), (7, 79), (42, 74)], STEEL, STEEL_D))
    d.add(*pair([(36, 54), (12, 71), (13, 75), (37, 61)], GOLD, GOLD_D))
    d.add(*pair([(44, 74), (31, 90), (33, 93), (45, 87)], CYAN, CYAN_D))
    d.add(*sym(d, [(50, 5), (45, 18), (42.5, 44), (41, 78), (44, 90), (50, 92)], WHITE, STEEL))
    d.add(*sym(d, [(50, 52), (46.5, 60), (46, 84), (50, 86)], CYAN, CYAN_D))
    d.add(*glass(50, 29, 4, 9))
    d.add(rect(45.5, 88, 9, 5, HULL_D, 1.5))
    d.add(*pair([(9, 66), (7, 79), (10, 79), (11, 64)], CYAN, CYAN_D))
    save("Planes", "MainPlane1", d)
    flame_strip("MainPlane1_Flame", [(32, 12)], 64, 96)


def plane_main2():
    d = Doc(192, 192, (100, 100))
    d.add(*pair([(41, 60), (14, 36), (8, 41), (11, 50), (38, 74)], WHITE, STEEL))
    d.add(*pair([(14, 36), (8, 41), (11, 50), (16, 47)], GOLD, GOLD_D))
    d.add(*pair([(45, 26), (33, 33), (33, 36), (45, 35)], GOLD, GOLD_D))
    d.add(*pair([(33, 46), (31, 86), (35, 92), (41, 92), (42, 50)], STEEL, STEEL_D))
    d.add(*pair([(33, 80), (31, 86), (35, 92), (41, 92), (42, 80)], HULL, HULL_D))
    d.add(*sym(d, [(50, 4), (46, 16), (44, 40), (44, 82), (50, 86)], WHITE, STEEL))
    d.add(*sym(d, [(50, 40), (47, 46), (47, 74), (50, 78)], GOLD, GOLD_D))
    d.add(*glass(50, 25, 3.4, 8))
    d.add(rect(32.5, 90, 9, 4, HULL_D, 1.5), rect(58.5, 90, 9, 4, HULL_D, 1.5))
    save("Planes", "MainPlane2", d)
    flame_strip("MainPlane2_Flame", [(24, 10), (72, 10)], 96, 96)


def plane_main3():
    d = Doc(192, 192, (100, 100))
    d.add(*pair([(38, 40), (10, 50), (8, 72), (38, 70)], CYAN_D, HULL))
    d.add(*pair([(38, 44), (14, 52), (13, 58), (38, 54)], CYAN, CYAN_D))
    d.add(*pair([(4, 36), (3, 80), (8, 86), (13, 80), (13, 40), (8, 32)], STEEL, STEEL_D))
    d.add(*pair([(4, 36), (8, 32), (13, 40), (13, 46), (3, 46)], GOLD, GOLD_D))
    d.add(*pair([(40, 72), (32, 92), (42, 90)], GOLD, GOLD_D))
    d.add(*sym(d, [(50, 8), (42, 20), (37, 46), (36, 82), (42, 92), (50, 93)], STEEL, STEEL_D))
    d.add(*sym(d, [(50, 14), (45, 24), (43, 46), (50, 50)], WHITE, STEEL))
    d.add(*sym(d, [(50, 58), (44, 62), (43, 84), (50, 88)], GOLD, GOLD_D))
    d.add(*glass(50, 32, 4.5, 9))
    d.add(rect(39, 89, 9, 5, HULL_D, 1.5), rect(52, 89, 9, 5, HULL_D, 1.5))
    d.add(circle(8, 86, 2.2, CYAN_L), circle(92, 86, 2.2, CYAN_L))
    save("Planes", "MainPlane3", d)
    flame_strip("MainPlane3_Flame", [(35.5, 8), (60.5, 8)], 96, 96)


def plane_sp1():
    d = Doc(112, 112, (100, 100))
    d.add(*pair([(30, 50), (8, 70), (12, 76), (34, 62)], STEEL, STEEL_D))
    d.add(circle(50, 50, 27, CYAN_D), circle(50, 50, 27, HULL, d.right_half()))
    d.add(circle(50, 50, 21, WHITE), circle(50, 50, 21, STEEL, d.right_half()))
    d.add(circle(50, 50, 11, CYAN), circle(46, 46, 4, WHITE))
    d.add(rect(45, 74, 10, 8, HULL_D, 2))
    save("Planes", "SpPlane1", d)
    flame_strip("SpPlane1_Flame", [(24, 8)], 48, 64)


def plane_sp2():
    d = Doc(112, 112, (100, 100))
    d.add(*pair([(44, 36), (10, 76), (14, 82), (44, 70)], WHITE, STEEL))
    d.add(*pair([(30, 58), (12, 78), (14, 82), (30, 66)], GOLD, GOLD_D))
    d.add(*sym(d, [(50, 8), (43, 30), (41, 80), (50, 86)], STEEL, STEEL_D))
    d.add(*glass(50, 36, 4, 9, GOLD))
    d.add(rect(45, 82, 10, 6, HULL_D, 2))
    save("Planes", "SpPlane2", d)
    flame_strip("SpPlane2_Flame", [(24, 8)], 48, 64)


def plane_sp3():
    d = Doc(112, 112, (100, 100))
    d.add(*pair([(24, 20), (18, 30), (18, 82), (24, 88), (30, 82), (30, 30)], STEEL, STEEL_D))
    d.add(*pair([(20, 22), (24, 14), (28, 22)], CYAN, CYAN_D))
    d.add(*pair([(30, 50), (46, 46), (46, 58), (30, 62)], CYAN_D, HULL))
    d.add(*sym(d, [(50, 26), (42, 38), (42, 68), (50, 74)], WHITE, STEEL))
    d.add(*glass(50, 46, 4, 8))
    d.add(rect(19.5, 86, 9, 6, HULL_D, 2), rect(71.5, 86, 9, 6, HULL_D, 2))
    save("Planes", "SpPlane3", d)
    flame_strip("SpPlane3_Flame", [(27, 7), (85, 7)], 112, 64)


# --------------------------------------------------------------------------------------------- enemies

def core_light(d, cx, cy, r, colour=CORE):
    return [circle(cx, cy, r * 1.8, colour, d.blur(r * 0.7) + ' opacity="0.75"'), circle(cx, cy, r, colour),
            circle(cx - r * 0.3, cy - r * 0.3, r * 0.35, WHITE)]


def enemy(name, size, draw, atlas="Enemies"):
    d = Doc(size, size, (100, 100))
    draw(d)
    save(atlas, name, d)


def e_dart(d):
    L, D, P = ENEMY["red"]
    d.add(*sym(d, [(50, 96), (42, 70), (10, 34), (14, 20), (40, 38), (43, 10), (50, 6)], L, D))
    d.add(*sym(d, [(50, 84), (45, 64), (45, 30), (50, 22)], P, RED))
    d.add(*pair([(14, 20), (10, 34), (22, 46), (24, 30)], RED_D, "#7A1028"))
    d.add(*core_light(d, 50, 50, 6))


def e_wasp(d):
    L, D, P = ENEMY["orange"]
    d.add(*pair([(40, 40), (6, 24), (4, 34), (36, 56)], P, ORANGE_L))
    d.add(*pair([(40, 50), (12, 58), (14, 66), (40, 60)], L, D))
    d.add(ellipse(50, 48, 16, 30, L), ellipse(50, 48, 16, 30, D, d.right_half()))
    d.add(ellipse(50, 40, 9, 14, P), ellipse(50, 40, 9, 14, ORANGE_L, d.right_half()))
    d.add(*pair([(44, 78), (40, 94), (46, 88)], ORANGE_D, "#8A3A10"))
    d.add(*core_light(d, 50, 62, 5))


def e_disc(d):
    L, D, P = ENEMY["mag"]
    d.add(circle(50, 50, 44, D), circle(50, 50, 44, "#5E1262", d.right_half()))
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        d.add(circle(50 + 38 * math.cos(a), 50 + 38 * math.sin(a), 4, MAG_L, 'opacity="0.9"'))
    d.add(circle(50, 50, 30, L), circle(50, 50, 30, D, d.right_half()))
    d.add(circle(50, 50, 22, P), circle(50, 50, 22, MAG_L, d.right_half() + ' opacity="0.6"'))
    d.add(*core_light(d, 50, 50, 10, "#FFE0FA"))


def e_mine(d):
    L, D, P = ENEMY["red"]
    spikes = star_points(50, 50, 47, 30, 10, -90)
    d.add(poly(spikes, D), poly(spikes, "#7A1028", d.right_half()))
    d.add(circle(50, 50, 32, L), circle(50, 50, 32, D, d.right_half()))
    d.add(circle(50, 50, 22, P), circle(50, 50, 22, RED_L, d.right_half() + ' opacity="0.5"'))
    d.add(circle(50, 50, 13, RED_D))
    d.add(*core_light(d, 50, 50, 8))


def e_scout(d):
    L, D, P = ENEMY["orange"]
    for flipx in (False, True):
        w1 = [(42, 44), (8, 14), (4, 22), (38, 52)]
        w2 = [(40, 56), (10, 84), (16, 90), (44, 62)]
        for w, c in ((w1, L), (w2, D)):
            pts_ = flip(w) if flipx else w
            d.add(poly(pts_, D if flipx else c))
        tips = [(8, 14), (4, 22), (10, 20)]
        d.add(poly(flip(tips) if flipx else tips, ORANGE_L))
    d.add(ellipse(50, 52, 14, 22, P), ellipse(50, 52, 14, 22, ORANGE_L, d.right_half()))
    d.add(*core_light(d, 50, 60, 6))


def e_hex(d):
    L, D, P = ENEMY["red"]
    for ang in (90, 210, 330):
        a = math.radians(ang)
        x, y = 50 + 40 * math.cos(a), 50 + 40 * math.sin(a)
        d.add(f'<line x1="50" y1="50" x2="{fmt(x)}" y2="{fmt(y)}" stroke="{D}" stroke-width="9" stroke-linecap="round"/>')
        d.add(circle(x, y, 9, L), circle(x, y, 9, D, d.right_half(x)), circle(x, y, 4, CORE))
    hexa = circle_points(50, 50, 26, 6, 30)
    d.add(poly(hexa, L), poly(hexa, D, d.right_half()))
    d.add(poly(circle_points(50, 50, 17, 6, 30), P), poly(circle_points(50, 50, 17, 6, 30), RED_L, d.right_half()))
    d.add(*core_light(d, 50, 50, 7))


def e_gunship(d):
    L, D, P = ENEMY["red"]
    d.add(*pair([(28, 30), (22, 90), (28, 96), (34, 90), (34, 30)], STEEL_D, HULL))
    d.add(*pair([(26, 84), (26, 96), (30, 96), (30, 84)], RED_D, "#6A1024"))
    d.add(*sym(d, [(50, 12), (20, 16), (4, 40), (10, 58), (30, 64), (40, 80), (50, 82)], L, D))
    d.add(*sym(d, [(50, 22), (28, 26), (20, 40), (36, 52), (50, 56)], P, RED_L))
    d.add(*pair([(4, 40), (10, 58), (16, 50)], RED_D, "#6A1024"))
    d.add(*core_light(d, 50, 66, 7))


def e_bomber(d):
    L, D, P = ENEMY["mag"]
    d.add(*sym(d, [(50, 94), (40, 76), (6, 26), (8, 14), (30, 22), (42, 8), (50, 6)], L, D))
    d.add(*sym(d, [(50, 78), (44, 64), (44, 20), (50, 14)], P, MAG_L))
    d.add(*pair([(8, 14), (6, 26), (18, 42), (22, 24)], MAG_D, "#5A1060"))
    d.add(rect(42, 34, 16, 22, MAG_D, 3), rect(50, 34, 8, 22, "#5A1060", 0))
    d.add(*core_light(d, 50, 70, 5, "#FFE0FA"))
    d.add(circle(20, 30, 3, CORE), circle(80, 30, 3, CORE))


def e_crab(d):
    L, D, P = ENEMY["orange"]
    claw = "M30,40 C10,44 6,66 14,88 C18,80 18,70 24,66 C22,74 24,82 28,86 C34,74 36,60 38,50 Z"
    d.add(path(claw, L), path(claw, D, 'transform="translate(100,0) scale(-1,1)"'))
    d.add(*sym(d, [(50, 14), (34, 20), (24, 42), (30, 64), (50, 72)], L, D))
    d.add(*sym(d, [(50, 22), (38, 26), (32, 42), (38, 56), (50, 60)], P, ORANGE_L))
    d.add(*pair([(24, 20), (12, 10), (16, 22), (28, 28)], ORANGE_D, "#8A3A10"))
    d.add(*core_light(d, 42, 48, 4), *core_light(d, 58, 48, 4))


def e_lancer(d):
    L, D, P = ENEMY["mag"]
    d.add(*pair([(42, 30), (14, 10), (20, 36), (42, 50)], MAG_D, "#5A1060"))
    d.add(*pair([(42, 54), (26, 70), (42, 66)], L, D))
    d.add(*sym(d, [(50, 98), (44, 70), (41, 20), (46, 6), (50, 4)], L, D))
    d.add(*sym(d, [(50, 86), (47, 64), (46, 24), (50, 16)], P, MAG_L))
    d.add(*core_light(d, 50, 40, 5, "#FFE0FA"))


def e_cruiser(d):
    L, D, P = ENEMY["red"]
    d.add(*pair([(36, 30), (4, 44), (4, 60), (36, 58)], RED_D, "#6A1024"))
    d.add(*pair([(4, 44), (4, 60), (12, 60), (12, 44)], MAG, MAG_D))
    d.add(*sym(d, [(50, 97), (40, 84), (34, 30), (40, 8), (50, 4)], L, D))
    d.add(*sym(d, [(50, 88), (44, 76), (42, 36), (46, 16), (50, 14)], P, RED_L))
    for y in (34, 62):
        d.add(circle(50, y, 9, RED_D), circle(50, y, 9, "#6A1024", d.right_half()), rect(47.5, y, 5, 14, HULL_D, 2))
    d.add(*core_light(d, 50, 84, 5))


def e_carrier(d):
    L, D, P = ENEMY["mag"]
    d.add(*sym(d, [(50, 90), (30, 88), (6, 70), (4, 30), (18, 14), (50, 10)], D, "#5A1060"))
    d.add(*sym(d, [(50, 84), (32, 82), (14, 66), (12, 34), (24, 20), (50, 18)], L, D))
    d.add(*sym(d, [(50, 74), (38, 72), (28, 60), (28, 36), (50, 30)], P, MAG_L))
    for x in (18, 82):
        d.add(rect(x - 6, 40, 12, 26, HULL_D, 3), rect(x - 4, 44, 8, 18, ORANGE, 2, 'opacity="0.85"'))
    d.add(*core_light(d, 50, 52, 8, "#FFE0FA"))
    for x in (30, 40, 60, 70):
        d.add(circle(x, 86, 2.5, ORANGE_L))


def e_saucer(d):
    L, D, P = ENEMY["orange"]
    d.add(ellipse(50, 56, 46, 24, D), ellipse(50, 56, 46, 24, ORANGE_D, d.right_half()))
    d.add(ellipse(50, 52, 40, 18, L), ellipse(50, 52, 40, 18, D, d.right_half()))
    for i in range(7):
        d.add(circle(20 + i * 10, 56 + (abs(3 - i) * -1.2), 2.6, CORE))
    d.add(ellipse(50, 40, 20, 18, P), ellipse(50, 40, 20, 18, ORANGE_L, d.right_half()))
    d.add(*core_light(d, 50, 40, 7))


def enemies():
    settings("Enemies", 100)
    for name, size, fn in (("EnemyDart", 128, e_dart), ("EnemyWasp", 128, e_wasp), ("EnemyDisc", 128, e_disc),
                           ("EnemyMine", 112, e_mine), ("EnemyScout", 128, e_scout), ("EnemyHex", 128, e_hex),
                           ("EnemySaucer", 160, e_saucer), ("EnemyGunship", 192, e_gunship),
                           ("EnemyBomber", 192, e_bomber), ("EnemyCrab", 192, e_crab), ("EnemyLancer", 176, e_lancer),
                           ("EnemyCruiser", 256, e_cruiser), ("EnemyCarrier", 288, e_carrier)):
        enemy(name, size, fn)


# ---------------------------------------------------------------------------------------------- bosses

def bosses():
    settings("Bosses", 100)
    # Warden: a crescent hull with two turrets that turn and a core that opens.
    d = Doc(512, 384, (200, 150))
    d.add(*sym(d, [(100, 130), (70, 126), (30, 108), (6, 70), (12, 30), (30, 20), (50, 50), (76, 60), (100, 58)],
               RED, RED_D))
    d.add(*sym(d, [(100, 118), (74, 114), (40, 98), (22, 70), (26, 44), (52, 68), (100, 74)], RED_L, "#F0A0AE"))
    d.add(*pair([(12, 30), (6, 70), (18, 62), (22, 36)], MAG, MAG_D, 100))
    d.add(*pair([(60, 116), (54, 142), (66, 138), (72, 118)], RED_D, "#6A1024", 100))
    d.add(circle(100, 92, 24, RED_D), circle(100, 92, 24, "#6A1024", d.right_half()))
    for x in (46, 154):
        d.add(circle(x, 78, 14, HULL), circle(x, 78, 10, HULL_D))
    save("Bosses", "Boss1_Body", d)
    d = Doc(96, 144, (40, 60))
    d.meta = {"pivot": "0.5 0.7"}
    d.add(rect(16, 30, 8, 28, STEEL_D, 2), rect(20, 30, 4, 28, HULL, 0), rect(15, 52, 10, 6, RED_D, 1))
    d.add(circle(20, 18, 14, RED), circle(20, 18, 14, RED_D, d.right_half()), circle(20, 18, 8, RED_L),
          circle(20, 18, 4, RED_D))
    save("Bosses", "Boss1_Turret", d)
    d = Doc(128, 128, (60, 60))
    d.add(circle(30, 30, 22, CORE, d.blur(4) + ' opacity="0.6"'), circle(30, 30, 20, RED), circle(30, 30, 15, ORANGE),
          circle(30, 30, 10, CORE), circle(27, 27, 4, WHITE))
    save("Bosses", "Boss1_Core", d)

    # Hydra: a body whose wings swing open about their roots, and a cannon under the nose.
    d = Doc(320, 400, (80, 100))
    d.add(*sym(d, [(40, 98), (30, 86), (22, 40), (26, 14), (34, 4), (40, 2)], MAG, MAG_D))
    d.add(*sym(d, [(40, 88), (33, 78), (28, 42), (31, 20), (40, 12)], MAG_L, "#E8A8E0"))
    d.add(*sym(d, [(40, 70), (36, 60), (36, 44), (40, 38)], MAG_D, "#5A1060"))
    d.add(*core_light(d, 40, 54, 5, "#FFE0FA"))
    save("Bosses", "Boss2_Body", d)
    for side, pivot in (("L", "1 0.85"), ("R", "0 0.85")):
        d = Doc(224, 320, (70, 100))
        d.meta = {"pivot": pivot}
        wing = [(70, 10), (70, 40), (40, 70), (8, 96), (2, 80), (20, 40), (50, 12)]
        inner = [(66, 18), (66, 36), (40, 60), (16, 80), (26, 46), (50, 20)]
        if side == "R":
            wing, inner = flip(wing, 35), flip(inner, 35)
        dark = side == "R"
        d.add(poly(wing, MAG_D if dark else MAG), poly(inner, MAG if dark else MAG_L))
        for i in range(3):
            x = 14 + i * 12
            if side == "R":
                x = 70 - x
            d.add(circle(x, 76 - i * 14, 3.2, CORE))
        save("Bosses", "Boss2_Wing" + side, d)
    d = Doc(96, 160, (30, 50))
    d.meta = {"pivot": "0.5 0.85"}
    d.add(rect(10, 8, 10, 40, STEEL, 3), rect(15, 8, 5, 40, STEEL_D, 0), rect(8, 40, 14, 8, MAG_D, 2),
          circle(15, 10, 9, MAG), circle(15, 10, 9, MAG_D, d.right_half()), circle(15, 10, 4, CORE))
    save("Bosses", "Boss2_Cannon", d)

    # Monolith: a turning ring round a core, shut by two shells that slide apart.
    d = Doc(448, 448, (100, 100))
    ring = star_points(50, 50, 48, 40, 8, -90)
    d.add(poly(ring, ORANGE_D), poly(ring, "#8A3A10", d.right_half()))
    d.add(circle(50, 50, 38, ORANGE), circle(50, 50, 38, ORANGE_D, d.right_half()))
    d.add(circle(50, 50, 30, "none", f'stroke="{ORANGE_L}" stroke-width="3" stroke-dasharray="6 4"'))
    d.add(circle(50, 50, 26, HULL_D))
    save("Bosses", "Boss3_Ring", d)
    d = Doc(192, 192, (60, 60))
    d.add(circle(30, 30, 22, CORE, d.blur(4) + ' opacity="0.7"'), circle(30, 30, 18, ORANGE),
          circle(30, 30, 12, CORE), circle(30, 30, 5, WHITE))
    save("Bosses", "Boss3_Core", d)
    for side, pivot in (("L", "1 0.5"), ("R", "0 0.5")):
        d = Doc(192, 384, (50, 100))
        d.meta = {"pivot": pivot}
        shell = [(50, 2), (30, 6), (8, 28), (2, 50), (8, 72), (30, 94), (50, 98)]
        plate = [(50, 12), (32, 16), (14, 34), (10, 50), (14, 66), (32, 84), (50, 88)]
        if side == "R":
            shell, plate = flip(shell, 25), flip(plate, 25)
        dark = side == "R"
        d.add(poly(shell, ORANGE_D if dark else ORANGE), poly(plate, ORANGE if dark else ORANGE_L))
        x = 22 if side == "L" else 28
        d.add(rect(x - 3, 40, 6, 20, RED_D, 2), circle(x, 30, 3, CORE), circle(x, 70, 3, CORE))
        save("Bosses", "Boss3_Shell" + side, d)


# ----------------------------------------------------------------------------------------- projectiles

def energy(d, shape_fn, colour, core=WHITE, sd=3):
    """An energy shape: a soft blurred halo, the body and a white-hot core."""
    d.add(shape_fn(colour, d.blur(sd) + ' opacity="0.8"'), shape_fn(colour, ""))
    return d


def projectiles():
    settings("Projectiles", 100)
    # Player bullets: bolt, spike, wave, orb.
    d = Doc(32, 72)
    energy(d, lambda c, e: rect(9, 8, 14, 56, c, 7, e), CYAN)
    d.add(rect(13, 12, 6, 44, WHITE, 3))
    save("Projectiles", "BulletPlayerBolt", d)
    d = Doc(40, 64)
    energy(d, lambda c, e: poly([(20, 6), (32, 34), (24, 30), (20, 58), (16, 30), (8, 34)], c, e), GOLD)
    d.add(poly([(20, 12), (25, 30), (20, 48), (15, 30)], GOLD_L))
    save("Projectiles", "BulletPlayerSpike", d)
    d = Doc(80, 44)
    energy(d, lambda c, e: path("M6,36 Q40,-4 74,36 Q40,14 6,36 Z", c, e), CYAN_L, sd=3)
    d.add(path("M14,32 Q40,6 66,32 Q40,18 14,32 Z", WHITE))
    save("Projectiles", "BulletPlayerWave", d)
    d = Doc(44, 44)
    energy(d, lambda c, e: circle(22, 22, 13, c, e), "#5A8CFF", sd=4)
    d.add(circle(22, 22, 8, "#C8D8FF"), circle(20, 20, 4, WHITE))
    save("Projectiles", "BulletPlayerOrb", d)

    # Enemy bullets: round, oval, needle, star, ring, large orb.
    d = Doc(40, 40)
    energy(d, lambda c, e: circle(20, 20, 12, c, e), RED)
    d.add(circle(20, 20, 7, RED_L), circle(20, 20, 4, WHITE))
    save("Projectiles", "BulletEnemyRound", d)
    d = Doc(36, 56)
    energy(d, lambda c, e: ellipse(18, 28, 10, 19, c, e), ORANGE)
    d.add(ellipse(18, 28, 5.5, 12, ORANGE_L), ellipse(18, 26, 3, 6, WHITE))
    save("Projectiles", "BulletEnemyOval", d)
    d = Doc(20, 72)
    energy(d, lambda c, e: poly([(10, 4), (15, 36), (10, 68), (5, 36)], c, e), MAG, sd=2.5)
    d.add(poly([(10, 12), (12, 36), (10, 60), (8, 36)], WHITE))
    save("Projectiles", "BulletEnemyNeedle", d)
    d = Doc(48, 48)
    energy(d, lambda c, e: poly(star_points(24, 24, 18, 8, 5), c, e), ORANGE)
    d.add(poly(star_points(24, 24, 10, 5, 5), CORE), circle(24, 24, 3, WHITE))
    save("Projectiles", "BulletEnemyStar", d)
    d = Doc(52, 52)
    d.add(circle(26, 26, 16, "none", f'stroke="{MAG}" stroke-width="8" opacity="0.8" ' + d.blur(3)),
          circle(26, 26, 16, "none", f'stroke="{MAG}" stroke-width="7"'),
          circle(26, 26, 16, "none", f'stroke="{MAG_L}" stroke-width="2.5"'))
    save("Projectiles", "BulletEnemyRing", d)
    d = Doc(96, 96)
    g = d.gradient("orb", [(0, WHITE, 1), (0.35, RED_L, 1), (0.7, RED, 1), (1, MAG_D, 1)], cx="0.42", cy="0.42", r="0.6")
    d.add(circle(48, 48, 40, MAG, d.blur(6) + ' opacity="0.85"'), circle(48, 48, 32, g),
          circle(48, 48, 32, "none", f'stroke="{MAG_L}" stroke-width="2" opacity="0.7"'))
    save("Projectiles", "BulletEnemyOrb", d)

    # Missiles: the player's nose up, the enemy's nose down.
    for name, body, dark, fin, flame, down in (("MissilePlayer", WHITE, STEEL, GOLD, CYAN, False),
                                               ("MissileEnemy", RED_L, RED, RED_D, ORANGE, True)):
        d = Doc(32, 96, (32, 96))
        parts = [ellipse(16, 82, 6, 12, flame, d.blur(3) + ' opacity="0.9"'), ellipse(16, 80, 3, 8, WHITE),
                 poly([(16, 6), (21, 18), (21, 70), (11, 70), (11, 18)], body),
                 poly([(16, 6), (21, 18), (21, 70), (16, 70)], dark),
                 poly([(11, 54), (4, 70), (11, 68)], fin), poly([(21, 54), (28, 70), (21, 68)], fin),
                 poly([(16, 6), (21, 18), (11, 18)], fin)]
        d.add(group(parts, 'transform="rotate(180 16 48)"' if down else ""))
        save("Projectiles", name, d)

    # Lasers: a body that tiles along its length (no change from top to bottom) and a round cap.
    for suffix, colour, light in (("", CYAN, CYAN_L), ("Enemy", RED, RED_L)):
        d = Doc(64, 64)
        d.meta = {"pivot": "0.5 0"}
        g = d.gradient("beam", [(0, colour, 0), (0.16, colour, 0.25), (0.3, colour, 0.85), (0.4, light, 1),
                                (0.46, WHITE, 1), (0.54, WHITE, 1), (0.6, light, 1), (0.7, colour, 0.85),
                                (0.84, colour, 0.25), (1, colour, 0)], kind="linear", x1="0", y1="0", x2="1", y2="0")
        d.add(rect(0, 0, 64, 64, g))
        save("Projectiles", "LaserBody" + suffix, d)
        d = Doc(96, 96)
        g = d.gradient("cap", [(0, WHITE, 1), (0.25, WHITE, 1), (0.4, light, 1), (0.6, colour, 0.7), (1, colour, 0)])
        d.add(circle(48, 48, 48, g))
        save("Projectiles", "LaserCap" + suffix, d)

    # Lightning: four segments that start and end on the centre line, so they chain end to end.
    rnd = random.Random(7)
    d = Doc(48, 128)
    d.meta = {"frames": 4, "pivot": "0.5 0"}
    for i in range(4):
        p = [(24, 0)]
        for k in range(1, 6):
            p.append((24 + rnd.uniform(-14, 14), k * 128 / 6))
        p.append((24, 128))
        line = " ".join(f"{fmt(x)},{fmt(y)}" for x, y in p)
        parts = [f'<polyline points="{line}" fill="none" stroke="{CYAN}" stroke-width="8" stroke-linejoin="round" '
                 f'opacity="0.8" {d.blur(3)}/>',
                 f'<polyline points="{line}" fill="none" stroke="{CYAN_L}" stroke-width="4.5" stroke-linejoin="round"/>',
                 f'<polyline points="{line}" fill="none" stroke="{WHITE}" stroke-width="2" stroke-linejoin="round"/>']
        d.add(group(parts, f'id="Lightning_{i}"'))
    save("Projectiles", "Lightning", d)

    # Muzzle flashes: three frames of a short burst, pointing up from the pivot at the bottom.
    for name, colour, light in (("MuzzleFlash", CYAN, CYAN_L), ("MuzzleFlashEnemy", RED, ORANGE_L)):
        d = Doc(64, 64)
        d.meta = {"frames": 3, "pivot": "0.5 0.2"}
        for i, s in enumerate((1.0, 0.75, 0.5)):
            burst = [(32, 51 - 44 * s), (32 + 7 * s, 46), (32 + 22 * s, 51 - 18 * s), (32 + 10 * s, 52),
                     (32, 56), (32 - 10 * s, 52), (32 - 22 * s, 51 - 18 * s), (32 - 7 * s, 46)]
            parts = [poly(burst, colour, d.blur(3) + ' opacity="0.85"'), poly(burst, light),
                     ellipse(32, 49, 6 * s, 9 * s, WHITE)]
            d.add(group(parts, f'id="{name}_{i}"'))
        save("Projectiles", name, d)


# --------------------------------------------------------------------------------------------- effects

def explosion(name, size, seed):
    rnd = random.Random(seed)
    d = Doc(size, size, (100, 100))
    d.meta = {"frames": 8}
    debris = [(rnd.uniform(0, 360), rnd.uniform(0.7, 1.0), rnd.uniform(1.2, 2.6)) for _ in range(10)]
    puffs = [(rnd.uniform(0, 360), rnd.uniform(8, 18), rnd.uniform(8, 14)) for _ in range(6)]
    fire = d.gradient("fire", [(0, WHITE, 1), (0.3, CORE, 1), (0.6, ORANGE, 1), (0.85, RED, 0.9), (1, RED_D, 0)])
    smoke = d.gradient("smoke", [(0, "#5A4A66", 0.8), (0.7, "#3A3050", 0.55), (1, "#2A2440", 0)])
    for i in range(8):
        t = i / 7
        grow = 1 - (1 - t) ** 2.2
        parts = []
        ring_r = 12 + 36 * grow
        if i >= 1:
            parts.append(circle(50, 50, ring_r, "none",
                                f'stroke="{ORANGE_L}" stroke-width="{fmt(3.2 * (1 - t) + 0.4)}" opacity="{fmt(0.9 * (1 - t))}"'))
        if t > 0.25:
            for a, dist, r in puffs:
                rr = r * (0.6 + 0.9 * t)
                x = 50 + math.cos(math.radians(a)) * dist * (0.6 + t)
                y = 50 + math.sin(math.radians(a)) * dist * (0.6 + t) - 6 * t
                parts.append(circle(x, y, rr, smoke, f'opacity="{fmt(min(1, (t - 0.2) * 2.4) * (1.3 - t * 0.9))}"'))
        fr = (10 + 30 * math.sin(min(1, t * 2.2) * math.pi / 2)) * (1 - 0.6 * max(0, t - 0.3) / 0.7)
        fo = 1 if t < 0.3 else max(0, 1 - (t - 0.3) / 0.62)
        if fo > 0:
            parts.append(circle(50, 50, fr * 1.25, ORANGE, d.blur(4) + f' opacity="{fmt(fo * 0.6)}"'))
            for a, dist, r in puffs[:4]:
                x = 50 + math.cos(math.radians(a + 30)) * fr * 0.45
                y = 50 + math.sin(math.radians(a + 30)) * fr * 0.45
                parts.append(circle(x, y, fr * 0.55, fire, f'opacity="{fmt(fo)}"'))
            parts.append(circle(50, 50, fr, fire, f'opacity="{fmt(fo)}"'))
        if t < 0.8:
            for a, reach, w in debris:
                r0 = 8 + 38 * grow * reach
                r1 = r0 + 9 * (1 - t)
                ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
                parts.append(f'<line x1="{fmt(50 + ca * r0)}" y1="{fmt(50 + sa * r0)}" x2="{fmt(50 + ca * r1)}" '
                             f'y2="{fmt(50 + sa * r1)}" stroke="{CORE}" stroke-width="{fmt(w)}" stroke-linecap="round" '
                             f'opacity="{fmt(1 - t)}"/>')
        if i == 0:
            parts.append(circle(50, 50, 22, WHITE, d.blur(5) + ' opacity="0.9"'))
        d.add(group(parts, f'id="{name}_{i}"'))
    save("Effects", name, d)


def sparkle(name, colour, light):
    d = Doc(48, 48)
    d.meta = {"frames": 4}
    for i, s in enumerate((0.45, 1.0, 0.75, 0.3)):
        p = star_points(24, 24, 20 * s, 3.2 * s, 4)
        parts = [circle(24, 24, 9 * s, colour, d.blur(3 * s + 0.5) + ' opacity="0.8"'), poly(p, light),
                 circle(24, 24, 3 * s, WHITE)]
        d.add(group(parts, f'id="{name}_{i}"'))
    save("Effects", name, d)


def effects():
    settings("Effects", 100)
    explosion("ExplosionS", 128, 11)
    explosion("ExplosionM", 192, 12)
    explosion("ExplosionL", 288, 13)
    d = Doc(64, 64)
    d.meta = {"frames": 4}
    for i, s in enumerate((1.0, 0.8, 0.55, 0.3)):
        rays = []
        for k in range(8):
            a = math.radians(k * 45 + i * 10)
            r1 = (10 + 18 * (k % 2 == 0)) * (0.5 + 0.5 * s) + 4 * (1 - s)
            r0 = 4 + 10 * (1 - s)
            rays.append(f'<line x1="{fmt(32 + math.cos(a) * r0)}" y1="{fmt(32 + math.sin(a) * r0)}" '
                        f'x2="{fmt(32 + math.cos(a) * r1)}" y2="{fmt(32 + math.sin(a) * r1)}" stroke="{CORE}" '
                        f'stroke-width="{fmt(3 * s + 0.6)}" stroke-linecap="round"/>')
        parts = [circle(32, 32, 10 * s, ORANGE, d.blur(3) + ' opacity="0.8"')] + rays + [circle(32, 32, 5 * s, WHITE)]
        d.add(group(parts, f'id="HitSpark_{i}"'))
    save("Effects", "HitSpark", d)

    d = Doc(256, 256, (100, 100))
    g = d.gradient("bubble", [(0, CYAN, 0.0), (0.7, CYAN, 0.08), (0.9, CYAN, 0.35), (0.97, CYAN_L, 0.85), (1, CYAN_L, 0)])
    d.add(circle(50, 50, 49, g))
    for k in range(6):
        hexa = circle_points(50 + 26 * math.cos(math.radians(k * 60 + 30)), 50 + 26 * math.sin(math.radians(k * 60 + 30)),
                             13, 6)
        d.add(poly(hexa, "none", f'stroke="{CYAN_L}" stroke-width="0.8" opacity="0.22"'))
    d.add(path("M22,30 A34,34 0 0 1 46,16", "none", f'stroke="{WHITE}" stroke-width="3" stroke-linecap="round" opacity="0.75"'))
    save("Effects", "ShieldBubble", d)

    d = Doc(256, 256, (100, 100))
    g = d.gradient("aura", [(0, GOLD, 0.0), (0.55, GOLD, 0.05), (0.8, GOLD, 0.45), (0.9, GOLD_L, 0.7), (1, GOLD, 0)])
    d.add(circle(50, 50, 48, g))
    for k in range(12):
        a = math.radians(k * 30)
        d.add(poly([(50 + math.cos(a - 0.08) * 38, 50 + math.sin(a - 0.08) * 38), (50 + math.cos(a) * 49, 50 + math.sin(a) * 49),
                    (50 + math.cos(a + 0.08) * 38, 50 + math.sin(a + 0.08) * 38)], GOLD_L, 'opacity="0.55"'))
    save("Effects", "BoosterAura", d)
    sparkle("SparkleGold", GOLD, GOLD_L)
    sparkle("SparkleGreen", GREEN, GREEN_L)
    sparkle("SparkleCyan", CYAN, CYAN_L)


# ----------------------------------------------------------------------------------- pick-ups and icons

def halo(d, colour, r=44, opacity=0.45):
    g = d.gradient("halo", [(0, colour, opacity), (0.6, colour, opacity * 0.5), (1, colour, 0)])
    return circle(50, 50, r, g)


def coin(d, cx=50, cy=50, r=30, squeeze=1.0):
    rx = r * squeeze
    parts = [ellipse(cx + 3 * squeeze, cy + 3, rx, r, GOLD_D), ellipse(cx, cy, rx, r, YELLOW),
             ellipse(cx, cy, rx, r, GOLD, d.right_half(cx)),
             ellipse(cx, cy, rx * 0.74, r * 0.74, "none", f'stroke="{GOLD_D}" stroke-width="{fmt(3 * max(squeeze, 0.3))}"')]
    if squeeze > 0.5:
        parts.append(poly([(cx + (x - cx) * squeeze, y) for x, y in star_points(cx, cy, r * 0.5, r * 0.22, 5)], YELLOW_L))
    return parts


def crystal(d, cx=50, cy=50, s=1.0, light=GREEN_L, mid=GREEN, dark=GREEN_D):
    top = [(cx, cy - 36 * s), (cx - 24 * s, cy - 8 * s), (cx, cy + 38 * s), (cx + 24 * s, cy - 8 * s)]
    return [poly(top, mid), poly([(cx, cy - 36 * s), (cx + 24 * s, cy - 8 * s), (cx, cy + 38 * s)], dark),
            poly([(cx, cy - 36 * s), (cx - 24 * s, cy - 8 * s), (cx, cy - 4 * s)], light),
            poly([(cx - 8 * s, cy - 20 * s), (cx - 14 * s, cy - 9 * s), (cx - 6 * s, cy - 10 * s)], WHITE, 'opacity="0.8"')]


def star_shape(d, cx=50, cy=50, r=36, light=YELLOW, dark=GOLD):
    p = star_points(cx, cy, r, r * 0.45, 5)
    return [poly(p, light), poly(p, dark, d.right_half(cx)), poly(star_points(cx, cy, r * 0.45, r * 0.2, 5), YELLOW_L)]


def bolt(cx=50, cy=50, s=1.0, fill=YELLOW):
    p = [(cx + 6 * s, cy - 38 * s), (cx - 18 * s, cy + 6 * s), (cx - 2 * s, cy + 6 * s), (cx - 8 * s, cy + 38 * s),
         (cx + 18 * s, cy - 8 * s), (cx + 2 * s, cy - 8 * s)]
    return poly(p, fill)


def shield_shape(d, light, dark, cx=50, cy=50, s=1.0):
    p = [(cx, cy - 38 * s), (cx - 30 * s, cy - 26 * s), (cx - 28 * s, cy + 8 * s), (cx, cy + 38 * s),
         (cx + 28 * s, cy + 8 * s), (cx + 30 * s, cy - 26 * s)]
    inner = [(cx, cy - 28 * s), (cx - 20 * s, cy - 19 * s), (cx - 19 * s, cy + 5 * s), (cx, cy + 27 * s)]
    return [poly(p, light), poly(p, dark, d.right_half(cx)), poly(inner, WHITE, 'opacity="0.35"')]


def pickups():
    settings("Pickups", 100)
    d = Doc(80, 80, (100, 100))
    d.meta = {"frames": 4}
    for i, sq in enumerate((1.0, 0.7, 0.25, 0.7)):
        d.add(group([halo(d, YELLOW, 46, 0.35)] + coin(d, squeeze=sq), f'id="PickupCoin_{i}"'))
    save("Pickups", "PickupCoin", d)
    for name, parts_fn, colour in (
            ("PickupCrystal", lambda d: crystal(d), GREEN),
            ("PickupStar", lambda d: star_shape(d), YELLOW),
            ("PickupEnergy", lambda d: [circle(50, 50, 32, GREEN_D), circle(50, 50, 32, "#137A38", d.right_half()),
                                         bolt(s=0.75)], GREEN),
            ("PickupShield", lambda d: shield_shape(d, GREEN, GREEN_D), GREEN),
            ("PickupBooster", lambda d: [rect(26, 14, 48, 72, GREEN, 22),
                                          path("M50,14 h2 a22,22 0 0 1 22,22 v28 a22,22 0 0 1 -22,22 h-2 Z", GREEN_D),
                                          poly([(50, 24), (66, 44), (56, 44), (56, 72), (44, 72), (44, 44), (34, 44)],
                                               YELLOW)], YELLOW),
            ("PickupPower", lambda d: [poly(circle_points(50, 50, 34, 6, 30), YELLOW),
                                        poly(circle_points(50, 50, 34, 6, 30), YELLOW_D, d.right_half()),
                                        poly([(50, 24), (70, 46), (58, 46), (58, 60), (42, 60), (42, 46), (30, 46)], GREEN_D),
                                        rect(42, 64, 16, 6, GREEN_D, 2)], YELLOW)):
        d = Doc(88, 88, (100, 100))
        d.add(halo(d, colour, 48, 0.4), *parts_fn(d))
        save("Pickups", name, d)


def crate(d, light, dark, band):
    return [rect(14, 36, 72, 50, light, 6), rect(50, 36, 36, 50, dark, 0), rect(10, 26, 80, 20, light, 5),
            rect(50, 26, 40, 20, dark, 0), rect(44, 26, 12, 60, band), rect(44, 26, 6, 60, GOLD_L),
            rect(40, 42, 20, 14, band, 3), circle(50, 49, 3.5, NAVY)]


def ticket(d, colour, dark, mark):
    body = "M10,30 h80 v12 a8,8 0 0 0 0,16 v12 h-80 v-12 a8,8 0 0 0 0,-16 Z"
    return [path(body, colour), path("M50,30 h40 v12 a8,8 0 0 0 0,16 v12 h-40 Z", dark),
            f'<line x1="32" y1="32" x2="32" y2="68" stroke="{WHITE}" stroke-width="2" stroke-dasharray="4 3" opacity="0.7"/>',
            mark]


def mini_plane(d, cx, cy, s, light, dark):
    p = [(cx, cy - 30 * s), (cx - 6 * s, cy - 10 * s), (cx - 30 * s, cy + 14 * s), (cx - 28 * s, cy + 20 * s),
         (cx - 6 * s, cy + 14 * s), (cx - 10 * s, cy + 28 * s), (cx, cy + 26 * s)]
    return [poly(mirror(p, cx), light), poly(mirror(p, cx), dark, d.right_half(cx))]


def puzzle(d, light, dark):
    p = "M18,24 h22 a10,10 0 1 1 20,0 h22 v22 a10,10 0 1 0 0,20 v22 h-64 Z"
    return [path(p, light), path(p, dark, d.right_half()),
            path(p, "none", f'stroke="{WHITE}" stroke-width="2" stroke-dasharray="5 4" opacity="0.5"')]


def key(d, colour, dark):
    return [circle(32, 40, 20, colour), circle(32, 40, 9, NAVY), rect(44, 36, 46, 10, colour, 3),
            rect(44, 41, 46, 5, dark), rect(70, 44, 8, 16, dark, 2), rect(82, 44, 8, 12, dark, 2)]


def badge(d, rim=CYAN, fill="#15264A"):
    """The round-cornered frame of skill and ability icons."""
    return [rect(6, 6, 88, 88, fill, 20), rect(6, 6, 88, 88, "none", 20, f'stroke="{rim}" stroke-width="4"'),
            rect(12, 12, 76, 38, WHITE, 14, 'opacity="0.06"')]


def icons():
    settings("Icons", 100)
    drawings = {
        "Coin": lambda d: coin(d, r=36),
        "Crystal": lambda d: crystal(d, s=1.1),
        "Energy": lambda d: [circle(50, 50, 40, GREEN_D), circle(50, 50, 40, "#137A38", d.right_half()), bolt(s=0.9)],
        "Star": lambda d: star_shape(d, r=42),
        "BoxComon": lambda d: crate(d, GREEN, GREEN_D, STEEL_D),
        "BoxElite": lambda d: crate(d, CYAN, CYAN_D, GOLD_D),
        "BoxSupreme": lambda d: crate(d, GOLD, GOLD_D, MAG_D),
        "CraftPlane2": lambda d: puzzle(d, CYAN_D, HULL) + mini_plane(d, 50, 58, 0.8, WHITE, GOLD),
        "CraftPlane3": lambda d: puzzle(d, CYAN_D, HULL) + mini_plane(d, 50, 58, 0.8, STEEL, CYAN),
        "CraftSpPlane2": lambda d: puzzle(d, GREEN_D, "#137A38") + mini_plane(d, 50, 58, 0.6, WHITE, GOLD),
        "CraftSpPlane3": lambda d: puzzle(d, GREEN_D, "#137A38") + mini_plane(d, 50, 58, 0.6, STEEL, CYAN),
        "PackCrystal": lambda d: crystal(d, 30, 58, 0.6) + crystal(d, 70, 58, 0.6) + crystal(d, 50, 46, 0.85),
        "PackStarter": lambda d: [rect(16, 40, 68, 48, CYAN, 6), rect(50, 40, 34, 48, CYAN_D), rect(12, 30, 76, 16, CYAN_L, 4),
                                  rect(50, 30, 38, 16, CYAN, 0), rect(44, 30, 12, 58, GOLD), rect(50, 30, 6, 58, GOLD_D),
                                  path("M50,30 C36,10 22,22 34,30 Z", GOLD), path("M50,30 C64,10 78,22 66,30 Z", GOLD_D)],
        "ComboBeginner": lambda d: [rect(16, 40, 68, 48, MAG, 6), rect(50, 40, 34, 48, MAG_D), rect(12, 30, 76, 16, MAG_L, 4),
                                    rect(50, 30, 38, 16, MAG, 0), rect(44, 30, 12, 58, GOLD), rect(50, 30, 6, 58, GOLD_D),
                                    *star_shape(d, 50, 22, 16)],
        "TicketRevive": lambda d: ticket(d, RED, RED_D, path("M62,44 a7,7 0 0 1 12,0 a7,7 0 0 1 12,0 c0,8 -12,14 -12,18 "
                                                               "c0,-4 -12,-10 -12,-18 Z", WHITE)),
        "TicketSkill": lambda d: ticket(d, CYAN, CYAN_D, bolt(66, 50, 0.42, WHITE)),
        "TicketSpin": lambda d: ticket(d, GOLD, GOLD_D, group([circle(66, 50, 13, "none", f'stroke="{WHITE}" stroke-width="4"'),
                                                               circle(66, 50, 3, WHITE)] + [
            f'<line x1="66" y1="50" x2="{fmt(66 + 12 * math.cos(a))}" y2="{fmt(50 + 12 * math.sin(a))}" stroke="{WHITE}" '
            f'stroke-width="2.5"/>' for a in (0, 2.09, 4.19)])),
        "UnlockMainPlane2": lambda d: key(d, GOLD, GOLD_D) + mini_plane(d, 32, 40, 0.22, WHITE, STEEL),
        "UnlockMainPlane3": lambda d: key(d, CYAN, CYAN_D) + mini_plane(d, 32, 40, 0.22, WHITE, STEEL),
        "ItemBomb": lambda d: [circle(46, 56, 32, STEEL_D), circle(46, 56, 32, HULL, d.right_half(46)),
                               circle(36, 46, 8, WHITE, 'opacity="0.35"'), rect(54, 18, 16, 16, STEEL_D, 3),
                               path("M66,20 Q74,6 84,12", "none", f'stroke="{GOLD_D}" stroke-width="4"'),
                               *sparkle_mark(84, 12, 9, ORANGE)],
        "ItemMagnet": lambda d: [path("M20,20 h20 v32 a10,10 0 0 0 20,0 v-32 h20 v32 a30,30 0 0 1 -60,0 Z", RED),
                                 path("M60,20 h20 v32 a30,30 0 0 1 -30,30 v-20 a10,10 0 0 0 10,-10 Z", RED_D),
                                 rect(20, 14, 20, 14, STEEL), rect(60, 14, 20, 14, STEEL_D)],
        "ItemPowerStart": lambda d: [poly([(50, 10), (84, 44), (64, 44), (64, 66), (36, 66), (36, 44), (16, 44)], GREEN),
                                     poly([(50, 10), (84, 44), (64, 44), (64, 66), (50, 66)], GREEN_D),
                                     rect(36, 72, 28, 7, YELLOW, 3), rect(36, 84, 28, 7, YELLOW_D, 3)],
        "ItemShield": lambda d: shield_shape(d, CYAN, CYAN_D, s=1.1),
        "SkillDrone": lambda d: badge(d) + mini_plane(d, 50, 50, 0.5, STEEL, STEEL_D) + [
            circle(24, 62, 8, CYAN), circle(76, 62, 8, CYAN_D)],
        "SkillHeal": lambda d: badge(d, GREEN) + [rect(40, 22, 20, 56, GREEN, 5), rect(22, 40, 56, 20, GREEN, 5),
                                                   rect(50, 22, 10, 56, GREEN_D), rect(50, 40, 28, 20, GREEN_D)],
        "SkillLaser": lambda d: badge(d) + [rect(38, 14, 24, 60, CYAN, 8, d.blur(3)), rect(42, 14, 16, 60, CYAN_L, 6),
                                            rect(47, 14, 6, 60, WHITE, 3), circle(50, 76, 12, WHITE, d.blur(2))],
        "SkillMissile": lambda d: badge(d) + [group([poly([(50, 14), (58, 28), (58, 70), (42, 70), (42, 28)], WHITE),
                                                     poly([(50, 14), (58, 28), (58, 70), (50, 70)], STEEL),
                                                     poly([(42, 54), (30, 74), (42, 70)], GOLD),
                                                     poly([(58, 54), (70, 74), (58, 70)], GOLD_D),
                                                     ellipse(50, 80, 6, 8, ORANGE, d.blur(2))], 'transform="rotate(30 50 50)"')],
        "SkillShield": lambda d: badge(d) + [circle(50, 50, 30, CYAN, 'opacity="0.35"'),
                                             circle(50, 50, 30, "none", f'stroke="{CYAN_L}" stroke-width="5"'),
                                             path("M32,38 A22,22 0 0 1 46,28", "none", f'stroke="{WHITE}" stroke-width="4" stroke-linecap="round"')],
        "SkillWingFire": lambda d: badge(d, GOLD) + mini_plane(d, 50, 56, 0.6, WHITE, STEEL) + [
            path("M22,30 C14,46 24,52 20,66 C30,56 34,46 22,30 Z", ORANGE), path("M78,30 C86,46 76,52 80,66 C70,56 66,46 78,30 Z", ORANGE_D),
            path("M22,40 C18,50 24,54 22,60 C28,54 28,48 22,40 Z", CORE), path("M78,40 C82,50 76,54 78,60 C72,54 72,48 78,40 Z", CORE)],
        "Damage": lambda d: badge(d, RED) + [poly(star_points(50, 50, 34, 12, 8, -90), RED),
                                             poly(star_points(50, 50, 34, 12, 8, -90), RED_D, d.right_half()),
                                             circle(50, 50, 10, CORE)],
        "Defense": lambda d: badge(d, CYAN) + shield_shape(d, STEEL, STEEL_D, s=0.85),
        "Hp": lambda d: badge(d, GREEN) + [path("M50,78 C20,58 16,44 22,32 C30,18 46,22 50,34 C54,22 70,18 78,32 "
                                                 "C84,44 80,58 50,78 Z", RED),
                                           path("M50,78 L50,34 C54,22 70,18 78,32 C84,44 80,58 50,78 Z", RED_D),
                                           ellipse(34, 36, 6, 4, WHITE, 'opacity="0.6"')],
        "LuckyRate": lambda d: badge(d, GREEN) + [circle(50 + 14 * math.cos(a), 46 + 14 * math.sin(a), 13, GREEN if k < 2 else GREEN_D)
                                                  for k, a in enumerate((math.pi, -math.pi / 2, 0, math.pi / 2))] + [
            path("M50,56 Q54,72 64,80", "none", f'stroke="{GREEN_D}" stroke-width="5" stroke-linecap="round"')],
        "SpeedFire": lambda d: badge(d, GOLD) + [rect(x, 22, 12, 40, GOLD, 6) for x in (28, 44, 60)] + [
            rect(x + 6, 22, 6, 40, GOLD_D, 0) for x in (28, 44, 60)] + [
            rect(x + 3, 66 + k * 0, 6, 12 - k, CYAN, 3, 'opacity="0.7"') for k, x in enumerate((28, 44, 60))],
    }
    for name, fn in sorted(drawings.items()):
        d = Doc(128, 128, (100, 100))
        d.add(*fn(d))
        save("Icons", name, d)


def sparkle_mark(cx, cy, r, colour):
    return [circle(cx, cy, r, colour, 'opacity="0.5"'), poly(star_points(cx, cy, r, r * 0.3, 4), CORE)]


# ------------------------------------------------------------------------------------------- interface

BUTTONS = {"Cyan": (CYAN_L, CYAN, CYAN_D), "Gold": (GOLD_L, GOLD, GOLD_D), "Green": (GREEN_L, GREEN, GREEN_D)}
DISABLED = ("#8A96AC", "#5E6A82", "#3C465A")


def mix(a, b, t):
    """Colour a moved a share t towards b."""
    ca, cb = [int(a[i:i + 2], 16) for i in (1, 3, 5)], [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02X}" for x, y in zip(ca, cb))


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
    save("Interface", "Cover", d)


# ----------------------------------------------------------------------------------------- backgrounds

ZONES = {
    "Zone1": {"base": "#070C1C", "stars": WHITE, "clouds": (CYAN_D, "#3A3A9A", "#1E5A8A"), "near": "planets",
              "body": ("#2E6FB8", "#17386A", CYAN_L)},
    "Zone2": {"base": "#0E0818", "stars": "#FFE8FA", "clouds": (MAG_D, "#5A2A9A", "#9A2A6A"), "near": "asteroids",
              "body": ("#7A5A8A", "#3E2A4E", MAG_L)},
    "Zone3": {"base": "#120A0A", "stars": "#FFF0E0", "clouds": (ORANGE_D, RED_D, "#8A4A1A"), "near": "station",
              "body": ("#56627C", "#323A50", ORANGE_L)},
}
BG_W, BG_H = 540, 960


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
                           [ellipse(x, y + dy, rx, ry, c, d.blur(70) + ' opacity="0.18"')]))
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
                           [ellipse(x, y + dy, rx, ry, c, d.blur(36) + f' opacity="{fmt(o)}"')]))
        for _ in range(8):
            x, y, r = rnd.uniform(0, BG_W), rnd.uniform(0, BG_H), rnd.uniform(30, 80)
            c = z["clouds"][0]
            d.add(*wrapped(lambda dy, x=x, y=y, r=r, c=c: [circle(x, y + dy, r, c, d.blur(26) + ' opacity="0.28"')]))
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
            for (x, y, w, h) in ((30, 120, 60, 520), (440, 500, 70, 600), (200, 40, 22, 300)):
                d.add(*wrapped(lambda dy, x=x, y=y, w=w, h=h: [
                    rect(x, y + dy, w, h, dark), rect(x, y + dy, w * 0.55, h, light),
                    *[f'<line x1="{fmt(x)}" y1="{fmt(y + dy + k)}" x2="{fmt(x + w)}" y2="{fmt(y + dy + k + 40)}" '
                      f'stroke="{dark}" stroke-width="4"/>' for k in range(0, int(h) - 40, 40)],
                    *[circle(x + w / 2, y + dy + k + 20, 3, rim) for k in range(0, int(h) - 40, 80)]]))
            for (x, y) in ((130, 700), (360, 200)):
                d.add(*wrapped(lambda dy, x=x, y=y: [
                    rect(x - 60, y + dy - 22, 120, 44, dark, 8), rect(x - 60, y + dy - 22, 120, 24, light, 8),
                    rect(x - 90, y + dy - 6, 30, 12, dark), rect(x + 60, y + dy - 6, 30, 12, dark),
                    circle(x, y + dy, 10, rim, d.blur(4)), circle(x, y + dy, 5, WHITE)]))
        save(atlas, atlas + "_Near", d)


def main():
    settings("Planes", 100)
    for fn in (plane_main1, plane_main2, plane_main3, plane_sp1, plane_sp2, plane_sp3):
        fn()
    enemies()
    bosses()
    projectiles()
    effects()
    pickups()
    icons()
    interface()
    backgrounds()
    # Sources no family writes any more are removed, so a renamed sprite leaves no stale twin.
    for atlas, names in WRITTEN.items():
        folder = os.path.join(ART, atlas)
        for f in os.listdir(folder):
            if f not in names:
                os.remove(os.path.join(folder, f))
    for atlas in sorted(WRITTEN):
        print(f"{atlas}: {len(WRITTEN[atlas]) - 1} sources")


if __name__ == "__main__":
    main()
