# SPDX-License-Identifier: GPL-3.0-or-later
"""Copies the game's fonts from the system's font packages and writes their descriptors.

A font is only taken if its character map covers every Turkish letter, so no label can show
an empty box for ğ or İ.
"""

import json
import os
import shutil
import struct
import subprocess

TURKISH = "çğıİöşüÇĞÖŞÜ"

# Font files we ship, with the packages that provide them (Debian names).
FILES = {
    "Roboto-Regular.ttf": "fonts-roboto",
    "Roboto-Bold.ttf": "fonts-roboto",
    "RobotoCondensed-Bold.ttf": "fonts-roboto",
    "BebasNeue-Regular.otf": "fonts-bebas-neue",
    "BebasNeue-Bold.otf": "fonts-bebas-neue",
    "DejaVuSans-Bold.ttf": "fonts-dejavu-core",
    "DejaVuSans.ttf": "fonts-dejavu-core",
}

# Resource name: descriptor. Colours are what the label shows unless the code sets its own.
DESCRIPTORS = {
    "Regular": {"file": "Roboto-Regular.ttf", "size": 36, "color": [255, 255, 255, 255]},
    "Bold": {"file": "Roboto-Bold.ttf", "size": 40, "color": [255, 255, 255, 255]},
    "Title": {"file": "BebasNeue-Bold.otf", "size": 72, "color": [255, 255, 255, 255]},
    "Condensed": {"file": "RobotoCondensed-Bold.ttf", "size": 36, "color": [255, 255, 255, 255]},
    "Fallback": {"file": "DejaVuSans-Bold.ttf", "size": 36, "color": [255, 255, 255, 255]},
    # Running text that needs signs Roboto lacks (the suit signs of the rules).
    "Symbols": {"file": "DejaVuSans.ttf", "size": 36, "color": [255, 255, 255, 255]},
    # Calendar cells: the selected date, dates still to come, and dates that can be played.
    # The selected date sits on the green cell, so its face is white.
    "AntonGreen": {"file": "BebasNeue-Bold.otf", "size": 60, "color": [255, 255, 255, 255]},
    "FutureDate": {"file": "BebasNeue-Regular.otf", "size": 52, "color": [150, 158, 175, 150]},
    "ActiveDate": {"file": "BebasNeue-Bold.otf", "size": 56, "color": [38, 44, 64, 255]},
}

# Fonts that draw labels; a typed character must be in every one of them, so a name shows the
# same on every plate (Drawable.ranges lists those characters as hexadecimal ranges).
LABEL_FONTS = ["Regular", "Bold", "Title", "Condensed"]

SEARCH_DIRS = ["/usr/share/fonts", "/usr/local/share/fonts"]


def find_font(name):
    for root_dir in SEARCH_DIRS:
        for root, _, files in os.walk(root_dir):
            if name in files:
                return os.path.join(root, name)
    try:  # fontconfig knows fonts outside the usual folders
        listing = subprocess.run(["fc-list", "--format", "%{file}\n"], capture_output=True, text=True).stdout
        for line in listing.splitlines():
            if os.path.basename(line) == name:
                return line
    except OSError:
        pass
    return None


def cmap_codepoints(path):
    """The set of code points a TrueType or OpenType font maps to a glyph (cmap formats 4 and 12)."""
    with open(path, "rb") as f:
        data = f.read()
    num_tables = struct.unpack(">H", data[4:6])[0]
    cmap = None
    for i in range(num_tables):
        tag, _, offset, _ = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        if tag == b"cmap":
            cmap = offset
    if cmap is None:
        raise ValueError(f"{path}: no cmap table")
    points = set()
    count = struct.unpack(">H", data[cmap + 2:cmap + 4])[0]
    for i in range(count):
        platform, encoding, sub = struct.unpack(">HHI", data[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
        if platform not in (0, 3):
            continue
        base = cmap + sub
        fmt = struct.unpack(">H", data[base:base + 2])[0]
        if fmt == 4:
            seg2 = struct.unpack(">H", data[base + 6:base + 8])[0]
            ends = struct.unpack(f">{seg2 // 2}H", data[base + 14:base + 14 + seg2])
            starts_at = base + 16 + seg2
            starts = struct.unpack(f">{seg2 // 2}H", data[starts_at:starts_at + seg2])
            deltas = struct.unpack(f">{seg2 // 2}h", data[starts_at + seg2:starts_at + 2 * seg2])
            ranges_at = starts_at + 2 * seg2
            offsets = struct.unpack(f">{seg2 // 2}H", data[ranges_at:ranges_at + seg2])
            for k, (s, e) in enumerate(zip(starts, ends)):
                for c in range(s, min(e, 0xFFFE) + 1):
                    if offsets[k] == 0:
                        glyph = (c + deltas[k]) & 0xFFFF
                    else:
                        at = ranges_at + 2 * k + offsets[k] + 2 * (c - s)
                        glyph = struct.unpack(">H", data[at:at + 2])[0]
                        glyph = (glyph + deltas[k]) & 0xFFFF if glyph else 0
                    if glyph:
                        points.add(c)
        elif fmt == 12:
            groups = struct.unpack(">I", data[base + 12:base + 16])[0]
            for g in range(groups):
                s, e, glyph = struct.unpack(">III", data[base + 16 + 12 * g:base + 28 + 12 * g])
                points.update(range(s, e + 1))
    return points


def missing_letters(path, letters=TURKISH):
    have = cmap_codepoints(path)
    return [ch for ch in letters if ord(ch) not in have]


def build(out):
    os.makedirs(out, exist_ok=True)
    for name, package in FILES.items():
        source = find_font(name)
        if not source:
            raise SystemExit(f"fonts: {name} not found; install the Debian package {package}")
        missing = missing_letters(source)
        if missing:
            raise SystemExit(f"fonts: {source} lacks the Turkish letters {''.join(missing)}; pick another font")
        target = os.path.join(out, name)
        if not os.path.exists(target) or os.path.getsize(target) != os.path.getsize(source):
            shutil.copyfile(source, target)
    for resource, descriptor in DESCRIPTORS.items():
        assert descriptor["file"] in FILES, descriptor["file"]
        text = json.dumps(descriptor) + "\n"
        path = os.path.join(out, resource + ".json")
        if not os.path.exists(path) or open(path).read() != text:
            with open(path, "w") as f:
                f.write(text)
    write_drawable(out)


def drawable_ranges(points):
    ranges = []
    for p in sorted(points):
        if p < 0x20 or 0x7F <= p < 0xA0:
            continue
        if ranges and ranges[-1][1] == p - 1:
            ranges[-1][1] = p
        else:
            ranges.append([p, p])
    return ranges


def write_drawable(out):
    common = None
    for resource in LABEL_FONTS:
        have = cmap_codepoints(os.path.join(out, DESCRIPTORS[resource]["file"]))
        common = have if common is None else common & have
    text = "".join(f"{a:04X}-{b:04X}\n" for a, b in drawable_ranges(common))
    path = os.path.join(out, "Drawable.ranges")
    stale = os.path.join(out, "Drawable.txt")  # its old name, which read as documentation
    if os.path.exists(stale):
        os.remove(stale)
    if not os.path.exists(path) or open(path).read() != text:
        with open(path, "w") as f:
            f.write(text)


if __name__ == "__main__":
    import sys

    # --where: the system file of each shipped font, one a line (a package links to them).
    if sys.argv[1:] != ["--where"]:
        raise SystemExit("usage: fonts.py --where")
    for font in FILES:
        place = find_font(font)
        if not place:
            raise SystemExit(f"fonts: {font} not found; install the Debian package {FILES[font]}")
        print(os.path.realpath(place))
