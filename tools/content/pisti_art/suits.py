# SPDX-License-Identifier: GPL-3.0-or-later
"""Suit shapes in a 100x100 box, drawn as filled paths."""

HEART = ("M50,94 C36,80 2,58 2,30 C2,12 15,2 29,2 C39,2 46,8 50,17 "
         "C54,8 61,2 71,2 C85,2 98,12 98,30 C98,58 64,80 50,94 Z")
DIAMOND = "M50,2 Q66,30 88,50 Q66,70 50,98 Q34,70 12,50 Q34,30 50,2 Z"
SPADE = ("M50,2 C62,22 98,40 98,62 C98,78 86,86 74,86 C65,86 58,81 54,74 "
         "C55,86 60,93 68,98 L32,98 C40,93 45,86 46,74 C42,81 35,86 26,86 "
         "C14,86 2,78 2,62 C2,40 38,22 50,2 Z")
CLUB = ('<circle cx="50" cy="27" r="23"/><circle cx="25" cy="59" r="23"/>'
        '<circle cx="75" cy="59" r="23"/><path d="M50,40 L36,60 L64,60 Z"/>'
        '<path d="M46,55 C46,76 42,88 30,98 L70,98 C58,88 54,76 54,55 Z"/>')

SUITS = "CDHS"
SUIT_NAMES = {"C": "clubs", "D": "diamonds", "H": "hearts", "S": "spades"}
RED_SUITS = "DH"


def suit_shape(suit, fill):
    """The suit's shape in the 100x100 box."""
    if suit == "C":
        return f'<g fill="{fill}">{CLUB}</g>'
    path = {"D": DIAMOND, "H": HEART, "S": SPADE}[suit]
    return f'<path d="{path}" fill="{fill}"/>'


def place(suit, fill, cx, cy, size, flip=False, extra=""):
    """The suit centred at (cx, cy), size pixels tall; flip turns it upside down."""
    s = size / 100
    rot = f" rotate(180 50 50)" if flip else ""
    return (f'<g transform="translate({cx - size / 2:.1f},{cy - size / 2:.1f}) scale({s:.4f}){rot}" {extra}>'
            f"{suit_shape(suit, fill)}</g>")
