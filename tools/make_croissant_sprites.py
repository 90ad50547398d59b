#!/usr/bin/env python3
"""Draws the croissant's later looks from the one shape the dough station rolls and curves, so the
same three croissants go from the glazing tray into the oven and onto the table."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SPRITES = os.path.join(HERE, "..", "assets", "sprites")

# The curved croissant of the shaping tray (105 x 62), and its segment lines.
BODY = ("M8 52 Q2 36 18 30 Q30 12 52 8 Q74 12 86 30 Q102 36 96 52 Q88 46 80 46 "
        "Q70 30 52 28 Q34 30 24 46 Q16 46 8 52 Z")
LINES = "M30 22 Q36 34 34 44 M52 10 Q50 20 52 28 M74 22 Q68 34 70 44"

LOOKS = {
    # glazed with egg, not yet baked: pale gold and wet
    "raw": ("#EDB566", "#8A5A12", "#FFFFFF", 0.85),
    # out of the oven: golden brown
    "baked": ("#D9822E", "#6E3F1E", "#FFD166", 0.9),
}


def croissant(x, y, scale, look):
    fill, line, shine, shine_opacity = LOOKS[look]
    return (f'<g transform="translate({x} {y}) scale({scale}) translate(-52.5 -31)">'
            f'<path d="{BODY}" fill="{fill}" stroke="{line}" stroke-width="4" stroke-linejoin="round"/>'
            f'<path d="{LINES}" stroke="{line}" stroke-width="3" fill="none" stroke-linecap="round"/>'
            f'<path d="M34 16 Q50 8 66 14" stroke="{shine}" stroke-width="5" fill="none" '
            f'stroke-linecap="round" opacity="{shine_opacity}"/></g>')


def tray(x, y, w, h):
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{h / 3:.0f}" fill="#AEB6BF" '
            f'stroke="#5B6570" stroke-width="6"/>'
            f'<rect x="{x + 10}" y="{y + 8}" width="{w - 20}" height="{h / 2:.0f}" rx="{h / 5:.0f}" fill="#D9DEE4"/>'
            f'<path d="M{x + 18} {y + 5} H{x + w * 0.55:.0f}" stroke="#FFFFFF" stroke-width="4" '
            f'stroke-linecap="round" opacity="0.8"/>')


def svg(name, w, h, comment, body):
    with open(os.path.join(SPRITES, name + ".svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
                f'  <!-- {comment} -->\n{body}\n</svg>\n')


svg("oven_croissant_raw", 105, 62, "one glazed croissant on the tray inside the oven", croissant(52.5, 31, 1, "raw"))
svg("oven_croissant_baked", 105, 62, "the same croissant baked golden", croissant(52.5, 31, 1, "baked"))
# The tray the child slides in: the three glazed croissants, all on the tray.
svg("oven_tray_raw", 270, 100, "the tray of three glazed croissants, ready for the oven",
    tray(6, 56, 258, 38) + "".join(croissant(x, 52, 0.72, "raw") for x in (55, 135, 215)))
svg("oven_tray_baked", 420, 180, "the three croissants baked, on their tray",
    tray(10, 110, 400, 60) + "".join(croissant(x, 95, 1.1, "baked") for x in (85, 210, 335)))
# On the table: the three croissants heaped on the plate, two behind and one in front.
svg("deco_croissant", 300, 140, "the three baked croissants, ready to eat",
    '<ellipse cx="150" cy="124" rx="130" ry="10" fill="#000000" opacity="0.12"/>'
    + croissant(92, 62, 1.05, "baked") + croissant(208, 62, 1.05, "baked") + croissant(150, 92, 1.2, "baked"))
