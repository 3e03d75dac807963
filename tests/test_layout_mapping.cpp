// SPDX-License-Identifier: GPL-3.0-or-later
// The letterbox: the 9:16 view fits any window, keeps its proportions, and a tap at an
// object's centre on screen reaches that object, whatever the window and its pixel density.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/Game.h"
#include "platform/DrawList.h"
#include "platform/headless/Headless.h"

namespace pisti {
namespace {

struct Window {
    const char* label;
    int width, height;  // window coordinates (what mouse events report)
    int density;        // output pixels per window coordinate (2 on a HiDPI screen)
};
const Window kWindows[] = {
    {"320x480", 320, 480, 1},
    {"540x960", 540, 960, 1},
    {"720x1280", 720, 1280, 1},
    {"1080x2400", 1080, 2400, 1},
    {"1920x1080", 1920, 1080, 1},
    {"HiDPI 540x960@2x", 540, 960, 2},
    {"HiDPI 1280x720@2x", 1280, 720, 2},
};

TEST(LayoutMapping, ViewFitsEveryWindowAtNineBySixteen) {
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.label);
        const int ow = w.width * w.density, oh = w.height * w.density;
        const ViewRect v = FitView(ow, oh);
        EXPECT_NEAR(v.w / v.h, 9.0 / 16.0, 1e-4);
        // As large as fits: touches both sides or both ends, centred, never outside.
        EXPECT_TRUE(std::fabs(v.w - ow) < 0.5f || std::fabs(v.h - oh) < 0.5f);
        EXPECT_NEAR(v.x, (ow - v.w) / 2, 1e-3);
        EXPECT_NEAR(v.y, (oh - v.h) / 2, 1e-3);
        EXPECT_GE(v.x, 0);
        EXPECT_GE(v.y, 0);
        // The world's corners land on the view's corners (y up in the world, down on screen).
        const Vec2 topLeft = WorldToOutput(v, {-kWorldWidth / 2, kWorldHeight / 2});
        const Vec2 bottomRight = WorldToOutput(v, {kWorldWidth / 2, -kWorldHeight / 2});
        EXPECT_NEAR(topLeft.x, v.x, 1e-2);
        EXPECT_NEAR(topLeft.y, v.y, 1e-2);
        EXPECT_NEAR(bottomRight.x, v.x + v.w, 1e-2);
        EXPECT_NEAR(bottomRight.y, v.y + v.h, 1e-2);
    }
}

TEST(LayoutMapping, WindowPointsMapBackToTheWorldPointsDrawnThere) {
    const Vec2 points[] = {{0, 0}, {-2.5f, 4.7f}, {2.8f, -4.9f}, {1.234f, -0.5f}};
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.label);
        const int ow = w.width * w.density, oh = w.height * w.density;
        const ViewRect v = FitView(ow, oh);
        for (Vec2 p : points) {
            const Vec2 out = WorldToOutput(v, p);
            const Vec2 windowPoint{out.x / w.density, out.y / w.density};
            const Vec2 back = WindowToWorld(w.width, w.height, ow, oh, windowPoint);
            EXPECT_NEAR(back.x, p.x, 1e-3);
            EXPECT_NEAR(back.y, p.y, 1e-3);
        }
    }
    // A click in a bar lies outside the world.
    const Vec2 bar = WindowToWorld(1920, 1080, 1920, 1080, {10, 540});
    EXPECT_LT(bar.x, -kWorldWidth / 2);
}

// Through the window mapping, a tap at a card's centre reaches that card; every card of the
// player's first hand lies inside the view.
TEST(LayoutMapping, TapsAtTheGameCardsReachThemInEveryWindow) {
    GameOptions options;
    options.scenesDir = PISTI_SOURCE_DIR "/assets/scenes";
    options.assetsDir = PISTI_TEST_ASSETS;
    options.seed = 5;
    options.today = Date{2026, 3, 5};
    auto app = MakeApp(options, MakeHeadlessServices(options, nullptr));
    ASSERT_TRUE(app->LoadScreenNow("Game"));
    app->RunFor(4.0);  // the first layout is over
    const std::vector<ObjRef> cards = app->FindWithTag("Player");
    ASSERT_EQ(cards.size(), 4u);
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.label);
        const int ow = w.width * w.density, oh = w.height * w.density;
        const ViewRect v = FitView(ow, oh);
        for (ObjRef card : cards) {
            SCOPED_TRACE(card->Name());
            const Vec3 centre = card->WorldPosition();
            const Vec2 out = WorldToOutput(v, {centre.x, centre.y});
            const Vec2 tap =
                WindowToWorld(w.width, w.height, ow, oh, {out.x / w.density, out.y / w.density});
            EXPECT_EQ(app->HitTest(tap), card);
            const auto size = app->WorldSize(*card);
            ASSERT_TRUE(size.has_value());
            const Vec3 scale = card->WorldScale();
            const float halfW = size->x * std::fabs(scale.x) / 2,
                        halfH = size->y * std::fabs(scale.y) / 2;
            EXPECT_GE(centre.x - halfW, -kWorldWidth / 2 - 1e-3);
            EXPECT_LE(centre.x + halfW, kWorldWidth / 2 + 1e-3);
            EXPECT_GE(centre.y - halfH, -kWorldHeight / 2 - 1e-3);
        }
    }
}

}  // namespace
}  // namespace pisti
