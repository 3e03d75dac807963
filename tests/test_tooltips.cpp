// SPDX-License-Identifier: GPL-3.0-or-later
// The tips of the icon-only buttons on the real screens: after a rest under the pointer, at
// once under the keyboard focus, gone on leaving, pressing or a popup; inside the window at
// every size, in the profile's language, and no reason for the idle window to wake.
#include <gtest/gtest.h>

#include <cmath>

#include "game/Game.h"
#include "platform/KeyboardFocus.h"
#include "platform/headless/Headless.h"
#include "profile/UserPrefsContoller.h"
#include "shell/Tooltips.h"

namespace pisti::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class Tips : public ::testing::Test {
  protected:
    void SetUp() override {
        GameOptions options;
        options.scenesDir = PISTI_SOURCE_DIR "/assets/scenes";
        options.assetsDir = PISTI_TEST_ASSETS;
        options.today = Date{2026, 12, 22};
        app_ = MakeApp(options, MakeHeadlessServices(options, nullptr));
    }
    void Load(const std::string& screen, int width = 540, int height = 960) {
        app_->SetViewSize(width, height);
        ASSERT_TRUE(app_->LoadScreenNow(screen)) << screen;
        app_->Step(kFrame);
        if (screen == "LandingPage") {  // the day's two gift popups
            app_->RunFor(1);
            for (const char* claim : {"SevenDayClaim", "DailyTokenClaim"}) {
                if (!Obj(claim)->ActiveInTree()) continue;
                Tap(claim);
                app_->RunFor(1);
            }
        }
    }
    ObjRef Obj(const std::string& name) { return app_->GetWorld().FindIncludingInactive(name); }
    Vec2 At(const std::string& name) {
        const Vec3 p = Obj(name)->WorldPosition();
        return {p.x, p.y};
    }
    void Tap(const std::string& name) {
        app_->QueueTap(At(name));
        app_->Step(kFrame);
    }
    void Hover(Vec2 point) {
        app_->QueuePointerMove(point, PointerKind::Mouse);
        app_->Step(kFrame);
    }
    void Key(const std::string& key) {
        app_->QueueKey(key);
        app_->Step(kFrame);
    }
    bool Shown() {
        ObjRef tip = Obj("Tooltip");
        return tip && tip->ActiveInTree();
    }
    std::string Text() { return Shown() ? Obj("TooltipText")->text->text : "(none)"; }
    // Tab until the focus rests on the object; false when it never does.
    bool FocusOn(const std::string& name) {
        for (int i = 0; i < 40; ++i) {
            Key("Tab");
            ObjRef f = app_->Focus().Current();
            if (f && f->Name() == name) return true;
        }
        return false;
    }

    std::unique_ptr<App> app_;
};

TEST_F(Tips, ShowAfterTheHoverDelayAndGoWhenThePointerLeaves) {
    Load("LandingPage");
    Hover(At("RulesButton"));
    app_->RunFor(0.4);
    EXPECT_FALSE(Shown()) << "too early";
    // The pending tip is something the idle window must wake for.
    EXPECT_LE(app_->QuietFor(), 0.1 + 2 * kFrame);
    app_->RunFor(0.12);
    EXPECT_EQ(Text(), "How to play");

    // Shown and resting: nothing more is due.
    app_->RunFor(0.5);
    EXPECT_GT(app_->QuietFor(), 1.0);

    Hover({0, 0.4f});  // over nothing that has a tip
    app_->Step(kFrame);
    EXPECT_FALSE(Shown());

    // Back on, then out of the window.
    Hover(At("StatsButton"));
    app_->RunFor(0.6);
    EXPECT_EQ(Text(), "Statistics");
    app_->QueuePointerLeave();
    app_->RunFor(0.1);
    EXPECT_FALSE(Shown());

    // A pointer that moves on before the delay shows nothing for the first button.
    Hover(At("QuitButton"));
    app_->RunFor(0.3);
    Hover(At("GiftButton"));
    app_->RunFor(0.3);
    EXPECT_FALSE(Shown());
    app_->RunFor(0.25);
    EXPECT_EQ(Text(), "Daily gift series");
}

TEST_F(Tips, APressPutsTheTipAwayUntilThePointerComesBack) {
    Load("LandingPage");
    Hover(At("SupportUsPageButton"));
    app_->RunFor(0.6);
    ASSERT_TRUE(Shown());
    app_->QueuePointerDown(At("SupportUsPageButton"), PointerKind::Mouse);
    app_->Step(kFrame);
    app_->Step(kFrame);
    EXPECT_FALSE(Shown());
    app_->QueuePointerUp({-2.6f, 0.4f}, PointerKind::Mouse);  // released off it: no tap
    app_->Step(kFrame);
    Hover(At("SupportUsPageButton"));
    app_->RunFor(1);
    EXPECT_TRUE(Shown()) << "a new visit shows it again";

    // Pressed where nothing opens over it (the sound switch): not again while the pointer
    // stays.
    app_->CallOperation("ButtonController.ShowSettings", "", nullptr, "LandingControls");
    app_->RunFor(1);
    Hover(At("SoundButton"));
    app_->RunFor(0.6);
    ASSERT_EQ(Text(), "Sound on");
    app_->QueuePointerDown(At("SoundButton"), PointerKind::Mouse);
    app_->Step(kFrame);
    app_->QueuePointerUp(At("SoundButton"), PointerKind::Mouse);
    app_->RunFor(1);
    EXPECT_EQ(UserPrefsContoller::GetMasterVolume(app_->Store()), 0.0f) << "the press was a tap";
    EXPECT_FALSE(Shown());
}

TEST_F(Tips, KeyboardFocusShowsTheTipAtOnceAndFocusMovingTakesIt) {
    Load("LandingPage");
    ASSERT_TRUE(FocusOn("CalendarButton"));
    app_->Step(kFrame);
    EXPECT_EQ(Text(), "Daily challenge calendar");
    Key("Right");
    app_->Step(kFrame);
    EXPECT_EQ(app_->Focus().Current()->Name(), "GiftButton");
    EXPECT_EQ(Text(), "Daily gift series");
    Key("Up");  // onto a button that says what it does
    app_->Step(kFrame);
    EXPECT_FALSE(Shown());
}

// Each tip in both languages, every letter as the game writes it.
TEST_F(Tips, TextsInTheProfilesLanguage) {
    struct Case {
        const char* object;
        const char* turkish;
        const char* english;
    };
    const Case cases[] = {
        {"CalendarButton", "Günlük görev takvimi", "Daily challenge calendar"},
        {"RewardedAdButton", "Reklam izle, jeton kazan", "Watch an ad, earn tokens"},
        {"StatsButton", "İstatistikler", "Statistics"},
        {"RulesButton", "Nasıl oynanır?", "How to play"},
        {"QuitButton", "Oyundan çık", "Quit the game"},
        {"SettingsButton", "Ayarlar", "Settings"},
        {"TableButton", "Masa: oyuncular ve hedef puan", "Table: players and target score"},
        {"LanguageButton", "Dil: Türkçe", "Language: English"},
        {"CloseSettings", "", ""},
    };
    KeyValueStore& store = app_->Store();
    for (const Case& c : cases) {
        UserPrefsContoller::SetGameLanguage(store, "TR");
        EXPECT_EQ(Tooltips::TextFor(c.object, store), c.turkish) << c.object;
        UserPrefsContoller::SetGameLanguage(store, "ENG");
        EXPECT_EQ(Tooltips::TextFor(c.object, store), c.english) << c.object;
    }
    UserPrefsContoller::SetMasterVolume(store, 0.0f);
    EXPECT_EQ(Tooltips::TextFor("SoundButton", store), "Sound off");
    UserPrefsContoller::SetGameLanguage(store, "TR");
    UserPrefsContoller::SetMasterVolume(store, 1.0f);
    EXPECT_EQ(Tooltips::TextFor("GameSound", store), "Ses açık");
}

// Never under a popup: the cover takes the hover and the focus, and a popup that opens over a
// tip takes it away.
TEST_F(Tips, NoTipUnderAPopup) {
    Load("LandingPage");
    Hover(At("RulesButton"));
    app_->RunFor(0.6);
    ASSERT_TRUE(Shown());
    app_->CallOperation("ButtonController.ShowSettings", "", nullptr, "LandingControls");
    app_->Step(kFrame);
    app_->Step(kFrame);
    EXPECT_FALSE(Shown());
    Hover(At("QuitButton"));
    app_->RunFor(1);
    EXPECT_FALSE(Shown()) << "a bottom-row button beneath the settings";

    // The popup's own icons have theirs, drawn over the popup.
    Hover(At("SoundButton"));
    app_->RunFor(0.6);
    EXPECT_TRUE(Shown());
}

// Behind the in-game settings the table stands still; the tip must not stay frozen over it.
TEST_F(Tips, TheGamesSettingsButtonByKeyLeavesNoTipBehindItsPopup) {
    Load("Game");
    app_->RunFor(3);
    ASSERT_TRUE(FocusOn("SettingsButton"));
    app_->Step(kFrame);
    ASSERT_EQ(Text(), "Settings");
    Key("Return");
    app_->RunFor(0.7);
    ASSERT_TRUE(Obj("SettingPopup")->ActiveInTree());
    EXPECT_NE(Text(), "Settings");
}

// Above the bottom row, below the top row, and always inside the window.
TEST_F(Tips, PlacedInsideTheWindowAtEverySize) {
    const std::pair<int, int> sizes[] = {{540, 960}, {400, 500}, {1280, 720}, {1920, 1080}};
    for (auto [w, h] : sizes) {
        Load("LandingPage", w, h);
        const ViewArea& view = app_->View();
        for (const char* button : {"CalendarButton", "QuitButton", "SettingsButton"}) {
            Hover(At(button));
            app_->RunFor(0.6);
            ASSERT_TRUE(Shown()) << button << " " << w << "x" << h;
            const Vec3 tip = Obj("Tooltip")->WorldPosition();
            const Vec3 rim = Obj("TooltipRim")->WorldScale();
            const float halfW = rim.x * 0.04f / 2, halfH = rim.y * 0.04f / 2;
            EXPECT_LE(std::fabs(tip.x) + halfW, view.halfWidth) << button << " " << w << "x" << h;
            EXPECT_LE(std::fabs(tip.y) + halfH, view.halfHeight) << button << " " << w << "x" << h;
            const bool above = tip.y > At(button).y;
            EXPECT_EQ(above, std::string(button) != "SettingsButton") << button;
            Hover({0, 0.4f});
            app_->Step(kFrame);
        }
    }
}

}  // namespace
}  // namespace pisti::testing
