#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Lays a folder's screenshots side by side on one PNG, to look at a whole tour at once."""

import argparse
import glob
import os
import struct
import subprocess
from xml.sax.saxutils import escape


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("folder")
    ap.add_argument("out")
    ap.add_argument("--width", type=int, default=270, help="width of each shot on the sheet")
    ap.add_argument("--columns", type=int, default=7)
    args = ap.parse_args()
    shots = sorted(glob.glob(os.path.join(args.folder, "*.png")))
    if not shots:
        raise SystemExit(f"no screenshots in {args.folder}")
    w0, h0 = png_size(shots[0])
    cw = args.width
    ch = round(cw * h0 / w0)
    label = 18
    cols = min(args.columns, len(shots))
    rows = (len(shots) + cols - 1) // cols
    W, H = cols * (cw + 8) + 8, rows * (ch + label + 8) + 8
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
             f'width="{W}" height="{H}"><rect width="100%" height="100%" fill="#333"/>']
    for i, s in enumerate(shots):
        x = 8 + (i % cols) * (cw + 8)
        y = 8 + (i // cols) * (ch + label + 8)
        parts.append(f'<text x="{x}" y="{y + 13}" font-family="DejaVu Sans" font-size="12" '
                     f'fill="#eee">{escape(os.path.basename(s))}</text>')
        parts.append(f'<image x="{x}" y="{y + label}" width="{cw}" height="{ch}" '
                     f'xlink:href="{escape(os.path.basename(s))}"/>')
    parts.append("</svg>")
    # Beside the shots: rsvg reads pictures only from the SVG's own folder.
    svg = os.path.join(args.folder, ".tour_sheet.svg")
    with open(svg, "w") as f:
        f.write("\n".join(parts))
    subprocess.run(["rsvg-convert", "-o", args.out, svg], check=True)
    os.remove(svg)


if __name__ == "__main__":
    main()
