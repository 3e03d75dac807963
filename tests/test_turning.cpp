// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures that keep turning are put straight onto the output by the canvas: with alpha in the
// top byte four pixels at a time (AVX2) or two, otherwise one at a time. All must put down the
// same pixels, whatever the turn, size, mirroring, fade and clip.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "platform/sdl/Turning.h"

namespace pisti::testing {
namespace {

// The same pixels in another channel order.
SDL_Surface* Converted(SDL_Surface* surface, Uint32 format) {
    return SDL_ConvertSurfaceFormat(surface, format, 0);
}

TEST(Turning, TwoPixelsAtATimeAgreeWithOneAtATime) {
    SDL_Init(0);
    std::mt19937 random(11);
    // Stripes of clear, half and whole colour, like the gift's rays.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 90, 70, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(picture, nullptr);
    auto* p = static_cast<Uint32*>(picture->pixels);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 90; ++x) {
            const Uint32 alpha = ((x + y / 3) / 6) % 3 == 0 ? 0 : ((x / 6) % 3 == 1 ? 128 : 255);
            p[y * 90 + x] = alpha << 24 | (random() & 0xFFFFFF);
        }
    constexpr int kOut = 160;
    const std::uint8_t tints[2][3] = {{255, 255, 255}, {230, 140, 20}};
    long differing = 0, compared = 0;
    for (int k = 0; k < 60; ++k) {
        SCOPED_TRACE(k);
        const int w = 10 + static_cast<int>(random() % 110),
                  h = 10 + static_cast<int>(random() % 110);
        const std::uint8_t fade = k % 3 ? 255 : static_cast<std::uint8_t>(random());
        SDL_Surface* pairs = MakeSpinSource(picture, w, h, tints[k % 2], fade);
        SDL_Surface* single = Converted(pairs, SDL_PIXELFORMAT_RGBA8888);  // alpha in the low byte
        ASSERT_TRUE(pairs && single);
        Blit blit;
        blit.mode = Blit::Mode::Spun;
        // Drawn at the size made, or somewhat larger or smaller than its source.
        const float scale = k % 4 ? 0.85f + static_cast<float>(random() % 40) / 100 : 1;
        blit.w = std::round(w * scale);
        blit.h = std::round(h * scale);
        blit.x = static_cast<float>(random() % 120) - 20 + static_cast<float>(random() % 100) / 100;
        blit.y = static_cast<float>(random() % 120) - 20 + static_cast<float>(random() % 100) / 100;
        blit.angle = static_cast<double>(random() % 36000) / 100 - 180;
        blit.flip = random() % 2;
        blit.a = k % 5 ? 255 : static_cast<std::uint8_t>(random());
        blit.Around({blit.x + blit.w / 2, blit.y + blit.h / 2},
                    0.5f * std::hypot(blit.w, blit.h) + 2);
        const int clip[4] = {static_cast<int>(random() % 40), static_cast<int>(random() % 40),
                             40 + static_cast<int>(random() % 120),
                             40 + static_cast<int>(random() % 120)};

        SDL_Surface* outPairs =
            SDL_CreateRGBSurfaceWithFormat(0, kOut, kOut, 32, SDL_PIXELFORMAT_ARGB8888);
        auto* o = static_cast<Uint32*>(outPairs->pixels);
        for (int i = 0; i < kOut * kOut; ++i) o[i] = random();
        SDL_Surface* outSingle = Converted(outPairs, SDL_PIXELFORMAT_RGBA8888);
        SDL_Surface* outQuads = Converted(outPairs, SDL_PIXELFORMAT_ARGB8888);
        blit.source = pairs;
        SpinOnto(outPairs, blit, clip, 2);
        SpinOnto(outQuads, blit, clip, 4);  // where the processor has AVX2
        blit.source = single;
        SpinOnto(outSingle, blit, clip);
        SDL_Surface* back = Converted(outSingle, SDL_PIXELFORMAT_ARGB8888);
        const auto* b = static_cast<const Uint32*>(back->pixels);
        const auto* q = static_cast<const Uint32*>(outQuads->pixels);
        for (int i = 0; i < kOut * kOut; ++i) differing += (o[i] != b[i]) + (q[i] != b[i]);
        compared += 2 * kOut * kOut;
        for (SDL_Surface* s : {pairs, single, outPairs, outSingle, outQuads, back})
            SDL_FreeSurface(s);
    }
    EXPECT_EQ(differing, 0) << "of " << compared;
    SDL_FreeSurface(picture);
}

}  // namespace
}  // namespace pisti::testing
