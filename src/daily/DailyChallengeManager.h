// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "platform/App.h"
#include "platform/Date.h"

namespace pisti {

// The daily challenge calendar of the landing page: the shown month and year (run state),
// date selection and its per-date counters, the calendar texts, the trophy and its glows.
// Other components reach it by operation name ("DailyChallengeManager.PickDayofChallenge").
class DailyChallengeManager : public Component {
  public:
    static constexpr int kPistisPerDate = 20;
    static constexpr int kRewardTokens = 10000;

    ObjRef tick, tickPopup;  // check marks shown when the selected date's count is below 0
    ObjRef displayedDate;    // "MART 2024"
    ObjRef dailyChallengeTitle;
    ObjRef playDailyChallengeText;
    ObjRef dailyChallengeCount, todayPistiCount;  // remaining-count labels
    std::string monthLanguage = "en-GB";          // "tr-TR" or "en-GB", set every frame
    ObjRef playButtonText;  // label of the popup's play button: "OYNA" / "PLAY"

    void OnLoadEarly() override;  // shown month and year = today's
    void OnLoadLate() override;   // selects today's date
    void OnFrame() override;

    // Selects day `today` of the shown month and year as the challenge date.
    void PickDayofChallenge(int today);
    void CheckDailyPisti();
    void TrophyStateTrue();
    void TrophyStateFalse();
    void TrophyAnimation();

    // The calendar buttons (ButtonController forwards to these by name).
    void LeftArrow();   // previous month, at most twelve months back
    void RightArrow();  // next month, at most the current one
    // The highlighted date becomes today's day in the shown month.
    void SelectTodayHighlight();
    // Today's day in the shown month becomes the challenge date (the calendar closes).
    void SelectTodayInShownMonth();
    // Stores "Normal" and opens matchmaking unless the selected date is already won.
    void PlayPastDates();

    // --- Rules without an instance --------------------------------------------------------
    // Full month name of month 1-12 in "tr-TR" or "en-GB" ("Mart", "March"); fixed tables,
    // whatever the machine's locale.
    static std::string MonthName(int month, std::string_view culture);
    // Upper-cases by the culture's rules: Turkish "i" becomes "İ" ("Nisan" -> "NİSAN").
    static std::string UpperCase(std::string_view text, std::string_view culture);
    // "MART 2024" / "MARCH 2024".
    static std::string DisplayedDateText(int month, int year, std::string_view culture);
    // Date selection on the store: "Challenge Day", and a target of 20 for a new date.
    // A day past the end of the month is held at its last day.
    static std::string SelectDate(KeyValueStore& store, const Date& date);
    // Whether the date under "Challenge Day" has 0 or fewer pistis left.
    static bool SelectedDateCompleted(KeyValueStore& store);
    static bool IsWon(KeyValueStore& store, const std::string& dayIdentifier);

    // Month stepping within the limits: the current month and the twelve before it.
    struct YearMonth {
        int year = 0;
        int month = 0;
        friend bool operator==(const YearMonth&, const YearMonth&) = default;
    };
    static YearMonth PreviousMonth(YearMonth shown);
    static YearMonth NextMonth(YearMonth shown);
    static bool AtEarliestMonth(YearMonth shown, const Date& today);
    static bool AtCurrentMonth(YearMonth shown, const Date& today);

  private:
    void RedrawOneCell();
    bool burstsSpinning_ = false;
};

}  // namespace pisti
