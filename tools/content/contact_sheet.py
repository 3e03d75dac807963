#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Lays every picture of the assets folder onto a few PNG pages, to review the whole set at once."""

import argparse
import os
import struct
import subprocess

PAGE_W = 2400
CELL = 220
LABEL = 26
PAD = 16


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def collect(assets, prefixes):
    groups = {}
    for root, _, files in os.walk(os.path.join(assets, "Images")):
        for name in sorted(files):
            if not name.endswith(".png"):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, assets)[:-4]
            if prefixes and not any(rel.startswith(p) for p in prefixes):
                continue
            groups.setdefault(os.path.dirname(rel), []).append((rel, full))
    return dict(sorted(groups.items()))


def page_svg(entries, title, cell):
    cols = (PAGE_W - PAD) // (cell + PAD)
    parts, y = [], 90
    for group, items in entries:
        parts.append(f'<text x="{PAD}" y="{y + 34}" font-family="DejaVu Sans" font-weight="bold" '
                     f'font-size="32" fill="#ffffff">{group}</text>')
        y += 50
        for i, (rel, full) in enumerate(items):
            col, row = i % cols, i // cols
            x0, y0 = PAD + col * (cell + PAD), y + row * (cell + LABEL + PAD)
            w, h = png_size(full)
            s = min(cell / w, cell / h, 1.0 if max(w, h) < 64 else 99)
            dw, dh = w * s, h * s
            parts.append(f'<rect x="{x0}" y="{y0}" width="{cell}" height="{cell}" fill="url(#checker)"/>')
            parts.append(f'<image x="{x0 + (cell - dw) / 2:.1f}" y="{y0 + (cell - dh) / 2:.1f}" '
                         f'width="{dw:.1f}" height="{dh:.1f}" href="{rel}.png"/>')
            parts.append(f'<text x="{x0 + cell / 2}" y="{y0 + cell + 20}" font-family="DejaVu Sans" '
                         f'font-size="16" fill="#d8dce6" text-anchor="middle">'
                         f'{os.path.basename(rel)} {w}x{h}</text>')
        rows = (len(items) + cols - 1) // cols
        y += rows * (cell + LABEL + PAD) + 20
    height = y + PAD
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{PAGE_W}" height="{height}">'
            f'<defs><pattern id="checker" width="20" height="20" patternUnits="userSpaceOnUse">'
            f'<rect width="20" height="20" fill="#6b7280"/><rect width="10" height="10" fill="#7d8594"/>'
            f'<rect x="10" y="10" width="10" height="10" fill="#7d8594"/></pattern></defs>'
            f'<rect width="100%" height="100%" fill="#2b2f3a"/>'
            f'<text x="{PAD}" y="56" font-family="DejaVu Sans" font-weight="bold" font-size="44" '
            f'fill="#f5c242">{title}</text>{"".join(parts)}</svg>')


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--rsvg", default="rsvg-convert")
    ap.add_argument("--cell", type=int, default=CELL)
    ap.add_argument("--max-per-page", type=int, default=130)
    ap.add_argument("prefixes", nargs="*")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    pages, current, count = [], [], 0
    for group, items in collect(args.assets, args.prefixes).items():
        for start in range(0, len(items), args.max_per_page):
            chunk = items[start:start + args.max_per_page]
            if current and count + len(chunk) > args.max_per_page:
                pages.append(current)
                current, count = [], 0
            current.append((group, chunk))
            count += len(chunk)
    if current:
        pages.append(current)
    for n, entries in enumerate(pages, 1):
        # librsvg only reads pictures below the page's own folder, so the page sits in the assets.
        svg_path = os.path.join(args.assets, f".contact_page{n:02d}.svg")
        with open(svg_path, "w") as f:
            f.write(page_svg(entries, f"Pisti pictures, page {n} of {len(pages)}", args.cell))
        subprocess.run([args.rsvg, "-o", os.path.join(args.out, f"page{n:02d}.png"), svg_path], check=True)
        os.remove(svg_path)
        print(os.path.join(args.out, f"page{n:02d}.png"))


if __name__ == "__main__":
    main()
