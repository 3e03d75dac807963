// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The canvas's own turning of pictures: into a surface of their own (copies turned in
// advance) and straight onto the output within a clip (pictures that keep turning). Both
// bilinear on premultiplied colour, so transparent surroundings don't darken the edges.

#include <cstdint>

#include "platform/sdl/RedrawPlan.h"

struct SDL_Surface;

namespace pisti {

// `src` turned by the linear map `turn` (output pixels per source pixel, y down) about its
// centre, into a new surface just holding the result (null if it can't be). Any 32-bit format
// with alpha.
SDL_Surface* TurnSurface(const SDL_Surface* src, const float turn[4]);

// A picture's pixels at w x h for turning straight onto the output: premultiplied, tinted by
// `tint` (red, green, blue), faded by `alpha`, inside a transparent border of one pixel.
SDL_Surface* MakeSpinSource(const SDL_Surface* picture, int w, int h, const std::uint8_t tint[3],
                            std::uint8_t alpha = 255);

// Puts a spun blit (its `source` made by MakeSpinSource at the size drawn or near it, scaled to
// the blit's size, turned by `angle` degrees clockwise about its centre, mirrored if `flip`)
// onto `out` within `clip` (x, y, w, h), blended as SDL blends with its alpha modulated (its
// colour is in the source). `out` has the source's channel order. `widest`: at most that many
// pixels at a time (4, 2 or 1; the same pixels whichever).
void SpinOnto(SDL_Surface* out, const Blit& blit, const int clip[4], int widest = 4);

}  // namespace pisti
