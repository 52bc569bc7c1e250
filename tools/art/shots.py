"""Projectiles (bullets, missiles, lasers, lightning, muzzle flashes) and effects (explosions, sparks,
shield, aura, sparkles)."""

import math
import random

from svg import *  # noqa: F401,F403 (the palette and the shape helpers)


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
        fr = (9 + 27 * math.sin(min(1, t * 2.2) * math.pi / 2)) * (1 - 0.6 * max(0, t - 0.3) / 0.7)
        fo = 1 if t < 0.3 else max(0, 1 - (t - 0.3) / 0.62)
        if fo > 0:
            parts.append(circle(50, 50, fr * 1.15, ORANGE, d.blur(3.5) + f' opacity="{fmt(fo * 0.6)}"'))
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
