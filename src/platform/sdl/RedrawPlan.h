// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a frame puts on the output, as plain data: its blits, what of the list lies hidden
// under opaque covers, the output areas that differ from the frame drawn last and, inside an
// area, which blits need running (those under a cover's opaque inside do not). Nothing here
// draws.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/DrawList.h"

struct SDL_Texture;
struct SDL_Surface;

namespace pisti {

// One texture put on the output, as the frame will do it. Two alike put down the same
// pixels over the same pixels.
struct Blit {
    SDL_Texture* texture = nullptr;
    const void* owner = nullptr;  // the object drawn, and which of its blits this is
    int part = 0;
    // Whole pixels, 1:1 (clipping cuts it exactly); sized by SDL, whose clipping shifts
    // what it samples, so it is only ever drawn whole; turned by SDL, then copied 1:1.
    // Spun: a large picture turning all the time, turned here from `source` (its pixels at
    // or near the size drawn) straight onto the output, clipped exactly.
    enum class Mode : std::uint8_t { Pixels, Sized, Turned, Spun } mode = Mode::Pixels;
    const SDL_Surface* source = nullptr;
    bool blend = true;
    bool flip = false;
    int rows = 0;  // Pixels: the texture is a strip of this many rows, put down to fill h
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    float x = 0, y = 0, w = 0, h = 0;
    double angle = 0;
    float reach = 0;  // the radius about its centre holding its visible pixels (spun)
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the output pixels it may touch
    // Output pixels it sets whatever lies below (its opaque inside); empty if none.
    int coverX0 = 0, coverY0 = 0, coverX1 = 0, coverY1 = 0;
    // Bounds: the square round a circle of `radius` output pixels about `centre`.
    void Around(Vec2 centre, float radius) {
        reach = radius;
        x0 = static_cast<int>(std::floor(centre.x - radius));
        y0 = static_cast<int>(std::floor(centre.y - radius));
        x1 = static_cast<int>(std::ceil(centre.x + radius));
        y1 = static_cast<int>(std::ceil(centre.y + radius));
    }
    bool Alike(const Blit& o) const {
        return texture == o.texture && source == o.source && mode == o.mode && blend == o.blend &&
               flip == o.flip && rows == o.rows && r == o.r && g == o.g && b == o.b && a == o.a &&
               x == o.x && y == o.y && w == o.w && h == o.h && angle == o.angle;
    }
};

using Box = std::array<int, 4>;  // x0, y0, x1, y1 in output pixels

inline bool Meets(const Box& a, const Box& b) {
    return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}
inline long Area(const Box& a) {
    return static_cast<long>(a[2] - a[0]) * (a[3] - a[1]);
}

// Bleed of filtering and rounding around a covered item's edge, in output pixels.
constexpr float kEdgePixels = 1.5f;

// Whether an item bounded by `box` (output pixels; with radius > 0 the circle of that radius
// centred in it, for a turned picture) lies wholly under the union of the opaque rectangles.
bool Hidden(const float box[4], float radius, const std::vector<std::array<float, 4>>& covers);

// The output areas (within `view`) where `now` puts down other pixels than `shown` did: blits
// paired by owner and part, those new, gone, changed or out of order marked, the areas merged
// where one rectangle costs little more, and grown until no sized blit of `now` is cut.
std::vector<Box> ChangedAreas(const std::vector<Blit>& now, const std::vector<Blit>& shown,
                              const Box& view);

// One step of redrawing an area: clip to `area`, fill it first if `fill`, then run the blits
// from `floor` up that meet it.
struct AreaStep {
    Box area;
    std::size_t floor = 0;
    bool fill = false;
};
// The steps that redraw `area` from blit `floor` up, in order: the part under an opaque inside
// from that cover up, the rest around it likewise, cut so no sized blit is split.
void PlanArea(const std::vector<Blit>& blits, const Box& area, const Box& view, std::size_t floor,
              bool fill, std::vector<AreaStep>& steps);

}  // namespace pisti
