# SPDX-License-Identifier: GPL-3.0-or-later
"""Card faces in two styles and the five card backs (240x336, 1.2 x 1.68 world units)."""

from .svg import document, linear, radial, shadow_filter, text, shade, FONT_SERIF, FONT_ROBOTO
from .suits import SUITS, RED_SUITS, place

W, H = 240, 336
RANKS = {f"{v:02d}": r for v, r in zip(range(1, 14),
         ["2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"])}
CLASSIC_RED, CLASSIC_BLACK = "#c8102e", "#16161d"
MODERN_RED, MODERN_BLACK = "#e5383b", "#1f2233"
MODERN_TINT = {"H": "#ffe1e4", "D": "#ffead9", "C": "#ddf3e6", "S": "#e1e8f7"}
MODERN_ACCENT = {"H": "#ff8fa0", "D": "#ffae6b", "C": "#4fbf83", "S": "#5b7fd6"}


def card_codes():
    return [s + v for s in SUITS for v in RANKS]


# ----------------------------------------------------------------------------------------- classic

PIP_ROWS = {  # (column, row) with column -1/0/1 and row 0..1 from top to bottom
    2: [(0, 0), (0, 1)],
    3: [(0, 0), (0, .5), (0, 1)],
    4: [(-1, 0), (1, 0), (-1, 1), (1, 1)],
    5: [(-1, 0), (1, 0), (0, .5), (-1, 1), (1, 1)],
    6: [(-1, 0), (1, 0), (-1, .5), (1, .5), (-1, 1), (1, 1)],
    7: [(-1, 0), (1, 0), (0, .25), (-1, .5), (1, .5), (-1, 1), (1, 1)],
    8: [(-1, 0), (1, 0), (0, .25), (-1, .5), (1, .5), (0, .75), (-1, 1), (1, 1)],
    9: [(-1, 0), (1, 0), (-1, 1 / 3), (1, 1 / 3), (0, .5), (-1, 2 / 3), (1, 2 / 3), (-1, 1), (1, 1)],
    10: [(-1, 0), (1, 0), (0, 1 / 6), (-1, 1 / 3), (1, 1 / 3), (-1, 2 / 3), (1, 2 / 3), (0, 5 / 6),
         (-1, 1), (1, 1)],
}


def _corner_index(rank, suit, colour, family, rank_size, suit_size, x=30, top=12, weight="bold"):
    condensed = ' letter-spacing="-5"' if rank == "10" else ""
    size = rank_size * (0.86 if rank == "10" else 1)
    one = (text(x, top + rank_size * 0.82, rank, size, colour, family, weight, "middle", condensed)
           + place(suit, colour, x, top + rank_size + suit_size * 0.55, suit_size))
    return one + f'<g transform="rotate(180 {W / 2} {H / 2})">{one}</g>'


def _card_base(face, border, defs=""):
    return (defs, f'<rect x="2" y="2" width="{W - 4}" height="{H - 4}" rx="16" fill="{face}" '
                  f'stroke="{border}" stroke-width="3"/>')


def classic_face(code):
    suit, value = code[0], code[1:]
    rank = RANKS[value]
    colour = CLASSIC_RED if suit in RED_SUITS else CLASSIC_BLACK
    defs = linear("face", [(0, "#fffef9"), (1, "#f3eee0")])
    _, base = _card_base("url(#face)", "#c9c2ad")
    body = base + _corner_index(rank, suit, colour, FONT_SERIF, 50, 30)
    n = int(value) + 1
    if n <= 10:
        for col, row in PIP_ROWS[n]:
            x = 120 + col * 44
            y = 62 + row * 212
            body += place(suit, colour, x, y, 46, flip=row > 0.55)
    elif rank == "A":
        size = 150 if suit != "S" else 160
        if suit == "S":
            body += (f'<circle cx="120" cy="168" r="96" fill="none" stroke="{colour}" stroke-width="2"/>'
                     f'<circle cx="120" cy="168" r="88" fill="none" stroke="#c9a54a" stroke-width="4" '
                     f'stroke-dasharray="4 8"/>')
        body += place(suit, colour, 120, 168, size)
        body += place(suit, "#ffffff", 120, 160, size * 0.16, extra='opacity="0.35"')
    else:
        defs += _court_defs(code)
        body += _classic_court(rank, suit, colour)
    return document(W, H, body, defs)


COURT_PALETTES = {  # robe, trim, second colour, per suit so each court looks its own
    "C": ("#1e4fa3", "#f2b705", "#c8102e"),
    "D": ("#c8102e", "#f2b705", "#1e4fa3"),
    "H": ("#c8102e", "#1e4fa3", "#f2b705"),
    "S": ("#1f2a44", "#f2b705", "#c8102e"),
}
SKIN = "#f6d3b3"


def _court_defs(code):
    return ('<clipPath id="frame"><rect x="54" y="36" width="132" height="264" rx="6"/></clipPath>'
            '<clipPath id="half"><rect x="54" y="36" width="132" height="132"/></clipPath>')


def _classic_court(rank, suit, colour):
    robe, trim, second = COURT_PALETTES[suit]
    if rank == "Q":
        robe, second = second if suit in "CS" else robe, robe if suit in "CS" else second
    half = ('<g transform="translate(120 168) scale(0.9) translate(-120 -168)">'
            + _court_half(rank, suit, colour, robe, trim, second) + '</g>')
    frame = (f'<rect x="54" y="36" width="132" height="264" rx="6" fill="#fbf6e6"/>'
             f'<g clip-path="url(#frame)"><g clip-path="url(#half)">{half}</g>'
             f'<g transform="rotate(180 120 168)"><g clip-path="url(#half)">{half}</g></g></g>'
             f'<line x1="54" y1="168" x2="186" y2="168" stroke="{colour}" stroke-width="2"/>'
             f'<rect x="54" y="36" width="132" height="264" rx="6" fill="none" stroke="{colour}" '
             f'stroke-width="3"/>')
    return frame


def _court_half(rank, suit, colour, robe, trim, second):
    """Upper half of a double-ended court figure, inside the box x 46..194, y 40..168."""
    cx = 120
    out = []
    # Robe and shoulders.
    out.append(f'<path d="M52,170 C56,132 74,120 {cx},118 C166,120 184,132 188,170 Z" fill="{robe}"/>')
    out.append(f'<path d="M96,121 L{cx},150 L144,121 L136,119 L{cx},138 L104,119 Z" fill="{trim}"/>')
    out.append(f'<path d="M58,150 L182,150 L184,160 L56,160 Z" fill="{second}" opacity="0.9"/>')
    for i in range(7):
        x = 62 + i * 19
        out.append(f'<circle cx="{x}" cy="155" r="3.5" fill="{trim}"/>')
    # Neck and head.
    out.append(f'<rect x="112" y="100" width="16" height="22" fill="{SKIN}"/>')
    if rank == "Q":  # long hair behind the face
        out.append('<path d="M92,84 C88,60 100,50 120,50 C140,50 152,60 148,84 L154,128 L86,128 Z" '
                   'fill="#8a4b1f"/>')
    out.append(f'<ellipse cx="{cx}" cy="86" rx="21" ry="24" fill="{SKIN}" stroke="#6b4a2f" stroke-width="1.5"/>')
    # Face.
    out.append('<circle cx="112" cy="84" r="2.6" fill="#2a1d14"/><circle cx="128" cy="84" r="2.6" fill="#2a1d14"/>')
    out.append('<path d="M111,77 Q113,75 116,77 M124,77 Q127,75 129,77" stroke="#2a1d14" stroke-width="1.6" fill="none"/>')
    out.append('<path d="M120,86 L117,94 L121,94" stroke="#a0704c" stroke-width="1.4" fill="none"/>')
    if rank == "K":
        out.append('<path d="M100,92 C102,116 112,124 120,124 C128,124 138,116 140,92 C134,100 126,100 120,99 '
                   'C114,100 106,100 100,92 Z" fill="#e9e4da" stroke="#9c9482" stroke-width="1"/>')
        out.append('<path d="M110,99 Q120,95 130,99" stroke="#9c9482" stroke-width="2" fill="none"/>')
        # Crown.
        out.append(f'<path d="M97,66 L99,40 L108,54 L120,34 L132,54 L141,40 L143,66 Z" fill="#f2b705" '
                   f'stroke="#8a6300" stroke-width="1.5"/>')
        out.append(f'<rect x="97" y="62" width="46" height="8" fill="#d99c00"/>')
        out.append(f'<circle cx="120" cy="52" r="4" fill="{second}"/><circle cx="108" cy="60" r="2.5" fill="#1e4fa3"/>'
                   f'<circle cx="132" cy="60" r="2.5" fill="#1e4fa3"/>')
        # Sceptre on the left.
        out.append(f'<rect x="66" y="70" width="5" height="90" fill="#8a6300"/>'
                   f'<circle cx="68.5" cy="68" r="7" fill="#f2b705" stroke="#8a6300" stroke-width="1.5"/>')
    elif rank == "Q":
        out.append('<path d="M110,99 Q120,104 130,99" stroke="#c8102e" stroke-width="3" fill="none"/>')
        out.append(f'<path d="M100,68 Q104,52 110,60 Q115,46 120,56 Q125,46 130,60 Q136,52 140,68 Z" '
                   f'fill="#f2b705" stroke="#8a6300" stroke-width="1.5"/>')
        out.append(f'<circle cx="120" cy="60" r="4" fill="{colour}"/>')
        # A flower held up on the right.
        out.append('<path d="M168,160 C166,130 170,110 172,92" stroke="#2e7d32" stroke-width="3" fill="none"/>')
        for dx, dy in ((0, -7), (7, 0), (0, 7), (-7, 0)):
            out.append(f'<circle cx="{172 + dx}" cy="{86 + dy}" r="6" fill="{colour}"/>')
        out.append('<circle cx="172" cy="86" r="4" fill="#f2b705"/>')
    else:  # jack: cap with a feather and a staff
        out.append('<path d="M100,80 C98,96 102,104 104,106 L104,86 Z M140,80 C142,96 138,104 136,106 L136,86 Z" '
                   'fill="#6b3b16"/>')
        out.append('<path d="M120,95 Q120,96 120,96" stroke="none"/>')
        out.append('<path d="M112,100 Q120,104 128,100" stroke="#8c4a32" stroke-width="2" fill="none"/>')
        out.append(f'<path d="M96,72 C96,52 144,52 146,70 L148,74 L94,74 Z" fill="{second}" '
                   f'stroke="#2a1d14" stroke-width="1.2"/>')
        out.append(f'<rect x="94" y="70" width="54" height="7" rx="3" fill="{trim}"/>')
        out.append('<path d="M140,62 C156,44 170,44 178,48 C166,52 154,58 142,68 Z" fill="#ffffff" '
                   'stroke="#9c9482" stroke-width="1"/>')
        out.append(f'<rect x="166" y="60" width="5" height="100" fill="#8a6300"/>'
                   f'<path d="M168.5,44 L176,62 L161,62 Z" fill="#b8bcc8" stroke="#555" stroke-width="1"/>')
    # The suit, small, in the free corner of the half.
    sx = 178 if rank == "K" else 66
    out.append(place(suit, colour, sx, 62, 24))
    return "".join(out)


# ------------------------------------------------------------------------------------------ modern

SUIT_TEXT_Y = {"H": 0.40, "D": 0.52, "S": 0.60, "C": 0.55}  # where the suit's body is widest


def modern_face(code):
    suit, value = code[0], code[1:]
    rank = RANKS[value]
    colour = MODERN_RED if suit in RED_SUITS else MODERN_BLACK
    tint, accent = MODERN_TINT[suit], MODERN_ACCENT[suit]
    defs = linear("sheen", [(0, "#ffffff"), (1, "#f4f5fa")])
    body = (f'<rect x="2" y="2" width="{W - 4}" height="{H - 4}" rx="20" fill="url(#sheen)" '
            f'stroke="#d5d8e3" stroke-width="3"/>'
            f'<path d="M238,210 L238,314 Q238,334 218,334 L112,334 Z" fill="{tint}"/>'
            f'<path d="M2,126 L2,22 Q2,2 22,2 L128,2 Z" fill="{tint}"/>'
            f'<rect x="2" y="2" width="{W - 4}" height="{H - 4}" rx="20" fill="none" '
            f'stroke="#d5d8e3" stroke-width="3"/>')
    body += _corner_index(rank, suit, colour, FONT_ROBOTO, 58, 34, x=34, top=10, weight="900")
    if rank in ("J", "Q", "K"):
        body += _modern_court(rank, suit, colour, tint, accent)
    elif rank == "A":
        body += f'<circle cx="120" cy="172" r="86" fill="{tint}"/>'
        body += f'<circle cx="120" cy="172" r="86" fill="none" stroke="{accent}" stroke-width="6" stroke-dasharray="2 14" stroke-linecap="round"/>'
        body += place(suit, colour, 120, 172, 132)
    else:
        body += f'<circle cx="120" cy="172" r="78" fill="{tint}"/>'
        body += place(suit, colour, 120, 172, 124)
        ty = 172 - 62 + 124 * SUIT_TEXT_Y[suit]
        size = 46 if rank != "10" else 40
        body += text(120, ty + size * 0.36, rank, size, "#ffffff", FONT_ROBOTO, "900")
    return document(W, H, body, defs)


def _modern_court(rank, suit, colour, tint, accent):
    cx, cy = 120, 178
    out = [f'<rect x="52" y="86" width="136" height="172" rx="28" fill="{tint}"/>',
           f'<rect x="52" y="86" width="136" height="172" rx="28" fill="none" stroke="{accent}" stroke-width="5"/>']
    # Flat character: shoulders, head, headgear, in the suit's colour with a gold accent.
    out.append(f'<path d="M64,258 C66,222 90,210 {cx},210 C150,210 174,222 176,258 Z" fill="{colour}"/>')
    out.append(f'<path d="M106,212 L{cx},236 L134,212 Z" fill="#ffffff"/>')
    out.append(f'<circle cx="{cx}" cy="172" r="32" fill="#f7cfae"/>')
    out.append(f'<circle cx="108" cy="172" r="4" fill="{MODERN_BLACK}"/><circle cx="132" cy="172" r="4" fill="{MODERN_BLACK}"/>')
    gold = "#ffc93c"
    if rank == "K":
        out.append(f'<path d="M92,180 C94,210 108,216 {cx},216 C132,216 146,210 148,180 C140,192 100,192 92,180 Z" fill="#8d6e63"/>')
        out.append(f'<path d="M88,146 L86,106 L103,124 L{cx},96 L137,124 L154,106 L152,146 Z" fill="{gold}"/>')
        out.append(f'<circle cx="{cx}" cy="128" r="6" fill="{colour}"/>')
    elif rank == "Q":
        out.append(f'<path d="M86,176 C80,136 98,130 {cx},130 C142,130 160,136 154,176 C154,200 148,214 140,216 '
                   f'L146,176 C138,150 102,150 94,176 L100,216 C92,214 86,200 86,176 Z" fill="#6d4c41"/>')
        out.append(f'<path d="M94,142 Q100,118 108,132 Q114,110 {cx},126 Q126,110 132,132 Q140,118 146,142 Z" fill="{gold}"/>')
        out.append(f'<circle cx="{cx}" cy="124" r="5" fill="{colour}"/>')
        out.append(f'<path d="M112,188 Q{cx},194 128,188" stroke="{MODERN_RED}" stroke-width="4" fill="none" stroke-linecap="round"/>')
    else:
        out.append(f'<path d="M112,186 Q{cx},192 128,186" stroke="#8d5a4a" stroke-width="4" fill="none" stroke-linecap="round"/>')
        out.append(f'<path d="M86,160 C84,124 156,124 154,160 Z" fill="{accent}"/>')
        out.append(f'<rect x="82" y="154" width="76" height="10" rx="5" fill="{gold}"/>')
        out.append(f'<path d="M146,140 C160,118 176,112 184,114 C172,124 162,134 152,150 Z" fill="{gold}"/>')
    out.append(place(suit, colour, 164, 110, 30))
    out.append(place(suit, colour, 76, 110, 30))
    return "".join(out)


# -------------------------------------------------------------------------------------------- backs

BACKS = {  # name: (main, dark, light)
    "BlueBackOfCard": ("#2456c9", "#15337e", "#6d95f0"),
    "RedBackOfCard": ("#c8243b", "#7d1222", "#f0707f"),
    "GreenBackOfCard": ("#1f8a4c", "#0f5530", "#5fcb8c"),
    "BlackBackOfCard": ("#2a2b36", "#111117", "#6a6c80"),
    "YellowBackOfCard": ("#f2b318", "#a87204", "#ffe07a"),
}


def card_back(name, width=W, height=H):
    main, dark, light = BACKS[name]
    sx, sy = width / W, height / H
    defs = (radial("bg", [(0, light), (0.55, main), (1, dark)], r=0.75)
            + f'<pattern id="lattice" width="24" height="24" patternUnits="userSpaceOnUse">'
              f'<path d="M12,0 L24,12 L12,24 L0,12 Z" fill="none" stroke="#ffffff" stroke-opacity="0.22" stroke-width="2"/>'
              f'<circle cx="12" cy="12" r="2.2" fill="#ffffff" fill-opacity="0.28"/></pattern>')
    medallion = "".join(place(s, "#ffffff", 120 + dx, 168 + dy, 22)
                        for s, dx, dy in (("S", 0, -22), ("H", 22, 0), ("C", 0, 22), ("D", -22, 0)))
    body = (f'<g transform="scale({sx:.4f} {sy:.4f})">'
            f'<rect x="2" y="2" width="{W - 4}" height="{H - 4}" rx="16" fill="#fbfbfb" stroke="#c9cbd4" stroke-width="3"/>'
            f'<rect x="14" y="14" width="{W - 28}" height="{H - 28}" rx="10" fill="url(#bg)"/>'
            f'<rect x="14" y="14" width="{W - 28}" height="{H - 28}" rx="10" fill="url(#lattice)"/>'
            f'<rect x="22" y="22" width="{W - 44}" height="{H - 44}" rx="7" fill="none" stroke="#ffffff" stroke-opacity="0.7" stroke-width="2.5"/>'
            f'<circle cx="120" cy="168" r="54" fill="{dark}" stroke="#ffffff" stroke-width="4"/>'
            f'<circle cx="120" cy="168" r="46" fill="none" stroke="{light}" stroke-width="2" stroke-dasharray="3 5"/>'
            f'{medallion}</g>')
    return document(width, height, body, defs)


def pictures():
    out = {}
    for code in card_codes():
        out[f"Images/Cards/Classic/{code}"] = classic_face(code)
        out[f"Images/Cards/NewStyle/{code}"] = modern_face(code)
    for name in BACKS:
        out[f"Images/Cards/BackOfCards/{name}"] = card_back(name)
    return out
