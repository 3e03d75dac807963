// SPDX-License-Identifier: GPL-3.0-or-later
// Windows of other proportions than the table: what the view shows, backgrounds and covers
// that fill it, side content that moves beside the table when the window is wide, and taps
// that reach what is drawn where they land.

#include <cmath>

#include "EngineFixture.h"
#include "platform/DrawList.h"
#include "platform/View.h"

namespace pisti::testing {
namespace {

TEST(ViewArea, ShowsTheTableWholeAndMoreOfTheWorldBesideIt) {
    struct Case {
        int w, h;
        float halfWidth, halfHeight;
        bool wide, beyond;
    };
    const Case cases[] = {
        {540, 960, kWorldWidth / 2, 5, false, false},    // the table's own proportions
        {1080, 1920, kWorldWidth / 2, 5, false, false},  // the same, larger
        {800, 600, 5 * 4.0f / 3, 5, false, true},        // 4:3 exactly: not yet wide
        {1280, 720, 5 * 16.0f / 9, 5, true, true},
        {2560, 1080, 5 * 2560.0f / 1080, 5, true, true},
        {1080, 2400, kWorldWidth / 2, kWorldWidth / 2 * 2400 / 1080, false, true},  // taller
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const ViewArea v = ViewArea::ForOutput(c.w, c.h);
        EXPECT_NEAR(v.halfWidth, c.halfWidth, 1e-4);
        EXPECT_NEAR(v.halfHeight, c.halfHeight, 1e-4);
        EXPECT_EQ(v.Wide(), c.wide);
        EXPECT_EQ(v.BeyondTable(), c.beyond);
        // The view is what the window shows: its edges are the window's edges.
        const ViewRect r = FitView(c.w, c.h);
        const Vec2 corner = OutputToWorld(r, {0, 0});
        EXPECT_NEAR(corner.x, -v.halfWidth, 1e-3);
        EXPECT_NEAR(corner.y, v.halfHeight, 1e-3);
    }
    // Side anchors sit in the middle of the side space, but stay near the table.
    EXPECT_NEAR(AnchorPoint(ViewArea::ForOutput(800, 600), Anchor::Left).x,
                -(5 * 4.0f / 3 + kWorldWidth / 2) / 2, 1e-4);
    EXPECT_NEAR(AnchorPoint(ViewArea::ForOutput(2560, 1080), Anchor::Right).x,
                kWorldWidth / 2 + 2.6f, 1e-4);
    EXPECT_NEAR(AnchorPoint(ViewArea::ForOutput(1920, 1080), Anchor::BottomLeft).y, -5, 1e-4);
}

class WideScreen : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        WritePicture("Images/Bg", 1125, 2000);
        WritePicture("Images/BgWide", 2400, 1000);
        WritePicture("Images/Other", 1125, 2000);  // no wide variant
        WritePicture("Images/Cover", 1125, 2000);
        WritePicture("Images/Strip", 8, 8);
        WritePicture("Images/Plate", 400, 200);
        WriteScene("S", R"({"objects": [
            {"name": "Bg", "fill": "cover", "picture": "Images/Bg"},
            {"name": "Cover", "fill": "stretch", "taps": true, "picture": "Images/Cover"},
            {"name": "Header", "fill": "width", "pos": [0, 4.5], "scale": [145, 20],
             "picture": "Images/Strip"},
            {"name": "Panel", "pos": [-1.3, 4.4], "wide": {"anchor": "left", "pos": [0, 2.5], "scale": 1.25},
             "children": [{"name": "Plate", "pos": [0.5, 0], "picture": "Images/Plate", "taps": true}]},
            {"name": "Corner", "pos": [2.4, 4.5], "wide": {"anchor": "topRight", "pos": [-0.5, -0.5]},
             "picture": "Images/Plate", "taps": true}
        ]})");
        MakeTestApp();
    }
    ObjRef Obj(const char* name) { return app().GetWorld().FindIncludingInactive(name); }
};

TEST_F(WideScreen, ATableShapedWindowKeepsTheScreenFileAsItIs) {
    app().SetViewSize(540, 960);
    ASSERT_TRUE(app().LoadScreenNow("S"));
    app().Step(1.0 / 60);
    EXPECT_EQ(Obj("Bg")->picture->path, "Images/Bg");
    EXPECT_EQ(Obj("Bg")->localScale.x, 1.0f);
    EXPECT_EQ(Obj("Cover")->localScale.y, 1.0f);
    EXPECT_EQ(Obj("Header")->localScale.x, 145.0f);
    EXPECT_EQ(Obj("Panel")->localPosition.x, -1.3f);
    EXPECT_EQ(Obj("Panel")->localScale.x, 1.0f);
}

TEST_F(WideScreen, FillsCoverTheViewAndSideContentMovesBesideTheTable) {
    ASSERT_TRUE(app().LoadScreenNow("S"));
    app().SetViewSize(1920, 1080);
    const ViewArea v = app().View();
    // The wide variant takes the background's place, covering the whole window.
    EXPECT_EQ(Obj("Bg")->picture->path, "Images/BgWide");
    const Vec3 bg = Obj("Bg")->WorldScale();
    EXPECT_GE(12 * bg.x, 2 * v.halfWidth - 1e-3);
    EXPECT_GE(5 * bg.y, 2 * v.halfHeight - 1e-3);
    EXPECT_NEAR(bg.x, bg.y, 1e-5);  // in its proportions
    // A cover catches taps anywhere in the window, also beside the table.
    EXPECT_EQ(app().HitTest({-v.halfWidth + 0.05f, v.halfHeight - 0.05f}), Obj("Cover"));
    EXPECT_NEAR(Obj("Header")->localScale.y, 20, 1e-5);  // only across
    EXPECT_GE(0.04f * Obj("Header")->localScale.x, 2 * v.halfWidth - 1e-3);
    // Side content: at its anchor, at its wide scale, its children with it.
    const Vec2 left = AnchorPoint(v, Anchor::Left);
    EXPECT_NEAR(Obj("Panel")->WorldPosition().x, left.x, 1e-4);
    EXPECT_NEAR(Obj("Panel")->WorldPosition().y, 2.5f, 1e-4);
    EXPECT_NEAR(Obj("Plate")->WorldPosition().x, left.x + 0.5f * 1.25f, 1e-4);
    EXPECT_NEAR(Obj("Corner")->WorldPosition().x, v.halfWidth - 0.5f, 1e-4);

    // The code sets another background: its own picture (it has no variant), still covering.
    Obj("Bg")->picture->path = "Images/Other";
    app().Step(1.0 / 60);
    EXPECT_EQ(Obj("Bg")->picture->path, "Images/Other");
    EXPECT_GE(5.625f * Obj("Bg")->localScale.x, 2 * v.halfWidth - 1e-3);
    // ... and the first one back every frame: the variant each time.
    for (int i = 0; i < 3; ++i) {
        Obj("Bg")->picture->path = "Images/Bg";
        app().Step(1.0 / 60);
        EXPECT_EQ(Obj("Bg")->picture->path, "Images/BgWide");
    }

    // Back to a narrow window: everything where the screen file put it.
    app().SetViewSize(540, 960);
    EXPECT_EQ(Obj("Bg")->picture->path, "Images/Bg");
    EXPECT_EQ(Obj("Bg")->localScale.x, 1.0f);
    EXPECT_EQ(Obj("Cover")->localScale.x, 1.0f);
    EXPECT_EQ(Obj("Panel")->localPosition.x, -1.3f);
    EXPECT_EQ(Obj("Panel")->localPosition.y, 4.4f);
    EXPECT_EQ(Obj("Panel")->localScale.x, 1.0f);
}

TEST_F(WideScreen, BadPlacementsAreRefusedWithTheirLine) {
    const char* bad[] = {
        R"({"objects": [{"name": "A", "fill": "tile"}]})",
        R"({"objects": [{"name": "A", "fill": 1}]})",
        R"({"objects": [{"name": "A", "wide": {"anchor": "middle"}}]})",
        R"({"objects": [{"name": "A", "wide": {"pos": "left"}}]})",
        R"({"objects": [{"name": "A", "wide": {"scale": [1]}}]})",
        R"({"objects": [{"name": "A", "wide": {"rot": 5}}]})",
        R"({"objects": [{"name": "A", "wide": true}]})",
    };
    ASSERT_TRUE(app().LoadScreenNow("S"));
    for (const char* json : bad) {
        SCOPED_TRACE(json);
        WriteScene("Bad", json);
        EXPECT_FALSE(app().LoadScreenNow("Bad"));
        EXPECT_EQ(app().CurrentScreen(), "S");
        EXPECT_TRUE(app().GetLog().Contains("Bad.json:1")) << app().GetLog().Lines().back();
    }
}

// The game's own screens: in every wide window a tap at the drawn centre of what moved beside
// the table reaches it, and the table's cards stay where a narrow window has them.
TEST(WideGame, TapsReachTheSideContentAndTheTableStaysAsItIs) {
    GameOptions options;
    options.scenesDir = PISTI_SOURCE_DIR "/assets/scenes";
    options.assetsDir = PISTI_TEST_ASSETS;
    options.seed = 5;
    options.today = Date{2026, 3, 5};
    auto narrow = MakeApp(options, MakeHeadlessServices(options, nullptr));
    ASSERT_TRUE(narrow->LoadScreenNow("Game"));
    narrow->RunFor(4.0);
    struct Window {
        int w, h, density;
    };
    for (const Window win : {Window{1280, 720, 1}, Window{1600, 900, 1}, Window{1920, 1080, 1},
                             Window{2560, 1080, 1}, Window{1280, 720, 2}}) {
        SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h) + "@" +
                     std::to_string(win.density));
        const int ow = win.w * win.density, oh = win.h * win.density;
        auto app = MakeApp(options, MakeHeadlessServices(options, nullptr));
        app->SetViewSize(ow, oh);
        ASSERT_TRUE(app->LoadScreenNow("Game"));
        app->RunFor(4.0);
        // The table's own world: the same cards in the same places.
        const auto cards = app->FindWithTag("Player"), before = narrow->FindWithTag("Player");
        ASSERT_EQ(cards.size(), before.size());
        for (std::size_t i = 0; i < cards.size(); ++i) {
            EXPECT_NEAR(cards[i]->WorldPosition().x, before[i]->WorldPosition().x, 1e-4);
            EXPECT_NEAR(cards[i]->WorldPosition().y, before[i]->WorldPosition().y, 1e-4);
        }
        const ViewRect view = FitView(ow, oh);
        const auto tapAt = [&](const char* name) {
            ObjRef o = app->Find(name);
            EXPECT_TRUE(o) << name;
            if (!o) return ObjRef();
            const Vec3 c = o->WorldPosition();
            const Vec2 out = WorldToOutput(view, {c.x, c.y});
            EXPECT_GT(out.x, 0);
            EXPECT_LT(out.x, ow);
            return app->HitTest(
                WindowToWorld(win.w, win.h, ow, oh, {out.x / win.density, out.y / win.density}));
        };
        ObjRef settings = app->Find("SettingsButton");
        EXPECT_GT(std::fabs(settings->WorldPosition().x), kWorldWidth / 2);  // beside the table
        EXPECT_EQ(tapAt("SettingsButton"), settings);
        for (ObjRef card : cards) EXPECT_EQ(tapAt(card->Name().c_str()), card);
        // A tap on the settings button in the side space opens the popup.
        app->QueueTap({settings->WorldPosition().x, settings->WorldPosition().y});
        app->RunFor(1.0);
        EXPECT_TRUE(app->Find("SettingPopup"));
        // Its cover now takes a tap beside the table: the plates beneath do not.
        ObjRef plate = app->Find("PlayerPanel");
        const Vec3 p = plate->WorldPosition();
        EXPECT_EQ(app->HitTest({p.x, p.y}), app->Find("PopupCoverFirst"));
    }
}

}  // namespace
}  // namespace pisti::testing
