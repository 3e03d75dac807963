// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Date.h"
#include "platform/KeyValueStore.h"

namespace pisti {

// The player's profile: every read and write of a profile key goes through here (or uses
// the same key strings). The operations take the store the app owns; there is no global one.
class UserPrefsContoller : public Component {
  public:
    // As a screen component: counts the load and writes the first-run values, then shows the
    // player's name in the screen's name entry.
    void OnLoadEarly() override;
    void OnLoadLate() override;
    void PlayerName();

    // Keys that other screens read or write directly.
    static constexpr const char* kGameCount = "Game Count";
    static constexpr const char* kGameLanguage = "Game Language";
    static constexpr const char* kSupportUs = "Support Us";
    static constexpr const char* kGameTheme = "Game Theme";
    static constexpr const char* kBgColor = "Bg Color";
    static constexpr const char* kCardStyle = "Card Style";
    static constexpr const char* kCardColor = "Card Color";
    static constexpr const char* kPlayerName = "Player Name";
    static constexpr const char* kCompName = "Comp Name";
    static constexpr const char* kGameType = "Game Type";
    static constexpr const char* kPlayerAvatar = "Player Avatar";
    static constexpr const char* kCompAvatar = "Comp Avatar";
    static constexpr const char* kCoinsAmount = "Coins Amount";
    static constexpr const char* kLastTournament = "Last Tournament";
    static constexpr const char* kMasterVolume = "Master Volume";
    static constexpr const char* kWinCount = "Win Count";
    static constexpr const char* kPistiCount = "Pisti Count";
    static constexpr const char* kChallengeDay = "Challenge Day";
    static constexpr const char* kWonDates = "WON_DATES";
    static constexpr const char* kRegDates = "REG_DATES";
    // The friendly matches' computer: "Expert", or absent/anything else for the usual one.
    static constexpr const char* kComputerLevel = "Computer Level";
    static constexpr const char* kSevenDays[7] = {"DAY_ONE",  "DAY_TWO", "DAY_THREE", "DAY_FOUR",
                                                  "DAY_FIVE", "DAY_SIX", "DAY_SEVEN"};

    // Load of a screen holding this component, early phase (before any component's late
    // phase): counts the load in "Game Count"; on the first run writes the language, the
    // support-us state and the seven-day states.
    static void FirstRunEarly(KeyValueStore& store, bool systemLanguageTurkish);
    // Late phase of the same load: on the first run writes the remaining first-run values.
    static void FirstRunLate(KeyValueStore& store);

    static void SetMasterVolume(KeyValueStore& store, float volume);
    static float GetMasterVolume(KeyValueStore& store);
    static void SetGameCount(KeyValueStore& store);
    static float GetGameCount(KeyValueStore& store);
    static void SetWinCount(KeyValueStore& store);
    static int GetWinCount(KeyValueStore& store);
    static void SetTrophy(KeyValueStore& store, const std::string& trophyType);
    static int GetTrophy(KeyValueStore& store, const std::string& trophyType);
    static void SetPistiCount(KeyValueStore& store, int pistiQuantity);
    static int GetPistiCount(KeyValueStore& store);

    static void SetGameTheme(KeyValueStore& store, const std::string& currentTheme);
    static std::string GetGameTheme(KeyValueStore& store);
    static void SetGameBg(KeyValueStore& store, const std::string& currentTheme);
    static std::string GetGameBg(KeyValueStore& store);
    static void SetCardStyle(KeyValueStore& store, const std::string& currentStyle);
    static std::string GetCardStyle(KeyValueStore& store);
    static void SetCardColor(KeyValueStore& store, const std::string& currentColor);
    static std::string GetCardColor(KeyValueStore& store);
    static void SetPlayerName(KeyValueStore& store, const std::string& currentName);
    static std::string GetPlayerName(KeyValueStore& store);
    static void SetCompName(KeyValueStore& store, const std::string& currentName);
    static std::string GetCompName(KeyValueStore& store);
    static void SetGameType(KeyValueStore& store, const std::string& currentType);
    static std::string GetGameType(KeyValueStore& store);
    static void SetGameLanguage(KeyValueStore& store, const std::string& currentType);
    static std::string GetGameLanguage(KeyValueStore& store);
    static void SetPlayerAvatar(KeyValueStore& store, const std::string& currentType);
    static std::string GetPlayerAvatar(KeyValueStore& store);
    static void SetCompAvatar(KeyValueStore& store, const std::string& currentType);
    static std::string GetCompAvatar(KeyValueStore& store);

    static void SetCoinsAmount(KeyValueStore& store, int currentType);
    static int GetCoinsAmount(KeyValueStore& store);
    // Adds to the balance (a negative amount pays a fee), held at the 32-bit limits.
    static void SetEarnCoins(KeyValueStore& store, int currentType);

    // Stores "Div" + the division number given as text ("1".."12").
    static void SetTournamentDivison(KeyValueStore& store, const std::string& currentType);
    static std::string GetTournamentDivison(KeyValueStore& store);
    static void SetDivisonStage(KeyValueStore& store, const std::string& divisonName,
                                int currentStage);
    static int GetDivisonStage(KeyValueStore& store, const std::string& divisonName);

    static void SetComputerLevel(KeyValueStore& store, const std::string& level);
    static std::string GetComputerLevel(KeyValueStore& store);

    static void SetDayofChallenge(KeyValueStore& store, const std::string& currentDay);
    static std::string GetDayofChallenge(KeyValueStore& store);
    static void SetSupportUs(KeyValueStore& store, const std::string& state);
    static std::string GetSupportUs(KeyValueStore& store);
    static void SetSevenDay(KeyValueStore& store, const std::string& day, const std::string& state);
    static std::string GetSevenDay(KeyValueStore& store, const std::string& day);
    static void SetRegStatement(KeyValueStore& store, const std::string& category, int state);
    static int GetRegStatement(KeyValueStore& store, const std::string& category);

    // "Div7" gives "DIV7_STAGE", upper-cased by ASCII rules whatever the device locale.
    static std::string StageKey(std::string_view division);
    // The stage key of the division stored under "Last Tournament".
    static std::string CurrentStageKey(KeyValueStore& store);

    // 5 March 2024 gives "0532024": two-digit day, month without a leading zero, year.
    static std::string DayIdentifier(const Date& date);
    // Appends ", " and the date's day identifier to the list under `listKey`.
    static void AddToDateList(KeyValueStore& store, const std::string& listKey, const Date& date);
    // Whether the list holds the day identifier as a whole entry.
    static bool DateListContains(std::string_view listText, std::string_view dayIdentifier);
    static bool IsDateInList(KeyValueStore& store, const std::string& listKey, const Date& date);
};

}  // namespace pisti
