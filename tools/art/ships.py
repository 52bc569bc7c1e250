"""Planes with their engine flames, enemies and bosses."""

import math
import random

from svg import *  # noqa: F401,F403 (the palette and the shape helpers)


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



def plane_main5():
    """The free guide's try-out plane: forward-swept wings with green trim round a broad hull."""
    d = Doc(192, 192, (100, 100))
    d.add(*pair([(40, 66), (12, 42), (6, 46), (10, 58), (38, 80)], WHITE, STEEL))
    d.add(*pair([(12, 42), (6, 46), (10, 58), (16, 54)], GREEN, GREEN_D))
    d.add(*pair([(42, 40), (26, 22), (22, 26), (40, 50)], STEEL, STEEL_D))
    d.add(*pair([(26, 22), (22, 26), (26, 30), (30, 26)], GREEN, GREEN_D))
    d.add(*pair([(40, 78), (30, 92), (36, 94), (44, 88)], HULL, HULL_D))
    d.add(*sym(d, [(50, 6), (44, 16), (40, 40), (38, 80), (42, 90), (50, 92)], STEEL, STEEL_D))
    d.add(*sym(d, [(50, 12), (46, 22), (44, 42), (50, 46)], WHITE, STEEL))
    d.add(*sym(d, [(50, 54), (45, 58), (44, 80), (50, 86)], GREEN, GREEN_D))
    d.add(*glass(50, 30, 4, 9, GREEN))
    d.add(rect(45.5, 88, 9, 6, HULL_D, 1.5))
    d.add(circle(8, 52, 2.2, GREEN_L), circle(92, 52, 2.2, GREEN_L))
    save("Planes", "MainPlane5", d)
    flame_strip("MainPlane5_Flame", [(48, 14)], 96, 96)


def plane_sp4():
    """The free guide's try-out support: a hull between two green-tipped fins."""
    d = Doc(112, 112, (100, 100))
    d.add(*pair([(40, 44), (14, 24), (10, 30), (16, 70), (40, 66)], STEEL, STEEL_D))
    d.add(*pair([(14, 24), (10, 30), (12, 42), (18, 36)], GREEN, GREEN_D))
    d.add(*sym(d, [(50, 14), (42, 28), (38, 60), (42, 80), (50, 84)], WHITE, STEEL))
    d.add(*sym(d, [(50, 54), (45, 60), (45, 74), (50, 78)], GREEN, GREEN_D))
    d.add(*glass(50, 38, 4, 8, GREEN))
    d.add(rect(45, 80, 10, 6, HULL_D, 2))
    save("Planes", "SpPlane4", d)
    flame_strip("SpPlane4_Flame", [(24, 8)], 48, 64)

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
    # Four blades in an X, each with a pod at its tip, about a pale pod with the core.
    for upper, blade in ((True, [(44, 42), (14, 10), (4, 20), (36, 52)]), (False, [(38, 56), (8, 82), (18, 92), (46, 62)])):
        tip = blade[1] if upper else blade[2]
        for mirrored in (False, True):
            b = flip(blade) if mirrored else blade
            t = (100 - tip[0], tip[1]) if mirrored else tip
            d.add(poly(b, D if mirrored else L), circle(t[0], t[1], 6, ORANGE_D if mirrored else ORANGE),
                  circle(t[0], t[1], 2.5, CORE))
    d.add(ellipse(50, 52, 15, 23, P), ellipse(50, 52, 15, 23, ORANGE_L, d.right_half()))
    d.add(ellipse(50, 40, 7, 9, ORANGE_D, 'opacity="0.5"'))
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
    d.add(rect(38, 62, 24, 10, MAG_D, 3), rect(41, 65, 18, 4, ORANGE, 2, d.blur(1) + ' opacity="0.9"'))
    d.add(*[f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{MAG}" stroke-width="1" opacity="0.6"/>'
            for x1, y1, x2, y2 in ((32, 36, 40, 44), (68, 36, 60, 44), (32, 64, 38, 70), (68, 64, 62, 70))])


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
    seams = [(30, 52, 40, 92), (170, 52, 160, 92), (70, 64, 76, 112), (130, 64, 124, 112)]
    d.add(*[f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{RED_D}" stroke-width="1.2" opacity="0.7"/>'
            for x1, y1, x2, y2 in seams])
    for x, y in ((24, 58), (176, 58), (36, 96), (164, 96), (80, 118), (120, 118)):
        d.add(circle(x, y, 3.4, ORANGE, d.blur(1.5) + ' opacity="0.8"'), circle(x, y, 1.8, CORE))
    d.add(*pair([(88, 126), (84, 140), (96, 136), (98, 126)], ORANGE, ORANGE_D, 100))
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
    d.add(*pair([(22, 40), (14, 48), (16, 70), (26, 76)], MAG_D, "#5A1060", 40))
    d.add(*pair([(20, 50), (16, 54), (18, 66), (22, 68)], MAG_L, "#E8A8E0", 40))
    for y in (24, 32, 78, 84):
        d.add(circle(40, y, 1.6, CORE))
    d.add(f'<line x1="40" y1="14" x2="40" y2="36" stroke="{MAG_D}" stroke-width="0.8" opacity="0.6"/>',
          f'<line x1="40" y1="72" x2="40" y2="90" stroke="{MAG_D}" stroke-width="0.8" opacity="0.6"/>')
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
    for x, y in circle_points(50, 50, 34.5, 8, -90 + 22.5):
        d.add(circle(x, y, 2.2, ORANGE_D), circle(x - 0.5, y - 0.5, 1, ORANGE_L))
    for x, y in circle_points(50, 50, 44, 8, -90):
        d.add(circle(x, y, 1.8, CORE, d.blur(0.8)), circle(x, y, 1, WHITE))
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


# ------------------------------------------------------------------------------------- plane skeleton

def plane_skeleton_parts():
    """MainPlane1 cut into the parts its skeleton moves: the hull, each wing (with its gun pod), the
    cockpit and the engine flame, each drawn about its own joint; a gold hull is the second skin's."""
    def hull(name, light, dark, stripe, stripe_d):
        d = Doc(64, 192, (33.3, 100))
        d.meta = {"pivot": "0.5 0.5"}
        pts_ = [(16.65, 5), (11.65, 18), (9.15, 44), (7.65, 78), (10.65, 90), (16.65, 92)]
        d.add(*sym(d, pts_, light, dark, cx=16.65))
        d.add(*sym(d, [(16.65, 52), (13.15, 60), (12.65, 84), (16.65, 86)], stripe, stripe_d, cx=16.65))
        d.add(rect(12.15, 88, 9, 5, HULL_D, 1.5))
        save("Planes", name, d)

    hull("MainPlane1_Hull", WHITE, STEEL, CYAN, CYAN_D)
    hull("MainPlane1_HullGold", GOLD_L, GOLD_D, WHITE, STEEL)
    for side, sx in (("L", 1), ("R", -1)):
        # Joint at the wing root, the right edge of the left wing's box (mirrored for the right wing).
        d = Doc(84, 112, (44, 58.7))
        d.meta = {"pivot": ("1 0.5" if sx == 1 else "0 0.5")}
        def at(points):
            return [(x if sx == 1 else 44 - x, y) for x, y in points]
        d.add(poly(at([(44, 10), (8, 40), (7, 49), (42, 44)]), STEEL if sx == 1 else STEEL_D))
        d.add(poly(at([(36, 24), (12, 41), (13, 45), (37, 31)]), GOLD if sx == 1 else GOLD_D))
        d.add(poly(at([(44, 44), (31, 56), (33, 58), (44, 54)]), CYAN if sx == 1 else CYAN_D))
        d.add(poly(at([(9, 36), (7, 49), (10, 49), (11, 34)]), CYAN if sx == 1 else CYAN_D))
        save("Planes", "MainPlane1_Wing" + side, d)
    d = Doc(24, 44, (12, 22))
    d.add(*glass(6, 11, 4, 9))
    save("Planes", "MainPlane1_Cockpit", d)


