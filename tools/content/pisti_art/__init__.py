"""Generators for every picture of the game, written as SVG and rasterised by the build."""
