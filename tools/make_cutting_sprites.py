#!/usr/bin/env python3
"""Draws the onion of the shop and the chopping board from one shape, and the cut faces that show
what is inside once a piece is cut off: rings for the onion, seeds for the cucumber.

The board's onion pieces are windows on the same drawing, placed where the cutting scene puts
them, so that the pieces side by side make the whole onion. Run from the repository root."""
import os

OUT = "assets/sprites"
S = 200  # pixels per world unit on the board

# Amber onion skin with papery stripes, darker than the wooden board it is cut on.
SKIN, SHADE, STRIPE, LINE = "#E0953A", "#C0772A", "#98591C", "#5E3510"
ROOT = "#C9A27A"
FLESH, RING = "#FFF8E8", "#EBD7A6"

# The onion lies on its side, neck to the right, roots to the left, centred on (0, 0) in pixels.
BULB = ("M 156 0 C 128 -14 112 -98 10 -98 C -82 -98 -124 -56 -124 0 "
        "C -124 56 -82 98 10 98 C 112 98 128 14 156 0 Z")


def onion(clip_id):
    return f"""<defs><clipPath id="{clip_id}"><path d="{BULB}"/></clipPath></defs>
<g stroke="{ROOT}" stroke-width="6" stroke-linecap="round" fill="none">
  <path d="M -122 -14 Q -142 -26 -152 -18"/><path d="M -124 0 Q -146 2 -160 -4"/>
  <path d="M -122 14 Q -142 26 -154 22"/><path d="M -120 6 Q -136 16 -146 34"/></g>
<path d="M 150 -6 Q 172 -14 182 -6 Q 176 2 182 8 Q 170 14 150 6 Z" fill="{SHADE}" stroke="{LINE}" stroke-width="5" stroke-linejoin="round"/>
<path d="{BULB}" fill="{SKIN}"/>
<g clip-path="url(#{clip_id})">
  <path d="M -130 40 C -60 120 80 110 170 0 V 110 H -130 Z" fill="{SHADE}"/>
  <g fill="none" stroke="{STRIPE}" stroke-width="4.5" stroke-linecap="round">
    <path d="M -118 -40 C -40 -96 80 -70 156 -2"/><path d="M -124 -6 C -40 -40 80 -30 158 0"/>
    <path d="M -124 14 C -40 40 80 34 158 2"/><path d="M -116 44 C -40 96 80 72 156 4"/></g>
  <path d="M -84 -62 Q -50 -86 -8 -86" fill="none" stroke="#FFFFFF" stroke-width="12" stroke-linecap="round" opacity="0.5"/>
</g>
<path d="{BULB}" fill="none" stroke="{LINE}" stroke-width="8" stroke-linejoin="round"/>"""


def write(name, body, w, h, vb):
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w:g}" height="{h:g}" viewBox="{vb}">\n{body}\n</svg>\n')


def rings(cx, cy, rx, ry, rim=SKIN, flesh=FLESH, ring=RING, line=LINE, sw=7):
    """An onion's cut face: skin rim, white flesh, rings inside."""
    body = f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{rim}" stroke="{line}" stroke-width="{sw}"/>\n'
    body += f'<ellipse cx="{cx}" cy="{cy}" rx="{rx * 0.84:.1f}" ry="{ry * 0.84:.1f}" fill="{flesh}"/>\n'
    for k in (0.66, 0.47, 0.28):
        body += (f'<ellipse cx="{cx}" cy="{cy}" rx="{rx * k:.1f}" ry="{ry * k:.1f}" fill="none" '
                 f'stroke="{ring}" stroke-width="{max(2.5, sw * 0.7):.1f}"/>\n')
    body += f'<ellipse cx="{cx}" cy="{cy}" rx="{rx * 0.1:.1f}" ry="{ry * 0.1:.1f}" fill="{ring}"/>'
    return body


def seeds(cx, cy, rx, ry):
    """A cucumber's cut face: dark green rim, pale flesh, a ring of seeds."""
    body = f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#4E9F3D" stroke="#2F5E25" stroke-width="6"/>\n'
    body += f'<ellipse cx="{cx}" cy="{cy}" rx="{rx * 0.8:.1f}" ry="{ry * 0.8:.1f}" fill="#D8F0B8"/>\n'
    body += f'<ellipse cx="{cx}" cy="{cy}" rx="{rx * 0.45:.1f}" ry="{ry * 0.45:.1f}" fill="#C2E69A"/>\n'
    for dy in (-0.3, 0.3):
        for dx in (-0.3, 0.3):
            body += (f'<ellipse cx="{cx + rx * dx:.1f}" cy="{cy + ry * dy:.1f}" rx="{max(2.5, rx * 0.09):.1f}" '
                     f'ry="{max(2.5, ry * 0.09):.1f}" fill="#F4FBE8" stroke="#9BCB5A" stroke-width="1.5"/>\n')
    return body


# The whole onion beside the board (drawn 2.4 x 1.2) and in the shop, where it stands upright.
write("veg_onion", "<!-- an onion lying on its side: round, golden skin, a dry neck, roots -->\n" + onion("ow"),
      480, 240, "-236 -120 480 240")
write("shop_onion", "<!-- an onion standing on its roots, neck up -->\n"
      f'<g transform="rotate(-90) scale(0.35 0.44)">{onion("os")}</g>', 110, 120, "-55 -64 110 120")

# The board's pieces: world centre x and width of each, as the cutting scene lays them out; the
# onion's centre on the board is at x = 1.25.
CENTRE_X = 1.25
PIECES = [(1.855, 0.39), (1.595, 0.23), (1.415, 0.23), (1.235, 0.23), (1.055, 0.23), (0.67, 0.64)]
for i, (x, w) in enumerate(PIECES):
    x0 = (x - w / 2 - CENTRE_X) * S
    write(f"veg_onion_p{i}", onion(f"op{i}"), w * S, S, f"{x0:.1f} -100 {w * S:.1f} {S}")

# A piece cut off lies flat on the board as a ring; the spots on the plate show the same ring.
write("veg_onion_ring", "<!-- an onion slice: golden rim, white rings -->\n" + rings(65, 65, 58, 58), 130, 130,
      "0 0 130 130")
# The remaining onion's cut end and the cucumber's, seen a little from the side.
write("veg_onion_face", "<!-- the cut end of an onion: its rings, seen a little from the side -->\n"
      + rings(20, 100, 16, 94, sw=4), 40, 200, "0 0 40 200")
write("veg_cucumber_face", "<!-- the cut end of a cucumber: pale flesh and seeds, seen a little from the side -->\n"
      + seeds(16, 62, 13, 57), 32, 124, "0 0 32 124")

# What was cut goes into the wok: onion rings, with the ginger bought beside it.
def ring_at(cx, cy, rx, ry, sw=4):
    return (f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="none" stroke="{LINE}" stroke-width="{sw + 3}"/>'
            f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="none" stroke="{FLESH}" stroke-width="{sw}"/>')


def ginger_at(cx, cy, w, h):
    return (f'<rect x="{cx - w / 2}" y="{cy - h / 2}" width="{w}" height="{h}" rx="{h / 2}" fill="#F6DD8E" '
            f'stroke="#A8743F" stroke-width="3"/>')


write("noodle_onion_rings", "<!-- onion rings, as cut on the board -->\n"
      + ring_at(30, 38, 22, 16, 6) + ring_at(62, 30, 22, 16, 6) + ring_at(84, 44, 18, 13, 5), 110, 70, "0 0 110 70")
write("noodle_ginger", "<!-- little sticks of ginger -->\n"
      + ginger_at(34, 30, 46, 14) + ginger_at(70, 42, 46, 14) + ginger_at(56, 22, 40, 12), 110, 70, "0 0 110 70")

MIX_BASE = ('<path d="M6 40 Q6 12 85 6 Q164 12 164 40 Z" fill="#F4C04E" stroke="#8A5A12" stroke-width="4" '
            'stroke-linejoin="round"/>\n<g fill="none" stroke="#D9892A" stroke-width="4" stroke-linecap="round">'
            '<path d="M18 32 Q34 10 54 30 Q70 42 90 18 Q106 6 126 28 Q136 36 150 28"/>'
            '<path d="M34 18 Q56 8 78 20 Q98 30 122 12"/></g>\n')
MIX_TOP = ring_at(40, 24, 9, 6, 3) + ring_at(112, 29, 8, 6, 3) + ginger_at(80, 27, 18, 7) + ring_at(136, 18, 7, 5, 3)
for side, flip in (("left", ""), ("right", "translate(170 0) scale(-1 1)")):
    write(f"noodle_mix_{side}", "<!-- everything in the wok being stirred together: noodles, sauce, onion, ginger -->\n"
          f'<g transform="{flip}">\n{MIX_BASE}{MIX_TOP}\n</g>', 170, 45, "0 0 170 45")
write("noodle_fried", "<!-- the finished fried noodles: golden brown with onion rings and ginger on top -->\n"
      '<path d="M6 46 Q6 10 85 4 Q164 10 164 46 Z" fill="#E9A53B" stroke="#7A4A12" stroke-width="4" stroke-linejoin="round"/>\n'
      '<g fill="none" stroke="#B9701E" stroke-width="4" stroke-linecap="round"><path d="M18 38 Q34 12 54 34 Q70 46 90 20 '
      'Q106 6 126 32 Q136 40 150 32"/><path d="M30 22 Q52 10 76 24 Q98 34 124 14"/></g>\n'
      + ring_at(44, 26, 9, 6, 3) + ring_at(108, 34, 8, 6, 3) + ginger_at(82, 30, 18, 7) + ring_at(132, 20, 7, 5, 3)
      + ginger_at(84, 14, 16, 6)
      + '\n<path d="M30 16 Q46 10 62 10" stroke="#FFFFFF" stroke-width="4" stroke-linecap="round" opacity="0.6" fill="none"/>',
      170, 50, "0 0 170 50")

# The avocado half without its stone, lying cut face up, and the five slices the board cuts it
# into: equal windows on the same drawing, each with its own outline where the knife went, so a
# slice cut off reads as a slice of avocado (skin, flesh) and not as a cropped picture.
AVO_SKIN = ("M 150 10 C 60 6 8 50 8 100 C 8 150 60 194 150 190 C 220 186 256 150 304 124 "
            "C 316 116 316 84 304 76 C 256 50 220 14 150 10 Z")
AVO_BODY = f"""<path d="{AVO_SKIN}" fill="#3F7F30" stroke="#23481B" stroke-width="8" stroke-linejoin="round"/>
<path d="M 150 26 C 72 22 24 58 24 100 C 24 142 72 178 150 174 C 212 170 244 140 290 116 C 298 110 298 90 290 84 C 244 60 212 30 150 26 Z" fill="#A9D45E"/>
<path d="M 140 48 C 84 46 52 72 52 100 C 52 128 84 154 140 152 C 190 150 220 128 254 110 C 258 106 258 94 254 90 C 220 72 190 50 140 48 Z" fill="#E2F09A"/>
<path d="M 96 38 C 150 30 200 40 236 60" fill="none" stroke="#FFFFFF" stroke-width="8" stroke-linecap="round" opacity="0.45"/>
<circle cx="104" cy="100" r="40" fill="#C9DE6E" stroke="#93B443" stroke-width="6"/><path d="M 80 112 Q 100 132 126 118" fill="none" stroke="#E9F5A8" stroke-width="6" stroke-linecap="round"/>"""
AVO_CUTS = [0, 64, 128, 192, 256, 320]  # piece 0 is the neck end, cut first; piece 4 the round end


def avocado_piece(i, cut_sides):
    """Piece i as a window on the half; the sides in cut_sides ("left", "right") show the knife's cut."""
    x0, x1 = AVO_CUTS[4 - i], AVO_CUTS[5 - i]
    edges = ""
    for side, x, inward in (("left", x0, 1), ("right", x1, -1)):
        if side in cut_sides and 0 < x < 320:  # the pale cut flesh, then its outline
            edges += (f'<line x1="{x + inward * 7}" y1="0" x2="{x + inward * 7}" y2="200" stroke="#F3FAC4" stroke-width="6"/>'
                      f'<line x1="{x}" y1="0" x2="{x}" y2="200" stroke="#23481B" stroke-width="8"/>')
    return (f'<defs><clipPath id="ap{i}"><path d="{AVO_SKIN}"/></clipPath></defs>\n{AVO_BODY}\n'
            f'<g clip-path="url(#ap{i})">{edges}</g>', x1 - x0, f"{x0} 0 {x1 - x0} 200")


# Uncut, the pieces side by side make the whole half; once the knife has come down beside a
# piece, that side shows the cut ("r": what is left of the half, cut on its right; "s": a slice).
for i in range(5):
    for suffix, sides, what in (("", (), "uncut"), ("r", ("right",), "cut on its right"),
                                ("s", ("left", "right"), "cut off")):
        body, w, vb = avocado_piece(i, sides)
        write(f"veg_avocado_p{i}{suffix}", f"<!-- avocado half, piece {i}, {what} -->\n{body}", w, 200, vb)
