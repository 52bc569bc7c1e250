"""SVG writing for the art families: the palette, a document with shared definitions, and shape helpers.

One look throughout: flat bright shapes on dark space, each lit from the left with one darker step on the
right, soft blurred glows only for energy. Player side cyan/white/gold, enemies red/magenta/orange,
pick-ups green/yellow.
"""

import math
import os

# Where save() writes; tools/gen_art.py sets it.
ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "art")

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
        out = [f"<svg {' '.join(attrs)}>", MARK]
        if self.defs:
            out.append("<defs>" + "".join(self.defs) + "</defs>")
        out += self.body
        out.append("</svg>")
        return "\n".join(out) + "\n"


WRITTEN = {}


# Marks the files this generator writes, so it never removes a source drawn by hand.
MARK = "<!-- written by tools/gen_art.py -->"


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


def mix(a, b, t):
    """Colour a moved a share t towards b."""
    ca, cb = [int(a[i:i + 2], 16) for i in (1, 3, 5)], [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02X}" for x, y in zip(ca, cb))
