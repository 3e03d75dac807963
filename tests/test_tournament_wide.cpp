// SPDX-License-Identifier: GPL-3.0-or-later
// The tournament page in wide windows: its three groups stand side by side, every tile inside
// the window, clear of the others, and reached by a tap at its middle; a window of the table's
// proportions or of 4:3 keeps the page as its screen file has it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Game.h"
#include "platform/headless/Headless.h"

namespace pisti::testing {
namespace {

struct Box {
    std::string name;
    float left, right, bottom, top;
    bool Overlaps(const Box& o) const {
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
};

std::unique_ptr<App> PageApp() {
    GameOptions options;
    options.scenesDir = PISTI_SOURCE_DIR "/assets/scenes";
    options.assetsDir = PISTI_TEST_ASSETS;
    options.today = Date{2026, 3, 5};
    return MakeApp(options, MakeHeadlessServices(options, nullptr));
}

Box BoxOf(App& app, const std::string& name) {
    ObjRef o = app.Find(name);
    EXPECT_TRUE(o) << name;
    const std::optional<Vec2> size = o ? app.WorldSize(*o) : std::nullopt;
    if (!size) return {name, 0, 0, 0, 0};
    const Vec3 c = o->WorldPosition();
    const Vec3 scale = o->WorldScale();
    const float w = size->x * scale.x, h = size->y * scale.y;
    return {name, c.x - w / 2, c.x + w / 2, c.y - h / 2, c.y + h / 2};
}

TEST(TournamentWide, GroupsStandSideBySideAndEveryTileFitsAndAnswers) {
    struct Window {
        int w, h;
    };
    for (const Window win :
         {Window{1400, 1000}, Window{1280, 720}, Window{1920, 1080}, Window{2560, 1080}}) {
        SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h));
        auto app = PageApp();
        app->SetViewSize(win.w, win.h);
        ASSERT_TRUE(app->LoadScreenNow("TournamentPage"));
        app->Step(1.0 / 60);
        const ViewArea& view = app->View();
        ASSERT_TRUE(view.Wide());
        std::vector<Box> boxes;
        for (int n = 1; n <= 12; ++n) boxes.push_back(BoxOf(*app, "Div" + std::to_string(n)));
        for (const char* group : {"Ama", "Pro", "Master"}) {
            boxes.push_back(BoxOf(*app, std::string(group) + "TitleContainer"));
            boxes.push_back(BoxOf(*app, std::string(group) + "Trophy"));
        }
        for (const char* name : {"BackButton", "BalancePlate", "PlayButton"})
            boxes.push_back(BoxOf(*app, name));
        for (const Box& b : boxes) {
            EXPECT_GE(b.left, -view.halfWidth) << b.name;
            EXPECT_LE(b.right, view.halfWidth) << b.name;
            EXPECT_GE(b.bottom, -view.halfHeight) << b.name;
            EXPECT_LE(b.top, view.halfHeight) << b.name;
        }
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].Overlaps(boxes[j])) << boxes[i].name << " " << boxes[j].name;
        // Side by side: the groups' middles lie across, their rows at one height.
        const float ama = app->Find("AmaGroup")->WorldPosition().x;
        const float master = app->Find("MasterGroup")->WorldPosition().x;
        EXPECT_LT(ama, -kWorldWidth / 2);
        EXPECT_GT(master, kWorldWidth / 2);
        EXPECT_FLOAT_EQ(app->Find("Div1")->WorldPosition().y, app->Find("Div9")->WorldPosition().y);
        for (int n = 1; n <= 12; ++n) {
            ObjRef tile = app->Find("Div" + std::to_string(n));
            const Vec3 c = tile->WorldPosition();
            EXPECT_EQ(app->HitTest({c.x, c.y}), tile) << n;
        }
        ObjRef back = app->Find("BackButton");
        EXPECT_EQ(app->HitTest({back->WorldPosition().x, back->WorldPosition().y}), back);

        // Back to a narrow window: the screen file's places.
        app->SetViewSize(540, 960);
        EXPECT_FLOAT_EQ(app->Find("Div1")->WorldPosition().x, -0.96f);
        EXPECT_FLOAT_EQ(app->Find("Div1")->WorldPosition().y, 3.055f);
        EXPECT_FLOAT_EQ(app->Find("AmaTrophy")->WorldPosition().x, 2.27f);
    }
    // 4:3 is not wide yet: the page as in a tall window.
    auto app = PageApp();
    app->SetViewSize(800, 600);
    ASSERT_TRUE(app->LoadScreenNow("TournamentPage"));
    EXPECT_FLOAT_EQ(app->Find("Div12")->WorldPosition().x, 0.96f);
    EXPECT_FLOAT_EQ(app->Find("Div12")->WorldPosition().y, -3.275f);
}

}  // namespace
}  // namespace pisti::testing
