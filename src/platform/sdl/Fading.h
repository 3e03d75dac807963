// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The canvas's own blending of pictures copied 1:1 with a colour or alpha mod (a pulsing turn
// marker, a fading label): the same sums as SDL's generic modulated blend, pixel for pixel,
// several pixels at a time instead of one channel at a time.

#include <cstdint>

struct SDL_Surface;

namespace pisti {

// Whether FadeOnto can put pixels of `sourceFormat` onto `out` (32-bit, alpha in the top byte
// of the source, the same colour order; `out` with or without alpha).
bool CanFadeOnto(const SDL_Surface* out, std::uint32_t sourceFormat);

// Puts the w x h pixels at `pixels` (rows `pitch` bytes apart) onto `out` with their top left
// at (x, y), within `clip` (x, y, w, h), each colour times mod[0..2] / 255 and alpha times
// mod[3] / 255, blended as SDL blends: truncating each product, the colour premultiplied only
// where the alpha is under 255.
void FadeOnto(SDL_Surface* out, const void* pixels, int pitch, int w, int h, int x, int y,
              const int clip[4], const std::uint8_t mod[4]);

}  // namespace pisti
