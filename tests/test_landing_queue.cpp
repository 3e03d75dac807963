// SPDX-License-Identifier: GPL-3.0-or-later
// The popups a landing page load brings come up one at a time, each paying when it shows.
#include <gtest/gtest.h>

#include "game/Game.h"
#include "platform/headless/Headless.h"
#include "profile/UserPrefsContoller.h"

namespace pisti::testing {
namespace {

using Prefs = UserPrefsContoller;

class LandingQueue : public ::testing::Test {
  protected:
    void SetUp() override {
        GameOptions options;
        options.scenesDir = PISTI_SOURCE_DIR "/assets/scenes";
        options.assetsDir = PISTI_TEST_ASSETS;
        options.today = Date{2026, 12, 22};
        app_ = MakeApp(options, MakeHeadlessServices(options, nullptr));
    }
    void Load(const std::string& screen) {
        ASSERT_TRUE(app_->LoadScreenNow(screen)) << screen;
        app_->Step(1.0 / 60.0);
    }
    KeyValueStore& store() { return app_->Store(); }
    int Coins() { return Prefs::GetCoinsAmount(store()); }
    bool Active(const std::string& name) {
        ObjRef o = app_->GetWorld().FindIncludingInactive(name);
        return o && o->ActiveInTree();
    }
    // A finger on the object: whatever lies on top there takes the tap.
    void Tap(const std::string& name) {
        ObjRef o = app_->GetWorld().FindIncludingInactive(name);
        ASSERT_TRUE(o && o->ActiveInTree()) << name;
        app_->QueueTap({o->WorldPosition().x, o->WorldPosition().y});
        app_->Step(1.0 / 60.0);
    }
    // Which of the page's own popups are up, in one string.
    std::string Up() {
        std::string up;
        for (const char* popup : {"SevenDayPopup", "DailyTokenPopup", "SupportUsPopup"})
            if (Active(popup)) up += std::string(up.empty() ? "" : " ") + popup;
        return up;
    }
    std::unique_ptr<App> app_;
};

// The seventh load, on the first visit of a day after a registered one: the series day, the
// daily token, then the support-us gift.
TEST_F(LandingQueue, SeventhLoadOnADaysFirstVisitShowsTheGiftsOneAtATime) {
    for (int load = 1; load <= 6; ++load) Load("TournamentPage");
    Prefs::SetSevenDay(store(), "DAY_ONE", "1");
    Prefs::SetRegStatement(store(), "REG_DAY", 21);
    Prefs::SetRegStatement(store(), "REG_MONTH", 12);
    Prefs::SetRegStatement(store(), "REG_YEAR", 2026);
    Prefs::SetCoinsAmount(store(), 0);
    ASSERT_EQ(Prefs::GetSupportUs(store()), "0");

    Load("LandingPage");
    ASSERT_EQ(Prefs::GetGameCount(store()), 7.0f);
    EXPECT_EQ(Up(), "SevenDayPopup");
    EXPECT_EQ(Coins(), 15000);  // series day 2 only
    app_->RunFor(0.7);
    EXPECT_EQ(Up(), "SevenDayPopup");
    EXPECT_EQ(Coins(), 15000);

    Tap("SevenDayClaim");
    app_->RunFor(0.6);
    EXPECT_EQ(Up(), "DailyTokenPopup");
    EXPECT_EQ(Coins(), 25000);
    EXPECT_EQ(Prefs::GetSupportUs(store()), "0");  // not shown yet, so not granted yet
    app_->RunFor(0.7);

    Tap("DailyTokenClaim");
    app_->RunFor(0.6);
    EXPECT_EQ(Up(), "SupportUsPopup");
    EXPECT_EQ(Coins(), 75000);
    EXPECT_EQ(Prefs::GetSupportUs(store()), "1");
    app_->RunFor(0.7);

    Tap("SupportUsClose");
    app_->RunFor(0.6);
    EXPECT_EQ(Up(), "");
    EXPECT_EQ(Coins(), 75000);
    // The page is the player's again.
    Tap("PlayButtonImage");
    app_->RunFor(0.1);
    EXPECT_EQ(app_->CurrentScreen(), "MatchMakingPage");
}

TEST_F(LandingQueue, APopupThatIsNotDueLetsTheNextOneShowAtOnce) {
    // The series is over: only the daily token comes, and at once.
    Load("TournamentPage");
    for (const char* day : Prefs::kSevenDays) Prefs::SetSevenDay(store(), day, "1");
    Prefs::SetRegStatement(store(), "REG_DAY", 1);
    Prefs::SetRegStatement(store(), "REG_MONTH", 1);
    Prefs::SetRegStatement(store(), "REG_YEAR", 2026);
    Prefs::SetCoinsAmount(store(), 0);
    Load("LandingPage");
    EXPECT_EQ(Up(), "DailyTokenPopup");
    EXPECT_EQ(Coins(), 10000);
    // No gift today: nothing comes up.
    Load("LandingPage");
    EXPECT_EQ(Up(), "");
}

}  // namespace
}  // namespace pisti::testing

namespace pisti::testing {
namespace {

// The background chosen in the settings is the one of every screen with a table felt.
TEST_F(LandingQueue, EveryScreenWearsTheChosenBackground) {
    Load("LandingPage");
    UserPrefsContoller::SetGameBg(store(), "BgBlue");
    for (const char* screen : {"LandingPage", "TournamentPage", "MatchMakingPage", "Game"}) {
        SCOPED_TRACE(screen);
        Load(screen);
        ObjRef bg = app_->Find(std::string(screen) == "LandingPage" ? "LandingBG" : "BG");
        ASSERT_TRUE(bg && bg->picture);
        EXPECT_EQ(bg->picture->path, "Images/Backgrounds/BgBlue");
    }
}

}  // namespace
}  // namespace pisti::testing
