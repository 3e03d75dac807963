# SPDX-License-Identifier: GPL-3.0-or-later
"""Everything else drawn on the screens: settings icons, popups, trophies, calendar cells, buttons,
badges, effects and the splash logo."""

import math

from . import icons
from .cards import card_back, classic_face, modern_face
from .svg import (document, linear, radial, shadow_filter, glow_filter, text, star, star_points, rays,
                  shade, FONT_DISPLAY, FONT_SANS, FONT_ROBOTO, GOLD, GOLD_DARK, GOLD_LIGHT)
from .suits import place
from .tables import BACKGROUNDS, MATERIALS

GREEN = ("#2f9a50", "#1b7f3d", "#0f5226")  # white labels read at 5:1 on the face
BUTTONS = {  # name: (light, main, dark)
    "Green": GREEN,
    "Red": ("#dc4a4a", "#c62828", "#7d1010"),
    "Blue": ("#3f86de", "#1864c8", "#0b3f86"),
    "Gold": ("#ffe58a", "#f5b921", "#a26a00"),  # dark labels on it
    "Grey": ("#7d8696", "#5f6878", "#3a404c"),
}


def _embed(svg_doc, x, y, w, h):
    """Nests a whole picture into another at the given box."""
    inner = svg_doc.strip().replace("<svg ", f'<svg x="{x}" y="{y}" width="{w}" height="{h}" preserveAspectRatio="xMidYMid meet" ', 1)
    # Width and height of the inner document are replaced by the box above.
    head, rest = inner.split(">", 1)
    parts = head.split(" ")
    seen, kept = set(), []
    for part in parts:
        key = part.split("=")[0]
        if key in ("width", "height") and key in seen:
            continue
        seen.add(key)
        kept.append(part)
    return " ".join(kept) + ">" + rest


# ------------------------------------------------------------------------------------ buttons/panels

def button(colour, w=480, h=150):
    light, main, dark = BUTTONS[colour]
    r = h * 0.42
    defs = (linear("face", [(0, light), (0.5, main), (1, main)])
            + linear("gloss", [(0, "#ffffff", 0.3), (1, "#ffffff", 0)]))
    body = (f'<rect x="6" y="14" width="{w - 12}" height="{h - 18}" rx="{r}" fill="{dark}"/>'
            f'<rect x="6" y="4" width="{w - 12}" height="{h - 22}" rx="{r}" fill="url(#face)"/>'
            f'<rect x="22" y="12" width="{w - 44}" height="{(h - 22) * 0.42:.0f}" rx="{r * 0.6:.0f}" fill="url(#gloss)"/>'
            f'<rect x="6" y="4" width="{w - 12}" height="{h - 22}" rx="{r}" fill="none" stroke="{dark}" stroke-width="4"/>')
    return document(w, h, body, defs)


def round_button(colour, icon=None, size=150):
    light, main, dark = BUTTONS[colour]
    defs = (linear("face", [(0, light), (0.55, main), (1, main)])
            + linear("gloss", [(0, "#ffffff", 0.6), (1, "#ffffff", 0)]))
    c = size / 2
    body = (f'<circle cx="{c}" cy="{c + 5}" r="{c - 6}" fill="{dark}"/>'
            f'<circle cx="{c}" cy="{c - 2}" r="{c - 8}" fill="url(#face)" stroke="{dark}" stroke-width="4"/>'
            f'<ellipse cx="{c}" cy="{c * 0.62}" rx="{c * 0.62}" ry="{c * 0.34}" fill="url(#gloss)"/>')
    if icon:
        body += icons.box(icon, c - size * 0.27, c - 2 - size * 0.27, size * 0.54)
    return document(size, size, body, defs)


def panel(w, h, header=None, head=190):
    defs = (linear("paper", [(0, "#ffffff"), (1, "#eef1f7")])
            + shadow_filter("sh", dy=12, blur=14, opacity=0.45)
            + (linear("head", [(0, header[0]), (1, header[1])]) if header else ""))
    body = f'<g filter="url(#sh)"><rect x="24" y="20" width="{w - 48}" height="{h - 56}" rx="56" fill="url(#paper)"/></g>'
    if header:
        body += (f'<clipPath id="top"><rect x="24" y="20" width="{w - 48}" height="{h - 56}" rx="56"/></clipPath>'
                 f'<rect x="24" y="20" width="{w - 48}" height="{head}" fill="url(#head)" clip-path="url(#top)"/>'
                 f'<rect x="24" y="{head + 16}" width="{w - 48}" height="8" fill="#000" opacity="0.08"/>')
    body += (f'<rect x="24" y="20" width="{w - 48}" height="{h - 56}" rx="56" fill="none" stroke="{GOLD}" stroke-width="8"/>'
             f'<rect x="40" y="36" width="{w - 80}" height="{h - 88}" rx="44" fill="none" stroke="{GOLD_LIGHT}" '
             f'stroke-width="3" opacity="0.8"/>')
    return document(w, h, body, defs)


def ribbon(w, h, main, dark, label=None, size=None, icon=None):
    defs = linear("rib", [(0, shade(main, 1.25)), (1, main)])
    t = h * 0.18
    body = (f'<path d="M0,{t + 10} L{w * 0.12},{t + 10} L{w * 0.12},{h - 6} L0,{h - 6} L{w * 0.05},{(t + h) / 2 + 2} Z" fill="{dark}"/>'
            f'<path d="M{w},{t + 10} L{w * 0.88},{t + 10} L{w * 0.88},{h - 6} L{w},{h - 6} L{w * 0.95},{(t + h) / 2 + 2} Z" fill="{dark}"/>'
            f'<rect x="{w * 0.07}" y="{t - 8}" width="{w * 0.86}" height="{h - 2 * t + 8}" rx="14" fill="url(#rib)" '
            f'stroke="{shade(dark, 0.8)}" stroke-width="4"/>'
            f'<rect x="{w * 0.09}" y="{t}" width="{w * 0.82}" height="{h - 2 * t - 8}" rx="10" fill="none" '
            f'stroke="#ffffff" stroke-opacity="0.45" stroke-width="3" stroke-dasharray="10 8"/>')
    if icon:
        body += icon
    if label:
        body += text(w / 2, h / 2 + (size or h * 0.4) * 0.35, label, size or h * 0.4, "#ffffff", FONT_DISPLAY,
                     "bold", "middle", f'stroke="{shade(dark, 0.7)}" stroke-width="2" letter-spacing="2"')
    return document(w, h, body, defs)


# -------------------------------------------------------------------------------------------- trophies

TROPHY_METALS = {
    "Ama": ("#f2b48a", "#c8783f", "#7c4016"),      # bronze
    "Pro": ("#f4f6fa", "#b8c0cc", "#6b7482"),      # silver
    "Master": ("#fff2a8", "#f5c242", "#a56d00"),   # gold
    "Off": ("#c9ccd3", "#9499a3", "#60646c"),
}


def trophy(metal, lit=True, size=300, gem="#e5383b"):
    light, mid, dark = TROPHY_METALS[metal if lit else "Off"]
    defs = (linear("metal", [(0, dark), (0.3, light), (0.55, mid), (1, dark)], x2=1, y2=0)
            + linear("base", [(0, "#4a3426"), (1, "#26170f")])
            + glow_filter("glow", 10))
    s = size / 300
    body = []
    if lit:
        body.append(f'<circle cx="150" cy="120" r="110" fill="{light}" opacity="0.22"/>')
    body.append('<path d="M86,70 C40,60 30,120 90,140" fill="none" stroke="url(#metal)" stroke-width="14"/>'
                '<path d="M214,70 C260,60 270,120 210,140" fill="none" stroke="url(#metal)" stroke-width="14"/>')
    body.append(f'<path d="M76,40 L224,40 C224,130 194,170 150,176 C106,170 76,130 76,40 Z" fill="url(#metal)" '
                f'stroke="{dark}" stroke-width="4"/>')
    body.append(f'<ellipse cx="150" cy="40" rx="74" ry="12" fill="{light}" stroke="{dark}" stroke-width="4"/>')
    body.append(f'<rect x="138" y="174" width="24" height="44" fill="url(#metal)"/>'
                f'<path d="M108,222 L192,222 L200,240 L100,240 Z" fill="url(#metal)" stroke="{dark}" stroke-width="3"/>'
                f'<rect x="86" y="240" width="128" height="44" rx="8" fill="url(#base)"/>'
                f'<rect x="112" y="252" width="76" height="18" rx="4" fill="{mid}"/>')
    body.append(star(150, 100, 34, 15, "#ffffff" if lit else light, extra=f'opacity="{0.9 if lit else 0.5}"'))
    if lit:
        body.append(f'<circle cx="150" cy="100" r="6" fill="{gem}"/>'
                    '<path d="M100,54 C104,110 118,140 136,156" stroke="#ffffff" stroke-opacity="0.55" '
                    'stroke-width="8" fill="none" stroke-linecap="round"/>')
        for x, y, r in ((52, 40, 14), (250, 60, 10), (238, 180, 12)):
            body.append(star(x, y, r, r * 0.3, "#ffffff", n=4))
    return document(size, size, f'<g transform="scale({s})">{"".join(body)}</g>', defs)


# ------------------------------------------------------------------------------------------ settings

def _tile(content, size=160, frame="#ffffff"):
    defs = linear("tilebg", [(0, "#f4f6fb"), (1, "#dfe4ee")])
    body = (f'<rect x="4" y="6" width="{size - 8}" height="{size - 8}" rx="28" fill="#000" opacity="0.2"/>'
            f'<rect x="4" y="2" width="{size - 8}" height="{size - 8}" rx="28" fill="url(#tilebg)" stroke="{frame}" stroke-width="4"/>'
            + content)
    return document(size, size, body, defs)


def bg_icon(name):
    base, second = BACKGROUNDS[name]
    clip = '<clipPath id="mini"><rect x="18" y="16" width="124" height="124" rx="20"/></clipPath>'
    inner = (f'<defs>{clip}{radial("minibg", [(0, shade(base, 1.2)), (1, shade(base, 0.6))])}</defs>'
             f'<g clip-path="url(#mini)"><rect x="18" y="16" width="124" height="124" fill="url(#minibg)"/>')
    if second:
        inner += (f'<g transform="rotate(-28 80 78)"><rect x="-40" y="34" width="240" height="26" fill="{second}"/>'
                  f'<rect x="-40" y="96" width="240" height="26" fill="{second}"/></g>')
    inner += ('<ellipse cx="80" cy="78" rx="40" ry="32" fill="none" stroke="#ffffff" stroke-opacity="0.5" '
              'stroke-width="3" stroke-dasharray="6 5"/></g>'
              '<rect x="18" y="16" width="124" height="124" rx="20" fill="none" stroke="#00000055" stroke-width="3"/>')
    return _tile(inner)


def theme_icon(theme):
    light, mid, dark, _, recess = MATERIALS[theme]
    inner = (f'<defs>{linear("wood", [(0, light), (0.5, mid), (1, dark)])}</defs>'
             f'<rect x="16" y="30" width="128" height="96" rx="22" fill="url(#wood)" stroke="{shade(dark, 0.6)}" stroke-width="4"/>'
             f'<rect x="30" y="44" width="100" height="68" rx="14" fill="{recess}"/>'
             f'<path d="M22,58 Q60,52 138,62 M22,96 Q70,90 138,100" stroke="{shade(dark, 0.8)}" stroke-opacity="0.35" stroke-width="3" fill="none"/>'
             f'<g transform="translate(52 52) rotate(-8 28 26)"><rect width="40" height="54" rx="6" fill="#ffffff"/></g>'
             f'<g transform="translate(70 50) rotate(10 20 27)"><rect width="40" height="54" rx="6" fill="#ffffff" stroke="#ccc" stroke-width="1"/></g>')
    return _tile(inner)


def card_icon(doc):
    return _tile(_embed(doc, 36, 14, 88, 128) if False else f'<g transform="translate(34 12) scale(0.3869)">{_strip(doc)}</g>')


def _strip(doc):
    """The body of a whole picture, to draw it again inside another one."""
    return doc[doc.index(">") + 1:doc.rindex("</svg>")]


def flag_tr():
    inner = ('<clipPath id="flag"><rect x="14" y="30" width="132" height="96" rx="14"/></clipPath>'
             '<g clip-path="url(#flag)"><rect x="14" y="30" width="132" height="96" fill="#e30a17"/>'
             '<circle cx="68" cy="78" r="28" fill="#ffffff"/><circle cx="75" cy="78" r="22.4" fill="#e30a17"/>'
             f'<polygon points="{star_points(104, 78, 14, 5.6, rot=180)}" fill="#ffffff"/></g>'
             '<rect x="14" y="30" width="132" height="96" rx="14" fill="none" stroke="#00000044" stroke-width="3"/>')
    return _tile(inner)


def flag_eng():
    inner = ('<clipPath id="flag"><rect x="14" y="30" width="132" height="96" rx="14"/></clipPath>'
             '<g clip-path="url(#flag)"><rect x="14" y="30" width="132" height="96" fill="#012169"/>'
             '<path d="M14,30 L146,126 M146,30 L14,126" stroke="#ffffff" stroke-width="20"/>'
             '<path d="M14,30 L146,126 M146,30 L14,126" stroke="#c8102e" stroke-width="7"/>'
             '<path d="M80,30 L80,126 M14,78 L146,78" stroke="#ffffff" stroke-width="30"/>'
             '<path d="M80,30 L80,126 M14,78 L146,78" stroke="#c8102e" stroke-width="17"/></g>'
             '<rect x="14" y="30" width="132" height="96" rx="14" fill="none" stroke="#00000044" stroke-width="3"/>')
    return _tile(inner)


# --------------------------------------------------------------------------------------- calendar

def date_cell(kind, size=128):
    if kind == "Selected":
        defs = linear("c", [(0, "#6ee787"), (1, "#1f9d45")]) + glow_filter("g", 6)
        body = (f'<rect x="10" y="10" width="{size - 20}" height="{size - 20}" rx="24" fill="#7dff9b" opacity="0.45" filter="url(#g)"/>'
                f'<rect x="10" y="10" width="{size - 20}" height="{size - 20}" rx="22" fill="url(#c)" stroke="#ffffff" stroke-width="5"/>')
    elif kind == "Future":
        defs = ""
        body = (f'<rect x="8" y="8" width="{size - 16}" height="{size - 16}" rx="22" fill="#e9ecf2" opacity="0.8" '
                f'stroke="#c7ccd6" stroke-width="3" stroke-dasharray="8 6"/>')
    elif kind == "Achieved":
        defs = linear("c", [(0, GOLD_LIGHT), (0.5, GOLD), (1, GOLD_DARK)])
        body = (f'<rect x="8" y="8" width="{size - 16}" height="{size - 16}" rx="22" fill="url(#c)" stroke="#ffffff" stroke-width="4"/>'
                + star(size / 2, size / 2 + 2, size * 0.3, size * 0.13, "#ffffff", extra='stroke="#b07a12" stroke-width="3"'))
    else:  # past, not won: a plain tappable tile
        defs = linear("c", [(0, "#ffffff"), (1, "#e6ebf3")])
        body = (f'<rect x="8" y="10" width="{size - 16}" height="{size - 16}" rx="22" fill="#9aa3b5" opacity="0.5"/>'
                f'<rect x="8" y="6" width="{size - 16}" height="{size - 16}" rx="22" fill="url(#c)" stroke="#b9c2d3" stroke-width="3"/>')
    return document(size, size, body, defs)


# ---------------------------------------------------------------------------------- stable images

def result_popup(won, places=True):
    w, h = 1000, 1100
    head = ("#35c46a", "#17803d") if won else ("#5d7aa6", "#34496b")
    defs = (linear("paper", [(0, "#ffffff"), (1, "#eef1f7")]) + linear("head", [(0, head[0]), (1, head[1])])
            + shadow_filter("sh", dy=14, blur=16, opacity=0.5))
    body = [f'<g filter="url(#sh)"><rect x="30" y="110" width="{w - 60}" height="{h - 150}" rx="60" fill="url(#paper)"/></g>',
            f'<clipPath id="top"><rect x="30" y="110" width="{w - 60}" height="{h - 150}" rx="60"/></clipPath>',
            f'<rect x="30" y="110" width="{w - 60}" height="230" fill="url(#head)" clip-path="url(#top)"/>',
            f'<rect x="30" y="110" width="{w - 60}" height="{h - 150}" rx="60" fill="none" stroke="{GOLD if won else "#9fb0cc"}" stroke-width="10"/>']
    if places:
        # The two players' places and the score row.
        body += ['<circle cx="290" cy="520" r="140" fill="#e8edf5" stroke="#d0d8e6" stroke-width="6"/>',
                 '<circle cx="710" cy="520" r="140" fill="#e8edf5" stroke="#d0d8e6" stroke-width="6"/>',
                 '<rect x="110" y="720" width="780" height="150" rx="40" fill="#f1f4f9" stroke="#dde3ee" stroke-width="4"/>']
    # A table of three or four lists its sides on the plain paper, one row each.
    if won:
        body.append(f'<path d="M500,40 L530,100 L596,108 L548,152 L560,218 L500,186 L440,218 L452,152 L404,108 L470,100 Z" '
                    f'fill="{GOLD}" stroke="#ffffff" stroke-width="8" stroke-linejoin="round"/>')
        for i, (x, y) in enumerate(((120, 160), (880, 170), (200, 280), (820, 290), (90, 420), (920, 430))):
            body.append(star(x, y, 22, 9, "#ffffff" if i % 2 else GOLD_LIGHT))
        confetti = ["#ff5d73", "#ffd24a", "#5ec8ff", "#7dff9b", "#c77dff"]
        for i in range(26):
            x = 70 + (i * 137) % 860
            y = 380 + (i * 71) % 640
            if places and (150 < x < 430 and 380 < y < 660 or 570 < x < 850 and 380 < y < 660
                           or 110 < x < 890 and 720 < y < 870):
                continue
            if not places and 90 < x < 910 and 360 < y < 830:
                continue
            body.append(f'<rect x="{x}" y="{y}" width="30" height="14" rx="4" fill="{confetti[i % 5]}" '
                        f'transform="rotate({(i * 47) % 180} {x} {y})"/>')
    else:
        body.append(f'<circle cx="500" cy="120" r="80" fill="#8fa3c4" stroke="#ffffff" stroke-width="8"/>'
                    + place("S", "#ffffff", 500, 120, 80))
    return document(w, h, "".join(body), defs)


def tournament_badge(label):
    cup = icons.box(_strip(trophy("Master", True, 100)), 58, 22, 96)
    # The label keeps clear of the cup on the left: long ones get a smaller size.
    size = min(74, int(420 / (0.42 * len(label))))
    return ribbon(620, 140, "#a81c2e", "#6a0f1b", None, icon=cup) .replace(
        "</svg>", text(382, 70 + size * 0.36, label, size, "#ffffff", FONT_DISPLAY, "bold", "middle",
                       'stroke="#5a0c18" stroke-width="2" letter-spacing="1"') + "</svg>")


# --------------------------------------------------------------------------------------- effects

def burst(colour, size=1024, n=16):
    c = size / 2
    defs = radial("fade", [(0, colour, 0.95), (0.6, colour, 0.45), (1, colour, 0)])
    mask = (f'<mask id="m"><rect width="{size}" height="{size}" fill="url(#fadew)"/></mask>'
            + radial("fadew", [(0, "#ffffff"), (0.7, "#ffffff", 0.5), (1, "#ffffff", 0)]))
    return document(size, size, f'<g mask="url(#m)">{rays(c, c, c, n, colour)}</g>'
                    f'<circle cx="{c}" cy="{c}" r="{c * 0.35}" fill="url(#fade)"/>', defs + mask)


def sparkle(size=128):
    c = size / 2
    defs = radial("g", [(0, "#ffffff"), (0.4, "#fff6c8", 0.6), (1, "#ffe69a", 0)])
    pts = f"{c},{2} {c + 9},{c - 9} {size - 2},{c} {c + 9},{c + 9} {c},{size - 2} {c - 9},{c + 9} {2},{c} {c - 9},{c - 9}"
    return document(size, size, f'<circle cx="{c}" cy="{c}" r="{c * 0.6}" fill="url(#g)"/>'
                    f'<polygon points="{pts}" fill="#ffffff"/>', defs)


def shine(w=240, h=1400):
    defs = linear("s", [(0, "#ffffff", 0), (0.5, "#ffffff", 0.85), (1, "#ffffff", 0)], x2=1, y2=0)
    return document(w, h, f'<rect width="{w}" height="{h}" fill="url(#s)"/>', defs)


def glow(size=512, colour="#ffffff"):
    defs = radial("g", [(0, colour, 0.9), (0.5, colour, 0.35), (1, colour, 0)])
    return document(size, size, f'<circle cx="{size / 2}" cy="{size / 2}" r="{size / 2}" fill="url(#g)"/>', defs)


def countdown(digit, size=320):
    colours = {3: ("#ff7a7a", "#e03131"), 2: ("#ffd36a", "#f08c00"), 1: ("#7dff9b", "#27a844")}[digit]
    defs = radial("d", [(0, colours[0]), (1, colours[1])], cy=0.35) + shadow_filter("sh", dy=8, blur=8)
    c = size / 2
    body = (f'<g filter="url(#sh)"><circle cx="{c}" cy="{c}" r="{c - 20}" fill="url(#d)" stroke="#ffffff" stroke-width="12"/></g>'
            + text(c, c + 78, str(digit), 230, "#ffffff", FONT_DISPLAY, "bold", "middle",
                   f'stroke="{shade(colours[1], 0.6)}" stroke-width="6"'))
    return document(size, size, body, defs)


def pisti_icon():
    w, h = 440, 240
    defs = (radial("b", [(0, "#fff3b0"), (0.6, GOLD), (1, "#e07a00")])
            + shadow_filter("sh", dy=6, blur=6, opacity=0.5))
    pts = []
    for i in range(28):
        r = (1.0 if i % 2 == 0 else 0.8)
        a = math.radians(i * 360 / 28)
        pts.append(f"{w / 2 + 210 * r * math.cos(a):.1f},{h / 2 + 112 * r * math.sin(a):.1f}")
    body = (f'<g filter="url(#sh)"><polygon points="{" ".join(pts)}" fill="url(#b)" stroke="#ffffff" stroke-width="6" '
            f'stroke-linejoin="round"/></g>'
            + text(w / 2, h / 2 + 34, "PİŞTİ!", 104, "#d7263d", FONT_DISPLAY, "bold", "middle",
                   'stroke="#ffffff" stroke-width="5" paint-order="stroke" letter-spacing="3"'))
    return document(w, h, body, defs)


def pisti_badge(main, size=400):
    defs = radial("p", [(0, shade(main, 1.35)), (1, main)], cy=0.35) + linear("rim", [(0, GOLD_LIGHT), (1, GOLD_DARK)])
    c = size / 2
    body = (f'<circle cx="{c}" cy="{c}" r="{c - 6}" fill="url(#rim)"/>'
            f'<circle cx="{c}" cy="{c}" r="{c - 34}" fill="url(#p)" stroke="#ffffff" stroke-width="8"/>'
            + text(c, c + 80, "P", 240, "#ffffff", FONT_DISPLAY, "bold", "middle",
                   f'stroke="{shade(main, 0.6)}" stroke-width="6"'))
    return document(size, size, body, defs)


def win_badge(size=128):
    """A won match: a rosette with two ribbon tails and a tick (the trophy means trophies)."""
    defs = (radial("rose", [(0, "#7dffa4"), (0.65, "#22a653"), (1, "#0f6b33")], cx=0.42, cy=0.38)
            + linear("tail", [(0, "#e2404f"), (1, "#8e1422")]))
    s = size / 128
    body = (f'<g transform="scale({s})">'
            '<path d="M40,70 L24,122 L42,112 L52,126 L64,80 Z" fill="url(#tail)"/>'
            '<path d="M88,70 L104,122 L86,112 L76,126 L64,80 Z" fill="url(#tail)"/>'
            + star(64, 54, 52, 44, GOLD, n=16, extra='stroke="#a86f00" stroke-width="2"')
            + '<circle cx="64" cy="54" r="38" fill="url(#rose)" stroke="#fff4b8" stroke-width="4"/>'
            '<path d="M44,55 L58,69 L85,40" stroke="#ffffff" stroke-width="11" fill="none" '
            'stroke-linecap="round" stroke-linejoin="round"/></g>')
    return document(size, size, body, defs)


def card_slot():
    """Where the deck lay once it is dealt: a card-sized dashed outline on the felt."""
    w, h = 240, 336
    body = (f'<rect x="10" y="10" width="{w - 20}" height="{h - 20}" rx="20" fill="#000000" fill-opacity="0.12" '
            'stroke="#ffffff" stroke-opacity="0.45" stroke-width="6" stroke-dasharray="22 14"/>')
    return document(w, h, body)


def tooltip_end(side):
    """A rounded end of a tooltip's plate, the gold rim round it; the plain plate between the
    two ends overlaps their straight part."""
    w, h = 40, 90
    x = 2.5 if side == "Left" else -w - 2.5
    body = (f'<rect x="{x}" y="2.5" width="{2 * w}" height="{h - 5}" rx="20" fill="#121e32" '
            'stroke="#d6aa3c" stroke-width="5"/>')
    return document(w, h, body)


def coin(size=128):
    defs = (radial("face", [(0, "#fff4b8"), (0.7, GOLD), (1, "#d08a00")], cx=0.4, cy=0.35)
            + linear("edge", [(0, "#d9950b"), (1, "#8a5a00")]))
    c = size / 2
    s = size / 128
    body = (f'<g transform="scale({s})"><circle cx="64" cy="68" r="58" fill="url(#edge)"/>'
            f'<circle cx="64" cy="62" r="58" fill="url(#face)" stroke="#a86f00" stroke-width="3"/>'
            f'<circle cx="64" cy="62" r="44" fill="none" stroke="#c98a00" stroke-width="4"/>'
            + star(64, 62, 26, 11, "#fff7cf", extra='stroke="#c98a00" stroke-width="3"')
            + '<path d="M28,40 Q40,22 62,18" stroke="#ffffff" stroke-opacity="0.7" stroke-width="6" fill="none" stroke-linecap="round"/></g>')
    return document(size, size, body, defs)


def coin_pile(metal, w=300, h=240):
    one = _strip(coin(96))
    tint = {"Amateur": None, "Professional": None, "Master": None}[metal]
    spots = {"Amateur": [(102, 120), (150, 120), (126, 80)],
             "Professional": [(70, 130), (118, 130), (166, 130), (94, 90), (142, 90), (118, 50)],
             "Master": [(40, 136), (88, 136), (136, 136), (184, 136), (64, 96), (112, 96), (160, 96), (88, 56), (136, 56), (112, 16)]}[metal]
    body = "".join(f'<g transform="translate({x} {y})">{one}</g>' for x, y in spots)
    return document(w, h, body, coin(96)[coin(96).index("<defs>"):coin(96).index("</defs>") + 7].replace("<defs>", "").replace("</defs>", ""))


def arrow(direction, size=120):
    icon = icons.back("#ffffff") if direction == "Left" else icons.forward("#ffffff")
    defs = linear("a", [(0, "#6ab8ff"), (1, "#1f7ae0")])
    c = size / 2
    return document(size, size, f'<circle cx="{c}" cy="{c + 3}" r="{c - 4}" fill="#0d4693"/>'
                    f'<circle cx="{c}" cy="{c - 1}" r="{c - 6}" fill="url(#a)" stroke="#ffffff" stroke-width="4"/>'
                    + icons.box(icon, c - size * 0.25, c - 1 - size * 0.25, size * 0.5), defs)


def check_mark(size=128):
    defs = linear("c", [(0, "#7dff9b"), (1, "#1f9d45")])
    c = size / 2
    return document(size, size, f'<circle cx="{c}" cy="{c}" r="{c - 4}" fill="url(#c)" stroke="#ffffff" stroke-width="6"/>'
                    + icons.box(icons.check(), c - size * 0.3, c - size * 0.3, size * 0.6), defs)


def lock_icon(size=128):
    defs = linear("l", [(0, GOLD_LIGHT), (1, GOLD_DARK)])
    return document(size, size, icons.box(icons.lock("url(#l)", "#5a3c00"), 4, 4, size - 8), defs)


# -------------------------------------------------------------------------------------- divisions

DIVISION_GROUPS = {  # group: (light, dark, medal)
    "Amateur": ("#4fc3f7", "#1565c0", "#cd7f32"),
    "Professional": ("#b388ff", "#5e35b1", "#c0c6d0"),
    "Master": ("#ffb74d", "#c62828", "#f5c242"),
}


def division_tile(group, w=480, h=260):
    light, dark, medal = DIVISION_GROUPS[group]
    defs = (linear("t", [(0, light), (1, dark)], x2=1, y2=1) + shadow_filter("sh", dy=8, blur=8, opacity=0.4)
            + f'<pattern id="p" width="36" height="36" patternUnits="userSpaceOnUse" patternTransform="rotate(30)">'
              f'<rect width="18" height="36" fill="#ffffff" opacity="0.07"/></pattern>')
    body = (f'<g filter="url(#sh)"><rect x="10" y="8" width="{w - 20}" height="{h - 26}" rx="36" fill="url(#t)"/></g>'
            f'<rect x="10" y="8" width="{w - 20}" height="{h - 26}" rx="36" fill="url(#p)"/>'
            f'<rect x="10" y="8" width="{w - 20}" height="{h - 26}" rx="36" fill="none" stroke="#ffffff" stroke-width="5"/>'
            f'<rect x="30" y="{h - 86}" width="{w - 60}" height="52" rx="26" fill="#000" opacity="0.25"/>'
            + icons.box(_strip(trophy(("Ama" if group == "Amateur" else "Pro" if group == "Professional" else "Master"),
                                      True, 100)), w - 150, 24, 120))
    return document(w, h, body, defs)


def division_badge(number, size=120):
    group = "Amateur" if number <= 4 else "Professional" if number <= 8 else "Master"
    light, dark, medal = DIVISION_GROUPS[group]
    defs = radial("m", [(0, shade(medal, 1.4)), (1, medal)], cy=0.35)
    c = size / 2
    body = (f'<polygon points="{star_points(c, c, c - 2, c - 12, n=12)}" fill="{shade(medal, 0.7)}"/>'
            f'<circle cx="{c}" cy="{c}" r="{c - 16}" fill="url(#m)" stroke="#ffffff" stroke-width="4"/>'
            # Engraved: dark ink reads on the bright silver and gold medals as on the bronze.
            + text(c, c + 20, str(number), 56, shade(medal, 0.22), FONT_DISPLAY, "bold", "middle",
                   'stroke="#ffffff" stroke-opacity="0.35" stroke-width="1.5"'))
    return document(size, size, body, defs)


def division_cover(kind, w=480, h=260):
    if kind == "Locked":
        body = (f'<rect x="10" y="8" width="{w - 20}" height="{h - 26}" rx="36" fill="#10131c" opacity="0.72"/>'
                + icons.box(icons.lock("#ffffff", "#333"), w / 2 - 50, h / 2 - 64, 100))
    else:
        body = (f'<rect x="6" y="4" width="{w - 12}" height="{h - 18}" rx="40" fill="none" stroke="{GOLD}" stroke-width="10"/>'
                f'<rect x="16" y="14" width="{w - 32}" height="{h - 38}" rx="32" fill="none" stroke="#ffffff" stroke-width="3"/>'
                + star(w - 26, 22, 22, 9, GOLD, extra='stroke="#ffffff" stroke-width="3"'))
    return document(w, h, body, glow_filter("g", 6))


def stage_bar(w=400, h=44):
    defs = linear("s", [(0, "#0c331c"), (1, "#0f4425")], x2=0, y2=1)
    body = (f'<rect x="2" y="2" width="{w - 4}" height="{h - 4}" rx="{h / 2 - 2}" fill="#06140b" opacity="0.6"/>'
            f'<rect x="5" y="5" width="{w - 10}" height="{h - 10}" rx="{h / 2 - 5}" fill="url(#s)" '
            f'stroke="#5ed67a" stroke-width="2.5"/>')
    return document(w, h, body, defs)


# ---------------------------------------------------------------------------------------- table

def deck_stack(w=260, h=372):
    layers = "".join(f'<rect x="{10 + i * 2}" y="{26 - i * 3}" width="240" height="336" rx="16" fill="#f4f4f4" '
                     f'stroke="#b9bcc6" stroke-width="2"/>' for i in range(6))
    return document(w, h, f'<rect x="16" y="32" width="240" height="336" rx="16" fill="#000" opacity="0.3"/>{layers}')


def capture_pile(w=300, h=380):
    back = _strip(card_back("BlackBackOfCard"))
    cards = "".join(f'<g transform="translate({30 + dx} {22 + dy}) rotate({a} 120 168)" opacity="0.9">'
                    f'<rect width="240" height="336" rx="16" fill="#ffffff" stroke="#9aa0ad" stroke-width="3"/></g>'
                    for dx, dy, a in ((-8, 6, -8), (10, 2, 6), (0, 0, 0)))
    return document(w, h, f'<ellipse cx="150" cy="200" rx="130" ry="170" fill="#000" opacity="0.2"/>{cards}'
                    f'<g transform="translate(30 22)" opacity="0.0">{back}</g>')


def count_container(w=180, h=90):
    return document(w, h, f'<rect x="3" y="3" width="{w - 6}" height="{h - 6}" rx="{h / 2 - 3}" fill="#10131c" opacity="0.75" '
                    f'stroke="{GOLD}" stroke-width="4"/>')


def turn_indicator(colour, w=600, h=90):
    light, main, dark = BUTTONS[colour]
    defs = (linear("t", [(0, main, 0), (0.2, main), (0.8, main), (1, main, 0)], x2=1, y2=0)
            + glow_filter("g", 8))
    body = (f'<rect x="20" y="24" width="{w - 40}" height="{h - 48}" rx="{(h - 48) / 2}" fill="url(#t)" filter="url(#g)"/>'
            f'<rect x="60" y="38" width="{w - 120}" height="14" rx="7" fill="{light}" opacity="0.9"/>'
            f'<polygon points="{w / 2 - 26},{h - 20} {w / 2 + 26},{h - 20} {w / 2},{h - 2}" fill="{light}"/>')
    return document(w, h, body, defs)


def three_card_icon(size=200):
    defs = shadow_filter("sh", dy=4, blur=4)
    cards = ""
    for i, a in enumerate((-20, 0, 20)):
        cards += (f'<g transform="rotate({a} 100 180)"><rect x="68" y="40" width="64" height="90" rx="8" '
                  f'fill="{"#2456c9" if i < 2 else "#ffffff"}" stroke="#ffffff" stroke-width="4"/></g>')
    body = (f'<circle cx="100" cy="100" r="94" fill="#10131c" opacity="0.6" stroke="{GOLD}" stroke-width="6"/>'
            f'<g filter="url(#sh)">{cards}</g>'
            f'<g transform="rotate(20 100 180)">{place("S", "#1b1b24", 100, 84, 34)}</g>'
            + text(100, 172, "3", 40, GOLD, FONT_DISPLAY))
    return document(size, size, body, defs)


# ------------------------------------------------------------------------------------- seven days

def day_cell(kind, w=200, h=240):
    if kind == "Today":
        defs = linear("d", [(0, "#ffe58a"), (1, "#f5a700")]) + glow_filter("g", 8)
        body = (f'<rect x="8" y="8" width="{w - 16}" height="{h - 16}" rx="28" fill="#ffe58a" opacity="0.6" filter="url(#g)"/>'
                f'<rect x="8" y="8" width="{w - 16}" height="{h - 16}" rx="28" fill="url(#d)" stroke="#ffffff" stroke-width="6"/>')
    elif kind == "Past":
        defs = ""
        body = (f'<rect x="8" y="8" width="{w - 16}" height="{h - 16}" rx="28" fill="#10131c" opacity="0.55"/>'
                + icons.box(icons.check("#7dff9b"), w / 2 - 50, h / 2 - 50, 100))
    else:
        defs = linear("d", [(0, "#ffffff"), (1, "#dfe6f2")])
        body = (f'<rect x="8" y="12" width="{w - 16}" height="{h - 16}" rx="28" fill="#8893a8" opacity="0.5"/>'
                f'<rect x="8" y="8" width="{w - 16}" height="{h - 16}" rx="28" fill="url(#d)" stroke="#c4ccda" stroke-width="4"/>'
                + icons.box(_strip(coin(100)), w / 2 - 40, h / 2 - 30, 80))
    return document(w, h, body, defs)


# ------------------------------------------------------------------------------------------ splash

def logo(w=900, h=520):
    defs = (linear("gold", [(0, "#fff3b0"), (0.45, GOLD), (1, "#c07800")])
            + linear("plate", [(0, "#2aa05a"), (1, "#0f5a30")])
            + shadow_filter("sh", dy=12, blur=12, opacity=0.5))
    fan = ""
    for i, (a, suit) in enumerate(((-24, "S"), (-8, "H"), (8, "C"), (24, "D"))):
        colour = "#d7263d" if suit in "HD" else "#1b1b24"
        fan += (f'<g transform="rotate({a} 450 330)"><rect x="396" y="40" width="108" height="150" rx="14" '
                f'fill="#ffffff" stroke="#c9cbd4" stroke-width="3"/>{place(suit, colour, 450, 100, 56)}</g>')
    body = (f'<g filter="url(#sh)">{fan}'
            f'<rect x="60" y="200" width="780" height="240" rx="70" fill="url(#plate)" stroke="url(#gold)" stroke-width="14"/></g>'
            + text(450, 378, "PİŞTİ", 186, "url(#gold)", FONT_DISPLAY, "bold", "middle",
                   'stroke="#6b4300" stroke-width="5" letter-spacing="14"')
            + star(110, 215, 30, 12, "#ffffff") + star(800, 430, 24, 10, "#ffffff"))
    return document(w, h, body, defs)


def logo_crack(w=900, h=520):
    path = ("M450,200 L430,250 L462,282 L420,330 L452,372 L436,440 "
            "M430,250 L380,236 M462,282 L520,270 L560,300 M420,330 L360,350 M452,372 L510,400")
    body = (f'<path d="{path}" fill="none" stroke="#ffffff" stroke-opacity="0.7" stroke-width="14" stroke-linejoin="round" stroke-linecap="round"/>'
            f'<path d="{path}" fill="none" stroke="#2b1800" stroke-width="6" stroke-linejoin="round" stroke-linecap="round"/>')
    return document(w, h, body)


# -------------------------------------------------------------------------------------------- ads

def ad_banner(w=1125, h=176):
    defs = linear("b", [(0, "#3a86ff"), (1, "#8338ec")], x2=1, y2=0)
    body = (f'<rect width="{w}" height="{h}" fill="url(#b)"/>'
            + icons.box(_strip(coin(100)), 40, 28, 120)
            + text(190, 100, "PLAY MORE GAMES", 70, "#ffffff", FONT_DISPLAY, "bold", "start", 'letter-spacing="3"')
            + text(190, 146, "Free card games for everyone", 30, "#e6e9ff", FONT_ROBOTO, "normal", "start")
            + f'<rect x="{w - 280}" y="44" width="240" height="88" rx="44" fill="#ffbe0b"/>'
            + text(w - 160, 104, "OPEN", 52, "#3b1c00", FONT_DISPLAY)
            + f'<rect x="{w - 56}" y="6" width="50" height="28" rx="6" fill="#000" opacity="0.35"/>'
            + text(w - 31, 27, "AD", 20, "#ffffff", FONT_SANS))
    return document(w, h, body, defs)


def ad_house(w=1125, h=2000):
    defs = (linear("b", [(0, "#16213e"), (1, "#0f3460")]) + radial("g", [(0, "#e94560", 0.6), (1, "#e94560", 0)]))
    fan = ""
    for a, suit in ((-20, "H"), (0, "S"), (20, "D")):
        colour = "#d7263d" if suit in "HD" else "#1b1b24"
        fan += (f'<g transform="rotate({a} 562 1160)"><rect x="442" y="600" width="240" height="336" rx="20" fill="#ffffff"/>'
                f'{place(suit, colour, 562, 768, 150)}</g>')
    body = (f'<rect width="{w}" height="{h}" fill="url(#b)"/><circle cx="562" cy="800" r="600" fill="url(#g)"/>'
            + rays(562, 800, 900, 24, "#ffffff", opacity=0.05) + fan
            + text(562, 1180, "CARD MASTERS", 150, "#ffffff", FONT_DISPLAY, "bold", "middle", 'letter-spacing="6"')
            + text(562, 1270, "Solitaire, Batak and more", 56, "#c9d3ff", FONT_ROBOTO, "normal")
            + f'<rect x="262" y="1420" width="600" height="170" rx="85" fill="#2ecc71" stroke="#ffffff" stroke-width="8"/>'
            + text(562, 1540, "INSTALL", 110, "#ffffff", FONT_DISPLAY)
            + f'<rect x="{w - 120}" y="40" width="80" height="40" rx="8" fill="#000" opacity="0.4"/>'
            + text(w - 80, 70, "AD", 28, "#ffffff", FONT_SANS))
    return document(w, h, body, defs)


# The game's own advertisements: backdrops only; the texts are labels in both languages.
def house_ad_back(w=1125, h=2000):
    defs = (linear("b", [(0, "#16213e"), (1, "#0f3460")]) + radial("g", [(0, "#e94560", 0.55), (1, "#e94560", 0)]))
    body = (f'<rect width="{w}" height="{h}" fill="url(#b)"/><circle cx="562" cy="760" r="640" fill="url(#g)"/>'
            + rays(562, 760, 900, 24, "#ffffff", opacity=0.05))
    return document(w, h, body, defs)


def house_ad_strip(w=520, h=144):
    defs = linear("b", [(0, "#1b2a4a"), (1, "#2d1b4e")], x2=1, y2=0)
    body = (f'<rect x="3" y="3" width="{w - 6}" height="{h - 6}" rx="22" fill="url(#b)" '
            f'stroke="#e8a000" stroke-width="5"/>')
    return document(w, h, body, defs)


def solid(w, h, colour):
    return document(w, h, f'<rect width="{w}" height="{h}" fill="{colour}"/>')


def pictures():
    out = {}
    sp = "Images/SettingPopup/"
    for name in BACKGROUNDS:
        out[sp + name] = bg_icon(name)
    for theme in MATERIALS:
        out[f"{sp}{theme}Theme"] = theme_icon(theme)
    out[sp + "CardClassic"] = card_icon(classic_face("S13"))
    out[sp + "CardModern"] = card_icon(modern_face("H13"))
    for colour in ("Blue", "Red", "Green", "Black", "Yellow"):
        out[f"{sp}Card{colour}"] = card_icon(card_back(f"{colour}BackOfCard"))
    out["Images/UI/WinBadge"] = win_badge()
    out["Images/UI/CardSlot"] = card_slot()
    out["Images/UI/TooltipLeft"] = tooltip_end("Left")
    out["Images/UI/TooltipRight"] = tooltip_end("Right")
    out[sp + "LanguageTR"] = flag_tr()
    out[sp + "LanguageENG"] = flag_eng()
    out[sp + "SoundOnIcon"] = round_button("Green", icons.speaker(on=True), 160)
    out[sp + "SoundOffIcon"] = round_button("Grey", icons.speaker(on=False), 160)

    st = "Images/StableImages/"
    out[st + "YouWonPopup"] = result_popup(True)
    out[st + "YouLostPopup"] = result_popup(False)
    out[st + "YouWonTablePopup"] = result_popup(True, places=False)
    out[st + "YouLostTablePopup"] = result_popup(False, places=False)
    out[st + "TurnuvaMaciIcon"] = tournament_badge("TURNUVA MAÇI")
    out[st + "TournamentGameIcon"] = tournament_badge("TOURNAMENT GAME")

    tp = "Images/TournamentPage/"
    for group in ("Ama", "Pro", "Master"):
        out[f"{tp}{group}TrophyOn"] = trophy(group, True)
        out[f"{tp}{group}TrophyOff"] = trophy(group, False)

    dc = "Images/DailyChallenge/"
    for kind in ("Selected", "Future", "Achieved", "Past"):
        out[f"{dc}{kind}DateContainer"] = date_cell(kind)
    out[dc + "TrophyOn"] = trophy("Master", True, 360)
    out[dc + "TrophyOff"] = trophy("Master", False, 360)

    u = "Images/UI/"
    out[u + "Logo"] = logo()
    out[u + "LogoCrack"] = logo_crack()
    for colour in BUTTONS:
        out[f"{u}Button{colour}"] = button(colour)
        out[f"{u}RoundButton{colour}"] = round_button(colour)
    for name, colour, icon in (("Settings", "Blue", icons.gear()), ("Home", "Blue", icons.home()),
                               ("Close", "Red", icons.close()), ("Restart", "Green", icons.restart()),
                               ("Quit", "Red", icons.power()), ("Back", "Blue", icons.back()),
                               ("Calendar", "Gold", icons.calendar()), ("Gift", "Gold", icons.gift()),
                               ("Play", "Green", icons.play()), ("Info", "Blue", icons.info()),
                               ("Stats", "Green", icons.bars()), ("Rules", "Blue", icons.question())):
        out[f"{u}Button{name}"] = round_button(colour, icon)
    out[u + "Panel"] = panel(1000, 1100)
    out[u + "PanelSmall"] = panel(1000, 700)
    out[u + "PanelGreen"] = panel(1000, 1100, ("#35c46a", "#17803d"))
    out[u + "PanelBlue"] = panel(1000, 1100, ("#4aa3ff", "#1f5fbf"))
    # The end-of-deal summary over the middle of the table: a low green band for its title.
    out[u + "SummaryPanel"] = panel(908, 716, ("#35c46a", "#17803d"), head=118)
    out[u + "PanelHeader"] = ribbon(860, 170, "#1b7f3d", "#0f5226")
    out[u + "Cover"] = solid(1125, 2000, "#000000")
    out[u + "White"] = solid(8, 8, "#ffffff")
    out[u + "PistiIcon"] = pisti_icon()
    out[u + "PistiBadgePlayer"] = pisti_badge("#27a844")
    out[u + "PistiBadgeComp"] = pisti_badge("#d7263d")
    out[u + "Sparkle"] = sparkle()
    out[u + "Shine"] = shine()
    out[u + "Burst"] = burst("#ffffff")
    out[u + "BurstGold"] = burst(GOLD)
    out[u + "Glow"] = glow()
    for digit in (3, 2, 1):
        out[f"{u}Count{digit}"] = countdown(digit)
    out[u + "ArrowLeft"] = arrow("Left")
    out[u + "ArrowRight"] = arrow("Right")
    out[u + "Check"] = check_mark()
    out[u + "Lock"] = lock_icon()
    for group in DIVISION_GROUPS:
        out[f"{u}DivisionTile{group}"] = division_tile(group)
        out[f"{u}PrizeCoins{group}"] = coin_pile(group)
    for n in range(1, 13):
        out[f"{u}DivisionBadge{n}"] = division_badge(n)
    out[u + "DivisionLocked"] = division_cover("Locked")
    out[u + "DivisionSelected"] = division_cover("Selected")
    out[u + "StageBar"] = stage_bar()
    out[u + "DeckStack"] = deck_stack()
    out[u + "CapturePile"] = capture_pile()
    out[u + "CardCountContainer"] = count_container()
    out[u + "TurnIndicatorPlayer"] = turn_indicator("Green")
    out[u + "TurnIndicatorComputer"] = turn_indicator("Red")
    out[u + "ThreeCardIcon"] = three_card_icon()
    out[u + "Coin"] = coin()
    out[u + "BadgeFriendly"] = ribbon(560, 140, "#1559b0", "#0b3a78")
    out[u + "BadgeTournament"] = ribbon(560, 140, "#a81c2e", "#6a0f1b")
    out[u + "DayCell"] = day_cell("Open")
    out[u + "DayCellToday"] = day_cell("Today")
    out[u + "DayCellPast"] = day_cell("Past")
    out[u + "Gift"] = document(220, 220, icons.box(icons.gift(), 10, 10, 200))
    out[u + "AdBanner"] = ad_banner()
    out[u + "AdHouse"] = ad_house()
    out[u + "HouseAdBack"] = house_ad_back()
    out[u + "HouseAdStrip"] = house_ad_strip()
    return out
