#!/usr/bin/env python3
"""Writes the SVG sources of the game's art into art/<Atlas>/, family by family (tools/art/), then

    python3 tools/gen_art.py [ART_DIR]      then      build/make_atlas art content/Atlases

Randomness is seeded, so the same scripts write the same files. Sources drawn by hand may sit beside the
generated ones in any folder; the script only rewrites and removes the files it marks as its own.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "art"))

import items  # noqa: E402
import props  # noqa: E402
import screens  # noqa: E402
import ships  # noqa: E402
import shots  # noqa: E402
import svg  # noqa: E402


def main():
    if len(sys.argv) > 1:
        svg.ART = sys.argv[1]
    svg.settings("Planes", 100)
    for fn in (ships.plane_main1, ships.plane_main2, ships.plane_main3, ships.plane_sp1, ships.plane_sp2,
               ships.plane_sp3, ships.plane_main5, ships.plane_sp4):
        fn()
    ships.plane_skeleton_parts()
    ships.enemies()
    ships.bosses()
    shots.projectiles()
    shots.effects()
    items.pickups()
    items.icons()
    screens.interface()
    screens.slot_frames()
    screens.backgrounds()
    props.props()
    # Generated sources no family writes any more are removed, so a renamed sprite leaves no stale twin;
    # sources drawn by hand (without the mark) stay.
    for atlas, names in svg.WRITTEN.items():
        folder = os.path.join(svg.ART, atlas)
        for f in os.listdir(folder):
            file = os.path.join(folder, f)
            if f not in names and f.endswith(".svg"):
                with open(file) as src:
                    if svg.MARK in src.read():
                        os.remove(file)
    for atlas in sorted(svg.WRITTEN):
        print(f"{atlas}: {len(svg.WRITTEN[atlas]) - 1} sources")


if __name__ == "__main__":
    main()
