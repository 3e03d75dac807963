// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas blends pictures with a colour or alpha mod itself: pixel for pixel what SDL's
// software renderer puts down for the same copy, whatever the pixels, mods, clip and formats.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "platform/sdl/Fading.h"

namespace pisti::testing {
namespace {

struct FadeCase {
    Uint32 source, output;
    std::uint8_t mod[4];
};

TEST(Fading, PutsDownWhatSdlPutsDown) {
    SDL_Init(0);
    std::mt19937 random(7);
    const FadeCase cases[] = {
        {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888, {255, 255, 255, 128}},  // a window
        {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888, {200, 90, 255, 255}},
        {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 1}},
        {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ABGR8888, {255, 255, 255, 254}},  // offscreen
        {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ABGR8888, {17, 240, 3, 77}},
        {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_BGR888, {255, 0, 255, 200}},
    };
    constexpr int kW = 61, kH = 47, kOut = 96;
    std::vector<FadeCase> all(std::begin(cases), std::end(cases));
    for (const FadeCase& c : cases)  // and a few mods at random for each pair of formats
        for (int k = 0; k < 6; ++k)
            all.push_back(
                {c.source,
                 c.output,
                 {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                  static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())}});
    for (const FadeCase& c : all) {
        SCOPED_TRACE(SDL_GetPixelFormatName(c.source));
        SCOPED_TRACE(SDL_GetPixelFormatName(c.output));
        SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, kOut, kOut, 32, c.output);
        SDL_Surface* sdls = SDL_CreateRGBSurfaceWithFormat(0, kOut, kOut, 32, c.output);
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, c.source);
        ASSERT_TRUE(ours && sdls && picture);
        ASSERT_TRUE(CanFadeOnto(ours, c.source));
        auto* p = static_cast<Uint32*>(picture->pixels);
        for (int i = 0; i < kW * kH; ++i) {
            p[i] = random();
            // Runs of wholly clear and wholly opaque pixels too, as pictures have.
            if ((i / 9) % 5 == 1) p[i] &= 0x00FFFFFF;
            if ((i / 9) % 5 == 2) p[i] |= 0xFF000000;
        }
        auto* o = static_cast<Uint32*>(ours->pixels);
        for (int i = 0; i < kOut * kOut; ++i) o[i] = random();
        std::memcpy(sdls->pixels, ours->pixels, static_cast<std::size_t>(kOut) * ours->pitch);

        // Partly off the output's left edge, cut by a clip on the right and below.
        const int x = -5, y = 20, clip[4] = {0, 8, 50, 50};
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdls);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture);
        ASSERT_TRUE(renderer && texture);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(texture, c.mod[0], c.mod[1], c.mod[2]);
        SDL_SetTextureAlphaMod(texture, c.mod[3]);
        const SDL_Rect r{clip[0], clip[1], clip[2], clip[3]}, at{x, y, kW, kH};
        SDL_RenderSetClipRect(renderer, &r);
        SDL_RenderCopy(renderer, texture, nullptr, &at);
        SDL_RenderFlush(renderer);
        FadeOnto(ours, picture->pixels, picture->pitch, kW, kH, x, y, clip, c.mod);

        long differing = 0;
        const auto* s = static_cast<const Uint32*>(sdls->pixels);
        for (int i = 0; i < kOut * kOut; ++i) differing += o[i] != s[i];
        EXPECT_EQ(differing, 0);
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(picture);
        SDL_FreeSurface(sdls);
        SDL_FreeSurface(ours);
    }
}

TEST(Fading, TakesOnlyFormatsItKnows) {
    SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(CanFadeOnto(window, SDL_PIXELFORMAT_ARGB8888));
    EXPECT_FALSE(CanFadeOnto(window, SDL_PIXELFORMAT_ABGR8888));  // colours the other way
    EXPECT_FALSE(CanFadeOnto(window, SDL_PIXELFORMAT_RGBA8888));  // alpha in the low byte
    EXPECT_FALSE(CanFadeOnto(window, SDL_PIXELFORMAT_RGB565));
    SDL_FreeSurface(window);
}

}  // namespace
}  // namespace pisti::testing
