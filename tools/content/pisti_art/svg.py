# SPDX-License-Identifier: GPL-3.0-or-later
"""Small helpers to write SVG documents by hand without a library."""

import math

PX_PER_UNIT = 200  # pictures are authored at 200 pixels per world unit

# One palette for the whole game.
FELT = "#1f7a4a"
FELT_DARK = "#0f4a2c"
GOLD = "#f5c242"
GOLD_DARK = "#b07a12"
GOLD_LIGHT = "#ffe69a"
RED = "#d7263d"
BLACK = "#1b1b24"
CREAM = "#fffdf6"
INK = "#22223a"

FONT_SANS = "DejaVu Sans"
FONT_SERIF = "DejaVu Serif"
FONT_ROBOTO = "Roboto"
FONT_DISPLAY = "Bebas Neue"


def document(width, height, body, defs="", view=None):
    """`view`: (w, h) of the drawing's own coordinates when they differ from the pixels."""
    vw, vh = view or (width, height)
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
        f'width="{width}" height="{height}" viewBox="0 0 {vw} {vh}">'
        f"<defs>{defs}</defs>{body}</svg>\n"
    )


def linear(gid, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"{_op(a)}/>' for o, c, *a in stops)
    return f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def radial(gid, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    f = f' fx="{fx}" fy="{fy}"' if fx is not None else ""
    s = "".join(f'<stop offset="{o}" stop-color="{c}"{_op(a)}/>' for o, c, *a in stops)
    return f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}"{f}>{s}</radialGradient>'


def _op(a):
    return f' stop-opacity="{a[0]}"' if a else ""


def shadow_filter(fid, dy=6, blur=6, opacity=0.35):
    return (
        f'<filter id="{fid}" x="-20%" y="-20%" width="140%" height="150%">'
        f'<feGaussianBlur in="SourceAlpha" stdDeviation="{blur}"/>'
        f'<feOffset dy="{dy}" result="b"/>'
        f'<feComponentTransfer><feFuncA type="linear" slope="{opacity}"/></feComponentTransfer>'
        f'<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
    )


def glow_filter(fid, blur=8):
    return (
        f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
        f'<feGaussianBlur stdDeviation="{blur}" result="g"/>'
        f'<feMerge><feMergeNode in="g"/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
    )


def text(x, y, s, size, fill="#fff", family=FONT_SANS, weight="bold", anchor="middle", extra=""):
    s = s.replace("&", "&amp;").replace("<", "&lt;")
    return (
        f'<text x="{x}" y="{y}" font-family="{family}" font-size="{size}" font-weight="{weight}" '
        f'fill="{fill}" text-anchor="{anchor}" {extra}>{s}</text>'
    )


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(pts)


def star(cx, cy, r_out, r_in, fill, n=5, extra=""):
    return f'<polygon points="{star_points(cx, cy, r_out, r_in, n)}" fill="{fill}" {extra}/>'


def rays(cx, cy, r, n, fill, width_deg=None, opacity=1.0):
    """Burst of n wedges around a point."""
    width_deg = width_deg or 180 / n
    out = []
    for i in range(n):
        a0 = math.radians(i * 360 / n - width_deg / 2)
        a1 = math.radians(i * 360 / n + width_deg / 2)
        out.append(
            f"M{cx},{cy} L{cx + r * math.cos(a0):.1f},{cy + r * math.sin(a0):.1f} "
            f"L{cx + r * math.cos(a1):.1f},{cy + r * math.sin(a1):.1f} Z"
        )
    return f'<path d="{" ".join(out)}" fill="{fill}" opacity="{opacity}"/>'


def shade(hex_colour, factor):
    """Darken (factor < 1) or lighten (factor > 1) a #rrggbb colour."""
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    if factor < 1:
        r, g, b = (int(c * factor) for c in (r, g, b))
    else:
        t = factor - 1
        r, g, b = (int(c + (255 - c) * t) for c in (r, g, b))
    return f"#{max(0, min(255, r)):02x}{max(0, min(255, g)):02x}{max(0, min(255, b)):02x}"
