// SPDX-License-Identifier: GPL-3.0-or-later
// Every screen and popup, drawn in wide windows in both languages: the background covers the
// window, no label is drawn smaller than 14 pixels at 1280x720 (0.195 world units), and no two
// labels or buttons that show lie over each other (a label on its own button aside).

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/RunState.h"
#include "platform/DrawList.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/SdlCanvas.h"

namespace pisti {
namespace {

// Plays one scripted walk through the game for each window size and inspects the drawn frame at
// each stop. Start builds a new app and offscreen canvas for a language; Load and Tap then move
// the app forward, and Check draws the current frame and measures its boxes. They all share one
// app, so a stop depends on the taps before it, and popups are closed before the walk moves on.
// Boxes are in output pixels; dividing by the pixels per world unit lets one label limit serve all
// windows.
struct Size {
    int width, height;
};
void PrintTo(const Size& s, std::ostream* out) {
    *out << s.width << "x" << s.height;
}
// Test names may hold only letters, digits and underscores, so the separator is a plain x, as in
// 1280x720.
std::string SizeName(const ::testing::TestParamInfo<Size>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// A window 720 pixels high shows 10 world units, so one unit is 72 pixels there.
constexpr float kLeastLabel = 14.0f / 72.0f;  // 14 pixels in a 720-pixel-high window

// Climbs the parents until none is left; an object counts as within itself.
bool Within(const GameObject* o, const GameObject* ancestor) {
    for (const GameObject* p = o; p; p = p->Parent().get())
        if (p == ancestor) return true;
    return false;
}

class WideWalk : public ::testing::TestWithParam<Size> {
  protected:
    static void SetUpTestSuite() {
        SDL_Init(0);
        IMG_Init(IMG_INIT_PNG);
        TTF_Init();
    }

    // The seed and date are fixed, so what depends on them is the same in each run. The language
    // goes into the store before any screen is loaded.
    void Start(const std::string& language) {
        GameOptions options;
        options.scenesDir = PISTI_SOURCE_DIR "/assets/scenes";
        options.assetsDir = PISTI_TEST_ASSETS;
        options.seed = 7;
        options.today = Date{2026, 12, 22};
        app_ = MakeApp(options, MakeHeadlessServices(options, nullptr));
        app_->Store().SetString("Game Language", language);
        language_ = language;
        canvas_ = std::make_unique<OffscreenCanvas>(GetParam().width, GetParam().height,
                                                    PISTI_TEST_ASSETS, app_->GetLog());
        ASSERT_TRUE(canvas_->Ok());
        app_->SetViewSize(GetParam().width, GetParam().height);
    }

    void Load(const std::string& screen, double seconds = 1.0) {
        ASSERT_TRUE(app_->LoadScreenNow(screen)) << screen;
        app_->RunFor(seconds);
    }
    // A tap where the named object is drawn, then some time.
    void Tap(const std::string& name, double seconds = 1.0) {
        // Taps are queued in world coordinates, so the same walk serves each window size. A name
        // that isn't found fails the test but ends just this call, and the walk goes on.
        ObjRef o = app_->Find(name);
        ASSERT_TRUE(o) << language_ << ": no " << name << " on " << app_->CurrentScreen();
        const Vec3 at = o->WorldPosition();
        app_->QueueTap({at.x, at.y});
        app_->RunFor(seconds);
    }

    // Draws the frame and says what is wrong with it.
    void Check(const std::string& state) {
        SCOPED_TRACE(language_ + " " + state);
        list_.Build(app_->GetWorld(), app_->Pictures());
        canvas_->Render(list_);
        const auto boxes = canvas_->Canvas().Drawn();
        const int w = GetParam().width, h = GetParam().height;
        // 72 pixels per unit at 1280x720, 108 at both sizes that are 1080 high.
        const float ppu = FitView(w, h).PixelsPerUnit();
        ASSERT_FALSE(boxes.empty());
        // The first thing drawn is the background: the whole window.
        const auto& bg = boxes.front();
        EXPECT_TRUE(bg.x0 <= 0 && bg.y0 <= 0 && bg.x1 >= w && bg.y1 >= h)
            << bg.object->Name() << " covers " << bg.x0 << "," << bg.y0 << " - " << bg.x1 << ","
            << bg.y1;
        // Only what lies above the topmost cover counts: what is beneath it is dimmed.
        std::size_t from = 0;
        // Boxes come in drawing order, so the last match is the topmost cover. Without a cover,
        // from stays 0 and the whole frame counts.
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const auto& b = boxes[i];
            // A cover is told by its behaviour: it takes taps, is no button and spans the window.
            if (!b.text && b.object->takesTaps && !b.object->button && b.x0 <= 0 && b.y0 <= 0 &&
                b.x1 >= w && b.y1 >= h)
                from = i;
        }
        struct Thing {
            const GameObject* object;
            bool text;
            int x0, y0, x1, y1;
        };
        std::vector<Thing> things;
        for (std::size_t i = from; i < boxes.size(); ++i) {
            const auto& b = boxes[i];
            // Buttons that can't be pressed are left out, and part 0 alone stands for a button, so
            // its other parts aren't compared as separate things.
            if (b.text) {
                things.push_back({b.object, true, b.x0, b.y0, b.x1, b.y1});
            } else if (b.object->button && b.object->button->interactable && b.part == 0) {
                things.push_back({b.object, false, b.x0, b.y0, b.x1, b.y1});
            }
        }
        for (const auto& label : canvas_->Canvas().DrawnLabels()) {
            // Labels beneath the cover have no entry in things, so their size isn't tested.
            const bool shown = std::any_of(things.begin(), things.end(), [&](const Thing& t) {
                return t.text && t.object == label.object;
            });
            if (shown) {
                // In world units the limit is the same at each size: 21 pixels at 108 per unit is
                // 0.194, as is 14 at 72. The small allowance absorbs float rounding.
                EXPECT_GE(label.linePixels / ppu, kLeastLabel - 1e-4f)
                    << label.object->Name() << " \"" << label.object->text->text << "\" is "
                    << label.linePixels / ppu * 72 << " pixels high at 1280x720";
            }
        }
        // Antialiased edges, round buttons' corners, the room below a line of text.
        const int slack = std::max(3, static_cast<int>(0.04f * ppu));
        for (std::size_t i = 0; i < things.size(); ++i)
            for (std::size_t j = i + 1; j < things.size(); ++j) {
                const Thing& a = things[i];
                const Thing& b = things[j];
                // Skips a button and a label below it in the object tree; labels that are siblings
                // of their button are handled further down.
                if (a.object == b.object || Within(a.object, b.object) ||
                    Within(b.object, a.object))
                    continue;
                // Width of the shared area, zero or less when the two are apart: spans 100-200 and
                // 190-300 share 200 - 190 = 10.
                const int ox = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
                const int oy = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
                // Slack is 3 pixels at 1280x720 (0.04 * 72 = 2.88, cut to 2, raised to 3) and 4 at
                // 108 per unit. Both directions must exceed it, so long edges that merely touch
                // pass.
                if (ox <= slack || oy <= slack) continue;
                // A label on a button lies wholly inside it, or is its own (beside it in one
                // group, its middle on the button: a tab on a panel).
                const auto inside = [&](const Thing& in, const Thing& out) {
                    // Only a label on a button is excused; two labels or two buttons that overlap
                    // still fail.
                    if (!in.text || out.text) return false;
                    if (in.x0 >= out.x0 - slack && in.x1 <= out.x1 + slack &&
                        in.y0 >= out.y0 - slack && in.y1 <= out.y1 + slack)
                        return true;
                    // A sibling label may stick out of its button as long as its middle is on it;
                    // the slack widens this only vertically.
                    const int cx = (in.x0 + in.x1) / 2, cy = (in.y0 + in.y1) / 2;
                    return in.object->Parent() == out.object->Parent() && cx >= out.x0 &&
                           cx <= out.x1 && cy >= out.y0 - slack && cy <= out.y1 + slack;
                };
                // Pairs follow drawing order, so either of the two may be the label.
                if (inside(a, b) || inside(b, a)) continue;
                // Doesn't stop the loops, so one frame reports each overlapping pair.
                ADD_FAILURE() << a.object->Name() << " and " << b.object->Name() << " overlap by "
                              << ox << "x" << oy << " pixels";
            }
    }

    // Declared before canvas_, which is built with this app's log: members are destroyed in
    // reverse order, so the canvas goes first.
    std::unique_ptr<App> app_;
    std::unique_ptr<OffscreenCanvas> canvas_;
    DrawList list_;
    std::string language_;
};

TEST_P(WideWalk, EveryScreenAndPopupFitsTheWindow) {
    for (const std::string language : {"ENG", "TR"}) {
        Start(language);
        Load("Splash", 2.0);
        Check("splash");
        Load("LandingPage");
        Check("seven-day gift");
        Tap("SevenDayClaim", 1.2);
        Check("daily token");
        Tap("DailyTokenClaim", 1.2);
        Check("landing page");
        Tap("SettingsButton");
        Check("settings");
        Tap("CloseSettings");
        Tap("CalendarButton");
        Check("calendar");
        Tap("CloseCalendar");
        Tap("GiftButton");
        Check("gift series");
        Tap("SevenDayClaim");
        Tap("StatsButton");
        Check("statistics");
        Tap("CloseStats");
        Tap("RulesButton");
        Check("how to play");
        Tap("CloseRules");
        Tap("SupportUsPageButton");
        Check("about");  // or the support-us gift, where the game has a store page
        // Either popup may be open, and tapping a name that isn't there would fail the test.
        if (app_->Find("AboutClose")) Tap("AboutClose");
        if (app_->Find("SupportUsClose")) Tap("SupportUsClose");
        Tap("RewardedAdButton");
        Check("rewarded offer");
        Tap("RewardedClose");

        Tap("TournamentButtonImage");
        Check("tournament page");
        Tap("Div2", 0.5);
        Check("locked division");
        // Leaves the locked division again, so that play starts from Div1.
        Tap("Div1", 0.5);
        Tap("PlayButton", 1.0);
        Check("matchmaking");
        // No tap leads from matchmaking to the table; it is given six seconds to get there by
        // itself.
        app_->RunFor(6.0);
        Check("table");
        Tap("SettingsButton");
        Check("in-game settings");
        Tap("HomeInGame");
        Check("quit question");
        Tap("NoButton");
        Tap("CloseSettings");
        // The walk taps no cards: autoplay makes the moves, and 900 seconds leave room to reach
        // the result.
        pisti::Run(*app_).shell.autoplay = true;
        app_->RunFor(900);
        Check("match result");
    }
}

// 2560x1080 has the same pixels per unit as 1920x1080, so it adds only width.
INSTANTIATE_TEST_SUITE_P(Windows, WideWalk,
                         ::testing::Values(Size{1280, 720}, Size{1600, 900}, Size{1920, 1080},
                                           Size{2560, 1080}),
                         SizeName);

}  // namespace
}  // namespace pisti
