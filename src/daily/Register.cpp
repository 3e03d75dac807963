// SPDX-License-Identifier: GPL-3.0-or-later
#include "daily/DailyButtonsShade.h"
#include "daily/DailyChallengeManager.h"
#include "daily/DailyTokenManager.h"
#include "daily/DateArrows.h"
#include "daily/DaysManager.h"
#include "game/Game.h"

namespace pisti {

// Binds the daily components to the names by which content and other components reach them. Each
// Register call names a class, each Field ties a content name to a member, and each Op ties an
// operation name to a method. The strings are the outward contract: a C++ member can be renamed
// freely as long as its string stays, while changing a string breaks whatever uses the old one.
void RegisterDailyComponents(ComponentRegistry& registry) {
    // PickDayofChallenge is the one operation here that takes an argument, the day number; the
    // others are called without any. The static rules of the class are not registered and are
    // reached directly from C++.
    registry.Register<DailyChallengeManager>("DailyChallengeManager")
        .Field("tick", &DailyChallengeManager::tick)
        .Field("tickPopup", &DailyChallengeManager::tickPopup)
        .Field("displayedDate", &DailyChallengeManager::displayedDate)
        .Field("dailyChallengeTitle", &DailyChallengeManager::dailyChallengeTitle)
        .Field("playDailyChallengeText", &DailyChallengeManager::playDailyChallengeText)
        .Field("dailyChallengeCount", &DailyChallengeManager::dailyChallengeCount)
        .Field("todayPistiCount", &DailyChallengeManager::todayPistiCount)
        .Field("monthLanguage", &DailyChallengeManager::monthLanguage)
        .Field("playButtonText", &DailyChallengeManager::playButtonText)
        .Op("PickDayofChallenge", &DailyChallengeManager::PickDayofChallenge)
        .Op("CheckDailyPisti", &DailyChallengeManager::CheckDailyPisti)
        .Op("TrophyStateTrue", &DailyChallengeManager::TrophyStateTrue)
        .Op("TrophyStateFalse", &DailyChallengeManager::TrophyStateFalse)
        .Op("TrophyAnimation", &DailyChallengeManager::TrophyAnimation)
        .Op("LeftArrow", &DailyChallengeManager::LeftArrow)
        .Op("RightArrow", &DailyChallengeManager::RightArrow)
        .Op("SelectTodayHighlight", &DailyChallengeManager::SelectTodayHighlight)
        .Op("SelectTodayInShownMonth", &DailyChallengeManager::SelectTodayInShownMonth)
        .Op("PlayPastDates", &DailyChallengeManager::PlayPastDates);
    // dayId is what tells the cells apart. A cell whose content leaves it out keeps the default of
    // 1 and draws as the first of the month. Taps arrive through the OnTap override, so no
    // operation is needed for them.
    registry.Register<DaysManager>("DaysManager")
        .Field("dayId", &DaysManager::dayId)
        .Op("CheckDates", &DaysManager::CheckDates)
        .Op("TrophyState", &DaysManager::TrophyState);
    // Has nothing to configure: it finds its arrows by object name and runs from its frame
    // callback.
    registry.Register<DateArrows>("DateArrows");
    registry.Register<DailyButtonsShade>("DailyButtonsShade")
        .Field("buttons", &DailyButtonsShade::buttons)
        .Field("covers", &DailyButtonsShade::covers);
    // Values given to thisDay, thisMonth and thisYear don't last, because OnLoadLate overwrites
    // them with today's date. Among the operations, CheckSevenDay and ShowDailyToken pay without
    // checking the date, so a button that should merely open the series belongs on ShowSeries. The
    // hide operations are the void methods that start the closing routines; the routines
    // themselves are not registered.
    registry.Register<DailyTokenManager>("DailyTokenManager")
        .Field("dayOne", &DailyTokenManager::dayOne)
        .Field("dayTwo", &DailyTokenManager::dayTwo)
        .Field("dayThree", &DailyTokenManager::dayThree)
        .Field("dayFour", &DailyTokenManager::dayFour)
        .Field("dayFive", &DailyTokenManager::dayFive)
        .Field("daySix", &DailyTokenManager::daySix)
        .Field("daySeven", &DailyTokenManager::daySeven)
        .Field("sevenDayPopup", &DailyTokenManager::sevenDayPopup)
        .Field("sevenDayBlack", &DailyTokenManager::sevenDayBlack)
        .Field("dailyTokenPopup", &DailyTokenManager::dailyTokenPopup)
        .Field("dailyTokenBlack", &DailyTokenManager::dailyTokenBlack)
        .Field("sevenDayTitle", &DailyTokenManager::sevenDayTitle)
        .Field("dailyTokenTitle", &DailyTokenManager::dailyTokenTitle)
        .Field("sevenDayButton", &DailyTokenManager::sevenDayButton)
        .Field("dailyTokenButton", &DailyTokenManager::dailyTokenButton)
        .Field("watchAndLearn", &DailyTokenManager::watchAndLearn)
        .Field("thisDay", &DailyTokenManager::thisDay)
        .Field("thisMonth", &DailyTokenManager::thisMonth)
        .Field("thisYear", &DailyTokenManager::thisYear)
        .Field("giftButton", &DailyTokenManager::giftButton)
        .Op("CheckFirstDay", &DailyTokenManager::CheckFirstDay)
        .Op("CheckSevenDay", &DailyTokenManager::CheckSevenDay)
        .Op("ShowSevenDay", &DailyTokenManager::ShowSevenDay)
        .Op("ShowDailyToken", &DailyTokenManager::ShowDailyToken)
        .Op("HideSevenDay", &DailyTokenManager::HideSevenDay)
        .Op("HideDailyToken", &DailyTokenManager::HideDailyToken)
        .Op("RewardButton", &DailyTokenManager::RewardButton)
        .Op("GeneralText", &DailyTokenManager::GeneralText)
        .Op("ShowSeries", &DailyTokenManager::ShowSeries);
}

}  // namespace pisti
