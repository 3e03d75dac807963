# SPDX-License-Identifier: GPL-3.0-or-later
"""Line and solid icons drawn in a 100x100 box, white by default, placed by the caller."""

from .suits import place


def gear(c="#fff"):
    teeth = "".join(f'<rect x="44" y="4" width="12" height="20" rx="3" transform="rotate({a} 50 50)"/>'
                    for a in range(0, 360, 45))
    return (f'<g fill="{c}">{teeth}<circle cx="50" cy="50" r="32"/></g>'
            f'<circle cx="50" cy="50" r="13" fill="#000" fill-opacity="0.45"/>')


def home(c="#fff"):
    return (f'<path d="M50,12 L90,48 L80,48 L80,88 L60,88 L60,64 L40,64 L40,88 L20,88 L20,48 L10,48 Z" '
            f'fill="{c}" stroke="{c}" stroke-width="4" stroke-linejoin="round"/>')


def close(c="#fff"):
    return (f'<path d="M22,22 L78,78 M78,22 L22,78" stroke="{c}" stroke-width="16" stroke-linecap="round"/>')


def restart(c="#fff"):
    return (f'<path d="M78,50 A28,28 0 1 1 66,27" fill="none" stroke="{c}" stroke-width="12" stroke-linecap="round"/>'
            f'<path d="M56,10 L84,22 L62,42 Z" fill="{c}" stroke="{c}" stroke-width="4" stroke-linejoin="round"/>')


def power(c="#fff"):
    return (f'<path d="M34,26 A32,32 0 1 0 66,26" fill="none" stroke="{c}" stroke-width="12" stroke-linecap="round"/>'
            f'<path d="M50,10 L50,50" stroke="{c}" stroke-width="12" stroke-linecap="round"/>')


def back(c="#fff"):
    return f'<path d="M64,14 L28,50 L64,86" fill="none" stroke="{c}" stroke-width="16" stroke-linecap="round" stroke-linejoin="round"/>'


def forward(c="#fff"):
    return f'<path d="M36,14 L72,50 L36,86" fill="none" stroke="{c}" stroke-width="16" stroke-linecap="round" stroke-linejoin="round"/>'


def play(c="#fff"):
    return f'<path d="M32,16 L84,50 L32,84 Z" fill="{c}" stroke="{c}" stroke-width="8" stroke-linejoin="round"/>'


def calendar(c="#fff", accent="#e5383b"):
    grid = "".join(f'<rect x="{22 + i * 16}" y="{48 + j * 14}" width="10" height="9" rx="2" fill="{accent}"/>'
                   for i in range(4) for j in range(3))
    return (f'<rect x="12" y="18" width="76" height="72" rx="10" fill="{c}"/>'
            f'<rect x="12" y="18" width="76" height="22" rx="10" fill="{accent}"/>'
            f'<rect x="28" y="8" width="8" height="20" rx="4" fill="{c}" stroke="#333" stroke-width="2"/>'
            f'<rect x="64" y="8" width="8" height="20" rx="4" fill="{c}" stroke="#333" stroke-width="2"/>{grid}')


def gift(box="#e5383b", ribbon="#ffd24a"):
    return (f'<rect x="14" y="40" width="72" height="50" rx="6" fill="{box}"/>'
            f'<rect x="8" y="28" width="84" height="18" rx="5" fill="{box}" stroke="#00000033" stroke-width="2"/>'
            f'<rect x="44" y="28" width="12" height="62" fill="{ribbon}"/>'
            f'<path d="M50,28 C36,4 18,14 30,26 Z M50,28 C64,4 82,14 70,26 Z" fill="{ribbon}"/>')


def speaker(c="#fff", on=True):
    body = f'<path d="M14,38 L32,38 L56,16 L56,84 L32,62 L14,62 Z" fill="{c}" stroke="{c}" stroke-width="4" stroke-linejoin="round"/>'
    if on:
        return body + (f'<path d="M66,34 Q76,50 66,66 M76,24 Q94,50 76,76" fill="none" stroke="{c}" '
                       f'stroke-width="8" stroke-linecap="round"/>')
    return body + f'<path d="M66,36 L90,64 M90,36 L66,64" stroke="{c}" stroke-width="9" stroke-linecap="round"/>'


def check(c="#fff"):
    return f'<path d="M18,52 L40,74 L84,26" fill="none" stroke="{c}" stroke-width="16" stroke-linecap="round" stroke-linejoin="round"/>'


def lock(c="#fff", hole="#444"):
    return (f'<path d="M30,46 L30,32 A20,20 0 0 1 70,32 L70,46" fill="none" stroke="{c}" stroke-width="10"/>'
            f'<rect x="18" y="44" width="64" height="48" rx="10" fill="{c}"/>'
            f'<circle cx="50" cy="62" r="7" fill="{hole}"/><rect x="47" y="64" width="6" height="16" rx="3" fill="{hole}"/>')


def info(c="#fff"):
    return (f'<circle cx="50" cy="26" r="9" fill="{c}"/>'
            f'<rect x="41" y="42" width="18" height="46" rx="6" fill="{c}"/>')


def bars(c="#fff"):
    return (f'<rect x="14" y="54" width="18" height="34" rx="4" fill="{c}"/>'
            f'<rect x="41" y="30" width="18" height="58" rx="4" fill="{c}"/>'
            f'<rect x="68" y="12" width="18" height="76" rx="4" fill="{c}"/>')


def question(c="#fff"):
    return (f'<path d="M32,34 A18,18 0 1 1 58,50 Q50,55 50,64 L50,68" fill="none" stroke="{c}" '
            f'stroke-width="13" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<circle cx="50" cy="86" r="8" fill="{c}"/>')


def cards_fan(fill="#fff", edge="#333"):
    out = ""
    for a in (-18, 0, 18):
        out += (f'<g transform="rotate({a} 50 90)"><rect x="32" y="16" width="36" height="52" rx="5" '
                f'fill="{fill}" stroke="{edge}" stroke-width="3"/></g>')
    return out + place("S", "#1b1b24", 50, 40, 18)


def box(icon_svg, x, y, size):
    """Places an icon drawn in the 100x100 box at (x, y) with the given size."""
    return f'<g transform="translate({x},{y}) scale({size / 100:.4f})">{icon_svg}</g>'
