#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The font check reads real character maps: each shipped font has every Turkish letter, and a
letter a font lacks is reported."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fonts  # noqa: E402


def main(folder):
    shipped = sorted(f for f in os.listdir(folder) if f.endswith((".ttf", ".otf")))
    if set(shipped) != set(fonts.FILES):
        print(f"fonts in {folder}: {shipped}, expected {sorted(fonts.FILES)}")
        return 1
    for name in shipped:
        missing = fonts.missing_letters(os.path.join(folder, name))
        if missing:
            print(f"{name} lacks {''.join(missing)}")
            return 1
    # A letter no Latin display face carries must show up as missing.
    if fonts.missing_letters(os.path.join(folder, "BebasNeue-Bold.otf"), "A\u4e2d") != ["\u4e2d"]:
        print("the character map reader did not notice a missing letter")
        return 1
    print(f"{len(shipped)} fonts cover {fonts.TURKISH}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
