// SPDX-License-Identifier: GPL-3.0-or-later
// Gifts the player can see: whatever pays, the stored balance is written at once and the top
// bar counts up to it once nothing covers it, while coins fly into it and are gone after.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "daily/DailyTokenManager.h"
#include "game/RunState.h"
#include "profile/BalanceCountUp.h"
#include "profile/NumberText.h"
#include "profile/UserPrefsContoller.h"
#include "shell/SupportUsManager.h"
#include "test_house_ads_support.h"
#include "tournament/CoinsManager.h"

namespace pisti::testing {
namespace {

using Prefs = UserPrefsContoller;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kDayGifts = DailyTokenManager::kSeriesTokens[0] + DailyTokenManager::kDailyTokens;

class GiftsShown : public ::testing::Test {
  protected:
    void SetUp() override { app_ = MakeHouseAdsApp(house_); }
    void Load(const std::string& screen) {
        ASSERT_TRUE(app_->LoadScreenNow(screen)) << screen;
        app_->Step(kFrame);
    }
    long long Stored() { return Prefs::GetCoinsAmount(app_->Store()); }
    ObjRef Obj(const std::string& name) { return app_->GetWorld().FindIncludingInactive(name); }
    void Tap(const std::string& name) {
        ObjRef o = app_->Find(name);
        ASSERT_TRUE(o) << name;
        app_->QueueTap({o->WorldPosition().x, o->WorldPosition().y});
        app_->Step(kFrame);
    }
    // The amount the player reads in the top bar: the count while it runs, else the balance.
    long long Drawn() {
        ObjRef counting = app_->Find("CoinsTextCounting");
        ObjRef label = counting ? counting : app_->Find("CoinsText");
        EXPECT_TRUE(label);
        if (!counting) {
            EXPECT_GT(label->text->color.a, 0.99f) << "the balance is drawn";
        }
        std::string digits;
        for (char c : label->text->text)
            if (c != '.') digits += c;
        return std::stoll(digits);
    }
    BalanceCountUp& Counter() { return *app_->FindComponent<BalanceCountUp>(); }

    struct Count {
        std::vector<long long> values;  // one per frame, from the first change
        double seconds = 0;             // from the first change to the stored balance
        int mostCoins = 0;
    };
    // Steps until the top bar has counted up and every coin has landed.
    Count Watch(double limit = 3.0) {
        Count count;
        const long long start = Drawn();
        for (double t = 0; t < limit; t += kFrame) {
            app_->Step(kFrame);
            const long long now = Drawn();
            if (!count.values.empty() || now != start) count.values.push_back(now);
            if (!count.values.empty() && now != Stored()) count.seconds += kFrame;
            count.mostCoins = std::max(count.mostCoins, Counter().CoinsFlying());
            if (!Counter().Busy() && Counter().CoinsFlying() == 0) break;
        }
        return count;
    }
    void ExpectCountedUp(const Count& count, long long from, int gifts) {
        ASSERT_FALSE(count.values.empty()) << "nothing counted";
        EXPECT_GT(count.values.front(), from);
        EXPECT_EQ(count.values.back(), Stored());
        for (std::size_t i = 1; i < count.values.size(); ++i)
            EXPECT_LE(count.values[i - 1], count.values[i]) << "frame " << i;
        EXPECT_GT(count.values.size(), 20u) << "counted up, not jumped";
        EXPECT_GE(count.seconds, 0.5);
        EXPECT_LE(count.seconds, 1.0);
        EXPECT_EQ(count.mostCoins, BalanceCountUp::kBurstCoins * gifts) << "a burst per gift";
        EXPECT_EQ(Counter().CoinsFlying(), 0);
        EXPECT_FALSE(app_->Find("GiftCoin")) << "every coin is freed once it lands";
        EXPECT_FALSE(app_->Find("CoinsTextCounting"));
        EXPECT_EQ(app_->Find("CoinsText")->text->text, FormatAmount(Stored()));
    }

    std::unique_ptr<App> app_;
    HouseAds* house_ = nullptr;
};

// The day's two gifts, closed either way the daily token offers: claimed, or traded for the
// rewarded advertisement (which pays on top once watched); and once the player has played
// enough, the support-us gift after them, closed without supporting.
TEST_F(GiftsShown, TheDaysGiftsCountUpOnceTheirPopupsAndTheAdvertisementHaveGone) {
    struct Case {
        const char* button;
        int extra;
        int gifts;
        bool supportUs;
    };
    for (const Case c :
         {Case{"DailyTokenClaim", 0, 2, false}, Case{"WatchAndEarn", 10000, 3, false},
          Case{"DailyTokenClaim", SupportUsManager::kGiftTokens, 3, true}}) {
        SCOPED_TRACE(std::string(c.button) + (c.supportUs ? " and support us" : ""));
        SetUp();
        if (c.supportUs) app_->Store().SetInt("Game Count", SupportUsManager::kMinGameCount);
        Load("LandingPage");
        const long long before = Stored() - DailyTokenManager::kSeriesTokens[0];
        app_->RunFor(1.0);
        // Paid as the popup came up: the store has it, the top bar still shows the old amount.
        EXPECT_EQ(app_->Find("CoinsText")->text->text, FormatAmount(Stored()));
        EXPECT_EQ(Drawn(), before);
        Tap("SevenDayClaim");
        app_->RunFor(1.2);
        ASSERT_TRUE(app_->Find("DailyTokenPopup"));
        EXPECT_EQ(Stored(), before + kDayGifts);
        EXPECT_EQ(Drawn(), before) << "held while the next popup is up";
        Tap(c.button);
        if (std::string(c.button) == "WatchAndEarn") {
            app_->RunFor(10.5);
            ASSERT_TRUE(house_->FullScreenUp());
            EXPECT_EQ(Stored(), before + kDayGifts + c.extra);
            EXPECT_EQ(Drawn(), before) << "held while the advertisement is up";
            Tap("HouseAdClose");
        }
        if (c.supportUs) {
            app_->RunFor(1.2);
            ASSERT_TRUE(app_->Find("SupportUsPopup"));
            EXPECT_EQ(Stored(), before + kDayGifts + c.extra);
            EXPECT_EQ(Drawn(), before) << "held while the support-us gift is up";
            Tap("SupportUsClose");
        }
        ExpectCountedUp(Watch(), before, c.gifts);
        EXPECT_EQ(Stored(), before + kDayGifts + c.extra);
    }
}

TEST_F(GiftsShown, TwoGiftsInARowEndAtTheirSum) {
    Load("LandingPage");
    app_->RunFor(1.0);
    Tap("SevenDayClaim");
    app_->RunFor(1.2);
    Tap("DailyTokenClaim");
    Watch();
    const long long before = Stored();
    for (int amount : {500, 700}) {
        Prefs::SetEarnCoins(app_->Store(), amount);
        BalanceCountUp::Paid(*app_, amount, app_->Find("Logo"));
        app_->RunFor(0.3);  // the second one lands while the first still counts
    }
    EXPECT_LT(Drawn(), before + 1200);
    const Count count = Watch();
    EXPECT_EQ(count.values.back(), before + 1200);
    EXPECT_EQ(Drawn(), Stored());
    EXPECT_EQ(Counter().CoinsFlying(), 0);
    EXPECT_FALSE(app_->Find("GiftCoin"));
}

// A payout is paid on the table, which has no balance: the tournament page counts it up when
// the player comes back; leaving in the middle frees the coins and shows the balance whole.
TEST_F(GiftsShown, APayoutCountsUpOnTheNextPageWithABalance) {
    Load("Game");
    Prefs::SetCoinsAmount(app_->Store(), 3000);
    Prefs::SetTournamentDivison(app_->Store(), "1");
    CoinsManager::RunCase(*app_, CoinsManager::Payout::FinalWin);
    EXPECT_EQ(Stored(), 3500);
    Load("TournamentPage");
    EXPECT_EQ(Drawn(), 3000);
    // The coins leave the division's tile.
    ObjRef coin = app_->Find("GiftCoin"), tile = app_->Find("Div1");
    ASSERT_TRUE(coin && tile);
    EXPECT_NEAR(coin->WorldPosition().x, tile->WorldPosition().x, 0.8f);
    EXPECT_NEAR(coin->WorldPosition().y, tile->WorldPosition().y, 0.8f);
    ExpectCountedUp(Watch(), 3000, 1);

    CoinsManager::RunCase(*app_, CoinsManager::Payout::FinalWin);
    app_->RunFor(0.3);
    EXPECT_LT(Drawn(), 4000);
    EXPECT_GT(Counter().CoinsFlying(), 0);
    Load("TournamentPage");
    EXPECT_FALSE(app_->Find("GiftCoin"));
    EXPECT_TRUE(pisti::Run(*app_).profile.giftsToShow.empty());
    EXPECT_EQ(Drawn(), 4000);

    // A profile wiped while a gift waits shows what it holds now.
    CoinsManager::RunCase(*app_, CoinsManager::Payout::FinalWin);
    app_->Store().DeleteAll();
    app_->Step(kFrame);
    EXPECT_EQ(Drawn(), 0);
    EXPECT_TRUE(pisti::Run(*app_).profile.giftsToShow.empty());
}

}  // namespace
}  // namespace pisti::testing
