// SPDX-License-Identifier: GPL-3.0-or-later
// The software renderer draws a picture that stays turned (or mirrored) from a copy turned in
// advance. That copy must land where SDL's own turned drawing put the picture, the right way
// round, with its tint and alpha.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "EngineFixture.h"
#include "platform/DrawList.h"
#include "platform/sdl/SdlCanvas.h"

namespace pisti::testing {
namespace {

class DrawTurned : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SDL_Init(0);
        // Four coloured quarters, half-transparent at the bottom right: any flip or turn shows.
        SDL_Surface* quad = SDL_CreateRGBSurfaceWithFormat(0, 80, 120, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(quad, nullptr);
        const Uint32 colours[4] = {SDL_MapRGBA(quad->format, 230, 30, 30, 255),
                                   SDL_MapRGBA(quad->format, 30, 200, 30, 255),
                                   SDL_MapRGBA(quad->format, 30, 30, 230, 255),
                                   SDL_MapRGBA(quad->format, 250, 250, 250, 128)};
        for (int i = 0; i < 4; ++i) {
            const SDL_Rect r{(i % 2) * 40, (i / 2) * 60, 40, 60};
            SDL_FillRect(quad, &r, colours[i]);
        }
        std::filesystem::create_directories(dir_ / "assets/Images");
        ASSERT_EQ(IMG_SavePNG(quad, (dir_ / "assets/Images/Quad.png").c_str()), 0);
        SDL_FreeSurface(quad);
        WritePicture("Images/Back", 4, 4);
    }

    // Edges may differ by their smoothing; inside each colour (a pixel whose neighbours all
    // look alike) the two drawings must agree, and most of the pictures is inside.
    static void ExpectAlike(const std::vector<Uint8>& turnedEachFrame,
                            const std::vector<Uint8>& turnedBefore) {
        ASSERT_EQ(turnedEachFrame.size(), turnedBefore.size());
        const auto at = [&](const std::vector<Uint8>& p, int x, int y, int k) {
            return static_cast<int>(p[static_cast<std::size_t>((y * 270 + x) * 4 + k)]);
        };
        long inside = 0, differing = 0;
        for (int y = 1; y < 479; ++y)
            for (int x = 1; x < 269; ++x) {
                bool uniform = at(turnedEachFrame, x, y, 0) != 12;  // not the bars' colour
                for (int dy = -1; dy <= 1 && uniform; ++dy)
                    for (int dx = -1; dx <= 1 && uniform; ++dx)
                        for (int k = 0; k < 3; ++k)
                            if (std::abs(at(turnedEachFrame, x + dx, y + dy, k) -
                                         at(turnedEachFrame, x, y, k)) > 8)
                                uniform = false;
                if (!uniform) continue;
                ++inside;
                for (int k = 0; k < 3; ++k)
                    if (std::abs(at(turnedEachFrame, x, y, k) - at(turnedBefore, x, y, k)) > 24) {
                        ++differing;
                        break;
                    }
            }
        EXPECT_GT(inside, 4000);
        EXPECT_LT(differing, inside / 20) << "of " << inside << " pixels inside the pictures";
    }

    // What the canvas shows after `frames` draws of the screen, as RGBA bytes. spinOnTarget: large
    // turning pictures are turned by the canvas, straight onto the target. beforeFrame: called
    // with the frame's number before it is drawn.
    std::vector<Uint8> Draw(int frames, bool spinOnTarget = false,
                            const std::function<void(int)>& beforeFrame = {}) {
        SDL_Surface* target =
            SDL_CreateRGBSurfaceWithFormat(0, 270, 480, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
        std::vector<Uint8> pixels(270 * 480 * 4);
        {
            SdlCanvas canvas(renderer, (dir_ / "assets").string(), app().GetLog());
            if (spinOnTarget) canvas.SetTarget(target);
            DrawList list;
            list.Build(app().GetWorld(), app().Pictures());
            for (int i = 0; i < frames; ++i) {
                if (beforeFrame) {
                    beforeFrame(i);
                    list.Build(app().GetWorld(), app().Pictures());
                }
                canvas.Draw(list, 270, 480);
            }
            SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), 270 * 4);
        }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
        return pixels;
    }
};

TEST_F(DrawTurned, ACopyTurnedInAdvanceLooksLikeTurningEveryFrame) {
    WriteScene("S", R"({"objects": [
        {"name": "A", "pos": [-1.2, 2], "rot": 30, "scale": 2,
         "picture": {"path": "Images/Quad", "color": [255, 200, 120, 220]}},
        {"name": "B", "pos": [1.2, 2], "rot": -75, "scale": [-1.5, 1.5], "picture": "Images/Quad"},
        {"name": "C", "pos": [-1.2, -2], "rot": [0, 180, 12], "scale": 1.8, "picture": "Images/Quad"},
        {"name": "D", "pos": [1.2, -2], "rot": 200, "scale": [1.2, 2.4], "picture": "Images/Quad"}
    ]})");
    MakeTestApp();
    ASSERT_TRUE(app().LoadScreenNow("S"));
    app().Step(1.0 / 60);
    const std::vector<Uint8> turnedEachFrame = Draw(1);  // the first frame turns as it draws
    const std::vector<Uint8> turnedBefore = Draw(4);     // by now the copies are made
    ExpectAlike(turnedEachFrame, turnedBefore);
}

TEST_F(DrawTurned, ALargePictureTurnedByTheCanvasLooksLikeSdlTurningIt) {
    // Each over 256 output pixels both ways; the second mirrored and see-through, over the first.
    WriteScene("S", R"({"objects": [
        {"name": "A", "pos": [0, 1], "rot": 30, "scale": [14, 10],
         "picture": {"path": "Images/Quad", "color": [255, 200, 120, 220]}},
        {"name": "B", "pos": [0, -1.5], "rot": -75, "scale": [-14, 9],
         "picture": {"path": "Images/Quad", "color": [255, 255, 255, 160]}}
    ]})");
    MakeTestApp();
    ASSERT_TRUE(app().LoadScreenNow("S"));
    app().Step(1.0 / 60);
    ExpectAlike(Draw(1), Draw(1, true));
}

TEST_F(DrawTurned, SmallPicturesTurnedByTheCanvasLookLikeSdlTurningThem) {
    // Card-sized, tinted, see-through and mirrored ones among them, at angles a throw passes.
    WriteScene("S", R"({"objects": [
        {"name": "A", "pos": [-1.2, 2], "rot": 12, "scale": 3.5,
         "picture": {"path": "Images/Quad", "color": [255, 200, 120, 220]}},
        {"name": "B", "pos": [1.2, 2], "rot": -33, "scale": [-3, 3], "picture": "Images/Quad"},
        {"name": "C", "pos": [-1.2, -2], "rot": 95, "scale": 4,
         "picture": {"path": "Images/Quad", "color": [255, 255, 255, 140]}},
        {"name": "D", "pos": [1.2, -2], "rot": 171, "scale": [2.5, 4], "picture": "Images/Quad"}
    ]})");
    MakeTestApp();
    ASSERT_TRUE(app().LoadScreenNow("S"));
    app().Step(1.0 / 60);
    ExpectAlike(Draw(1), Draw(1, true));
}

TEST_F(DrawTurned, AFadeHeldWhileTurningIsBakedInAndLooksTheSame) {
    // Turning a degree a frame, each at one alpha throughout: after a few frames the canvas
    // turns them from sources with the fade in. (One picture drawn at two alphas keeps none.)
    std::filesystem::copy_file(dir_ / "assets/Images/Quad.png", dir_ / "assets/Images/Quad2.png");
    WriteScene("S", R"({"objects": [
        {"name": "A", "pos": [0, 1], "rot": 20, "scale": [14, 10],
         "picture": {"path": "Images/Quad", "color": [255, 255, 255, 160]}},
        {"name": "B", "pos": [0, -2.5], "rot": 40, "scale": 3.5,
         "picture": {"path": "Images/Quad2", "color": [255, 200, 120, 120]}}
    ]})");
    MakeTestApp();
    ASSERT_TRUE(app().LoadScreenNow("S"));
    app().Step(1.0 / 60);
    ObjRef a = app().Find("A"), b = app().Find("B");
    ASSERT_TRUE(a && b);
    constexpr int kFrames = 8;
    const std::vector<Uint8> sdl = Draw(1);  // at the angles the turning ends at, by SDL
    a->localRotation.z -= kFrames;
    b->localRotation.z -= kFrames;
    const std::vector<Uint8> baked = Draw(kFrames, true, [&](int) {
        a->localRotation.z += 1;
        b->localRotation.z += 1;
    });
    ExpectAlike(sdl, baked);
}

}  // namespace
}  // namespace pisti::testing
