# SPDX-License-Identifier: GPL-3.0-or-later
"""Table backgrounds (1125x2000, the whole 5.625 x 10 world; a 2400x1000 variant for wide windows)
and the wooden board containers."""

from .svg import document, linear, radial, shade

BG_W, BG_H = 1125, 2000

# name: (table colour, second colour or None)
BACKGROUNDS = {
    "BgGreen": ("#1f7a4a", None),
    "BgBlue": ("#1d5fa8", None),
    "BgRed": ("#a8232f", None),
    "BgBlack": ("#34363e", None),
    "BgBlackWhite": ("#26272c", "#f2f2f2"),
    "BgYellowBlue": ("#17347a", "#f2c200"),
    "BgYellowRed": ("#b0122a", "#f6c000"),
    "BgPurpleBlue": ("#7a1538", "#5ab4e5"),
    "BgGreenWhite": ("#16773f", "#f4f4f4"),
    "BgBlueOrange": ("#1c4f9c", "#f47b20"),
}

# A fine woven dot pattern for the felt: cheap to draw and small once compressed.
FELT_NOISE = ('<pattern id="felt" width="8" height="8" patternUnits="userSpaceOnUse">'
              '<rect x="0" y="0" width="4" height="4" fill="#000000" opacity="0.10"/>'
              '<rect x="4" y="4" width="4" height="4" fill="#000000" opacity="0.10"/>'
              '<rect x="4" y="0" width="2" height="2" fill="#ffffff" opacity="0.05"/></pattern>')


def background(name):
    base, second = BACKGROUNDS[name]
    defs = (radial("table", [(0, shade(base, 1.18)), (0.55, base), (1, shade(base, 0.45))], cy=0.48, r=0.72)
            + radial("vignette", [(0.55, "#000000", 0), (1, "#000000", 0.55)], r=0.75)
            + FELT_NOISE)
    body = [f'<rect width="{BG_W}" height="{BG_H}" fill="url(#table)"/>']
    if second:
        # Two club colours: broad diagonal sashes, muted so the cards stay the brightest thing.
        band = ('<g transform="rotate(-28 562 1000)">'
                f'<rect x="-600" y="330" width="2400" height="250" fill="{second}" opacity="0.72"/>'
                f'<rect x="-600" y="1420" width="2400" height="250" fill="{second}" opacity="0.72"/>'
                f'<rect x="-600" y="318" width="2400" height="8" fill="#ffffff" opacity="0.35"/>'
                f'<rect x="-600" y="584" width="2400" height="8" fill="#ffffff" opacity="0.35"/>'
                f'<rect x="-600" y="1408" width="2400" height="8" fill="#ffffff" opacity="0.35"/>'
                f'<rect x="-600" y="1674" width="2400" height="8" fill="#ffffff" opacity="0.35"/></g>')
        body.append(band)
    body.append(f'<rect width="{BG_W}" height="{BG_H}" fill="url(#felt)"/>')
    # The play area in the middle: a soft ring where the middle pile lies.
    body.append('<ellipse cx="562" cy="1000" rx="400" ry="330" fill="#ffffff" opacity="0.05"/>'
                '<ellipse cx="562" cy="1000" rx="400" ry="330" fill="none" stroke="#ffffff" '
                'stroke-opacity="0.22" stroke-width="5" stroke-dasharray="18 14"/>'
                '<ellipse cx="562" cy="1000" rx="372" ry="302" fill="none" stroke="#ffe69a" '
                'stroke-opacity="0.18" stroke-width="3"/>')
    body.append(f'<rect width="{BG_W}" height="{BG_H}" fill="url(#vignette)"/>')
    body.append(f'<rect x="24" y="24" width="{BG_W - 48}" height="{BG_H - 48}" rx="48" fill="none" '
                f'stroke="#ffffff" stroke-opacity="0.12" stroke-width="4"/>')
    return document(BG_W, BG_H, "".join(body), defs)


# The same table for windows wider than the table world: 24 x 10 units (as wide as a 2.4:1
# window), drawn in the portrait picture's units at half its pixel density. The play ring
# keeps its place and size about the centre; the sashes of the two-colour tables repeat.
WIDE_W, WIDE_H = 2400, 1000
WIDE_UNITS_W = WIDE_W * 2


def background_wide(name):
    base, second = BACKGROUNDS[name]
    w, h = WIDE_UNITS_W, BG_H
    cx, cy = w // 2, h // 2
    defs = (radial("table", [(0, shade(base, 1.18)), (0.55, base), (1, shade(base, 0.45))], cy=0.48, r=0.72)
            + radial("vignette", [(0.6, "#000000", 0), (1, "#000000", 0.55)], r=0.75)
            + FELT_NOISE)
    body = [f'<rect width="{w}" height="{h}" fill="url(#table)"/>']
    if second:
        bands = []
        for k in range(-4, 5):
            y = 330 + 1090 * k - (BG_H - h) // 2
            bands.append(f'<rect x="-3000" y="{y}" width="{w + 6000}" height="250" fill="{second}" opacity="0.72"/>'
                         f'<rect x="-3000" y="{y - 12}" width="{w + 6000}" height="8" fill="#ffffff" opacity="0.35"/>'
                         f'<rect x="-3000" y="{y + 254}" width="{w + 6000}" height="8" fill="#ffffff" opacity="0.35"/>')
        body.append(f'<g transform="translate({cx - 562} 0) rotate(-28 562 1000)">{"".join(bands)}</g>')
    body.append(f'<rect width="{w}" height="{h}" fill="url(#felt)"/>')
    body.append(f'<ellipse cx="{cx}" cy="{cy}" rx="400" ry="330" fill="#ffffff" opacity="0.05"/>'
                f'<ellipse cx="{cx}" cy="{cy}" rx="400" ry="330" fill="none" stroke="#ffffff" '
                'stroke-opacity="0.22" stroke-width="5" stroke-dasharray="18 14"/>'
                f'<ellipse cx="{cx}" cy="{cy}" rx="372" ry="302" fill="none" stroke="#ffe69a" '
                'stroke-opacity="0.18" stroke-width="3"/>')
    body.append(f'<rect width="{w}" height="{h}" fill="url(#vignette)"/>')
    return document(WIDE_W, WIDE_H, "".join(body), defs, view=(w, h))


# Board materials: (light, mid, dark, grain colour, recess colour)
MATERIALS = {
    "Brown": ("#b07443", "#8a5530", "#4e2c14", (0.28, 0.14, 0.05), "#2b1708"),
    "Gold": ("#ffe28a", "#e0a92a", "#8a5a08", (0.55, 0.36, 0.02), "#3d2a05"),
    "Red": ("#d2444d", "#9c1c27", "#520a12", (0.30, 0.02, 0.04), "#2d0509"),
}

CARD_CONTAINER = (1080, 400)   # holds a hand of four cards: 5.4 x 2.0 units
PLAYER_CONTAINER = (560, 200)  # avatar, name and score of one side: 2.8 x 1.0 units


def _grain(fid, rgb, seed):
    r, g, b = rgb
    return (f'<filter id="{fid}" x="0" y="0" width="100%" height="100%">'
            f'<feTurbulence type="fractalNoise" baseFrequency="0.004 0.09" numOctaves="3" seed="{seed}"/>'
            f'<feColorMatrix type="matrix" values="0 0 0 0 {r}  0 0 0 0 {g}  0 0 0 0 {b}  0 0 0 -2.2 1.45"/>'
            f'</filter>')


def _board(theme, w, h, recess_shapes, seed):
    light, mid, dark, grain, recess = MATERIALS[theme]
    r = min(48, h // 4)
    defs = (linear("wood", [(0, light), (0.45, mid), (1, dark)])
            + linear("rim", [(0, "#ffffff", 0.55), (0.5, "#ffffff", 0), (1, "#000000", 0.35)])
            + linear("recess", [(0, shade(recess, 0.6)), (1, recess)])
            + _grain("grain", grain, seed)
            + f'<clipPath id="shape"><rect x="6" y="6" width="{w - 12}" height="{h - 16}" rx="{r}"/></clipPath>'
            + '<filter id="drop" x="-5%" y="-10%" width="110%" height="130%"><feGaussianBlur stdDeviation="5"/></filter>')
    body = (f'<rect x="8" y="14" width="{w - 16}" height="{h - 18}" rx="{r}" fill="#000" opacity="0.45" filter="url(#drop)"/>'
            f'<rect x="6" y="6" width="{w - 12}" height="{h - 16}" rx="{r}" fill="url(#wood)"/>'
            f'<g clip-path="url(#shape)"><rect width="{w}" height="{h}" filter="url(#grain)" opacity="0.55"/></g>'
            f'<rect x="6" y="6" width="{w - 12}" height="{h - 16}" rx="{r}" fill="url(#rim)" opacity="0.5"/>'
            f'<rect x="8" y="8" width="{w - 16}" height="{h - 20}" rx="{r - 2}" fill="none" stroke="#ffffff" '
            f'stroke-opacity="0.35" stroke-width="3"/>'
            f'<rect x="6" y="6" width="{w - 12}" height="{h - 16}" rx="{r}" fill="none" stroke="{shade(dark, 0.6)}" stroke-width="4"/>')
    for shape in recess_shapes:
        body += shape.format(fill="url(#recess)", edge=shade(light, 1.2), shadow="#000")
    return document(w, h, body, defs)


def card_container(theme):
    w, h = CARD_CONTAINER
    recess = ('<rect x="34" y="30" width="{w}" height="{h}" rx="30" fill="{{fill}}" opacity="0.9"/>'
              '<rect x="34" y="30" width="{w}" height="{h}" rx="30" fill="none" stroke="{{shadow}}" '
              'stroke-opacity="0.5" stroke-width="6"/>'
              '<rect x="34" y="30" width="{w}" height="{h}" rx="30" fill="none" stroke="{{edge}}" '
              'stroke-opacity="0.5" stroke-width="2" transform="translate(0 3)"/>').format(w=w - 68, h=h - 76)
    return _board(theme, w, h, [recess], seed=11)


def player_container(theme):
    w, h = PLAYER_CONTAINER
    socket = ('<circle cx="100" cy="94" r="74" fill="{fill}"/>'
              '<circle cx="100" cy="94" r="74" fill="none" stroke="{edge}" stroke-opacity="0.7" stroke-width="4"/>'
              '<rect x="190" y="36" width="340" height="116" rx="26" fill="{fill}" opacity="0.85"/>'
              '<rect x="190" y="36" width="340" height="116" rx="26" fill="none" stroke="{edge}" '
              'stroke-opacity="0.4" stroke-width="2"/>')
    return _board(theme, w, h, [socket], seed=5)


def pictures():
    out = {f"Images/Backgrounds/{n}": background(n) for n in BACKGROUNDS}
    out.update({f"Images/Backgrounds/{n}Wide": background_wide(n) for n in BACKGROUNDS})
    for theme in MATERIALS:
        out[f"Images/Containers/CardContainer{theme}"] = card_container(theme)
        out[f"Images/Containers/PlayerContainer{theme}"] = player_container(theme)
    return out
