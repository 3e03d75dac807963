// SPDX-License-Identifier: GPL-3.0-or-later
// Popups are true modals on the real screens: nothing beneath one reacts or shows over it, the
// banner lies beneath every popup and advertisement, and the table waits behind the in-game
// settings and the close question.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/Game.h"
#include "game/RunState.h"
#include "platform/DrawList.h"
#include "platform/headless/Headless.h"
#include "profile/MatchStatistics.h"
#include "profile/UserPrefsContoller.h"
#include "shell/HouseAds.h"
#include "table/ThreeCardManager.h"
#include "test_house_ads_support.h"
#include "tournament/GameEndManager.h"

namespace pisti::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class Modals : public ::testing::Test {
  protected:
    void SetUp() override { app_ = testing::MakeHouseAdsApp(house_, 3); }
    void Load(const std::string& screen) {
        ASSERT_TRUE(app_->LoadScreenNow(screen)) << screen;
        app_->Step(kFrame);
    }
    ObjRef Obj(const std::string& name) { return app_->GetWorld().FindIncludingInactive(name); }
    bool Active(const std::string& name) {
        ObjRef o = Obj(name);
        return o && o->ActiveInTree();
    }
    Vec2 At(const std::string& name) {
        const Vec3 p = Obj(name)->WorldPosition();
        return {p.x, p.y};
    }
    void Tap(const std::string& name) {
        app_->QueueTap(At(name));
        app_->Step(kFrame);
    }
    void Key(const std::string& key) {
        app_->QueueKey(key);
        app_->Step(kFrame);
    }
    // Where the object is drawn among everything drawn (-1: not drawn).
    int DrawnAt(const std::string& name) {
        DrawList list;
        list.Build(app_->GetWorld(), app_->Pictures());
        const GameObject* o = Obj(name).get();
        const auto& items = list.Items();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].object == o) return static_cast<int>(i);
        return -1;
    }
    // The root of what a tap at the object's place reaches.
    std::string TapReaches(const std::string& name) {
        ObjRef hit = app_->HitTest(At(name));
        while (hit && hit->Parent()) hit = hit->Parent();
        return hit ? hit->Name() : "(nothing)";
    }
    void ClaimGifts() {
        app_->RunFor(1);
        Tap("SevenDayClaim");
        app_->RunFor(1);
        Tap("DailyTokenClaim");
        app_->RunFor(1);
    }

    std::unique_ptr<App> app_;
    HouseAds* house_ = nullptr;
};

TEST_F(Modals, NothingBeneathALandingPopupReactsOrShowsOverIt) {
    pisti::Run(*app_).shell.storePage.clear();  // the support button tells about the game
    Load("LandingPage");
    ClaimGifts();
    // Every popup of the landing page against the round buttons of its bottom row.
    struct Case {
        const char* opener;
        const char* cover;
        const char* popup;
    };
    for (const Case& c : {Case{"SupportUsPageButton", "AboutBlack", "AboutPopup"},
                          Case{"StatsButton", "StatsCover", "StatsPopup"},
                          Case{"RulesButton", "RulesCover", "RulesPopup"},
                          Case{"CalendarButton", "CalendarCover", "DailyPopup"},
                          Case{"RewardedAdButton", "RewardedBlack", "RewardedPopup"}}) {
        SCOPED_TRACE(c.popup);
        Tap(c.opener);
        app_->RunFor(1);
        ASSERT_TRUE(Active(c.popup));
        for (const char* below : {"CalendarButton", "GiftButton", "SupportUsPageButton",
                                  "RewardedAdButton", "StatsButton", "RulesButton", "QuitButton"}) {
            SCOPED_TRACE(below);
            EXPECT_LT(DrawnAt(below), DrawnAt(c.cover)) << "drawn beneath the cover";
            const std::string reached = TapReaches(below);
            EXPECT_TRUE(reached == c.cover || reached == c.popup) << reached;
        }
        // A tap on the calendar button beneath opens nothing over the popup.
        if (std::string(c.popup) != "DailyPopup") {
            Tap("CalendarButton");
            app_->RunFor(1);
            EXPECT_FALSE(Active("DailyPopup"));
        }
        // One Escape closes the popup on top, and only it.
        Key("Escape");
        app_->RunFor(1);
        EXPECT_FALSE(Active(c.popup));
        EXPECT_FALSE(Active(c.cover));
        EXPECT_EQ(app_->CurrentScreen(), "LandingPage");
    }
}

TEST_F(Modals, TheBannerLiesBeneathEveryPopupCoverAndAdvertisement) {
    Load("LandingPage");
    ClaimGifts();
    Load("Game");
    app_->CallIfPresent("AdsManager", "RequestBanner");
    // The new player's pointer to the hand gives way to the banner.
    if (ObjRef hint = Obj("ThrowHint")) hint->SetActive(false);
    app_->RunFor(3);
    ASSERT_TRUE(Active("HouseBanner"));

    Tap("SettingsButton");
    app_->RunFor(1);
    ASSERT_TRUE(Active("SettingPopup"));
    EXPECT_LT(DrawnAt("HouseBannerStrip"), DrawnAt("PopupCoverFirst"));
    EXPECT_LT(DrawnAt("HouseBannerStrip"), DrawnAt("SettingsPanel"));
    EXPECT_NE(TapReaches("HouseBannerStrip"), "HouseBanner");

    app_->CallIfPresent("AdsManager", "RequestInterstitial");
    app_->CallIfPresent("AdsManager", "ShowInterstitial");
    app_->Step(kFrame);
    ASSERT_TRUE(Active("HouseAd"));
    EXPECT_LT(DrawnAt("HouseBannerStrip"), DrawnAt("HouseAdBack"));
    EXPECT_LT(DrawnAt("SettingsPanel"), DrawnAt("HouseAdBack"));
}

TEST_F(Modals, TheTableWaitsBehindTheSettingsAndTheCloseQuestion) {
    Load("LandingPage");
    ClaimGifts();
    for (const char* how : {"settings", "close question"}) {
        SCOPED_TRACE(how);
        Load("Game");
        app_->RunFor(4);  // the deal is laid out; the human leads or the computer has led
        // Hand the turn to the computer, then stop the table.
        if (pisti::Run(*app_).table.playerTurn == 1) Key("1");
        app_->Step(kFrame);
        const std::size_t before = app_->FindWithTag("Comp").size();
        if (std::string(how) == "settings")
            Tap("SettingsButton");
        else
            ASSERT_TRUE(app_->RequestClose());
        app_->RunFor(6);
        EXPECT_EQ(app_->FindWithTag("Comp").size(), before) << "the computer waits";
        EXPECT_TRUE(app_->StandingStill());

        if (std::string(how) == "settings")
            Tap("CloseSettings");
        else
            Tap("NoButton");
        app_->RunFor(4);
        EXPECT_FALSE(app_->StandingStill());
        EXPECT_LT(app_->FindWithTag("Comp").size(), before) << "and throws once the player is back";
    }
}

// The interstitial asked for at the end of a match comes when the player leaves the result.
TEST_F(Modals, TheAdvertisementWaitsUntilThePlayerLeavesTheResult) {
    for (const char* leave : {"EndGreenButton", "EndHomeButton"}) {
        SCOPED_TRACE(leave);
        Load("LandingPage");
        ClaimGifts();
        Load("Game");
        app_->RunFor(3);
        for (bool won : {true, false}) {
            auto* end = app_->FindComponent<GameEndManager>();
            ASSERT_TRUE(end);
            if (won)
                end->YouWinPopup();
            else
                end->YouLostPopup();  // a second call settles nothing
            app_->RunFor(3);
            EXPECT_FALSE(Active("HouseAd")) << "never over the result";
        }
        ASSERT_TRUE(Active("GameEndContainer"));
        Tap(leave);
        app_->Step(kFrame);
        EXPECT_TRUE(Active("HouseAd")) << "shown as the player leaves";
        EXPECT_EQ(app_->CurrentScreen(), "Game");
        app_->RunFor(5.5);
        EXPECT_FALSE(Active("HouseAd"));
        EXPECT_EQ(app_->CurrentScreen(),
                  std::string(leave) == "EndHomeButton" ? "LandingPage" : "MatchMakingPage");
    }
}

// A tournament match given up by closing the game is played and lost; a friendly is not counted.
TEST_F(Modals, AMatchGivenUpByTheCloseQuestionCountsAsLostInATournament) {
    using Stats = MatchStatistics;
    for (const char* type : {"Tournament", "Normal"}) {
        SCOPED_TRACE(type);
        SetUp();
        Load("LandingPage");
        UserPrefsContoller::SetGameType(app_->Store(), type);
        app_->Store().SetString("Last Tournament", "Div1");
        Load("Game");
        app_->RunFor(3);
        ASSERT_TRUE(app_->RequestClose());
        app_->RunFor(1);
        Tap("YesButton");
        EXPECT_TRUE(app_->QuitRequested());
        const bool tournament = std::string(type) == "Tournament";
        EXPECT_EQ(app_->Store().GetInt(Stats::PlayedKey(Stats::Kind::Tournament)),
                  tournament ? 1 : 0);
        EXPECT_EQ(app_->Store().GetInt(Stats::LostKey(Stats::Kind::Tournament)),
                  tournament ? 1 : 0);
        EXPECT_EQ(app_->Store().GetInt(Stats::PlayedKey(Stats::Kind::Friendly)), 0);
    }
}

TEST_F(Modals, TheThreeCardPopupSaysWhatItShowsAndClosesByAnyKeyOrTapOnIt) {
    Load("LandingPage");
    ClaimGifts();
    Load("Game");
    app_->RunFor(3);
    for (const char* how : {"Escape", "Return", "Enter", "tap on the panel", "tap beside it"}) {
        SCOPED_TRACE(how);
        app_->FindComponent<ThreeCardManager>()->showThreeCard();
        app_->RunFor(0.3);  // still opening: it closes all the same
        ASSERT_TRUE(Active("ThreeCardPopupContainer"));
        EXPECT_EQ(Obj("ThreeCardCaption")->text->text, "The three face-down cards you took");
        const std::string h = how;
        if (h == "tap on the panel")
            Tap("ThreeCardCaption");
        else if (h == "tap beside it")
            app_->QueueTap({-2.5f, -4.6f}), app_->Step(kFrame);
        else
            Key(h);
        EXPECT_FALSE(Active("ThreeCardPopupContainer"));
    }
}

// Escape is taken while the close question is still coming up: it goes once it is up.
TEST_F(Modals, EscapeWhileTheCloseQuestionOpensTakesItBack) {
    Load("LandingPage");
    ClaimGifts();
    Load("Game");
    app_->RunFor(3);
    ASSERT_TRUE(app_->RequestClose());
    app_->RunFor(0.1);
    ASSERT_TRUE(Active("DecisionPopup"));
    Key("Escape");
    app_->RunFor(1.5);
    EXPECT_FALSE(Active("DecisionPopup"));
    EXPECT_FALSE(Active("PopupCoverFirst"));
    EXPECT_FALSE(app_->StandingStill());
    EXPECT_FALSE(app_->QuitRequested());
}

}  // namespace
}  // namespace pisti::testing
