// SPDX-License-Identifier: GPL-3.0-or-later
// The shell on the real screens: from the splash to the landing page, one ads manager across
// the other screens, and the support-us gift on the real landing page.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/Game.h"
#include "platform/headless/Headless.h"
#include "profile/UserPrefsContoller.h"
#include "shell/AdsManager.h"
#include "shell/SupportUsManager.h"

namespace pisti::testing {
namespace {

// Drives the whole game headless from its real scene files and then reads the world, the profile
// store and the advertisement requests. Both tests build their app with RealGame, enter at Splash
// and let simulated time bring up the landing page. Every screen load raises the stored game
// count, so the number and order of loads decide when the gift appears.
std::unique_ptr<App> RealGame() {
    GameOptions options;
    options.scenesDir = PISTI_SOURCE_DIR "/assets/scenes";
    options.assetsDir = PISTI_TEST_ASSETS;
    options.today = Date{2026, 12, 22};
    return MakeApp(options, MakeHeadlessServices(options, nullptr));
}

// A manager already marked for destruction can still turn up in the search, so it is left out of
// the count.
int LiveAdsManagers(App& app) {
    int n = 0;
    for (AdsManager* ads : app.GetWorld().FindComponents<AdsManager>(true))
        if (!ads->Object().PendingDestroy()) ++n;
    return n;
}

TEST(ShellFlow, SplashHandsOverToTheRealLandingPage) {
    auto app = RealGame();
    if (!app->ScreenExists("LandingPage")) GTEST_SKIP() << "no landing page yet";
    ASSERT_TRUE(app->LoadScreenNow("Splash"));
    // 3.9 s is just before the hand-over and the further 0.2 s, 4.1 s in total, just after it.
    app->RunFor(3.9);
    EXPECT_EQ(app->CurrentScreen(), "Splash");
    app->RunFor(0.2);
    EXPECT_EQ(app->CurrentScreen(), "LandingPage");
    app->RunFor(0.1);
    EXPECT_EQ(LiveAdsManagers(*app), 1);
    // The splash and the landing page count as one load each, which makes 2.
    EXPECT_EQ(UserPrefsContoller::GetGameCount(app->Store()), 2);
}

TEST(ShellFlow, OneAdsManagerAndOneGiftOverTheRealScreens) {
    auto app = RealGame();
    for (const char* screen : {"LandingPage", "TournamentPage", "MatchMakingPage", "Game"})
        if (!app->ScreenExists(screen)) GTEST_SKIP() << "no " << screen << " yet";
    auto& ads = static_cast<OfflineAds&>(app->Ads());
    ASSERT_TRUE(app->LoadScreenNow("Splash"));
    app->RunFor(4.1);
    ASSERT_EQ(app->CurrentScreen(), "LandingPage");
    // Kept to compare addresses later: the same manager must survive each load, not be replaced by
    // a new one.
    AdsManager* first = app->FindComponent<AdsManager>();
    ASSERT_NE(first, nullptr);
    int coins = UserPrefsContoller::GetCoinsAmount(app->Store());

    // Loads 3 to 6 show no gift; load 7 (the landing page) pays it once.
    for (const char* screen : {"TournamentPage", "LandingPage", "MatchMakingPage", "Game"}) {
        ASSERT_TRUE(app->LoadScreenNow(screen));
        app->RunFor(0.1);
        EXPECT_EQ(LiveAdsManagers(*app), 1) << screen;
        EXPECT_EQ(app->FindComponent<AdsManager>(), first) << screen;
    }
    EXPECT_EQ(UserPrefsContoller::GetSupportUs(app->Store()), "0");
    // Read again just before load 7, so coins paid on the earlier screens do not count towards the
    // gift.
    coins = UserPrefsContoller::GetCoinsAmount(app->Store());
    ASSERT_TRUE(app->LoadScreenNow("LandingPage"));
    app->RunFor(0.1);
    ASSERT_EQ(UserPrefsContoller::GetGameCount(app->Store()), 7);
    ObjRef popup = app->GetWorld().FindIncludingInactive("SupportUsPopup");
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->ActiveInTree());
    EXPECT_EQ(UserPrefsContoller::GetSupportUs(app->Store()), "1");
    // A lower bound, so other coins paid during the same load do not fail the check.
    EXPECT_GE(UserPrefsContoller::GetCoinsAmount(app->Store()), coins + 50000);
    EXPECT_EQ(std::count(ads.requests.begin(), ads.requests.end(),
                         "rewarded:" + AdsManager::RewardedUnitId()),
              1);

    // Load 8 finds Support Us already at "1", so the popup must stay hidden.
    ASSERT_TRUE(app->LoadScreenNow("LandingPage"));
    app->RunFor(0.1);
    EXPECT_FALSE(app->GetWorld().FindIncludingInactive("SupportUsPopup")->ActiveInTree());
}

}  // namespace
}  // namespace pisti::testing
