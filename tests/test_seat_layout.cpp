// SPDX-License-Identifier: GPL-3.0-or-later
// The seat tables (three, four, two against two, two to 101) drawn at the window sizes a
// player uses, in both languages: during the opening deal, with cards in flight, later in the
// match and over the result. In wide windows no label is under 14 pixels at 1280x720; at
// every size no two labels meet, no label sits on another seat's plate or pile, and no two
// plates or piles lie over each other.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/sdl/SdlCanvas.h"
#include "table/SeatTableManager.h"
#include "table/TableKind.h"
#include "test_play_support.h"

namespace pisti::testing {
namespace {

struct Window {
    int width, height;
};
constexpr Window kWindows[] = {{1280, 720},  {1600, 900}, {1920, 1080},
                               {2560, 1080}, {540, 960},  {720, 1280}};
constexpr float kLeastLabel = 14.0f / 72.0f;  // 14 pixels in a 720-pixel-high window

struct Kind {
    const char* players;
    int target;
};
void PrintTo(const Kind& kind, std::ostream* out) {
    *out << kind.players << " to " << kind.target;
}
std::string KindName(const ::testing::TestParamInfo<Kind>& info) {
    std::string name = info.param.players;
    std::replace(name.begin(), name.end(), 'v', 'V');
    return "Seats" + name + "To" + std::to_string(info.param.target);
}

// The seat's whole plate (or pile) an object belongs to: its topmost ancestor.
const GameObject* GroupOf(const GameObject* o) {
    while (o->Parent()) o = o->Parent().get();
    return o;
}

bool IsSeatPiece(const std::string& name) {
    for (const char* piece : {"Plate", "Panel", "PileArea"})
        if (name.find(piece) != std::string::npos) return true;
    return false;
}

class SeatLayout : public ::testing::TestWithParam<Kind> {
  protected:
    static void SetUpTestSuite() {
        SDL_Init(0);
        IMG_Init(IMG_INIT_PNG);
        TTF_Init();
    }

    void Check(App& app, OffscreenCanvas& canvas, const Window& window, const char* moment) {
        SCOPED_TRACE(moment);
        list_.Build(app.GetWorld(), app.Pictures());
        canvas.Render(list_);
        const auto boxes = canvas.Canvas().Drawn();
        const float ppu = FitView(window.width, window.height).PixelsPerUnit();
        // What lies beneath the topmost cover is dimmed and does not count.
        std::size_t from = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const auto& b = boxes[i];
            if (!b.text && b.object->takesTaps && !b.object->button && b.x0 <= 0 && b.y0 <= 0 &&
                b.x1 >= window.width && b.y1 >= window.height)
                from = i;
        }
        struct Thing {
            const GameObject* object;
            const GameObject* group;
            bool text;
            int x0, y0, x1, y1;
        };
        std::vector<Thing> things;
        for (std::size_t i = from; i < boxes.size(); ++i) {
            const auto& b = boxes[i];
            const GameObject* group = GroupOf(b.object);
            const bool seat = IsSeatPiece(group->Name());
            // Labels, and the pictures of plates and piles (a whole plate is one group).
            if (b.text || (seat && b.part == 0 && b.object != group))
                things.push_back({b.object, group, b.text, b.x0, b.y0, b.x1, b.y1});
        }
        if (app.View().Wide()) {
            for (const auto& label : canvas.Canvas().DrawnLabels()) {
                const bool shown = std::any_of(things.begin(), things.end(), [&](const Thing& t) {
                    return t.text && t.object == label.object;
                });
                if (!shown) continue;
                EXPECT_GE(label.linePixels / ppu, kLeastLabel - 1e-4f)
                    << label.object->Name() << " \"" << label.object->text->text << "\" is "
                    << label.linePixels / ppu * 72 << " pixels high at 1280x720";
            }
        }
        // Antialiased edges and the room below a line of text.
        const int slack = std::max(3, static_cast<int>(0.04f * ppu));
        for (std::size_t i = 0; i < things.size(); ++i)
            for (std::size_t j = i + 1; j < things.size(); ++j) {
                const Thing& a = things[i];
                const Thing& b = things[j];
                if (a.object == b.object) continue;
                // Within one plate its own pictures lie under its labels by design.
                if (a.group == b.group && !(a.text && b.text)) continue;
                const int ox = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
                const int oy = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
                if (ox <= slack || oy <= slack) continue;
                // Labels outside the plates (the middle's points, the deck count) lie on
                // the table's own pictures, which are not looked at here.
                ADD_FAILURE() << a.object->Name() << " and " << b.object->Name() << " overlap by "
                              << ox << "x" << oy << " pixels";
            }
    }

    DrawList list_;
};

TEST_P(SeatLayout, EveryWindowSizeAndLanguageLooksFinished) {
    const Kind kind = GetParam();
    for (const Window& window : kWindows) {
        for (const char* language : {"ENG", "TR"}) {
            SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height) + " " +
                         language);
            auto app = MakeGameApp(7, true);
            app->Store().SetString("Game Language", language);
            TableKind::StorePlayers(app->Store(), kind.players);
            TableKind::StoreTarget(app->Store(), kind.target);
            app->SetViewSize(window.width, window.height);
            OffscreenCanvas canvas(window.width, window.height, PISTI_TEST_ASSETS, app->GetLog());
            ASSERT_TRUE(canvas.Ok());
            // The matchmaking page names everyone at the table first.
            ASSERT_TRUE(app->LoadScreenNow("MatchMakingPage"));
            app->RunFor(1.5);
            Check(*app, canvas, window, "matchmaking");
            ASSERT_TRUE(LoadGame(*app, 0.3f));
            auto* seats = app->FindComponent<SeatTableManager>();
            ASSERT_TRUE(seats && seats->Active());
            app->RunFor(1.6);
            Check(*app, canvas, window, "the opening deal");
            app->RunFor(8.0);
            Check(*app, canvas, window, "in play");
            app->RunFor(0.35);
            Check(*app, canvas, window, "a card in flight");
            app->RunFor(25.0);
            Check(*app, canvas, window, "later");
            const double limit = app->Time() + 4 * 3600;
            while (!seats->Finished() && app->Time() < limit) app->Step(0.1);
            ASSERT_TRUE(seats->Finished());
            app->RunFor(2.0);
            Check(*app, canvas, window, "the result");
            if (::testing::Test::HasFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SeatLayout,
                         ::testing::Values(Kind{"3", 51}, Kind{"4", 51}, Kind{"2v2", 51},
                                           Kind{"2", 101}),
                         KindName);

}  // namespace
}  // namespace pisti::testing
