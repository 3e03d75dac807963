// SPDX-License-Identifier: GPL-3.0-or-later
// A window drawn by the software renderer redraws only where a frame differs from the last
// one; what it shows must be, pixel for pixel, what drawing every frame whole would show.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/Game.h"
#include "platform/DrawList.h"
#include "platform/sdl/SdlCanvas.h"

namespace pisti::testing {
namespace {

// A software renderer over a surface that keeps its pixels between frames, as a window's does.
struct Output {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    Output(int w, int h, Uint32 format) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~Output() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    // The first differing pixel, or -1.
    long FirstDifference(const Output& other) {
        SDL_RenderFlush(renderer);
        SDL_RenderFlush(other.renderer);
        const auto* a = static_cast<const Uint32*>(surface->pixels);
        const auto* b = static_cast<const Uint32*>(other.surface->pixels);
        const long n = static_cast<long>(surface->pitch / 4) * surface->h;
        for (long i = 0; i < n; ++i)
            if (a[i] != b[i]) return i;
        return -1;
    }
};

struct Case {
    const char* screen;
    bool autoplay;
    int width, height;
    int frames;
    bool mostlyStill;  // most frames change only a small part of the screen
    std::vector<std::pair<int, const char*>> taps = {};  // at frame, on
    bool laidOut = false;  // the screens laid out for this size (wide windows fill it)
    // The output's channel order. In the pictures' own (RGBA32 here) the canvas blends fades,
    // copies opaque insides and turns four pixels at a time itself.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
};
// Test names and failures show the screen and size, not the case's bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.screen << " " << c.width << "x" << c.height;
}

class DrawChanges : public ::testing::TestWithParam<Case> {};

TEST_P(DrawChanges, LookLikeWholeFrames) {
    const Case& c = GetParam();
    SDL_Init(0);
    GameOptions options;
    options.assetsDir = PISTI_TEST_ASSETS;
    options.scenesDir = std::string(PISTI_SOURCE_DIR) + "/assets/scenes";
    options.today = Date{2026, 12, 22};
    options.seed = 7;
    options.autoplay = c.autoplay;
    auto app = MakeApp(options, MakeHeadlessServices(options, nullptr));
    if (c.laidOut) app->SetViewSize(c.width, c.height);
    ASSERT_TRUE(app->LoadScreenNow(c.screen));

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");  // smooth scaling and turning, as drawn
    Output partial(c.width, c.height, c.format), whole(c.width, c.height, c.format);
    ASSERT_TRUE(partial.renderer && whole.renderer);
    SdlCanvas changes(partial.renderer, PISTI_TEST_ASSETS, app->GetLog());
    SdlCanvas full(whole.renderer, PISTI_TEST_ASSETS, app->GetLog());
    changes.SetTarget(partial.surface);
    full.SetTarget(whole.surface);
    DrawList list;
    std::vector<SdlCanvas::PixelRect> areas;
    int partFrames = 0;
    long drawnArea = 0;
    auto tap = c.taps.begin();
    for (int frame = 0; frame < c.frames; ++frame) {
        if (tap != c.taps.end() && tap->first == frame) {
            ObjRef target = app->Find(tap->second);
            ASSERT_TRUE(target) << tap->second;
            app->QueueTap({target->WorldPosition().x, target->WorldPosition().y});
            ++tap;
        }
        app->Step(1.0 / 60);
        changes.Tick();
        full.Tick();
        list.Build(app->GetWorld(), app->Pictures());
        DrawList again = list;
        changes.Cull(list, c.width, c.height);
        full.Cull(again, c.width, c.height);
        if (changes.DrawChanges(list, c.width, c.height, areas)) {
            ++partFrames;
            for (const auto& a : areas) drawnArea += static_cast<long>(a.w) * a.h;
        }
        full.Draw(again, c.width, c.height);
        const long at = partial.FirstDifference(whole);
        ASSERT_EQ(at, -1) << c.screen << " frame " << frame << ": pixel ("
                          << at % (partial.surface->pitch / 4) << ", "
                          << at / (partial.surface->pitch / 4) << ")";
    }
    // The point of it: there, most frames are drawn in part, and in small parts.
    if (c.mostlyStill) {
        EXPECT_GT(partFrames, c.frames / 2);
        EXPECT_LT(drawnArea, static_cast<long>(partFrames) * c.width * c.height / 2);
    }
    std::printf("%s: %d of %d frames drawn in part, %.0f%% of the output each\n", c.screen,
                partFrames, c.frames,
                partFrames ? 100.0 * drawnArea / partFrames / (c.width * c.height) : 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DrawChanges,
    ::testing::Values(
        Case{"Game", true, 270, 480, 900, true},
        // The seven-day gift, the daily gift's rays, the calendar.
        Case{"LandingPage",
             false,
             270,
             480,
             900,
             true,
             {{60, "SevenDayClaim"}, {300, "DailyTokenClaim"}, {420, "CalendarButton"}}},
        Case{"Demo", false, 400, 500, 240, false},
        // The same in a wide window, where labels scaled by SDL lie under the popup's panel.
        Case{"LandingPage",
             false,
             960,
             540,
             520,
             true,
             {{60, "SevenDayClaim"}, {300, "DailyTokenClaim"}, {400, "CalendarButton"}},
             true},
        // The output in the pictures' channel order, so the canvas's own drawing runs.
        Case{"Game", true, 270, 480, 900, true, {}, false, SDL_PIXELFORMAT_RGBA32},
        Case{"LandingPage",
             false,
             270,
             480,
             900,
             true,
             {{60, "SevenDayClaim"}, {300, "DailyTokenClaim"}, {420, "CalendarButton"}},
             false,
             SDL_PIXELFORMAT_RGBA32}),
    [](const auto& info) {
        return std::string(info.param.screen) + (info.param.laidOut ? "Wide" : "") +
               (info.param.format == SDL_PIXELFORMAT_ARGB8888 ? "" : "InPictureOrder");
    });

}  // namespace
}  // namespace pisti::testing
