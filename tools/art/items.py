"""Pick-ups and the icons of items, currencies, skills and abilities, with the shapes they share."""

import math
import random

from svg import *  # noqa: F401,F403 (the palette and the shape helpers)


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
