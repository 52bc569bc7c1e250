"""Zone props: the pieces of scenery that move through the level on paths and hooks. Neutral station
colours (steel, navy, gold lights), so they read as scenery beside the red enemies and cyan player side.
"""

import math

from svg import (CORE, CYAN, CYAN_D, CYAN_L, GOLD, GOLD_D, GOLD_L, HULL, HULL_D, NAVY, STEEL, STEEL_D, WHITE,
                 YELLOW, Doc, circle, ellipse, group, poly, rect, save, settings, sym)


def glow(d, cx, cy, r, colour, opacity=0.7):
    return circle(cx, cy, r, colour, d.blur(r * 0.45) + f' opacity="{opacity}"')


def drifter():
    """A cargo drifter, nose to +x (it turns along its path by its right side)."""
    d = Doc(160, 100, (160, 100))
    d.add(glow(d, 22, 50, 16, CYAN, 0.55))
    d.add(poly([(30, 36), (18, 44), (18, 56), (30, 64)], CYAN_D))
    d.add(poly([(52, 30), (30, 8), (20, 10), (36, 34)], STEEL_D), poly([(52, 70), (30, 92), (20, 90), (36, 66)], HULL))
    d.add(rect(28, 30, 96, 40, STEEL, 14), rect(28, 50, 96, 20, STEEL_D, 0))
    d.add(poly([(118, 30), (150, 44), (150, 56), (118, 70)], STEEL), poly([(118, 50), (150, 50), (150, 56), (118, 70)], STEEL_D))
    d.add(rect(44, 36, 18, 28, HULL, 4), rect(68, 36, 18, 28, HULL, 4), rect(92, 36, 18, 28, HULL, 4))
    for x in (53, 77, 101):
        d.add(rect(x - 5, 40, 10, 8, GOLD, 2), rect(x - 5, 52, 10, 8, GOLD_D, 2))
    d.add(ellipse(136, 46, 7, 5, CYAN_L), ellipse(134, 44, 3, 2, WHITE))
    save("Props", "PropDrifter", d)


def hopper():
    """A maintenance hopper pod with sprung feet."""
    d = Doc(100, 100, (100, 100))
    d.add(poly([(30, 66), (16, 90), (24, 92), (38, 70)], STEEL_D), poly([(70, 66), (84, 90), (76, 92), (62, 70)], HULL))
    d.add(rect(12, 88, 18, 6, GOLD_D, 3), rect(70, 88, 18, 6, GOLD_D, 3))
    d.add(*sym(d, [(50, 10), (30, 16), (20, 36), (22, 62), (34, 74), (50, 76)], STEEL, STEEL_D))
    d.add(ellipse(50, 38, 16, 13, NAVY), ellipse(50, 38, 12, 9, CYAN_D), ellipse(46, 35, 5, 3.5, CYAN_L))
    d.add(rect(36, 58, 28, 8, GOLD, 3), rect(50, 58, 14, 8, GOLD_D, 0))
    save("Props", "PropHopper", d)


def pylon():
    """A turning station arm: a hub with two long spars."""
    d = Doc(240, 60, (240, 60))
    d.add(rect(6, 22, 228, 16, HULL, 6), rect(6, 30, 228, 8, HULL_D, 0))
    for x in range(20, 230, 20):
        d.add(poly([(x - 8, 24), (x, 36), (x + 8, 24)], "none", f'stroke="{STEEL_D}" stroke-width="2"'))
    d.add(rect(0, 16, 16, 28, STEEL, 4), rect(224, 16, 16, 28, STEEL, 4))
    d.add(circle(120, 30, 26, STEEL), circle(120, 30, 26, STEEL_D, d.right_half(120)))
    d.add(circle(120, 30, 14, NAVY), circle(120, 30, 8, CYAN_D), circle(117, 27, 3, CYAN_L))
    save("Props", "PropPylon", d)


def beacon():
    """A warning light that stays upright on its turning arm."""
    d = Doc(80, 80, (100, 100))
    d.add(glow(d, 50, 42, 34, YELLOW, 0.5))
    d.add(rect(34, 62, 32, 18, STEEL, 4), rect(50, 62, 16, 18, STEEL_D, 0), rect(28, 78, 44, 8, HULL, 3))
    d.add(ellipse(50, 44, 18, 22, GOLD), ellipse(50, 44, 18, 22, GOLD_D, d.right_half()))
    d.add(ellipse(50, 42, 10, 14, GOLD_L), circle(46, 36, 4, CORE))
    save("Props", "PropBeacon", d)


def escort():
    """A small escort drone with a glowing eye, nose to +x like the drifter it flies beside."""
    d = Doc(80, 80, (100, 100))
    body = Doc(80, 80, (100, 100))
    body.blur, body.right_half = d.blur, d.right_half
    _escort_body(body)
    d.add(group(body.body, 'transform="rotate(90 50 50)"'))
    save("Props", "PropEscort", d)


def _escort_body(d):
    d.add(glow(d, 50, 80, 12, CYAN, 0.6))
    ring = [(50 + 40 * math.cos(math.radians(a)), 52 + 40 * math.sin(math.radians(a))) for a in range(0, 360, 45)]
    for x, y in ring[::2]:
        d.add(circle(x, y, 6, STEEL_D))
    d.add(*sym(d, [(50, 8), (36, 24), (26, 52), (30, 74), (50, 82)], STEEL, STEEL_D))
    d.add(group([circle(50, 42, 12, NAVY), circle(50, 42, 7, CYAN), circle(47, 39, 2.5, WHITE)]))


def props():
    settings("Props", 100)
    drifter()
    hopper()
    pylon()
    beacon()
    escort()
