// SPDX-License-Identifier: GPL-3.0-or-later
// Advertisements through the one ads manager, and the one-time support-us gift.
#include <algorithm>

#include "shell/AdsManager.h"
#include "shell/SupportUsManager.h"
#include "test_shell_support.h"

namespace pisti::testing {
namespace {

// Plays the shell screens with a recording ads service and system, and checks which requests reach
// them, what is paid in coins and when the support-us popup appears. The ads tests call AdsManager
// by name and compare ads_->requests, where the order of entries matters. The gift tests count
// screen loads: the popup and its 50000 coins come with the seventh, and the stored flag goes from
// "0" to "1" so that it is not paid again. Where a test needs the popup fully open or closed, it
// first runs the clock past the animation.
constexpr double kFrame = 1.0 / 60.0;

// Managers already marked for destruction can still be found in the world, so they are left out;
// otherwise a duplicate on its way out would count as a second live one.
std::vector<AdsManager*> LiveAds(App& app) {
    std::vector<AdsManager*> live;
    for (AdsManager* ads : app.GetWorld().FindComponents<AdsManager>(true))
        if (!ads->Object().PendingDestroy()) live.push_back(ads);
    return live;
}

TEST_F(ShellScreens, AdCallsReachTheServiceInOrder) {
    Start();
    Load("Splash");
    const std::string rewarded = "rewarded:" + AdsManager::RewardedUnitId();
    // Loading the Splash screen is enough to request the rewarded advertisement, so it heads the
    // expected list below.
    EXPECT_EQ(ads_->requests, std::vector<std::string>{rewarded});

    // Nothing loaded yet: these do nothing.
    app().CallIfPresent("AdsManager", "ShowInterstitial");
    app().CallIfPresent("AdsManager", "DestroyBanner");
    // A match: game screen load, match start, match end, leaving.
    app().CallIfPresent("AdsManager", "RequestInterstitial");
    app().CallIfPresent("AdsManager", "RequestBanner");
    app().CallIfPresent("AdsManager", "ShowInterstitial");
    app().CallIfPresent("AdsManager", "ShowInterstitial");  // already used
    app().CallIfPresent("AdsManager", "DestroyBanner");
    app().CallIfPresent("AdsManager", "DestroyBanner");  // already gone
    // A second match; a repeated banner request replaces the banner.
    app().CallIfPresent("AdsManager", "RequestInterstitial");
    app().CallIfPresent("AdsManager", "RequestBanner");
    app().CallIfPresent("AdsManager", "RequestBanner");
    // Calls with nothing to act on leave no entry: the first show and destroy, the second show and
    // the second destroy. The last banner request adds two entries, because the old banner is
    // destroyed before the new one is asked for. So 11 calls make 8 entries, 9 with the rewarded
    // one.
    const std::vector<std::string> expected = {
        rewarded,
        "interstitial:" + AdsManager::InterstitialUnitId(),
        "banner:" + AdsManager::BannerUnitId(),
        "show:interstitial",
        "destroy:banner",
        "interstitial:" + AdsManager::InterstitialUnitId(),
        "banner:" + AdsManager::BannerUnitId(),
        "destroy:banner",
        "banner:" + AdsManager::BannerUnitId(),
    };
    EXPECT_EQ(ads_->requests, expected);
}

TEST_F(ShellScreens, UnitIdentifiersAreTheBuildSettings) {
    EXPECT_FALSE(AdsManager::RewardedUnitId().empty());
    EXPECT_NE(AdsManager::RewardedUnitId(), AdsManager::InterstitialUnitId());
    EXPECT_NE(AdsManager::InterstitialUnitId(), AdsManager::BannerUnitId());
    EXPECT_EQ(SupportUsManager::StorePageAddress().rfind("https://", 0), 0u);
}

TEST_F(ShellScreens, OneAdsManagerLivesAcrossScreensTheFirstOne) {
    Start();
    Load("Splash");
    std::vector<AdsManager*> first = LiveAds(app());
    ASSERT_EQ(first.size(), 1u);
    // LandingPage comes twice in a row to cover reloading the same screen as well as changing to
    // another.
    for (const char* screen : {"LandingPage", "Game", "LandingPage", "LandingPage"}) {
        SCOPED_TRACE(screen);
        Load(screen);
        app().Step(kFrame);
        std::vector<AdsManager*> live = LiveAds(app());
        ASSERT_EQ(live.size(), 1u);
        // Comparing addresses shows that the manager from Splash itself survived; a count of one
        // would also hold if a newcomer had replaced it.
        EXPECT_EQ(live[0], first[0]);
    }
    // The rewarded advertisement was requested by the first manager only.
    EXPECT_EQ(std::count(ads_->requests.begin(), ads_->requests.end(),
                         "rewarded:" + AdsManager::RewardedUnitId()),
              1);
}

TEST_F(ShellScreens, RewardedAdPaysOncePerRewardEvent) {
    Start();
    Load("LandingPage");
    const int before = Coins();
    app().CallIfPresent("AdsManager", "ShowRewardedAd");
    // The coins are there without a step of the clock, since the ads service used here reports the
    // reward during the call.
    EXPECT_EQ(Coins(), before + 10000);
    EXPECT_TRUE(app().GetLog().Contains("HandleRewardedAdRewarded event received for "));
    // Not loaded again in the same run: later taps show nothing and pay nothing.
    app().CallIfPresent("AdsManager", "ShowRewardedAd");
    Load("LandingPage");
    app().CallIfPresent("AdsManager", "ShowRewardedAd");
    EXPECT_EQ(Coins(), before + 10000);
    // Three calls, one of them after a reload, lead to a single show, so the balance stays at one
    // payment of 10000.
    EXPECT_EQ(std::count(ads_->requests.begin(), ads_->requests.end(), "show:rewarded"), 1);
}

TEST_F(ShellScreens, RewardEventPaysTheFixedAmountWhateverItReports) {
    Start();
    Load("LandingPage");
    AdsManager* ads = app().FindComponent<AdsManager>();
    ASSERT_NE(ads, nullptr);
    const int before = Coins();
    // The handler is called directly, so the reported amount can be chosen freely. Both 5 and
    // 250000 pay 10000; the reported amount and type are only looked for in the log.
    ads->HandleUserEarnedReward({5, "coins"});
    EXPECT_EQ(Coins(), before + 10000);
    EXPECT_TRUE(app().GetLog().Contains("HandleRewardedAdRewarded event received for 5 coins"));
    ads->HandleUserEarnedReward({250000, "gems"});
    EXPECT_EQ(Coins(), before + 20000);
}

TEST_F(ShellScreens, RewardedAdClosedEarlyPaysNothing) {
    Start(false, std::make_unique<UnrewardedAds>());
    Load("LandingPage");
    const int before = Coins();
    app().CallIfPresent("AdsManager", "ShowRewardedAd");
    EXPECT_EQ(Coins(), before);
    // The advertisement was really shown, so the unchanged balance comes from the missing reward
    // and not from a missing advertisement.
    EXPECT_EQ(ads_->requests.back(), "show:rewarded");
}

// The gift waits for the seventh load of a screen with the profile, pays once, and never
// again: not on a reload, not after a new start over the same profile file.
TEST_F(ShellScreens, SupportUsGiftIsGrantedOnceAcrossReloadsAndRestarts) {
    // Start(true) is used both times so that the second start finds the profile of the first, with
    // the stored flag and the coins.
    Start(true);
    Load("Splash");  // load 1 (first run)
    for (int load = 2; load <= 6; ++load) {
        // Even loads open LandingPage and odd ones Game, so LandingPage is seen at loads 2, 4 and
        // 6 without the popup: the number of loads decides, not the first visit to the page.
        Load(load % 2 ? "Game" : "LandingPage");
        EXPECT_FALSE(Active("SupportUsPopup")) << load;
    }
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(UserPrefsContoller::GetSupportUs(store()), "0");

    Load("LandingPage");  // load 7
    EXPECT_TRUE(Active("SupportUsPopup"));
    EXPECT_TRUE(Active("SupportUsBlack"));
    // The gift is paid by the load itself, before the popup has been animated, tapped or closed.
    EXPECT_EQ(Coins(), 50000);
    EXPECT_EQ(UserPrefsContoller::GetSupportUs(store()), "1");
    EXPECT_EQ(Text("SupportUsCoinsAmount"), "50.000");
    // The popup grows into place; 0.7 s is enough for its scale to reach 1.
    app().RunFor(0.7);
    EXPECT_NEAR(Obj("SupportUsPopup")->localScale.x, 1.0f, 1e-4);

    Load("LandingPage");
    EXPECT_FALSE(Active("SupportUsPopup"));
    Start(true);
    Load("LandingPage");
    Load("LandingPage");
    EXPECT_FALSE(Active("SupportUsPopup"));
    // The balance came through the restart and two more loads unchanged: neither lost nor paid a
    // second time.
    EXPECT_EQ(Coins(), 50000);
}

TEST_F(ShellScreens, SupportUsTextsFollowTheLanguage) {
    struct Case {
        std::string language;
        std::vector<std::string> texts;  // title, upper, lower, button
    };
    // DE stands for a language without texts of its own and expects the same words as ENG.
    const std::vector<Case> cases = {
        {"TR",
         {"HEDİYE JETON", "Hediye Jetonların Hesabına Çoktan Yüklendi!",
          "Sen de Bizi Desteklemek İster misin?", "DESTEKLE"}},
        {"ENG",
         {"TOKEN GIFT", "Your Tokens are already in your Wallet!",
          "We need you! Would You Like To Support Us?", "SUPPORT US"}},
        {"DE",
         {"TOKEN GIFT", "Your Tokens are already in your Wallet!",
          "We need you! Would You Like To Support Us?", "SUPPORT US"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Each language begins with a new start, because a gift granted in the case before would
        // keep the popup from opening again.
        Start();
        for (int i = 0; i < 6; ++i) Load("Game");
        // The language is stored before the seventh load, the one that opens the popup, because
        // the texts are read right after that load with no step in between.
        UserPrefsContoller::SetGameLanguage(store(), c.language);
        Load("LandingPage");
        ASSERT_TRUE(Active("SupportUsPopup"));
        EXPECT_EQ(Text("SupportUsTitle"), c.texts[0]);
        EXPECT_EQ(Text("SupportUsUpperText"), c.texts[1]);
        EXPECT_EQ(Text("SupportUsLowerText"), c.texts[2]);
        EXPECT_EQ(Text("SupportUsButtonText"), c.texts[3]);
    }
}

TEST_F(ShellScreens, SupportButtonOpensTheStorePageAndClosesWithoutPayingAgain) {
    Start();
    for (int i = 0; i < 6; ++i) Load("Game");
    Load("LandingPage");
    ASSERT_TRUE(Active("SupportUsPopup"));
    // The tap below is aimed at the button's world position, so the popup is first given time to
    // finish growing.
    app().RunFor(0.7);
    ASSERT_EQ(Coins(), 50000);

    ObjRef button = Obj("SupportUsButton");
    app().QueueTap({button->WorldPosition().x, button->WorldPosition().y});
    // A queued tap takes effect when the app steps, so the opened address can be checked only
    // after this frame.
    app().Step(kFrame);
    EXPECT_EQ(system_->opened, std::vector<std::string>{SupportUsManager::StorePageAddress()});
    EXPECT_EQ(UserPrefsContoller::GetSupportUs(store()), "1");
    // A second tap while it closes opens nothing more.
    app().QueueTap({button->WorldPosition().x, button->WorldPosition().y});
    // Closing is bracketed in time: about 0.42 s after the first tap the popup is still active,
    // and 0.2 s later it is gone. The second tap therefore falls within the closing.
    app().RunFor(0.4);
    EXPECT_TRUE(Active("SupportUsPopup"));
    app().RunFor(0.2);
    EXPECT_FALSE(Active("SupportUsPopup"));
    EXPECT_FALSE(Active("SupportUsBlack"));
    EXPECT_EQ(system_->opened.size(), 1u);
    EXPECT_EQ(Coins(), 50000);
}

TEST_F(ShellScreens, ClosingTheSupportUsPopupKeepsTheGift) {
    Start();
    for (int i = 0; i < 6; ++i) Load("Game");
    Load("LandingPage");
    app().RunFor(0.7);
    // The popup is closed through the named operation instead of the support button, so no store
    // page may open, while the coins and the flag stay as the load left them.
    app().CallOperation("SupportUsManager.HideSupportUs", "", nullptr);
    app().RunFor(0.6);
    EXPECT_FALSE(Active("SupportUsPopup"));
    EXPECT_TRUE(system_->opened.empty());
    EXPECT_EQ(Coins(), 50000);
    EXPECT_EQ(UserPrefsContoller::GetSupportUs(store()), "1");
}

}  // namespace
}  // namespace pisti::testing

namespace pisti::testing {
namespace {

// Opening the store from the page must not touch the gift's flag. The first LandingPage is load 1
// and the five Game loads bring the count to 6, so the last LandingPage is the seventh and still
// grants the gift.
TEST_F(ShellScreens, PageSupportButtonOpensTheStoreAndLeavesTheGiftDue) {
    Start();
    Load("LandingPage");
    app().CallOperation("SupportUsManager.OpenStorePage", "", nullptr);
    EXPECT_EQ(system_->opened, std::vector<std::string>{SupportUsManager::StorePageAddress()});
    EXPECT_EQ(UserPrefsContoller::GetSupportUs(store()), "0");
    for (int i = 0; i < 5; ++i) Load("Game");
    Load("LandingPage");
    EXPECT_TRUE(Active("SupportUsPopup"));
    EXPECT_EQ(Coins(), 50000);
}

}  // namespace
}  // namespace pisti::testing
