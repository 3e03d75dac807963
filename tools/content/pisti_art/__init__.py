# SPDX-License-Identifier: GPL-3.0-or-later
"""Generators for every picture of the game, written as SVG and rasterised by the build."""
