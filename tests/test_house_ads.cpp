// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own advertisements on the real screens: the rewarded one pays only at the end of
// its countdown, the interstitial closes itself, the banner keeps off the player's things.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/Game.h"
#include "platform/headless/Headless.h"
#include "profile/UserPrefsContoller.h"
#include "shell/HouseAds.h"
#include "test_house_ads_support.h"

namespace pisti::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Box {
    float left, right, bottom, top;
    bool Overlaps(const Box& o) const {
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
};

class HouseAdsFlow : public ::testing::Test {
  protected:
    void Start() {
        app_.reset();
        app_ = testing::MakeHouseAdsApp(house_);
    }
    void Load(const std::string& screen) {
        ASSERT_TRUE(app_->LoadScreenNow(screen)) << screen;
        app_->Step(kFrame);
    }
    int Coins() { return UserPrefsContoller::GetCoinsAmount(app_->Store()); }
    ObjRef Obj(const std::string& name) { return app_->GetWorld().FindIncludingInactive(name); }
    bool Active(const std::string& name) {
        ObjRef o = Obj(name);
        return o && o->ActiveInTree();
    }
    void Tap(const std::string& name) {
        ObjRef o = Obj(name);
        ASSERT_TRUE(o) << name;
        app_->QueueTap({o->WorldPosition().x, o->WorldPosition().y});
        app_->Step(kFrame);
    }
    int Paid() {
        return static_cast<int>(
            std::count_if(app_->GetLog().Lines().begin(), app_->GetLog().Lines().end(),
                          [](const std::string& line) {
                              return line.find(
                                         "HandleRewardedAdRewarded event received for "
                                         "10000 tokens") != std::string::npos;
                          }));
    }
    Box BoxOf(const GameObject& o) {
        const std::optional<Vec2> size = app_->WorldSize(o);
        const Affine m = o.WorldMatrix();
        Box box{1e9f, -1e9f, 1e9f, -1e9f};
        if (!size) return box;
        for (float sx : {-0.5f, 0.5f})
            for (float sy : {-0.5f, 0.5f}) {
                const Vec2 p = m.Apply({sx * size->x, sy * size->y});
                box = {std::min(box.left, p.x), std::max(box.right, p.x), std::min(box.bottom, p.y),
                       std::max(box.top, p.y)};
            }
        return box;
    }
    // Whatever a tap at this point reaches belongs to the advertisement.
    bool CoverTakes(Vec2 point) {
        for (ObjRef o = app_->HitTest(point); o; o = o->Parent())
            if (o->Name() == "HouseAd") return true;
        return false;
    }

    std::unique_ptr<App> app_;
    HouseAds* house_ = nullptr;
};

TEST_F(HouseAdsFlow, RewardedPaysOnceAtTheEndOfItsCountdown) {
    Start();
    Load("LandingPage");
    const int before = Coins();
    app_->CallIfPresent("AdsManager", "ShowRewardedAd");
    app_->Step(kFrame);
    ASSERT_TRUE(Active("HouseAd"));
    EXPECT_EQ(Obj("HouseAdCountdown")->text->text, "Your reward in 10 s");
    for (Vec2 p : {Vec2{0, 0}, Vec2{-2.5f, -4.8f}, Vec2{2.5f, 4.8f}, Vec2{0, -2.8f}})
        EXPECT_TRUE(CoverTakes(p)) << p.x << "," << p.y;

    app_->RunFor(9.9);
    EXPECT_EQ(Coins(), before);
    EXPECT_EQ(Paid(), 0);
    EXPECT_EQ(Obj("HouseAdCountdown")->text->text, "Your reward in 1 s");
    EXPECT_GT(Obj("HouseAdBarFill")->localScale.x, 0.0f);
    app_->RunFor(0.2);
    EXPECT_EQ(Coins(), before + 10000);
    EXPECT_EQ(Paid(), 1);
    // It stays up, paid, until the player closes it; time passing pays nothing more.
    app_->RunFor(20);
    EXPECT_TRUE(Active("HouseAd"));
    Tap("HouseAdClose");
    EXPECT_FALSE(Active("HouseAd"));
    // Once per run: a second tap finds nothing to show.
    app_->CallIfPresent("AdsManager", "ShowRewardedAd");
    app_->RunFor(11);
    EXPECT_FALSE(Active("HouseAd"));
    EXPECT_EQ(Coins(), before + 10000);
    EXPECT_EQ(Paid(), 1);
}

// Closing early asks first, pays nothing, and leaves the advertisement to be watched again.
TEST_F(HouseAdsFlow, RewardedClosedEarlyAsksPaysNothingAndStaysAvailable) {
    for (const char* how : {"button", "Escape", "button at once"}) {
        SCOPED_TRACE(how);
        Start();
        Load("LandingPage");
        const int before = Coins();
        app_->CallIfPresent("AdsManager", "ShowRewardedAd");
        app_->Step(kFrame);
        ASSERT_TRUE(Active("HouseAd"));
        if (std::string(how) != "button at once") app_->RunFor(9.5);
        if (std::string(how) == "Escape") {
            app_->QueueKey("Escape");
            app_->Step(kFrame);
        } else {
            Tap("HouseAdClose");
        }
        ASSERT_TRUE(Active("HouseAdAsk")) << "the close button asks while the countdown runs";
        EXPECT_EQ(Obj("HouseAdAskText")->text->text, "Close and lose the reward?");
        // The countdown waits for the answer; Escape takes the question back.
        app_->RunFor(3);
        EXPECT_EQ(Paid(), 0);
        app_->QueueKey("Escape");
        app_->Step(kFrame);
        EXPECT_FALSE(Active("HouseAdAsk"));
        EXPECT_TRUE(Active("HouseAd"));
        Tap("HouseAdClose");
        Tap("HouseAdAskClose");
        EXPECT_FALSE(Active("HouseAd"));
        app_->RunFor(12);
        EXPECT_EQ(Coins(), before);
        EXPECT_EQ(Paid(), 0);
        // Not used up: watched to its end, it pays, once.
        app_->CallIfPresent("AdsManager", "ShowRewardedAd");
        app_->Step(kFrame);
        ASSERT_TRUE(Active("HouseAd"));
        app_->RunFor(10.2);
        EXPECT_EQ(Coins(), before + 10000);
        EXPECT_EQ(Paid(), 1);
        Tap("HouseAdClose");
        EXPECT_FALSE(Active("HouseAd")) << "paid: it closes without asking";
    }
}

TEST_F(HouseAdsFlow, TheCloseQuestionSpeaksTheProfilesLanguage) {
    Start();
    Load("LandingPage");
    UserPrefsContoller::SetGameLanguage(app_->Store(), "TR");
    app_->CallIfPresent("AdsManager", "ShowRewardedAd");
    app_->Step(kFrame);
    Tap("HouseAdClose");
    EXPECT_EQ(Obj("HouseAdAskText")->text->text, "Kapatıp ödülü kaybetmek istiyor musun?");
    EXPECT_EQ(Obj("HouseAdAskCloseText")->text->text, "KAPAT");
    EXPECT_EQ(Obj("HouseAdAskStayText")->text->text, "İZLE");
}

TEST_F(HouseAdsFlow, InterstitialClosesItselfAfterFiveSecondsOrAtOnce) {
    Start();
    Load("LandingPage");
    Load("Game");
    app_->RunFor(1);
    app_->CallIfPresent("AdsManager", "ShowInterstitial");
    app_->Step(kFrame);
    ASSERT_TRUE(Active("HouseAd"));
    EXPECT_EQ(Obj("HouseAdCountdown")->text->text, "Closes in 5 s");
    app_->RunFor(4.8);
    EXPECT_TRUE(Active("HouseAd"));
    app_->RunFor(0.3);
    EXPECT_FALSE(Active("HouseAd"));

    // The next match's one can be closed the moment it shows.
    Load("Game");
    app_->CallIfPresent("AdsManager", "ShowInterstitial");
    app_->Step(kFrame);
    ASSERT_TRUE(Active("HouseAd"));
    Tap("HouseAdClose");
    EXPECT_FALSE(Active("HouseAd"));
}

// The daily token popup's WATCH & EARN on the seventh load: the support-us gift waits for the
// advertisement to close instead of coming up (and paying) beneath it.
TEST_F(HouseAdsFlow, QueuedPopupsWaitForTheAdvertisement) {
    Start();
    for (int load = 1; load <= 6; ++load) Load("TournamentPage");
    Load("LandingPage");
    app_->RunFor(0.7);
    Tap("SevenDayClaim");
    app_->RunFor(1.2);
    ASSERT_TRUE(Active("DailyTokenPopup"));
    const int before = Coins();
    Tap("WatchAndEarn");
    app_->RunFor(3);
    EXPECT_TRUE(Active("HouseAd"));
    EXPECT_FALSE(Active("DailyTokenPopup"));
    EXPECT_FALSE(Active("SupportUsPopup"));
    EXPECT_EQ(Coins(), before);
    Tap("HouseAdClose");
    Tap("HouseAdAskClose");
    app_->RunFor(0.1);
    EXPECT_TRUE(Active("SupportUsPopup"));
    EXPECT_EQ(Coins(), before + 50000);
}

// The world keeps its 9:16 shape in every window, so one check covers every window size.
TEST_F(HouseAdsFlow, BannerShowsDuringTheMatchAndCoversNothingOfThePlayer) {
    Start();
    Load("LandingPage");
    EXPECT_FALSE(Active("HouseBanner"));
    Load("Game");
    app_->RunFor(3);
    // A new profile's pointer to the hand has the corner first.
    ASSERT_TRUE(Active("ThrowHint"));
    EXPECT_FALSE(Active("HouseBanner"));
    Tap("ThrowHintBg");
    app_->RunFor(0.1);
    ASSERT_TRUE(Active("HouseBanner"));
    EXPECT_FALSE(Obj("HouseBannerText")->text->text.empty());
    const Box banner = BoxOf(*Obj("HouseBannerStrip"));
    EXPECT_GE(banner.bottom, -kWorldHeight / 2);
    EXPECT_LE(banner.right, kWorldWidth / 2);

    std::vector<ObjRef> needed = app_->FindWithTag("Player");
    ASSERT_EQ(needed.size(), 4u);
    for (const char* name : {"PlayerBoardContainer", "PlayerDataContainerBg", "PlayerAvatar"})
        if (ObjRef o = Obj(name)) needed.push_back(o);
    for (ObjRef o : needed) EXPECT_FALSE(BoxOf(*o).Overlaps(banner)) << o->Name();
    // The target label steps above the strip (its text is 0.3 high).
    ASSERT_TRUE(Obj("TargetText"));
    EXPECT_GE(Obj("TargetText")->WorldPosition().y - 0.15f, banner.top);

    Load("LandingPage");
    EXPECT_FALSE(Active("HouseBanner"));
    EXPECT_FALSE(house_->BannerShown());
}

}  // namespace
}  // namespace pisti::testing
