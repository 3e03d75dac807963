// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "platform/App.h"

namespace pisti {

// The daily token gift of the landing page (10000 tokens on the first visit of each day) and
// the seven-day series on top of it, with their two popups.
class DailyTokenManager : public Component {
  public:
    static constexpr int kDailyTokens = 10000;
    static constexpr int kSeriesTokens[7] = {10000, 15000, 20000, 25000, 30000, 35000, 50000};

    // Day cells of the seven-day popup; children "DayText", "TodayContainer", "PastContainer".
    ObjRef dayOne, dayTwo, dayThree, dayFour, dayFive, daySix, daySeven;
    ObjRef sevenDayPopup, sevenDayBlack;
    ObjRef dailyTokenPopup, dailyTokenBlack;
    ObjRef sevenDayTitle, dailyTokenTitle;
    ObjRef sevenDayButton, dailyTokenButton;  // claim button labels
    ObjRef watchAndLearn;                     // label of the rewarded advertisement button
    int thisDay = 0, thisMonth = 0, thisYear = 0;
    ObjRef giftButton;  // the landing page's gift indicator, dimmed once the series is over

    void OnLoadLate() override;  // today's date, texts, then CheckFirstDay

    void CheckFirstDay();
    void CheckSevenDay();
    void ShowSevenDay();
    void ShowDailyToken();
    void HideSevenDay();
    void HideDailyToken();
    Routine HideSevenDayIE();
    Routine HideDailyTokenIE();
    void RewardButton();
    void GeneralText();
    // The gift indicator: shows the seven-day popup with the days claimed so far, pays nothing.
    void ShowSeries();

    // Whether today is a gift day after the stored registration date (each part compared on
    // its own, so a clock set back a little withholds the gift).
    static bool IsGiftDay(int regDay, int regMonth, int regYear, int day, int month, int year);

  private:
    ObjRef Cell(int seriesDay) const;  // 1..7
    void ShowChild(int seriesDay, const char* child);
    void StoreRegDate();
    void DimGiftButton();  // once the series is over
    Routine HidePopupIE(ObjRef popup, ObjRef cover);
    // Through the screen's popup queue, one popup at a time.
    void InTurn(ObjRef popup, int rank, std::function<void(DailyTokenManager&)> show);
    void SpinShine(ObjRef popup);
    bool spinning_[2] = {false, false};
};

}  // namespace pisti
