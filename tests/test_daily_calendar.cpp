// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MemoryStore.h"
#include "test_daily_support.h"

namespace pisti::testing {
namespace {

using Prefs = UserPrefsContoller;
using State = DaysManager::CellState;

TEST(DailyCalendarText, MonthNamesFromFixedTablesInBothCultures) {
    struct Case {
        int month;
        const char* culture;
        const char* name;
        const char* shown;
    };
    for (const Case& c :
         {Case{1, "tr-TR", "Ocak", "OCAK 2024"}, Case{2, "tr-TR", "Şubat", "ŞUBAT 2024"},
          Case{3, "tr-TR", "Mart", "MART 2024"}, Case{4, "tr-TR", "Nisan", "NİSAN 2024"},
          Case{5, "tr-TR", "Mayıs", "MAYIS 2024"}, Case{8, "tr-TR", "Ağustos", "AĞUSTOS 2024"},
          Case{9, "tr-TR", "Eylül", "EYLÜL 2024"}, Case{11, "tr-TR", "Kasım", "KASIM 2024"},
          Case{12, "tr-TR", "Aralık", "ARALIK 2024"}, Case{3, "en-GB", "March", "MARCH 2024"},
          Case{4, "en-GB", "April", "APRIL 2024"},
          Case{9, "en-GB", "September", "SEPTEMBER 2024"}}) {
        EXPECT_EQ(DailyChallengeManager::MonthName(c.month, c.culture), c.name);
        EXPECT_EQ(DailyChallengeManager::DisplayedDateText(c.month, 2024, c.culture), c.shown);
    }
}

// A month is compared together with its year. Seen from March 2024, the earliest month is March
// 2023, the same month one year back, and March 2025 is not the current month although its number
// matches.
TEST(DailyCalendarRules, MonthSteppingAndLimits) {
    using YM = DailyChallengeManager::YearMonth;
    EXPECT_EQ(DailyChallengeManager::PreviousMonth({2024, 1}), (YM{2023, 12}));
    EXPECT_EQ(DailyChallengeManager::NextMonth({2024, 12}), (YM{2025, 1}));
    EXPECT_EQ(DailyChallengeManager::PreviousMonth({2024, 3}), (YM{2024, 2}));
    const Date today{2024, 3, 15};
    EXPECT_TRUE(DailyChallengeManager::AtEarliestMonth({2023, 3}, today));
    EXPECT_FALSE(DailyChallengeManager::AtEarliestMonth({2023, 4}, today));
    EXPECT_TRUE(DailyChallengeManager::AtCurrentMonth({2024, 3}, today));
    EXPECT_FALSE(DailyChallengeManager::AtCurrentMonth({2025, 3}, today));
}

TEST(DailyCalendarRules, CellStatePerDate) {
    MemoryStore store;
    const Date today{2024, 3, 15};
    // A date's key is the day in two digits, the month without padding and the year in four: 3
    // March 2024 is "03" + "3" + "2024", and 1 November is "01" + "11" + "2024". Each entry of the
    // list has ", " in front of it, the first one too.
    store.SetString(Prefs::kWonDates, ", 0332024, 1022024, 01112024");
    struct Case {
        int day, month, year, daysInMonth;
        // The key of the date highlighted at the moment, in the same form as the won list. It need
        // not be today's.
        const char* highlighted;
        State expected;
    };
    // The rows pin which state wins when several could apply. Won beats the highlight, and today
    // counts as Past once another date is highlighted. Future goes by the whole date and not by
    // the day number: with today at 15 March, the 20th of February is Past. The month's length is
    // passed in, so the 29th is Past with 29 days and Hidden with 28.
    const Case cases[] = {
        {2, 3, 2024, 31, "1532024", State::Past},  // earlier this month
        {3, 3, 2024, 31, "1532024", State::Won},
        {15, 3, 2024, 31, "1532024", State::Selected},  // today, highlighted
        {15, 3, 2024, 31, "1432024", State::Past},      // today, not highlighted
        {16, 3, 2024, 31, "1532024", State::Future},
        {31, 3, 2024, 31, "1532024", State::Future},
        {3, 3, 2024, 31, "0332024", State::Won},    // a won date never shows highlighted
        {20, 2, 2024, 29, "1532024", State::Past},  // a past month has no future
        {10, 2, 2024, 29, "1532024", State::Won},
        {29, 2, 2024, 29, "1532024", State::Past},  // leap February
        {30, 2, 2024, 29, "1532024", State::Hidden},
        {31, 2, 2024, 29, "1532024", State::Hidden},
        {29, 2, 2023, 28, "1532024", State::Hidden},  // common February
        {31, 4, 2023, 30, "1532024", State::Hidden},  // a month of 30 days
        {1, 11, 2024, 30, "1532024", State::Won},     // whole entry: "01112024"
        {1, 1, 2024, 31, "1532024", State::Past},     // "0112024" is part of it, not an entry
    };
    for (const Case& c : cases)
        EXPECT_EQ(DaysManager::StateFor(store, c.day, c.month, c.year, c.daysInMonth, today,
                                        c.highlighted),
                  c.expected)
            << c.day << "." << c.month << "." << c.year;
}

// Selecting a date returns its key and writes up to three things: the key as the challenge day, a
// target of 20 under the key itself, and the key in the list of registered dates. The last two
// happen only for a new date, so progress survives a second selection.
TEST(DailyCalendarRules, SelectingADateGivesANewOneItsTarget) {
    MemoryStore store;
    EXPECT_EQ(DailyChallengeManager::SelectDate(store, {2024, 3, 5}), "0532024");
    EXPECT_EQ(store.GetString("Challenge Day"), "0532024");
    EXPECT_EQ(store.GetInt("0532024"), 20);
    EXPECT_EQ(store.GetString("REG_DATES"), ", 0532024");
    store.SetInt("0532024", 7);  // played since
    DailyChallengeManager::SelectDate(store, {2024, 3, 5});
    EXPECT_EQ(store.GetInt("0532024"), 7);
    // The list must not grow on a repeated selection: still one entry for the date.
    EXPECT_EQ(store.GetString("REG_DATES"), ", 0532024");
    // A won date is never given a new target.
    store.SetString("WON_DATES", ", 0432024");
    // This date is in the won list but not among the registered ones, so being registered cannot
    // be what keeps its count. The count below zero must survive too.
    store.SetInt("0432024", -3);
    DailyChallengeManager::SelectDate(store, {2024, 3, 4});
    EXPECT_EQ(store.GetInt("0432024"), -3);
    EXPECT_EQ(store.GetString("Challenge Day"), "0432024");
    // Today's day past the end of a shorter month is held at its last day.
    EXPECT_EQ(DailyChallengeManager::SelectDate(store, {2024, 2, 31}), "2922024");
    EXPECT_EQ(DailyChallengeManager::SelectDate(store, {2023, 2, 30}), "2822023");
    // The target is stored under the day actually selected, the 28th, not under the 30th that was
    // asked for.
    EXPECT_EQ(store.GetInt("2822023"), 20);
}

// Runs the landing page and its calendar on a chosen date. The helpers look cells up by object
// name, "Day1" to "Day31" without padding, and follow the results straight to picture and text, so
// the page has to be loaded before they are used.
class DailyCalendar : public DailyScreen {
  protected:
    // Loading the landing page is what selects the day, so both the date and the seeded profile
    // have to be in place before it.
    void StartOn(Date today) {
        Start(today);
        SeedPlayedProfile(today);
        LoadLanding();
    }
    ObjRef Cell(int day) { return Obj("Day" + std::to_string(day)); }
    std::string CellPicture(int day) { return Cell(day)->picture->path; }
    std::string CellFont(int day) { return Cell(day)->FindChild("DayText")->text->font; }
    std::string CellText(int day) { return Cell(day)->FindChild("DayText")->text->text; }
};

// The first load alone, with the calendar never opened, already registers today and gives it a
// target. The reload then finds the date registered, so the list keeps its single entry.
TEST_F(DailyCalendar, FirstLoadSelectsTodayAndAReloadChangesNothing) {
    StartOn({2024, 3, 5});
    EXPECT_EQ(store().GetString("Challenge Day"), "0532024");
    EXPECT_EQ(store().GetInt("0532024"), 20);
    EXPECT_EQ(store().GetString("REG_DATES"), ", 0532024");
    EXPECT_EQ(daily().rewardQuantity, 20);
    EXPECT_EQ(daily().monthNum, 3);
    EXPECT_EQ(daily().yearNum, 2024);
    EXPECT_EQ(daily().daysInMonth, 31);
    LoadLanding();
    EXPECT_EQ(store().GetInt("0532024"), 20);
    EXPECT_EQ(store().GetString("REG_DATES"), ", 0532024");
}

TEST_F(DailyCalendar, DrawsEachCellFromTheStore) {
    StartOn({2024, 3, 15});
    // Written before the calendar opens, so that the cells are drawn with the 3rd already won.
    store().SetString("WON_DATES", ", 0332024");
    OpenCalendar();
    EXPECT_EQ(Text("DisplayedDate"), "MARCH 2024");
    // Today, highlighted.
    EXPECT_EQ(CellPicture(15), "Images/DailyChallenge/SelectedDateContainer");
    EXPECT_EQ(CellFont(15), "Fonts/AntonGreen");
    EXPECT_FLOAT_EQ(Cell(15)->localScale.x, 1.05f);
    // Won: no number, not tappable, tagged.
    EXPECT_EQ(CellPicture(3), "Images/DailyChallenge/AchievedDateContainer");
    EXPECT_EQ(CellText(3), "");
    EXPECT_FALSE(Cell(3)->takesTaps);
    EXPECT_EQ(Cell(3)->Tag(), "Achieved");
    // Past and future.
    EXPECT_EQ(CellPicture(2), "Images/DailyChallenge/PastDateContainer");
    EXPECT_EQ(CellFont(2), "Fonts/ActiveDate");
    EXPECT_EQ(CellText(2), "2");
    EXPECT_EQ(Cell(2)->FindChild("DayText")->text->color, Color::Bytes(0, 24, 44, 255));
    EXPECT_EQ(CellPicture(16), "Images/DailyChallenge/FutureDateContainer");
    EXPECT_EQ(CellFont(16), "Fonts/FutureDate");
    // A day still to come keeps the ordinary tag and full size; only its picture and font set it
    // apart here.
    EXPECT_EQ(Cell(31)->Tag(), "Days");
    EXPECT_FLOAT_EQ(Cell(31)->localScale.x, 1.0f);
}

// A missing day is hidden by a scale of zero while its object stays and keeps the tag "Days".
// Starting on the 31st makes the shown month lack today's own day number, and the May row, with no
// step back, is the control in which all of the days 28 to 31 show.
TEST_F(DailyCalendar, ShortMonthsHideTheirMissingDays) {
    struct Case {
        Date today;
        int monthsBack;
        const char* shown;
        int days;
    };
    for (const Case& c :
         {Case{{2024, 3, 31}, 1, "FEBRUARY 2024", 29}, Case{{2023, 3, 31}, 1, "FEBRUARY 2023", 28},
          Case{{2024, 5, 31}, 1, "APRIL 2024", 30}, Case{{2024, 5, 31}, 0, "MAY 2024", 31}}) {
        StartOn(c.today);
        OpenCalendar();
        for (int i = 0; i < c.monthsBack; ++i) calendar().LeftArrow();
        // The arrow handlers are called directly, and the frame after them lets the screen catch
        // up before it is read.
        Frames(1);
        EXPECT_EQ(Text("DisplayedDate"), c.shown);
        EXPECT_EQ(daily().daysInMonth, c.days);
        for (int day = 28; day <= 31; ++day) {
            EXPECT_EQ(Cell(day)->localScale.x > 0, day <= c.days) << c.shown << " " << day;
            EXPECT_EQ(Cell(day)->Tag(), "Days");
        }
    }
}

// The range is the current month and the twelve before it. At either end the arrow is dimmed to an
// alpha of 80 of 255, and a call to its handler leaves the month as it is.
TEST_F(DailyCalendar, BrowsesBackTwelveMonthsAndNoFurther) {
    StartOn({2024, 3, 15});
    OpenCalendar();
    ObjRef left = Obj("LeftArrow"), right = Obj("RightArrow");
    EXPECT_NEAR(right->Alpha(), 80 / 255.0f, 1e-4);  // already at the current month
    EXPECT_NEAR(left->Alpha(), 1.0f, 1e-4);
    calendar().RightArrow();
    Frames(1);
    EXPECT_EQ(Text("DisplayedDate"), "MARCH 2024");
    for (int i = 0; i < 12; ++i) calendar().LeftArrow();
    Frames(1);
    EXPECT_EQ(Text("DisplayedDate"), "MARCH 2023");
    EXPECT_NEAR(left->Alpha(), 80 / 255.0f, 1e-4);
    EXPECT_NEAR(right->Alpha(), 1.0f, 1e-4);
    calendar().LeftArrow();
    Frames(1);
    EXPECT_EQ(Text("DisplayedDate"), "MARCH 2023");
    // Browsing selects nothing by itself.
    EXPECT_EQ(store().GetString("Challenge Day"), "1532024");
    // One step forward from the limit gives April, which shows that the refused thirteenth step
    // was not counted: had it moved the month out of sight, this would lead back to March.
    calendar().RightArrow();
    Frames(1);
    EXPECT_EQ(Text("DisplayedDate"), "APRIL 2023");
}

// January to December must take the year along, and the way back must restore it. The language is
// set before the calendar opens, and the month names and the title both follow it.
TEST_F(DailyCalendar, StepsAcrossTheYearBothWays) {
    StartOn({2024, 1, 10});
    store().SetString("Game Language", "TR");
    OpenCalendar();
    calendar().LeftArrow();
    Frames(1);
    EXPECT_EQ(Text("DisplayedDate"), "ARALIK 2023");
    EXPECT_EQ(calendar().monthLanguage, "tr-TR");
    calendar().RightArrow();
    Frames(1);
    EXPECT_EQ(Text("DisplayedDate"), "OCAK 2024");
    EXPECT_EQ(Text("DailyChallengeTitle"), "GÜNLÜK GÖREV");
}

TEST_F(DailyCalendar, TappingADaySelectsItUnlessItIsStillToCome) {
    StartOn({2024, 3, 15});
    OpenCalendar();
    Tap("Day20");
    EXPECT_EQ(store().GetString("Challenge Day"), "1532024");
    // The refused tap must also leave no target behind: reading a count that was never written
    // gives 0, where a selected date would have 20.
    EXPECT_EQ(store().GetInt("2032024"), 0);
    Tap("Day10");
    EXPECT_EQ(store().GetString("Challenge Day"), "1032024");
    EXPECT_EQ(store().GetInt("1032024"), 20);
    EXPECT_EQ(daily().dayIdentity, "1032024");
    Frames(1);
    EXPECT_EQ(Cell(10)->picture->path, "Images/DailyChallenge/SelectedDateContainer");
    EXPECT_EQ(Cell(15)->picture->path, "Images/DailyChallenge/PastDateContainer");
    // A past month's date keeps a count it already has.
    calendar().LeftArrow();
    Frames(1);
    store().SetInt("2022024", 4);
    // The count and the registration go in together, as for a date chosen earlier. The same cell
    // that was refused in March is accepted here, since 20 February lies before today.
    store().SetString("REG_DATES", store().GetString("REG_DATES") + ", 2022024");
    Tap("Day20");
    EXPECT_EQ(store().GetString("Challenge Day"), "2022024");
    EXPECT_EQ(store().GetInt("2022024"), 4);
    EXPECT_EQ(Text("TodayPistiCount"), "4");
}

// Today's day number is carried into the month on show and held at that month's end: 31 becomes 29
// in February 2024. The date selected this way is new, so it gets the full target.
TEST_F(DailyCalendar, ClosingTheCalendarSelectsTodaysDayOfTheShownMonth) {
    StartOn({2024, 3, 31});
    OpenCalendar();
    calendar().LeftArrow();  // February 2024 has no 31st
    Frames(1);
    calendar().SelectTodayInShownMonth();
    EXPECT_EQ(store().GetString("Challenge Day"), "2922024");
    EXPECT_EQ(store().GetInt("2922024"), 20);
}

// Zero and below zero differ. At 0 the day already reads as completed, but the count still shows
// "0" and there is no tick; below 0 the count becomes a single space and the tick appears. The
// last row goes back to 3, so the completed state has to be undone as well. Each change is made in
// the store alone and must show after one frame.
TEST_F(DailyCalendar, CountersAndStatusFollowTheSelectedDate) {
    StartOn({2024, 3, 15});
    OpenCalendar();
    EXPECT_EQ(Text("TodayPistiCount"), "20");
    EXPECT_EQ(Text("PlayDailyChallengeText"), "PISTI AMOUNT");
    EXPECT_EQ(Obj("PlayDailyChallengeText")->text->color, Color::Bytes(255, 255, 255, 255));
    EXPECT_FALSE(Active("TickPopup"));
    struct Case {
        int remaining;
        const char* count;
        bool tick;
    };
    for (const Case& c :
         {Case{0, "0", false}, Case{-1, " ", true}, Case{-12, " ", true}, Case{3, "3", false}}) {
        store().SetInt("1532024", c.remaining);
        Frames(1);
        EXPECT_EQ(Text("TodayPistiCount"), c.count) << c.remaining;
        EXPECT_EQ(Text("DailyChallengeCount"), c.count) << c.remaining;
        EXPECT_EQ(Active("TickPopup"), c.tick) << c.remaining;
        EXPECT_EQ(Active("DailyChallengeTick"), c.tick) << c.remaining;
        EXPECT_EQ(Text("PlayDailyChallengeText"),
                  c.remaining <= 0 ? "DAY COMPLETED" : "PISTI AMOUNT");
        if (c.remaining <= 0) {
            EXPECT_EQ(Obj("PlayDailyChallengeText")->text->color, Color::Bytes(79, 255, 121, 255));
        }
    }
    store().SetString("Game Language", "TR");
    store().SetInt("1532024", 0);
    Frames(1);
    EXPECT_EQ(Text("PlayDailyChallengeText"), "GÜN TAMAMLANDI");
    store().SetInt("1532024", 5);
    Frames(1);
    EXPECT_EQ(Text("PlayDailyChallengeText"), "TANE PİŞTİ YAP");
}

TEST_F(DailyCalendar, TheTrophyLightsOnlyForAWhollyWonMonth) {
    StartOn({2024, 3, 15});
    std::string won;
    // Builds the won list for all 29 days of February 2024, a leap year; 28 would leave the month
    // incomplete.
    for (int day = 1; day <= 29; ++day) won += ", " + Prefs::DayIdentifier({2024, 2, day});
    store().SetString("WON_DATES", won);
    OpenCalendar();
    ObjRef trophy = Obj("Trophy");
    EXPECT_EQ(trophy->picture->path, "Images/DailyChallenge/TrophyOff");
    EXPECT_EQ(Obj("BurstA")->picture->color, Color::Bytes(85, 151, 255, 80));
    calendar().LeftArrow();
    Frames(2);
    EXPECT_EQ(trophy->picture->path, "Images/DailyChallenge/TrophyOn");
    EXPECT_EQ(trophy->picture->color, Color::Bytes(255, 255, 255, 255));
    EXPECT_EQ(Obj("BurstA")->picture->color, Color::Bytes(255, 191, 39, 120));
    EXPECT_EQ(Obj("BurstB")->picture->color, Color::Bytes(255, 173, 36, 50));
    // One day short of the whole month.
    store().SetString("WON_DATES", won.substr(0, won.rfind(", ")));
    Frames(2);
    EXPECT_EQ(trophy->picture->path, "Images/DailyChallenge/TrophyOff");
    EXPECT_EQ(Obj("BurstB")->picture->color, Color::Bytes(85, 151, 255, 30));
}

TEST_F(DailyCalendar, TheGlowsSpinSteadilyInOppositeDirections) {
    StartOn({2024, 3, 15});
    OpenCalendar();
    calendar().TrophyAnimation();  // a second opening starts no second spin
    const float a0 = Obj("BurstA")->localRotation.z, b0 = Obj("BurstB")->localRotation.z;
    Seconds(2.0);
    // Over two seconds the first glow turns by 40, or 20 a second, and the second by -20, or 10 a
    // second the other way. If the extra call had added another spin, the first would come to
    // about 80, far outside the tolerance of 2.
    EXPECT_NEAR(Obj("BurstA")->localRotation.z - a0, 40.0f, 2.0f);
    EXPECT_NEAR(Obj("BurstB")->localRotation.z - b0, -20.0f, 2.0f);
}

TEST_F(DailyCalendar, PlayingAWonDateStaysOnTheLandingPage) {
    StartOn({2024, 3, 15});
    store().SetString("Game Type", "Tournament");
    store().SetString("WON_DATES", ", 1532024");
    calendar().PlayPastDates();
    Frames(1);
    // The game type is set back from the tournament even though play does not start.
    EXPECT_EQ(store().GetString("Game Type"), "Normal");
    EXPECT_EQ(app().CurrentScreen(), "LandingPage");
    // The 14th is not won, so the same call now leaves for matchmaking, with that day as the
    // challenge.
    calendar().PickDayofChallenge(14);
    calendar().PlayPastDates();
    Frames(1);
    EXPECT_EQ(app().CurrentScreen(), "MatchMakingPage");
    EXPECT_EQ(store().GetString("Challenge Day"), "1432024");
}

// A new load reads the date again instead of keeping the one from the start. Yesterday's entry
// stays registered and the new day is added after it: "3132024" is 31 March, "0142024" is 1 April.
TEST_F(DailyCalendar, ALaterDayShowsItsOwnMonthAndDate) {
    StartOn({2024, 3, 31});
    system_->SetToday({2024, 4, 1});  // midnight passes while the game runs
    LoadLanding();
    EXPECT_EQ(store().GetString("Challenge Day"), "0142024");
    EXPECT_EQ(store().GetInt("0142024"), 20);
    EXPECT_EQ(store().GetString("REG_DATES"), ", 3132024, 0142024");
    OpenCalendar();
    EXPECT_EQ(Text("DisplayedDate"), "APRIL 2024");
    EXPECT_EQ(Cell(2)->picture->path, "Images/DailyChallenge/FutureDateContainer");
    // April has 30 days, so the cell of the day that was selected before midnight is now hidden.
    EXPECT_FLOAT_EQ(Cell(31)->localScale.x, 0.0f);
}

}  // namespace
}  // namespace pisti::testing
