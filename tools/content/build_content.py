#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds every picture, sound and font of the game into the assets folder.

Pictures are written as SVG into a work folder and rasterised by rsvg-convert in parallel;
an SVG that did not change since the last build is not rasterised again. Each picture is also
drawn at half and quarter size (Half/ and Quarter/ beside Images/), for windows that show it
smaller: drawn from the SVG, they are sharper than the full picture scaled down.
"""

import argparse
import concurrent.futures
import json
import math
import os
import re
import struct
import subprocess
import sys
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from pisti_art import app_icon, cards, avatars, tables, ui  # noqa: E402
import fonts  # noqa: E402
import sounds  # noqa: E402


def all_pictures():
    pictures = {}
    for module in (cards, avatars, tables, ui, app_icon):
        for path, svg in module.pictures().items():
            if path in pictures:
                raise SystemExit(f"build_content: {path} is made twice")
            pictures[path] = svg
    return pictures


def write_if_changed(path, data):
    mode = "rb" if isinstance(data, bytes) else "r"
    if os.path.exists(path):
        with open(path, mode) as f:
            if f.read() == data:
                return False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb" if isinstance(data, bytes) else "w") as f:
        f.write(data)
    return True


# Folders of the smaller drawings, and their scale.
SMALLER = (("Half", 0.5), ("Quarter", 0.25))


def rasterise(rsvg, svg_path, png_path, zoom=1.0, size=None):
    os.makedirs(os.path.dirname(png_path), exist_ok=True)
    tmp = png_path + ".tmp"
    command = [rsvg, "-o", tmp, svg_path]
    if size:
        command[1:1] = ["--width", str(size[0]), "--height", str(size[1])]
    elif zoom != 1.0:
        command[1:1] = ["--zoom", str(zoom)]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        return f"{svg_path}: {result.stderr.strip()}"
    os.replace(tmp, png_path)
    return None


def opaque_png(path):
    """Whether the PNG at `path` has no alpha channel (the rasteriser writes opaque pictures so)."""
    try:
        with open(path, "rb") as f:
            header = f.read(26)
    except OSError:
        return False
    return len(header) == 26 and header[25] in (0, 2)


def svg_size(svg):
    m = re.search(r'<svg\b[^>]*?\bwidth="([0-9.]+)"[^>]*?\bheight="([0-9.]+)"', svg)
    return (float(m.group(1)), float(m.group(2))) if m else None


def smaller_size(svg, full_png, zoom):
    """The exact size of an opaque picture's smaller drawing, where zooming would leave a last
    row or column half covered (1125 / 2 = 562.5): it is stretched to whole pixels instead, so
    it stays opaque (drawn without blending, known to hide what lies under it). None: zoom."""
    size = svg_size(svg)
    if not size or not opaque_png(full_png):
        return None
    w, h = size[0] * zoom, size[1] * zoom
    if w.is_integer() and h.is_integer():
        return None
    return (math.ceil(w), math.ceil(h))


def build_pictures(out, work, rsvg, jobs, only=None):
    pictures = all_pictures()
    full, changes = [], {}
    for path, svg in pictures.items():
        if only and not any(path.startswith(o) for o in only):
            continue
        svg_path = os.path.join(work, path + ".svg")
        png_path = os.path.join(out, path + ".png")
        changes[path] = write_if_changed(svg_path, svg)
        if changes[path] or not os.path.exists(png_path):
            full.append((svg_path, png_path, 1.0, None))
    errors = []

    def run(todo):
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            for err in pool.map(lambda t: rasterise(rsvg, *t), todo):
                if err:
                    errors.append(err)

    run(full)
    # The smaller drawings once the full ones are known (opaque or not).
    smaller = []
    for path, changed in changes.items():
        if not path.startswith("Images/") or path.startswith("Images/AppIcon/"):
            continue
        svg_path = os.path.join(work, path + ".svg")
        full_png = os.path.join(out, path + ".png")
        for folder, zoom in SMALLER:
            png_path = os.path.join(out, folder, path + ".png")
            size = smaller_size(pictures[path], full_png, zoom)
            stale = size is not None and not opaque_png(png_path)  # drawn before the rule above
            if changed or stale or not os.path.exists(png_path):
                smaller.append((svg_path, png_path, zoom, size))
    run(smaller)
    if errors:
        raise SystemExit("build_content: rsvg-convert failed:\n" + "\n".join(errors))
    write_one_colour(out, pictures)
    return pictures, len(full) + len(smaller)


def one_colour(path):
    """The colour (RRGGBBAA) of a PNG whose every pixel is the same, else None.

    Only 8-bit RGB or RGBA files without interlacing are looked at, and only when their pixels
    packed small (one colour packs about a thousand to one): the rows are checked against what
    each of PNG's row filters makes of a row of one colour, without unfiltering them."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    pos, idat, header = 8, [], None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        pos += 12 + length
    if not header:
        return None
    w, h, depth, kind, _, _, interlace = header
    bpp = {2: 3, 6: 4}.get(kind)
    if depth != 8 or not bpp or interlace or w == 0 or h == 0:
        return None
    stride = w * bpp
    if sum(len(b) for b in idat) * 100 > (stride + 1) * h:
        return None
    try:
        raw = zlib.decompress(b"".join(idat))
    except zlib.error:
        return None
    if len(raw) != (stride + 1) * h:
        return None
    colour = raw[1:1 + bpp]  # the first pixel: every filter leaves it as it is on the first row
    same = colour * w
    rest = bytes(stride - bpp)
    half = bytes((c - c // 2) & 0xFF for c in colour)
    # Each filter's bytes for a row of `colour` under a row of `colour` (or of zeros, first).
    first = {0: same, 1: colour + rest, 2: same, 3: colour + rest, 4: colour + rest}
    below = {0: same, 1: colour + rest, 2: bytes(stride), 3: half + rest, 4: bytes(stride)}
    for y in range(h):
        row = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        if row[1:] != (first if y == 0 else below).get(row[0]):
            return None
    return colour.hex() + ("ff" if bpp == 3 else "")


def write_one_colour(out, pictures):
    """The pictures of one colour all over, each drawing of them alike, with their colour: the
    game draws them from that without decoding their files."""
    lines = []
    for path in sorted(pictures):
        if not path.startswith("Images/"):
            continue
        drawings = [os.path.join(out, path + ".png")]
        drawings += [os.path.join(out, folder, path + ".png") for folder, _ in SMALLER]
        colours = {one_colour(p) for p in drawings if os.path.exists(p)}
        if len(colours) == 1 and None not in colours:
            lines.append(f"{path} {colours.pop()}")
    write_if_changed(os.path.join(out, "one-colour.list"), "".join(line + "\n" for line in lines))


def write_manifest(out, pictures):
    """Every resource path this build makes, one per line; tests check the whole list."""
    lines = sorted(pictures) + sorted(f"Fonts/{n}" for n in fonts.DESCRIPTORS) + \
        sorted(f"Sounds/{n}" for n in sounds.CLIPS)
    write_if_changed(os.path.join(out, "manifest.txt"), "\n".join(lines) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", required=True, help="assets folder")
    ap.add_argument("--work", required=True, help="folder for intermediate SVG files")
    ap.add_argument("--rsvg", default="rsvg-convert")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--only", nargs="*", help="only pictures whose path starts with one of these")
    args = ap.parse_args()
    start = time.monotonic()
    with concurrent.futures.ProcessPoolExecutor(max_workers=1) as side:
        # Sounds are synthesised in another process while the pictures rasterise.
        sound_job = None if args.only else side.submit(sounds.build, os.path.join(args.out, "Sounds"))
        pictures, drawn = build_pictures(args.out, args.work, args.rsvg, args.jobs, args.only)
        if not args.only:
            # The desktop's scalable icon is shipped as SVG itself.
            write_if_changed(os.path.join(args.out, "Images", "AppIcon", "pisti.svg"), app_icon.scalable())
            fonts.build(os.path.join(args.out, "Fonts"))
            sound_job.result()
            write_manifest(args.out, pictures)
    print(f"content: {len(pictures)} pictures ({drawn} drawn), fonts and sounds "
          f"in {time.monotonic() - start:.1f} s")


if __name__ == "__main__":
    main()
