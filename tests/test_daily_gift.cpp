// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_daily_support.h"

namespace pisti::testing {
namespace {

using Prefs = UserPrefsContoller;

// Each row gives a stored gift date, a current date and whether a gift is due. A later day, month
// or year makes one due even when a smaller part has dropped, as from 31.1 to 1.2; an equal or
// earlier date does not.
TEST(DailyGiftRules, GiftDayComparesEachPartOfTheStoredDate) {
    struct Case {
        Date stored, today;
        bool gift;
    };
    for (const Case& c : {Case{{2024, 3, 5}, {2024, 3, 5}, false},    // same day
                          Case{{2024, 3, 5}, {2024, 3, 6}, true},     // next day
                          Case{{2024, 1, 31}, {2024, 2, 1}, true},    // next month
                          Case{{2024, 12, 31}, {2025, 1, 1}, true},   // next year
                          Case{{2024, 3, 5}, {2024, 3, 12}, true},    // a week later
                          Case{{2024, 3, 20}, {2024, 3, 10}, false},  // clock set back
                          Case{{2025, 6, 20}, {2024, 6, 10}, false}}) {
        // The rows write a date as year, month, day, while IsGiftDay takes day, month, year with
        // the stored date first. Naming the parts here keeps the two orders from being mixed up.
        EXPECT_EQ(DailyTokenManager::IsGiftDay(c.stored.day, c.stored.month, c.stored.year,
                                               c.today.day, c.today.month, c.today.year),
                  c.gift)
            << c.stored.day << "." << c.stored.month << " -> " << c.today.day << "."
            << c.today.month;
    }
}

class DailyGift : public DailyScreen {
  protected:
    // The first run: the profile component writes the first-run values on this load.
    void FirstLaunch(Date today, bool profileFile = false) {
        // Without a profile file the app keeps the headless store. A test that calls Relaunch
        // later must pass true here, or the second app does not see what this one saved.
        Start(today, profileFile);
        LoadLanding();
    }
    // A later launch on `today` (the same profile file, a new app).
    void Relaunch(Date today) {
        Start(today, true);
        LoadLanding();
    }
    // Reads the mark's own flag, not whether its popup is up, so a test can tell a cleared cell
    // from a closed popup. A missing cell gives false.
    bool Shown(const std::string& cell, const char* mark) {
        ObjRef o = Obj(cell);
        return o && o->FindChild(mark)->ActiveSelf();
    }
    // Both are hidden through the manager, whichever is open, and the 0.6 seconds let the closing
    // animation end before the next load or check.
    void ClosePopups() {
        gift().HideSevenDay();
        gift().HideDailyToken();
        Seconds(0.6);
    }
};

TEST_F(DailyGift, FirstLaunchGivesDayOneAndTheDailyGift) {
    FirstLaunch({2024, 3, 5});
    EXPECT_EQ(Coins(), 20000);
    EXPECT_EQ(Prefs::GetSevenDay(store(), "DAY_ONE"), "1");
    EXPECT_EQ(Prefs::GetSevenDay(store(), "DAY_TWO"), "0");
    EXPECT_EQ(Prefs::GetRegStatement(store(), "REG_DAY"), 5);
    EXPECT_EQ(Prefs::GetRegStatement(store(), "REG_MONTH"), 3);
    EXPECT_EQ(Prefs::GetRegStatement(store(), "REG_YEAR"), 2024);
    EXPECT_TRUE(Active("SevenDayPopup"));
    EXPECT_TRUE(Active("SevenDayBlack"));
    EXPECT_TRUE(Active("DailyTokenPopup"));
    EXPECT_TRUE(Active("DailyTokenBlack"));
    EXPECT_TRUE(Shown("DayOneCell", "TodayContainer"));
    EXPECT_FALSE(Shown("DayOneCell", "PastContainer"));
    // The popups bounce in to full size.
    Seconds(0.7);
    EXPECT_NEAR(Obj("SevenDayPopup")->localScale.x, 1.0f, 1e-3);
    EXPECT_NEAR(Obj("DailyTokenPopup")->localScale.x, 1.0f, 1e-3);
    // The texts follow the language; the first run on a non-Turkish device is English.
    EXPECT_EQ(Text("SevenDayTitle"), "DAILY TOKEN");
    EXPECT_EQ(Text("SevenDayButtonText"), "CLAIM");
    EXPECT_EQ(Text("WatchAndEarnText"), "WATCH & EARN");
    EXPECT_EQ(Obj("DaySevenCell")->FindChild("DayText")->text->text, "DAY7");
    // The claim buttons only close the popups.
    Tap("SevenDayClaim");
    Seconds(0.6);
    EXPECT_FALSE(Active("SevenDayPopup"));
    EXPECT_FALSE(Active("SevenDayBlack"));
    Tap("DailyTokenClaim");
    Seconds(0.6);
    EXPECT_FALSE(Active("DailyTokenPopup"));
    EXPECT_FALSE(Active("DailyTokenBlack"));
    // The coins were paid on the load itself, so claiming twice leaves the first launch's 20000 as
    // it was.
    EXPECT_EQ(Coins(), 20000);
}

TEST_F(DailyGift, TurkishTexts) {
    Start({2024, 3, 5});
    // A game count already in the profile makes this load a later run; a first run would write its
    // own values, the language among them, over the TR set below.
    store().SetInt("Game Count", 3);
    Prefs::SetGameLanguage(store(), "TR");
    LoadLanding();
    EXPECT_EQ(Text("SevenDayTitle"), "GÜNLÜK JETON");
    EXPECT_EQ(Text("DailyTokenTitle"), "GÜNLÜK JETON");
    EXPECT_EQ(Text("DailyTokenButtonText"), "YÜKLE");
    EXPECT_EQ(Text("WatchAndEarnText"), "İZLE KAZAN");
    EXPECT_EQ(Obj("DayThreeCell")->FindChild("DayText")->text->text, "GÜN3");
}

TEST_F(DailyGift, GrantedOncePerDayAcrossReloadsAndRestarts) {
    FirstLaunch({2024, 3, 5}, true);
    ClosePopups();
    LoadLanding();  // back from a match, same day
    EXPECT_EQ(Coins(), 20000);
    EXPECT_FALSE(Active("SevenDayPopup"));
    EXPECT_FALSE(Active("DailyTokenPopup"));
    Relaunch({2024, 3, 5});  // the app restarted on the same profile file
    // Three landing loads so far, two in the first app and one in the second, so a count of 3
    // shows that the profile file carried over the restart.
    EXPECT_EQ(Prefs::GetGameCount(store()), 3.0f);
    EXPECT_EQ(Coins(), 20000);
    EXPECT_FALSE(Active("DailyTokenPopup"));
    // The next visit, a week later, is series day 2.
    Relaunch({2024, 3, 12});
    // The gap of seven days neither skips nor restarts the series: day 2 pays its 15000 and the
    // daily gift adds 10000, which makes 45000.
    EXPECT_EQ(Coins(), 20000 + 15000 + 10000);
    EXPECT_TRUE(Active("SevenDayPopup"));
    EXPECT_TRUE(Active("DailyTokenPopup"));
    EXPECT_TRUE(Shown("DayOneCell", "PastContainer"));
    EXPECT_TRUE(Shown("DayTwoCell", "TodayContainer"));
    EXPECT_FALSE(Shown("DayThreeCell", "TodayContainer"));
    EXPECT_EQ(Prefs::GetRegStatement(store(), "REG_DAY"), 12);
    Relaunch({2024, 3, 12});
    EXPECT_EQ(Coins(), 45000);
}

TEST_F(DailyGift, ADateChangeWhileRunningMakesTheNextLoadAGiftDay) {
    FirstLaunch({2024, 1, 31});
    ClosePopups();
    // The date moves under the running app, with no restart. The day falls from 31 to 1, so the
    // month has to decide.
    system_->SetToday({2024, 2, 1});
    LoadLanding();
    EXPECT_EQ(Coins(), 20000 + 25000);
    EXPECT_EQ(Prefs::GetSevenDay(store(), "DAY_TWO"), "1");
    EXPECT_EQ(Prefs::GetRegStatement(store(), "REG_MONTH"), 2);
}

TEST_F(DailyGift, TheSeriesRunsSevenGiftDaysThenOnlyTheDailyGiftRemains) {
    FirstLaunch({2024, 3, 1});
    ClosePopups();
    int expected = 20000;
    for (int giftDay = 2; giftDay <= 9; ++giftDay) {
        system_->SetToday({2024, 3, giftDay});
        LoadLanding();
        // The table starts at index 0 for day one, so gift day 2 reads entry 1, worth 15000. Past
        // the seventh gift day there is no entry to read and the series adds nothing.
        const int series = giftDay <= 7 ? DailyTokenManager::kSeriesTokens[giftDay - 1] : 0;
        expected += series + 10000;
        EXPECT_EQ(Coins(), expected) << "gift day " << giftDay;
        // The seven-day popup shows through the seventh gift day, never after.
        EXPECT_EQ(Active("SevenDayPopup"), giftDay <= 7) << "gift day " << giftDay;
        EXPECT_TRUE(Active("DailyTokenPopup"));
        EXPECT_EQ(Prefs::GetRegStatement(store(), "REG_DAY"), giftDay);
        if (giftDay <= 7) {
            static const char* kCells[7] = {"DayOneCell",  "DayTwoCell",  "DayThreeCell",
                                            "DayFourCell", "DayFiveCell", "DaySixCell",
                                            "DaySevenCell"};
            EXPECT_TRUE(Shown(kCells[giftDay - 1], "TodayContainer"));
            EXPECT_TRUE(Shown(kCells[giftDay - 2], "PastContainer"));
        }
        ClosePopups();
    }
    // Checks the loop's running sum by hand: the first launch, the six later series amounts and
    // eight daily gifts for days 2 to 9 make 275000.
    EXPECT_EQ(expected, 20000 + 15000 + 20000 + 25000 + 30000 + 35000 + 50000 + 7 * 10000 + 10000);
    for (const char* key : Prefs::kSevenDays) EXPECT_EQ(Prefs::GetSevenDay(store(), key), "1");
    // With the series over the gift indicator is dimmed and opens nothing.
    LoadLanding();
    Frames(1);
    EXPECT_FLOAT_EQ(Obj("GiftButton")->Alpha(), 0.5f);
    Tap("GiftButton");
    EXPECT_FALSE(Active("SevenDayPopup"));
    // Deleting all data starts the series again.
    store().DeleteAll();
    system_->SetToday({2024, 3, 10});
    LoadLanding();
    EXPECT_EQ(Coins(), 20000);
    EXPECT_TRUE(Active("SevenDayPopup"));
}

TEST_F(DailyGift, AClockSetBackWithholdsTheGift) {
    FirstLaunch({2024, 3, 20});
    ClosePopups();
    // Ten days before the stored gift date. A plain "not the same day" test would pay here, so the
    // order of the two dates counts.
    system_->SetToday({2024, 3, 10});
    LoadLanding();
    EXPECT_EQ(Coins(), 20000);
    EXPECT_FALSE(Active("DailyTokenPopup"));
}

TEST_F(DailyGift, TheGiftIndicatorShowsTheSeriesAndPaysNothing) {
    FirstLaunch({2024, 3, 5});
    ClosePopups();
    system_->SetToday({2024, 3, 6});
    LoadLanding();
    ClosePopups();
    LoadLanding();  // the same day: the cells start hidden
    // Day two is already "1" in the profile, yet its cell is blank after a load without a gift;
    // the tap below opens the popup and sets the marks.
    EXPECT_FALSE(Shown("DayTwoCell", "TodayContainer"));
    Tap("GiftButton");
    EXPECT_TRUE(Active("SevenDayPopup"));
    EXPECT_TRUE(Shown("DayOneCell", "PastContainer"));
    EXPECT_TRUE(Shown("DayTwoCell", "TodayContainer"));
    EXPECT_FALSE(Shown("DayThreeCell", "PastContainer"));
    EXPECT_EQ(Coins(), 45000);
    EXPECT_FALSE(Active("DailyTokenPopup"));
}

TEST_F(DailyGift, WatchAndEarnOnlyClosesThePopupWithoutAnAdvertisement) {
    FirstLaunch({2024, 3, 5});
    Tap("SevenDayClaim");
    Seconds(0.6);
    Tap("WatchAndEarn");
    Seconds(0.6);
    EXPECT_FALSE(Active("DailyTokenPopup"));
    EXPECT_EQ(Coins(), 20000);
}

}  // namespace
}  // namespace pisti::testing

namespace pisti::testing {
namespace {

TEST_F(DailyScreen, TheLandingPageCoverShadesTheDailyButtons) {
    Start({2024, 3, 5});
    SeedPlayedProfile({2024, 3, 5});
    UserPrefsContoller::SetSevenDay(store(), "DAY_SEVEN", "0");  // the series still runs
    LoadLanding();
    Obj("PopupCover")->SetActive(true);
    // The buttons follow the cover from frame to frame, so a frame has to pass after the cover
    // changes before a tap or a check means anything.
    Frames(1);
    Tap("GiftButton");
    EXPECT_FALSE(Active("SevenDayPopup"));
    EXPECT_FALSE(Obj("GiftButton")->button->interactable);
    EXPECT_LT(Obj("CalendarButton")->picture->color.r, 0.5f);
    Obj("PopupCover")->SetActive(false);
    Frames(1);
    EXPECT_TRUE(Obj("CalendarButton")->button->interactable);
    EXPECT_FLOAT_EQ(Obj("CalendarButton")->picture->color.r, 1.0f);
    Tap("GiftButton");
    EXPECT_TRUE(Active("SevenDayPopup"));
}

TEST_F(DailyScreen, TheShellPopupCoversShadeTheDailyButtonsToo) {
    Start({2024, 3, 5});
    SeedPlayedProfile({2024, 3, 5});
    LoadLanding();
    // The shell's popups bring covers of their own, which lie under these buttons too.
    for (const char* name : {"SupportUsBlack", "RewardedBlack"}) {
        SCOPED_TRACE(name);
        // A bare object with the cover's name is enough here, as the shade goes by name; no
        // picture or tap area is involved.
        ObjRef cover = app_->GetWorld().Create(name);
        Frames(1);
        EXPECT_FALSE(Obj("CalendarButton")->button->interactable);
        EXPECT_FALSE(Obj("GiftButton")->button->interactable);
        cover->SetActive(false);
        Frames(1);
        // The cover is hidden, not removed, so this shows that an inactive cover does not count,
        // and the next name starts from enabled buttons.
        EXPECT_TRUE(Obj("CalendarButton")->button->interactable);
    }
}

}  // namespace
}  // namespace pisti::testing
