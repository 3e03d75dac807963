# SPDX-License-Identifier: GPL-3.0-or-later
"""The game's own icon: two cards fanned on a felt tile with a gold rim, for the desktop's menu
and the window. Small sizes get a simpler drawing that stays readable at 16 and 32 pixels."""

from .svg import FELT, FELT_DARK, GOLD, GOLD_DARK, GOLD_LIGHT, RED, BLACK, linear, radial, shadow_filter
from .suits import place

SIZES = (16, 32, 48, 64, 128, 256, 512)
BOX = 512  # every size is drawn in the same 512 box and scaled


def _card(x, y, w, h, angle, suit, colour, rim, corner):
    pip = place(suit, colour, x + w / 2, y + h / 2, w * 0.62)
    index = ""
    if corner:  # small suit marks in two corners, only where there are pixels to show them
        index = (place(suit, colour, x + w * 0.2, y + h * 0.15, w * 0.2)
                 + place(suit, colour, x + w * 0.8, y + h * 0.85, w * 0.2, flip=True))
    return (f'<g transform="rotate({angle} {x + w / 2} {y + h})">'
            f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{w * 0.12:.1f}" fill="#ffffff" '
            f'stroke="{rim}" stroke-width="{max(4, w * 0.03):.1f}"/>{pip}{index}</g>')


def icon(size):
    small = size <= 32
    defs = (radial("felt", [(0, "#2fa763"), (0.7, FELT), (1, FELT_DARK)], r=0.75)
            + linear("rim", [(0, GOLD_LIGHT), (0.5, GOLD), (1, GOLD_DARK)]))
    inset = 16 if small else 24
    tile = (f'<rect x="{inset}" y="{inset}" width="{BOX - 2 * inset}" height="{BOX - 2 * inset}" '
            f'rx="{96 if small else 110}" fill="url(#felt)" stroke="url(#rim)" '
            f'stroke-width="{36 if small else 22}"/>')
    if small:
        # One big card with a heart and the corner of a second: both still read at 16 pixels.
        cards = (_card(150, 96, 230, 320, 14, "S", BLACK, "#b8bcc8", False)
                 + _card(120, 110, 230, 320, -12, "H", RED, "#b8bcc8", False))
        return _document(size, tile + cards, defs)
    defs += shadow_filter("sh", dy=10, blur=10, opacity=0.45)
    cards = (_card(206, 92, 200, 284, 16, "S", BLACK, "#c9cbd4", True)
             + _card(106, 104, 200, 284, -14, "H", RED, "#c9cbd4", True))
    sparkle = (f'<path d="M404,376 L414,404 L442,414 L414,424 L404,452 L394,424 L366,414 L394,404 Z" '
               f'fill="{GOLD_LIGHT}"/>')
    return _document(size, tile + f'<g filter="url(#sh)">{cards}</g>' + sparkle, defs)


def _document(size, body, defs):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {BOX} {BOX}"><defs>{defs}</defs>{body}</svg>\n')


def scalable():
    """The SVG the desktop scales to any size: the full drawing, without a fixed pixel size."""
    return icon(BOX).replace(f'width="{BOX}" height="{BOX}" ', "", 1)


def pictures():
    return {f"Images/AppIcon/{s}": icon(s) for s in SIZES}
