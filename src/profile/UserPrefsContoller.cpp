// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile/UserPrefsContoller.h"

#include <algorithm>
#include <limits>

#include "platform/App.h"

namespace pisti {

namespace {

// Counters and the balance stop at the 32-bit limits instead of wrapping round.
std::int32_t SaturatingAdd(std::int32_t value, std::int64_t amount) {
    // Widened before adding, because a 32-bit sum could overflow, which is undefined for signed
    // integers. 2147483647 + 1 becomes 2147483648 here and is then clamped back to 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(value) + amount;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Reads, adds and writes back under the same key. IsFirstRun depends on a missing counter reading
// as 0, so that the first addition leaves 1.
void AddToInt(KeyValueStore& store, const std::string& key, std::int64_t amount) {
    store.SetInt(key, SaturatingAdd(store.GetInt(key), amount));
}

// Writes a first-run value; on a later load only fills a key an interrupted first run
// (the app killed between the two phases) left out, so nothing the player chose changes.
void SetFirstRunString(KeyValueStore& store, bool firstRun, const std::string& key,
                       const std::string& value) {
    // The first run overwrites whatever is there; later loads write only when the key is absent,
    // so even a stored empty string is kept.
    if (firstRun || !store.HasKey(key)) store.SetString(key, value);
}

// Meaningful only after SetGameCount has run for this load: the counter then holds 1 on the first
// run and 2 or more later. Nothing may count again between the two phases, or the late one would
// no longer see a first run.
bool IsFirstRun(KeyValueStore& store) {
    return store.GetInt(UserPrefsContoller::kGameCount) == 1;
}

}  // namespace

void UserPrefsContoller::FirstRunEarly(KeyValueStore& store, bool systemLanguageTurkish) {
    StoreGroup load(store);
    // Must come before the IsFirstRun test. On a new profile the count goes from 0 to 1 and the
    // test holds; on the next load it goes to 2 and only missing keys are filled.
    SetGameCount(store);
    const bool firstRun = IsFirstRun(store);
    // The device language decides only while no language is stored; later loads keep the player's
    // setting.
    SetFirstRunString(store, firstRun, kGameLanguage, systemLanguageTurkish ? "TR" : "ENG");
    SetFirstRunString(store, firstRun, kSupportUs, "0");
    for (const char* day : kSevenDays) SetFirstRunString(store, firstRun, day, "0");
}

// Relies on FirstRunEarly having counted this load already, and does not count it again.
void UserPrefsContoller::FirstRunLate(KeyValueStore& store) {
    StoreGroup load(store);
    const bool firstRun = IsFirstRun(store);
    SetFirstRunString(store, firstRun, kGameTheme, "Brown");
    SetFirstRunString(store, firstRun, kBgColor, "BgGreen");
    SetFirstRunString(store, firstRun, kCardStyle, "Classic");
    SetFirstRunString(store, firstRun, kCardColor, "BlueBackOfCard");
    SetFirstRunString(store, firstRun, kPlayerName, "Player");
    SetFirstRunString(store, firstRun, kCompName, "Computer");
    SetFirstRunString(store, firstRun, kGameType, "Normal");
    SetFirstRunString(store, firstRun, kPlayerAvatar, "M01");
    SetFirstRunString(store, firstRun, kCompAvatar, "F01");
    // The same rule as SetFirstRunString, spelled out because these values go through their own
    // setters.
    if (firstRun || !store.HasKey(kCoinsAmount)) SetCoinsAmount(store, 0);
    // Passes the bare number; the setter adds the prefix, so "Div1" is stored.
    if (firstRun || !store.HasKey(kLastTournament)) SetTournamentDivison(store, "1");
    if (firstRun || !store.HasKey(kMasterVolume)) SetMasterVolume(store, 1.0f);
}

void UserPrefsContoller::SetMasterVolume(KeyValueStore& store, float volume) {
    store.SetFloat(kMasterVolume, volume);
}
float UserPrefsContoller::GetMasterVolume(KeyValueStore& store) {
    return store.GetFloat(kMasterVolume);
}

// Adds one load rather than setting a value; FirstRunEarly calls it once per load.
void UserPrefsContoller::SetGameCount(KeyValueStore& store) {
    AddToInt(store, kGameCount, 1);
}
// The counter is stored as an integer and converted on reading. A float holds whole numbers
// exactly up to 16777216; beyond that the result may be rounded.
float UserPrefsContoller::GetGameCount(KeyValueStore& store) {
    return static_cast<float>(store.GetInt(kGameCount));
}

// Takes no number because each call records one more win.
void UserPrefsContoller::SetWinCount(KeyValueStore& store) {
    AddToInt(store, kWinCount, 1);
}
int UserPrefsContoller::GetWinCount(KeyValueStore& store) {
    return store.GetInt(kWinCount);
}

// The trophy type is itself the store key, so every type has its own counter, and a type spelled
// differently starts another one. The same text must be passed to GetTrophy.
void UserPrefsContoller::SetTrophy(KeyValueStore& store, const std::string& trophyType) {
    AddToInt(store, trophyType, 1);
}
int UserPrefsContoller::GetTrophy(KeyValueStore& store, const std::string& trophyType) {
    return store.GetInt(trophyType);
}

// Adds to the running total: 5 stored and 3 passed leaves 8.
void UserPrefsContoller::SetPistiCount(KeyValueStore& store, int pistiQuantity) {
    AddToInt(store, kPistiCount, pistiQuantity);
}
int UserPrefsContoller::GetPistiCount(KeyValueStore& store) {
    return store.GetInt(kPistiCount);
}

void UserPrefsContoller::SetGameTheme(KeyValueStore& store, const std::string& currentTheme) {
    store.SetString(kGameTheme, currentTheme);
}
std::string UserPrefsContoller::GetGameTheme(KeyValueStore& store) {
    return store.GetString(kGameTheme);
}

// The value is a picture name such as "BgGreen", which UserPreferences::BackgroundPicture appends
// to its folder; it must match an existing picture.
void UserPrefsContoller::SetGameBg(KeyValueStore& store, const std::string& currentTheme) {
    store.SetString(kBgColor, currentTheme);
}
std::string UserPrefsContoller::GetGameBg(KeyValueStore& store) {
    return store.GetString(kBgColor);
}

void UserPrefsContoller::SetCardStyle(KeyValueStore& store, const std::string& currentStyle) {
    store.SetString(kCardStyle, currentStyle);
}
std::string UserPrefsContoller::GetCardStyle(KeyValueStore& store) {
    return store.GetString(kCardStyle);
}

// The value doubles as the card back's picture name in UserPreferences::ThemeForBackOfCards.
void UserPrefsContoller::SetCardColor(KeyValueStore& store, const std::string& currentColor) {
    store.SetString(kCardColor, currentColor);
}
std::string UserPrefsContoller::GetCardColor(KeyValueStore& store) {
    return store.GetString(kCardColor);
}

void UserPrefsContoller::SetPlayerName(KeyValueStore& store, const std::string& currentName) {
    store.SetString(kPlayerName, currentName);
}
std::string UserPrefsContoller::GetPlayerName(KeyValueStore& store) {
    return store.GetString(kPlayerName);
}

void UserPrefsContoller::SetCompName(KeyValueStore& store, const std::string& currentName) {
    store.SetString(kCompName, currentName);
}
std::string UserPrefsContoller::GetCompName(KeyValueStore& store) {
    return store.GetString(kCompName);
}

// UserPreferences compares this text exactly with "Normal" and "Tournament"; anything else gets
// neither a badge change nor a stage label.
void UserPrefsContoller::SetGameType(KeyValueStore& store, const std::string& currentType) {
    store.SetString(kGameType, currentType);
}
std::string UserPrefsContoller::GetGameType(KeyValueStore& store) {
    return store.GetString(kGameType);
}

// The table and stage texts compare with "TR" exactly and treat every other value as English.
void UserPrefsContoller::SetGameLanguage(KeyValueStore& store, const std::string& currentType) {
    store.SetString(kGameLanguage, currentType);
}
std::string UserPrefsContoller::GetGameLanguage(KeyValueStore& store) {
    return store.GetString(kGameLanguage);
}

void UserPrefsContoller::SetPlayerAvatar(KeyValueStore& store, const std::string& currentType) {
    store.SetString(kPlayerAvatar, currentType);
}
std::string UserPrefsContoller::GetPlayerAvatar(KeyValueStore& store) {
    return store.GetString(kPlayerAvatar);
}

void UserPrefsContoller::SetCompAvatar(KeyValueStore& store, const std::string& currentType) {
    store.SetString(kCompAvatar, currentType);
}
std::string UserPrefsContoller::GetCompAvatar(KeyValueStore& store) {
    return store.GetString(kCompAvatar);
}

// Replaces the whole balance; use SetEarnCoins to change it by an amount.
void UserPrefsContoller::SetCoinsAmount(KeyValueStore& store, int currentType) {
    store.SetInt(kCoinsAmount, currentType);
}
int UserPrefsContoller::GetCoinsAmount(KeyValueStore& store) {
    return store.GetInt(kCoinsAmount);
}
// Zero is no floor: a balance of 30 with -50 added becomes -20, so a caller charging a fee has to
// compare it with the balance first.
void UserPrefsContoller::SetEarnCoins(KeyValueStore& store, int currentType) {
    AddToInt(store, kCoinsAmount, currentType);
}

// Expects the number alone: "7" is stored as "Div7", while passing "Div7" would store "DivDiv7".
void UserPrefsContoller::SetTournamentDivison(KeyValueStore& store,
                                              const std::string& currentType) {
    store.SetString(kLastTournament, "Div" + currentType);
}
// Returns the prefixed form, "Div7" and not "7", so the result can go to StageKey but not back
// into the setter.
std::string UserPrefsContoller::GetTournamentDivison(KeyValueStore& store) {
    return store.GetString(kLastTournament);
}

// The name is used as the key unchanged. StageKey and CurrentStageKey build such keys, and "Div7"
// and "DIV7_STAGE" would be two separate entries.
void UserPrefsContoller::SetDivisonStage(KeyValueStore& store, const std::string& divisonName,
                                         int currentStage) {
    store.SetInt(divisonName, currentStage);
}
int UserPrefsContoller::GetDivisonStage(KeyValueStore& store, const std::string& divisonName) {
    return store.GetInt(divisonName);
}

void UserPrefsContoller::SetDayofChallenge(KeyValueStore& store, const std::string& currentDay) {
    store.SetString(kChallengeDay, currentDay);
}
std::string UserPrefsContoller::GetDayofChallenge(KeyValueStore& store) {
    return store.GetString(kChallengeDay);
}

void UserPrefsContoller::SetSupportUs(KeyValueStore& store, const std::string& state) {
    store.SetString(kSupportUs, state);
}
std::string UserPrefsContoller::GetSupportUs(KeyValueStore& store) {
    return store.GetString(kSupportUs);
}

// The day is the store key; one of kSevenDays has to be passed to reach the states that
// FirstRunEarly fills in.
void UserPrefsContoller::SetSevenDay(KeyValueStore& store, const std::string& day,
                                     const std::string& state) {
    store.SetString(day, state);
}
std::string UserPrefsContoller::GetSevenDay(KeyValueStore& store, const std::string& day) {
    return store.GetString(day);
}

// Like the trophies, each category is its own integer key, but here the state is replaced, not
// added to.
void UserPrefsContoller::SetRegStatement(KeyValueStore& store, const std::string& category,
                                         int state) {
    store.SetInt(category, state);
}
int UserPrefsContoller::GetRegStatement(KeyValueStore& store, const std::string& category) {
    return store.GetInt(category);
}

std::string UserPrefsContoller::StageKey(std::string_view division) {
    std::string key(division);
    // Never the device locale: a Turkish upper-casing would turn the "i" of "Div" into "İ".
    for (char& c : key) {
        // Shifts only a to z: "i" is 105, and 105 - 97 + 65 gives 73, "I". Digits, capitals and
        // the bytes of non-ASCII letters pass through unchanged.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return key + "_STAGE";
}

// Follows the stored division, so the key changes as soon as SetTournamentDivison stores another
// one; fetch it again after that.
std::string UserPrefsContoller::CurrentStageKey(KeyValueStore& store) {
    return StageKey(GetTournamentDivison(store));
}

// The padded day keeps dates apart: 1 November 2024 gives "01112024" and 11 January 2024 gives
// "1112024". Without the zero both would read "1112024". Entries already stored use this form, so
// changing it would stop them from matching.
std::string UserPrefsContoller::DayIdentifier(const Date& date) {
    std::string identifier = date.day < 10 ? "0" : "";
    identifier += std::to_string(date.day);
    identifier += std::to_string(date.month);
    identifier += std::to_string(date.year);
    return identifier;
}

void UserPrefsContoller::AddToDateList(KeyValueStore& store, const std::string& listKey,
                                       const Date& date) {
    // The separator is written even before the first entry, so a list that began empty starts with
    // ", ". Adding the same date twice stores it twice, which makes no difference to
    // DateListContains.
    store.SetString(listKey, store.GetString(listKey) + ", " + DayIdentifier(date));
}

// A plain substring test would mistake 1 January 2024 ("0112024") for a part of
// 10 November 2024 ("10112024"), so only whole entries count.
bool UserPrefsContoller::DateListContains(std::string_view listText,
                                          std::string_view dayIdentifier) {
    // An empty identifier would otherwise count as found in an empty list, as find returns 0 and
    // both entry tests pass there.
    if (dayIdentifier.empty()) return false;
    constexpr std::string_view kSeparator = ", ";
    // A rejected hit does not end the search. Looking for "0112024" in "10112024, 0112024" first
    // hits position 1, inside the first entry, then goes on to position 10, which is a whole
    // entry.
    for (std::size_t at = listText.find(dayIdentifier); at != std::string_view::npos;
         at = listText.find(dayIdentifier, at + 1)) {
        // The size test comes before the subtraction because positions are unsigned: at position
        // 1, taking away 2 would wrap to a huge number and substr would throw.
        const bool startsEntry =
            at == 0 || (at >= kSeparator.size() &&
                        listText.substr(at - kSeparator.size(), kSeparator.size()) == kSeparator);
        const std::size_t end = at + dayIdentifier.size();
        // The end of the list is tested first, so substr looks only at a character that exists. A
        // comma alone is enough to close an entry.
        const bool endsEntry = end == listText.size() || listText.substr(end, 1) == ",";
        if (startsEntry && endsEntry) return true;
    }
    return false;
}

// Builds the identifier the same way AddToDateList does, so a date added there is found here.
bool UserPrefsContoller::IsDateInList(KeyValueStore& store, const std::string& listKey,
                                      const Date& date) {
    return DateListContains(store.GetString(listKey), DayIdentifier(date));
}

// The early phase of every component runs before any late phase, so the load is counted before
// OnLoadLate asks about it.
void UserPrefsContoller::OnLoadEarly() {
    FirstRunEarly(Store(), GetApp().System().SystemLanguageIsTurkish());
}

void UserPrefsContoller::OnLoadLate() {
    // Comes before PlayerName so that a new profile already has "Player" stored when the name is
    // shown.
    FirstRunLate(Store());
    PlayerName();
}

void UserPrefsContoller::PlayerName() {
    // The name entry usually sits in a closed settings popup, so look past inactive objects.
    ObjRef placeholder = GetApp().GetWorld().FindIncludingInactive("NamePlaceholder");
    // Screens without the name entry, or with one that has no text, are left alone.
    if (placeholder && placeholder->text) placeholder->text->text = GetPlayerName(Store());
}

// Flushes at once instead of leaving the write to a later flush, which the other setters here do
// not do.
void UserPrefsContoller::SetComputerLevel(KeyValueStore& store, const std::string& level) {
    store.SetString(kComputerLevel, level);
    store.Flush();
}

// Neither first-run phase writes this key, so on a new profile it is absent until a level is
// chosen.
std::string UserPrefsContoller::GetComputerLevel(KeyValueStore& store) {
    return store.GetString(kComputerLevel);
}

}  // namespace pisti
