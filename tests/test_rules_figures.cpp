// SPDX-License-Identifier: GPL-3.0-or-later
// The how-to-play page as drawn: its text runs across the page's width, and the card pictures
// of the jack and the pişti lie clear of every line, inside the page, in the player's style.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/Game.h"
#include "platform/DrawList.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/SdlCanvas.h"
#include "profile/ScrollList.h"

namespace pisti {
namespace {

// Draws the how-to-play page off screen and checks its layout from the boxes the canvas records
// for what it drew. Open builds an app and a canvas for one language, card style and window size
// and opens the rules. Drawn then renders the current scroll position and keeps the boxes that lie
// under the page's body, found by walking up the parents with Within. The test scrolls through the
// page and compares those boxes with each other and with the scroll bar.
bool Within(const GameObject* o, const GameObject* ancestor) {
    for (const GameObject* p = o; p; p = p->Parent().get())
        if (p == ancestor) return true;
    return false;
}

// A drawn rectangle in canvas pixels. The text flag tells whether the object's text or its picture
// was drawn, and so which of the two may be read.
struct Box {
    const GameObject* object;
    bool text;
    int x0, y0, x1, y1;
};

// True only when the boxes share more than slack pixels in both directions. With slack 2, spans
// 0-10 and 8-20 do not count (8 + 2 < 10 fails), while 0-10 and 7-20 do.
bool Overlap(const Box& a, const Box& b, int slack) {
    return a.x0 + slack < b.x1 && b.x0 + slack < a.x1 && a.y0 + slack < b.y1 && b.y0 + slack < a.y1;
}

class RulesFigures : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Zero starts no SDL subsystem, so no window or display is needed. The image and font
        // libraries are started for the pictures and text the canvas draws.
        SDL_Init(0);
        IMG_Init(IMG_INIT_PNG);
        TTF_Init();
    }
    void Open(const std::string& language, const std::string& cardStyle, int w, int h) {
        GameOptions options;
        options.scenesDir = PISTI_SOURCE_DIR "/assets/scenes";
        options.assetsDir = PISTI_TEST_ASSETS;
        options.today = Date{2026, 12, 22};
        app_ = MakeApp(options, MakeHeadlessServices(options, nullptr));
        canvas_ = std::make_unique<OffscreenCanvas>(w, h, PISTI_TEST_ASSETS, app_->GetLog());
        ASSERT_TRUE(canvas_->Ok());
        app_->SetViewSize(w, h);
        ASSERT_TRUE(app_->LoadScreenNow("Game"));
        app_->RunFor(0.5);
        // After the first run's values.
        app_->Store().SetString("Game Language", language);
        app_->Store().SetString("Card Style", cardStyle);
        // Language and card style are stored before this call, so the page opens with them.
        ASSERT_TRUE(app_->CallOperation("HelpPopups.ShowRules", "", nullptr, "HelpControls"));
        app_->RunFor(1);
        body_ = app_->GetWorld().FindPath("RulesPopup/RulesBody").get();
        ASSERT_TRUE(body_);
        list_ = body_->GetComponent<ScrollList>();
        ASSERT_TRUE(list_);
    }
    // What of the page's body is drawn now.
    std::vector<Box> Drawn() {
        // The boxes exist only after a render, so the list is built and drawn anew for the current
        // scroll position.
        DrawList list;
        list.Build(app_->GetWorld(), app_->Pictures());
        canvas_->Render(list);
        std::vector<Box> boxes;
        for (const auto& b : canvas_->Canvas().Drawn())
            if (Within(b.object, body_))
                boxes.push_back({b.object, b.text, b.x0, b.y0, b.x1, b.y1});
        return boxes;
    }
    int DrawnX0(const std::string& path) {
        const GameObject* o = app_->GetWorld().FindPath(path).get();
        DrawList list;
        list.Build(app_->GetWorld(), app_->Pictures());
        canvas_->Render(list);
        for (const auto& b : canvas_->Canvas().Drawn())
            if (b.object == o) return b.x0;
        // Tells the caller that the object was not drawn. The test asserts a positive value before
        // using it as a limit.
        return -1;
    }

    std::unique_ptr<App> app_;
    std::unique_ptr<OffscreenCanvas> canvas_;
    GameObject* body_ = nullptr;
    ScrollList* list_ = nullptr;
};

TEST_F(RulesFigures, PicturesClearOfTheTextAndTextAcrossThePage) {
    struct Case {
        const char* language;
        const char* style;
        const char* folder;
        int width, height;
    };
    // The style's name is not always its folder's name: "Modern" cards come from NewStyle. The
    // last case has a wide window, where lines break elsewhere.
    const Case cases[] = {
        {"ENG", "Classic", "Images/Cards/Classic/", 540, 960},
        {"TR", "Modern", "Images/Cards/NewStyle/", 540, 960},
        {"TR", "Classic", "Images/Cards/Classic/", 1280, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.style + " " + std::to_string(c.width));
        Open(c.language, c.style, c.width, c.height);
        const int barX0 = DrawnX0("RulesPopup/RulesTrack");
        ASSERT_GT(barX0, 0);
        // left starts at the full width and widest at 0, so the first text found replaces both.
        int pictures = 0, widest = 0, left = c.width;
        std::vector<std::string> faces;
        // A window's height at a time, through the whole page.
        for (float offset = 0;; offset += 2.0f) {
            // Going back to the top first makes each offset count from there, so steps do not add
            // up.
            list_->ScrollToTop();
            list_->ScrollBy(offset);
            const std::vector<Box> boxes = Drawn();
            const int slack = 2;
            for (const Box& b : boxes) {
                EXPECT_LT(b.x1, barX0) << (b.text ? b.object->text->text : b.object->picture->path)
                                       << " runs into the scroll bar";
                if (b.text) {
                    // Only text in the regular font counts towards the widest line, while the left
                    // edge is taken from all text.
                    if (b.object->text->font == "Fonts/Regular") widest = std::max(widest, b.x1);
                    left = std::min(left, b.x0);
                    continue;
                }
                ++pictures;
                const std::string& path = b.object->picture->path;
                // Card backs are left out of the folder check. For the faces, rfind with position
                // 0 tests whether the path starts with the folder.
                if (path.find("BackOfCards") == std::string::npos) {
                    EXPECT_EQ(path.rfind(c.folder, 0), 0u) << path;
                    faces.push_back(path);
                }
                for (const Box& other : boxes) {
                    if (!other.text) continue;
                    EXPECT_FALSE(Overlap(b, other, slack))
                        << path << " over \"" << other.object->text->text << "\"";
                }
            }
            // Checked after the window has been looked at, so the end of the page is included:
            // with a maximum of 5 the offsets are 0, 2, 4 and 6.
            if (offset >= list_->MaxOffset()) break;
        }
        EXPECT_GE(pictures, 11) << "the jack's and the pişti's cards";
        for (const char* code : {"H06", "S06", "D10", "C10"})
            EXPECT_TRUE(std::any_of(faces.begin(), faces.end(), [&](const std::string& p) {
                return p == std::string(c.folder) + code;
            })) << code;
        // The rules' lines use the page: the widest reaches close to the scroll bar.
        EXPECT_GT(widest - left, (barX0 - left) * 88 / 100);
    }
}

}  // namespace
}  // namespace pisti
