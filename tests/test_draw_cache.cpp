// SPDX-License-Identifier: GPL-3.0-or-later
// The software canvas skips what lies under opaque pictures and lets go of picture pixels it
// can get back; none of that may change a single pixel of what is drawn.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "EngineFixture.h"
#include "platform/DrawList.h"
#include "platform/sdl/DecodeAhead.h"
#include "platform/sdl/PictureFiles.h"
#include "platform/sdl/PictureLoad.h"
#include "platform/sdl/SdlCanvas.h"

namespace pisti::testing {
namespace {

// Writes small pictures with known opaque and transparent parts, then draws scenes of them through
// an SdlCanvas into memory. The tests compare whole frames and the bytes of picture data held.
class DrawCache : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // No SDL subsystem is started: the surfaces and the software renderer used here draw to
        // memory and need no window.
        SDL_Init(0);
        std::filesystem::create_directories(dir_ / "assets/Images");
        // A panel, large enough to be worth letting go of: opaque inside a transparent rim.
        SavePicture("Panel", 600, 480, [](int x, int y) {
            // Leaves an opaque middle of 528 by 408 pixels, columns 36 to 563 and rows 36 to 443.
            // What sticks out under the rim must still be drawn.
            const bool rim = x < 36 || y < 36 || x >= 564 || y >= 444;
            // The pattern takes at most 31 from the blue byte, 0xF0 down to 0xD1, so nothing is
            // borrowed from the bytes above and alpha stays 0xFF.
            return rim ? 0x00000000u : 0xFFE0F0F0u - static_cast<Uint32>((x + y) % 32);
        });
        // Rays: a coloured disc with transparent corners.
        SavePicture("Rays", 120, 120, [](int x, int y) {
            const int dx = x - 60, dy = y - 60;
            // A circle of radius 56 inside a half width of 60, so the disc touches no edge of the
            // picture.
            if (dx * dx + dy * dy > 56 * 56) return 0x00000000u;
            // Two opposite quarters are opaque and the others half transparent, so a turned disc
            // gives a different frame at each angle and blending is tested too.
            return (dx * dy > 0 ? 0xFF30C0F0u : 0x80F0C030u);
        });
        // A checker of 8-pixel squares, opaque throughout: stretched, it serves as a cover, and
        // having two colours it is not a one-colour picture.
        SavePicture("Back", 64, 64, [](int x, int y) {
            return 0xFF204020u + static_cast<Uint32>(((x / 8 + y / 8) % 2) * 0x20);
        });
    }

    // Asks the given function for the ARGB value of each pixel and saves the result as a PNG where
    // the canvas looks for pictures. An existing picture of that name is replaced.
    template <typename Colour>
    void SavePicture(const std::string& name, int w, int h, Colour colour) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        // The pitch is in bytes and may exceed the width times 4, hence the row start is pitch / 4
        // in 32-bit steps.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = colour(x, y);
        ASSERT_EQ(IMG_SavePNG(s, (dir_ / "assets/Images" / (name + ".png")).c_str()), 0);
        SDL_FreeSurface(s);
    }

    // The last frame of a run, as raw RGBA bytes, so that two frames can be compared with ==.
    struct Shot {
        std::vector<Uint8> pixels;
        std::size_t drawn = 0;  // items left after culling
    };

    // Draws `frames` frames of the running app (one step each) and returns the last one.
    Shot Run(SdlCanvas& canvas, SDL_Renderer* renderer, int frames, bool cull) {
        // One list serves all the frames; Build fills it anew each time and Cull then removes
        // items from it. Every run also moves the app on, so two runs compared with each other
        // need a scene that stands still.
        Shot shot;
        DrawList list;
        for (int i = 0; i < frames; ++i) {
            app().Step(1.0 / 60);
            // Tells the canvas that a frame has passed; the tests on letting go after a while
            // count on one Tick for each drawn frame.
            canvas.Tick();
            list.Build(app().GetWorld(), app().Pictures());
            // Has to come between Build and Draw: it takes hidden items out of this list, and Draw
            // then draws what is left.
            if (cull) canvas.Cull(list, kW, kH);
            canvas.Draw(list, kW, kH);
        }
        // Counted after the last frame's Cull; without culling it is the number of items the scene
        // produced.
        shot.drawn = list.Items().size();
        shot.pixels.resize(kW * kH * 4);
        // Rows are packed at kW * 4 bytes, as the buffer was sized, so no padding gets into the
        // comparison.
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot.pixels.data(), kW * 4);
        return shot;
    }

    // The size of the Target surfaces as well; the two must agree for the read-back to fit. At
    // this size a world unit is 48 pixels.
    static constexpr int kW = 270, kH = 480;
};

// A software renderer over its own surface. Tests declare it before the canvas that draws with it,
// so the canvas is destroyed first, while the renderer still exists.
struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    Target() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 270, 480, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    // The renderer draws into the surface, so it goes first.
    ~Target() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

// The panel at scale 0.6 is opaque to 0.612 units above its centre. Hidden's corners reach 0.2 +
// 0.34 = 0.54 at any angle, so it is fully covered. Peeking, at y 1.9, lies clear of the panel's
// top edge at 0.72 and must stay.
constexpr const char* kScene = R"({"objects": [
    {"name": "Back", "scale": 9, "picture": "Images/Back"},
    {"name": "Hidden", "pos": [0, 0.2], "rot": 10, "scale": 0.8, "picture": "Images/Rays"},
    {"name": "Peeking", "pos": [0, 1.9], "scale": 0.8, "picture": "Images/Rays"},
    {"name": "Panel", "pos": [0, 0], "scale": 0.6, "picture": "Images/Panel"}
]})";

// Draws the same scene with and without culling on two canvases and expects equal pixels, though
// one of them draws an item less.
TEST_F(DrawCache, WhatACoverHidesIsLeftOutAndTheFrameLooksTheSame) {
    WriteScene("S", kScene);
    MakeTestApp();
    ASSERT_TRUE(app().LoadScreenNow("S"));
    Target a, b;
    SdlCanvas culled(a.renderer, (dir_ / "assets").string(), app().GetLog());
    SdlCanvas whole(b.renderer, (dir_ / "assets").string(), app().GetLog());
    for (int round = 0; round < 4; ++round) {
        // The hidden rays turn between rounds: drawn or not, the frames must agree.
        if (ObjRef rays = app().GetWorld().Find("Hidden"))
            rays->SetWorldRotation({0, 0, 10.0f + 37.0f * static_cast<float>(round)});
        // The turn is 10, 47, 84, then 121 degrees. A cover test that held for a straight picture
        // but not for a turned one would fail in a later round.
        const Shot withCull = Run(culled, a.renderer, 5, true);
        const Shot without = Run(whole, b.renderer, 5, false);
        // Back, Peeking and Panel remain. Without this count the test would also pass if Cull
        // removed nothing.
        EXPECT_EQ(withCull.drawn, 3u) << "the turned rays under the panel are left out";
        EXPECT_EQ(without.drawn, 4u);
        EXPECT_TRUE(withCull.pixels == without.pixels) << "round " << round;
    }
}

// Long use at one size lets the canvas live on a scaled copy of the panel. A change of size then
// forces it back to the original, and the result is compared with a canvas that starts from
// nothing.
TEST_F(DrawCache, PicturePixelsLetGoComeBackTheSame) {
    WriteScene("S", kScene);
    MakeTestApp();
    ASSERT_TRUE(app().LoadScreenNow("S"));
    Target a, b;
    SdlCanvas longRunning(a.renderer, (dir_ / "assets").string(), app().GetLog());
    // 400 frames, over six seconds of the app's time, so that the wait before letting go has
    // passed.
    Run(longRunning, a.renderer, 400, true);
    // Everything held together must come to less than the panel's own 600 * 480 * 4 = 1,152,000
    // bytes, which can't be so while its full pixels are kept.
    const std::size_t settled = longRunning.PictureBytes();
    // Drawn only through its copy for long, the panel's own pixels went.
    EXPECT_LT(settled, std::size_t{600 * 480 * 4});
    // Now at another size: the panel's own pixels are needed again.
    if (ObjRef panel = app().GetWorld().Find("Panel")) panel->localScale = {0.55f, 0.55f, 1};
    // From scale 0.6 to 0.55 the copy no longer fits, so it can't simply be drawn again.
    const Shot later = Run(longRunning, a.renderer, 5, true);
    SdlCanvas fresh(b.renderer, (dir_ / "assets").string(), app().GetLog());
    const Shot first = Run(fresh, b.renderer, 5, true);
    EXPECT_TRUE(later.pixels == first.pixels);
}

// With almost no budget, a picture that has left the frame must be given up, and what is still
// drawn must not suffer from it.
TEST_F(DrawCache, OverItsBudgetTheCacheForgetsWhatTheFrameDidNotDraw) {
    WriteScene("S", kScene);
    MakeTestApp();
    ASSERT_TRUE(app().LoadScreenNow("S"));
    Target a, b;
    SdlCanvas tight(a.renderer, (dir_ / "assets").string(), app().GetLog());
    // One byte is less than any picture takes, so the canvas is over its budget from the first
    // frame on.
    tight.SetPictureBudget(1);  // nothing kept beyond the frame's own pictures
    // No culling here: Hidden counts as drawn although the panel lies over it, so all three
    // pictures are held when the bytes are read.
    Run(tight, a.renderer, 5, false);
    const std::size_t before = tight.PictureBytes();
    // With panel and Peeking gone, Hidden still draws Rays, so that picture has to stay; Panel is
    // the one that can be forgotten.
    if (ObjRef panel = app().GetWorld().Find("Panel")) panel->SetActive(false);
    if (ObjRef peeking = app().GetWorld().Find("Peeking")) peeking->SetActive(false);
    const Shot shot = Run(tight, a.renderer, 5, false);
    // Keeps its usual budget and shows the same scene, to give the frame that the tight canvas has
    // to match.
    SdlCanvas roomy(b.renderer, (dir_ / "assets").string(), app().GetLog());
    const Shot reference = Run(roomy, b.renderer, 5, false);
    EXPECT_TRUE(shot.pixels == reference.pixels);
    EXPECT_LT(tight.PictureBytes(), before);
}

// Compares a canvas that has hidden the panel for a while with one that never saw it: once the
// wait is over, both must hold the same number of bytes.
TEST_F(DrawCache, WhatACoverHidesForAWhileLetsGoOfItsPixelsAndComesBackTheSame) {
    // The cover is 9.6 by 10.24 units, larger than the view of 5.625 by 10, and the panel is 6 by
    // 4.8, so nothing of the panel shows.
    WriteScene("S", R"({"objects": [
        {"name": "Panel", "pos": [0, 0], "scale": 2, "picture": "Images/Panel"},
        {"name": "Cover", "scale": [30, 32], "picture": "Images/Back"}
    ]})");
    MakeTestApp();
    ASSERT_TRUE(app().LoadScreenNow("S"));
    ObjRef panel = app().GetWorld().Find("Panel"), cover = app().GetWorld().Find("Cover");
    ASSERT_TRUE(panel && cover);
    Target a, b, c;
    SdlCanvas covered(a.renderer, (dir_ / "assets").string(), app().GetLog());
    Run(covered, a.renderer, 5, true);
    // Read after five frames, while the panel is still held; the check further down needs this to
    // prove that something was let go of later.
    const std::size_t early = covered.PictureBytes();
    // Brings the run to 155 frames in total, the number the comparison canvas gets, so that both
    // have had the same time to settle.
    Run(covered, a.renderer, 150, true);
    // Hidden for seconds, the panel holds no more than if it were not there at all.
    panel->SetActive(false);
    SdlCanvas without(b.renderer, (dir_ / "assets").string(), app().GetLog());
    Run(without, b.renderer, 155, true);
    // The margin of 262,144 bytes is well below the panel's 1,152,000 but too large for small
    // differences in the cover's copies to reach.
    EXPECT_GT(early, without.PictureBytes() + 256 * 1024) << "the hidden panel was held at first";
    EXPECT_EQ(covered.PictureBytes(), without.PictureBytes());
    // Uncovered, it looks as it would have had it never been let go of.
    panel->SetActive(true);
    cover->SetActive(false);
    // The panel now has to be loaded again, or drawn from what is left, and must match a first
    // drawing.
    const Shot uncovered = Run(covered, a.renderer, 5, true);
    SdlCanvas fresh(c.renderer, (dir_ / "assets").string(), app().GetLog());
    const Shot first = Run(fresh, c.renderer, 5, true);
    EXPECT_TRUE(uncovered.pixels == first.pixels);
}

// A cover of the whole view needs no waiting time. The panel picture is used both below and above
// the cover, so it must be judged by the picture's visible use and not by its hidden one.
TEST_F(DrawCache, UnderACoverOfTheWholeViewLetsGoAtOnceButKeepsWhatShowsAbove) {
    // At most 639 * 7 + 399 * 3 = 5670, so the pattern stays in the two lowest bytes: opaque, with
    // many colours, and not to be held as a single one.
    SavePicture("Big", 640, 400, [](int x, int y) {
        return 0xFF000000u | static_cast<Uint32>((x * 7 + y * 3) & 0xFFFF);
    });
    WriteScene("S", R"({"objects": [
        {"name": "Big", "pos": [0, 0], "scale": 1.5, "picture": "Images/Big"},
        {"name": "PanelBelow", "pos": [0, 1], "scale": 1, "picture": "Images/Panel"},
        {"name": "Cover", "scale": [30, 32], "picture": "Images/Back"},
        {"name": "PanelAbove", "pos": [0, -1], "scale": 0.4, "picture": "Images/Panel"}
    ]})");
    MakeTestApp();
    ASSERT_TRUE(app().LoadScreenNow("S"));
    ObjRef cover = app().GetWorld().Find("Cover");
    ASSERT_TRUE(cover);
    Target a, b;
    SdlCanvas covered(a.renderer, (dir_ / "assets").string(), app().GetLog());
    // The first frames run without the cover, so that Big and the panel are really held before
    // they are hidden.
    cover->SetActive(false);
    Run(covered, a.renderer, 5, true);
    const std::size_t shown = covered.PictureBytes();
    cover->SetActive(true);
    // A single frame: whatever is let go of here went at once.
    Run(covered, a.renderer, 1, true);
    // From the cover's first frame, the large picture it hides holds nothing; the panel shown
    // above the cover keeps its pixels.
    EXPECT_LT(covered.PictureBytes() + 640 * 400 * 4, shown + 64 * 64 * 4);
    // More than the panel's full pixels must still be held, so dropping everything under the
    // cover, shared picture included, would fail here.
    EXPECT_GT(covered.PictureBytes(), std::size_t{600 * 480 * 4}) << "the panel above is held";
    const Shot shot = Run(covered, a.renderer, 4, true);
    // Takes out of the scene what the cover hid, so the comparison canvas never loads Big and
    // shows the cover and the panel above it.
    for (const char* hidden : {"Big", "PanelBelow"})
        if (ObjRef o = app().GetWorld().Find(hidden)) o->SetActive(false);
    SdlCanvas without(b.renderer, (dir_ / "assets").string(), app().GetLog());
    const Shot reference = Run(without, b.renderer, 10, true);
    EXPECT_TRUE(shot.pixels == reference.pixels);
}

// A one-colour picture is an exception to the budget. The test takes its file away while it is
// hidden, so a canvas that had dropped it would show no dimming and the frames would differ.
TEST_F(DrawCache, AOneColourCoverOverTheBudgetKeepsItsPixelsAndIsNotDecodedAgain) {
    // The dimming behind a popup: one colour, large, shown, hidden, then shown again.
    SavePicture("Dim", 600, 480, [](int, int) { return 0xA0101010u; });
    WriteScene("S", R"({"objects": [
        {"name": "Back", "scale": 9, "picture": "Images/Back"},
        {"name": "Dim", "scale": [9, 16], "picture": {"path": "Images/Dim", "color": [255, 255, 255, 200]}}
    ]})");
    MakeTestApp();
    ASSERT_TRUE(app().LoadScreenNow("S"));
    Target a, b;
    SdlCanvas tight(a.renderer, (dir_ / "assets").string(), app().GetLog());
    // At one byte an ordinary picture that is not drawn would be forgotten, as an earlier test
    // shows; Dim has to outlast that.
    tight.SetPictureBudget(1);  // nothing kept beyond the frame's own pictures
    Run(tight, a.renderer, 5, true);
    ObjRef dim = app().GetWorld().Find("Dim");
    ASSERT_TRUE(dim);
    dim->SetActive(false);
    // Five frames without Dim, in which a canvas over its budget has its chance to forget it.
    Run(tight, a.renderer, 5, true);
    // Its file gone, it can only be drawn from what was kept.
    std::filesystem::remove(dir_ / "assets/Images/Dim.png");
    dim->SetActive(true);
    const Shot again = Run(tight, a.renderer, 5, true);
    // The file comes back for the fresh canvas, which holds nothing yet and has to read it.
    dim->SetActive(false);
    SavePicture("Dim", 600, 480, [](int, int) { return 0xA0101010u; });
    dim->SetActive(true);
    SdlCanvas fresh(b.renderer, (dir_ / "assets").string(), app().GetLog());
    const Shot first = Run(fresh, b.renderer, 5, true);
    EXPECT_TRUE(again.pixels == first.pixels);
}

// Draws Dim once by decoding its file and once from the list in the assets folder, with the file's
// pixel data spoilt, and expects the same frame. The list gives colours as RGBA, 102030ff for the
// ARGB value 0xFF102030.
TEST_F(DrawCache, APictureListedAsOneColourIsDrawnFromItsColourWithoutDecoding) {
    SavePicture("Dim", 600, 480, [](int, int) { return 0xFF102030u; });
    WriteScene("S", R"({"objects": [
        {"name": "Back", "scale": 9, "picture": "Images/Back"},
        {"name": "Dim", "scale": [3, 5], "picture": {"path": "Images/Dim", "color": [255, 255, 255, 150]}}
    ]})");
    MakeTestApp();
    ASSERT_TRUE(app().LoadScreenNow("S"));
    Target a, b;
    SdlCanvas decoded(a.renderer, (dir_ / "assets").string(), app().GetLog());
    // Drawn before the list is written and the file damaged, so this is the frame that real
    // decoding gives.
    const Shot reference = Run(decoded, a.renderer, 5, true);

    // Listed, and its pixels damaged past the header: only the list can draw it now.
    std::ofstream(dir_ / "assets/one-colour.list") << "Images/Back nonsense\nImages/Dim 102030ff\n";
    const std::filesystem::path file = dir_ / "assets/Images/Dim.png";
    std::string png;
    {
        std::ifstream in(file, std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The name of the chunk that holds a PNG's compressed pixels; the signature and the header
    // with the picture's size come before it.
    const std::size_t idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // Skips the four letters and the first four data bytes, then flips every bit of the rest, so
    // each later byte differs from what it was while the size can still be read.
    for (std::size_t i = idat + 8; i < png.size(); ++i) png[i] = static_cast<char>(~png[i]);
    std::ofstream(file, std::ios::binary) << png;

    // Created after the list is in place, on the other target, with the same log that the checks
    // below search.
    SdlCanvas listed(b.renderer, (dir_ / "assets").string(), app().GetLog());
    const Shot shot = Run(listed, b.renderer, 5, true);
    EXPECT_TRUE(shot.pixels == reference.pixels);
    // The frame alone would not show a failed decoding attempt that was made up for later; the log
    // would.
    EXPECT_FALSE(app().GetLog().Contains("cannot draw 'Images/Dim'"));
    // A line that names no colour is reported, and the rest of the list still holds.
    EXPECT_TRUE(app().GetLog().Contains("one-colour.list:1: not a picture and its colour"));
}

// Follows the pictures of a closed popup from being asked for, through the popup's first frame, to
// being dropped with the screen. A second canvas without the decoder draws the same frames from
// the files.
TEST_F(DrawCache, AClosedPopupsPicturesAreDecodedAheadAndItsFirstFrameTakesThem) {
    WriteScene("S", R"({"objects": [
        {"name": "Back", "scale": 9, "picture": "Images/Back"},
        {"name": "Popup", "active": false, "scale": 0.6, "picture": "Images/Panel", "children": [
            {"name": "Shine", "picture": "Images/Rays"}
        ]}
    ]})");
    WriteScene("T", R"({"objects": [{"name": "Back", "scale": 9, "picture": "Images/Back"}]})");
    MakeTestApp();
    ASSERT_TRUE(app().LoadScreenNow("S"));
    const std::string assets = (dir_ / "assets").string();
    PictureDecoder decoder(assets);
    std::unordered_set<std::string> asked;
    // Shares the decoder with the canvas: this side asks for pictures, and the canvas takes the
    // finished ones when it first draws them.
    DecodeAhead ahead(decoder, asked);
    Target a, b;
    SdlCanvas canvas(a.renderer, assets, app().GetLog(), &decoder);
    SdlCanvas reference(b.renderer, assets, app().GetLog());  // the same frames, from the files
    // How many window pixels one picture pixel covers at scale 1: 48 / 200 = 0.24 at this window
    // size.
    const float viewScale = FitView(kW, kH).PixelsPerUnit() / kPixelsPerUnit;
    // Two lists of the same world, because each canvas culls its own and Cull removes items.
    DrawList list, again;
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            app().Step(1.0 / 60);
            canvas.Tick();
            reference.Tick();
            list.Build(app().GetWorld(), app().Pictures());
            again.Build(app().GetWorld(), app().Pictures());
            // Called between Build and Cull, so it gets the full list of what the screen shows.
            // Pictures the canvas already knows need not be asked for.
            ahead.Frame(
                app(), list, [&](const std::string& p) { return canvas.KnowsPicture(p); },
                viewScale, canvas.PixelFormat());
            canvas.Cull(list, kW, kH);
            canvas.Draw(list, kW, kH);
            reference.Cull(again, kW, kH);
            reference.Draw(again, kW, kH);
        }
    };
    const auto pixels = [](SDL_Renderer* renderer) {
        std::vector<Uint8> out(kW * kH * 4);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), kW * 4);
        return out;
    };
    // Ten frames are too few for asking ahead to begin; thirty more are enough.
    frames(10);
    EXPECT_TRUE(ahead.Asked().empty()) << "the screen's own first frames come first";
    frames(30);
    // The popup's own picture, then its child's. Back is on the screen and known to the canvas, so
    // it is absent.
    EXPECT_EQ(ahead.Asked(), (std::vector<std::string>{"Images/Panel", "Images/Rays"}));
    EXPECT_GT(ahead.Bytes(), 0u);
    // On a loaded machine the decoder's threads may not have opened the files yet.
    for (int i = 0; i < 2000 && !(decoder.Ready("Images/Panel") && decoder.Ready("Images/Rays"));
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    // Their files gone, the popup can only show what was decoded ahead.
    ObjRef popup = app().GetWorld().FindIncludingInactive("Popup");
    ASSERT_TRUE(popup);
    // From here to the comparison the app takes a single step, so both canvases draw the popup in
    // the same state.
    popup->SetActive(true);
    app().Step(1.0 / 60);
    canvas.Tick();
    list.Build(app().GetWorld(), app().Pictures());
    // Moved away just for this canvas's draw and put back before the reference draws, which has no
    // decoder and needs the files.
    std::filesystem::rename(dir_ / "assets/Images/Panel.png", dir_ / "Panel.png");
    std::filesystem::rename(dir_ / "assets/Images/Rays.png", dir_ / "Rays.png");
    canvas.Cull(list, kW, kH);
    canvas.Draw(list, kW, kH);
    std::filesystem::rename(dir_ / "Panel.png", dir_ / "assets/Images/Panel.png");
    std::filesystem::rename(dir_ / "Rays.png", dir_ / "assets/Images/Rays.png");
    reference.Tick();
    again.Build(app().GetWorld(), app().Pictures());
    reference.Cull(again, kW, kH);
    reference.Draw(again, kW, kH);
    // The popup's first frame has to match entirely; a picture missing or decoded at another
    // quality would show as a difference.
    EXPECT_TRUE(pixels(a.renderer) == pixels(b.renderer));
    EXPECT_FALSE(app().GetLog().Contains("cannot draw"));

    // What a screen never showed goes with it, and may be asked for again.
    popup->SetActive(false);
    // Rewrites S with another closed object. Loading it again replaces the popup's screen, so what
    // was asked for the popup must be gone from the list too.
    WriteScene("S", R"({"objects": [
        {"name": "Back", "scale": 9, "picture": "Images/Back"},
        {"name": "Other", "active": false, "picture": "Images/Dim"}
    ]})");
    SavePicture("Dim", 64, 64, [](int, int) { return 0x80FF0000u; });
    ASSERT_TRUE(app().LoadScreenNow("S"));
    frames(40);
    ASSERT_EQ(ahead.Asked(), std::vector<std::string>{"Images/Dim"});
    ASSERT_TRUE(app().LoadScreenNow("T"));
    // One frame on the new screen is enough for the change to be noticed and the unused picture
    // dropped.
    frames(1);
    EXPECT_TRUE(ahead.Asked().empty());
    // Gone from the shared set of names and from the decoder as well; a name left in the set could
    // keep the picture from being asked for later.
    EXPECT_EQ(asked.count("Images/Dim"), 0u);
    EXPECT_FALSE(decoder.Take("Images/Dim").has_value());
}

// Checks the game's own list against its pictures: a listed picture is drawn without its file
// being decoded, so a wrong entry would show the wrong colour without any error.
TEST(OneColourList, EveryPictureItListsIsThatColourInEachDrawing) {
    Log log;
    const OneColourPictures list(PISTI_TEST_ASSETS, log);
    std::ifstream in(std::string(PISTI_TEST_ASSETS) + "/one-colour.list");
    std::string line;
    int listed = 0;
    while (std::getline(in, line)) {
        // The path is what comes before the first space; the colour after it is read by the list
        // itself.
        const std::string path = line.substr(0, line.find(' '));
        const auto colour = list.Colour(path);
        // Stops at a line the list did not accept, and guards the use of *colour further down.
        ASSERT_TRUE(colour) << line;
        ++listed;
        // A picture has drawings at three levels, and the one listed colour has to hold for each.
        for (int level = 0; level < 3; ++level) {
            const std::string file = PictureFile(PISTI_TEST_ASSETS, path, level);
            SDL_Surface* s = LoadPictureFile(file, SDL_PIXELFORMAT_RGBA32);
            ASSERT_NE(s, nullptr) << file;
            // The packed colour has red in its top byte. RGBA32 means that byte order in memory on
            // any machine, so four bytes can be compared directly.
            const Uint8 want[4] = {static_cast<Uint8>(*colour >> 24),
                                   static_cast<Uint8>(*colour >> 16),
                                   static_cast<Uint8>(*colour >> 8), static_cast<Uint8>(*colour)};
            // Counted over the whole picture and checked once, so a wrong file gives one failure
            // and not one for each pixel.
            int wrong = 0;
            for (int y = 0; y < s->h; ++y)
                for (int x = 0; x < s->w; ++x)
                    wrong += std::memcmp(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4,
                                         want, 4) != 0;
            SDL_FreeSurface(s);
            EXPECT_EQ(wrong, 0) << file;
        }
    }
    // If the list could not be opened the loop would not run at all, and the test would pass
    // without having checked a picture.
    EXPECT_GE(listed, 1) << "the dimming cover is one colour";
}

// An accelerated renderer's pictures go to it once and can't be read back: what covers what is
// known from their pixels before they go. The same rules hold there, drawn on the software
// renderer as that path draws.
constexpr SdlCanvas::Pictures kUploaded = SdlCanvas::Pictures::Uploaded;

// The culling test again for pictures handed to the renderer: drawing three items must look the
// same as drawing the whole scene.
TEST_F(DrawCache, UploadedPicturesStillCoverWhatLiesBelowAndTheFrameLooksTheSame) {
    WriteScene("S", kScene);
    MakeTestApp();
    ASSERT_TRUE(app().LoadScreenNow("S"));
    Target a, b;
    const std::string assets = (dir_ / "assets").string();
    SdlCanvas culled(a.renderer, assets, app().GetLog(), nullptr, kUploaded);
    SdlCanvas whole(b.renderer, assets, app().GetLog(), nullptr, kUploaded);
    for (int round = 0; round < 3; ++round) {
        if (ObjRef rays = app().GetWorld().Find("Hidden"))
            rays->SetWorldRotation({0, 0, 10.0f + 37.0f * static_cast<float>(round)});
        const Shot withCull = Run(culled, a.renderer, 5, true);
        const Shot without = Run(whole, b.renderer, 5, false);
        // The panel's transparent rim is known too: the rays peeking out below it still show.
        EXPECT_EQ(withCull.drawn, 3u) << "the turned rays under the panel are left out";
        EXPECT_TRUE(withCull.pixels == without.pixels) << "round " << round;
    }
}

// Shows the panel, hides it, then shows it again, with both kinds of cover. The bytes must fall
// while it is hidden, and the frame afterwards must match a canvas that starts afresh.
TEST_F(DrawCache, UploadedPicturesLetGoOfWhatACoverHidesAndComeBackTheSame) {
    // A whole-window cover lets go at once of what was shown below it; a cover of part of the
    // window after half a second.
    for (const bool wholeWindow : {true, false}) {
        SCOPED_TRACE(wholeWindow ? "whole window" : "part of it");
        WriteScene("S", wholeWindow ? R"({"objects": [
            {"name": "Big", "pos": [0, 0], "scale": 2, "picture": "Images/Panel"},
            {"name": "Cover", "scale": [30, 32], "picture": "Images/Back"}
        ]})"
                                    : R"({"objects": [
            {"name": "Big", "pos": [0, 0], "scale": 0.6, "picture": "Images/Panel"},
            {"name": "Cover", "scale": [9, 9], "picture": "Images/Back"}
        ]})");
        // Each pass makes its app anew. The canvases below use this app's log and end with the
        // pass, before the next one is made.
        MakeTestApp();
        ASSERT_TRUE(app().LoadScreenNow("S"));
        ObjRef big = app().GetWorld().Find("Big"), cover = app().GetWorld().Find("Cover");
        ASSERT_TRUE(big && cover);
        Target a, b;
        const std::string assets = (dir_ / "assets").string();
        SdlCanvas canvas(a.renderer, assets, app().GetLog(), nullptr, kUploaded);
        cover->SetActive(false);
        Run(canvas, a.renderer, 5, true);
        // Counts the panel without the cover, which has not been drawn yet; hence the allowance
        // for the cover's own pixels in the check below.
        const std::size_t shown = canvas.PictureBytes();
        cover->SetActive(true);
        // Half a second is 30 frames at 60 a second, so 70 leave ample room; the whole-window
        // cover gets just one.
        Run(canvas, a.renderer, wholeWindow ? 1 : 70, true);
        // The panel's 1,152,000 bytes must be gone, while the cover may have added up to 64 * 64 *
        // 4 = 16,384.
        EXPECT_LE(canvas.PictureBytes() + 600 * 480 * 4, shown + 64 * 64 * 4)
            << "the hidden panel holds nothing";
        cover->SetActive(false);
        const Shot uncovered = Run(canvas, a.renderer, 5, true);
        SdlCanvas fresh(b.renderer, assets, app().GetLog(), nullptr, kUploaded);
        const Shot first = Run(fresh, b.renderer, 5, true);
        EXPECT_TRUE(uncovered.pixels == first.pixels);
        // Equal pixels could also come from a panel loaded and dropped in each frame; this shows
        // it is held again.
        EXPECT_GE(canvas.PictureBytes(), shown) << "the panel is back";
    }
}

// A picture of one colour can be stretched from a few pixels, so the canvas need not keep all 600
// by 480 of them.
TEST_F(DrawCache, AnUploadedPictureOfOneColourIsHeldAsAFewPixels) {
    SavePicture("Dim", 600, 480, [](int, int) { return 0xA0101010u; });
    WriteScene("S", R"({"objects": [
        {"name": "Dim", "scale": [9, 16], "picture": {"path": "Images/Dim", "color": [255, 255, 255, 200]}}
    ]})");
    MakeTestApp();
    ASSERT_TRUE(app().LoadScreenNow("S"));
    Target a, b;
    const std::string assets = (dir_ / "assets").string();
    SdlCanvas canvas(a.renderer, assets, app().GetLog(), nullptr, kUploaded);
    const Shot shot = Run(canvas, a.renderer, 5, true);
    // 65,536 bytes against the 1,152,000 that the decoded picture would take.
    EXPECT_LT(canvas.PictureBytes(), std::size_t{64 * 1024});
    // Over the whole view, as the software canvas draws it (which bakes the fade in: a level
    // of rounding apart).
    SdlCanvas soft(b.renderer, assets, app().GetLog());
    const Shot reference = Run(soft, b.renderer, 5, true);
    // The loop below indexes both buffers by the size of one, so they have to be equally long.
    ASSERT_EQ(shot.pixels.size(), reference.pixels.size());
    int most = 0;
    // Bytes are widened to int before the subtraction, so a difference below zero does not wrap
    // round.
    for (std::size_t i = 0; i < shot.pixels.size(); ++i)
        most = std::max(most, std::abs(shot.pixels[i] - reference.pixels[i]));
    // Alpha 160 faded by 200 / 255 is 125.49, which no byte can hold, so a route that bakes the
    // fade in may round differently from one that applies it while drawing. Two levels in a
    // channel are allowed for this.
    EXPECT_LE(most, 2);
}

}  // namespace
}  // namespace pisti::testing
