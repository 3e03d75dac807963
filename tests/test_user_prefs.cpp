// SPDX-License-Identifier: GPL-3.0-or-later
// The profile's keys, first-run values and arithmetic, through UserPrefsContoller.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

#include "platform/MemoryStore.h"
#include "platform/SystemLanguage.h"
#include "platform/sqlite/SqliteStore.h"
#include "profile/UserPrefsContoller.h"
#include "test_store_support.h"

namespace pisti {
namespace {

using Prefs = UserPrefsContoller;
// Runs the profile's static functions against a key-value store and checks both what they return
// and what the store then holds under which key. Most tests use a store in memory; one that notes
// its writes shows their order, and one on a database file shows that values outlive the store
// object. LoadScreen plays one screen load, the early phase and then the late one, and kFirstRun
// is the full content expected after the first. The last two tests leave the store aside and check
// how the device language is read from the locale variables. These two limits are where counters
// and balance must stop.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Remembers the order of writes.
class RecordingStore : public MemoryStore {
  public:
    // The key is noted before MemoryStore takes the value, so reads work as usual and a key
    // written twice appears twice, which the final content could not show.
    void SetInt(const std::string& key, std::int32_t value) override {
        writes.push_back(key);
        MemoryStore::SetInt(key, value);
    }
    void SetFloat(const std::string& key, float value) override {
        writes.push_back(key);
        MemoryStore::SetFloat(key, value);
    }
    void SetString(const std::string& key, const std::string& value) override {
        writes.push_back(key);
        MemoryStore::SetString(key, value);
    }
    // Keys in the order of writing, whatever the value's type. Tests clear it to look at one phase
    // or one load alone.
    std::vector<std::string> writes;
};

// One screen load holding the profile component: early phase, then late phase.
void LoadScreen(KeyValueStore& store, bool turkish = false) {
    // The early phase counts the load and sets the language, the support flag and the seven days;
    // the rest is left to the late phase. A test that calls this phase alone plays an app that was
    // closed in between.
    Prefs::FirstRunEarly(store, turkish);
    Prefs::FirstRunLate(store);
}

// Types count as well as values, since a key stored with another type reads as its default: the
// day flags are the string "0", the coins an integer 0 and the volume a float. The two phases
// write these 22 keys and no others, so keys such as "Win Count" stay absent until first used.
const StoredValues kFirstRun = {
    {"Game Count", 1},
    {"Game Language", std::string("ENG")},
    {"Support Us", std::string("0")},
    {"DAY_ONE", std::string("0")},
    {"DAY_TWO", std::string("0")},
    {"DAY_THREE", std::string("0")},
    {"DAY_FOUR", std::string("0")},
    {"DAY_FIVE", std::string("0")},
    {"DAY_SIX", std::string("0")},
    {"DAY_SEVEN", std::string("0")},
    {"Game Theme", std::string("Brown")},
    {"Bg Color", std::string("BgGreen")},
    {"Card Style", std::string("Classic")},
    {"Card Color", std::string("BlueBackOfCard")},
    {"Player Name", std::string("Player")},
    {"Comp Name", std::string("Computer")},
    {"Game Type", std::string("Normal")},
    {"Player Avatar", std::string("M01")},
    {"Comp Avatar", std::string("F01")},
    {"Coins Amount", 0},
    {"Last Tournament", std::string("Div1")},
    {"Master Volume", 1.0f},
};

TEST(UserPrefsFirstRun, WritesExactlyTheFirstRunValues) {
    MemoryStore store;
    LoadScreen(store);
    EXPECT_EQ(store.Values(), kFirstRun);
    // The count is stored as an integer but handed out as a float.
    EXPECT_EQ(Prefs::GetGameCount(store), 1.0f);
    EXPECT_EQ(Prefs::GetCoinsAmount(store), 0);
    EXPECT_EQ(Prefs::GetTournamentDivison(store), "Div1");
    // Neither the win count nor the stage has been written yet. The stage key is made from the
    // stored division, "Div1" giving "DIV1_STAGE", and both absent keys read as 0.
    EXPECT_EQ(Prefs::GetWinCount(store), 0);
    EXPECT_EQ(Prefs::GetDivisonStage(store, Prefs::CurrentStageKey(store)), 0);
}

TEST(UserPrefsFirstRun, WritesInThePhasesAndOrderOfTheLoad) {
    RecordingStore store;
    Prefs::FirstRunEarly(store, false);
    EXPECT_EQ(store.writes, (std::vector<std::string>{"Game Count", "Game Language", "Support Us",
                                                      "DAY_ONE", "DAY_TWO", "DAY_THREE", "DAY_FOUR",
                                                      "DAY_FIVE", "DAY_SIX", "DAY_SEVEN"}));
    // Cleared so that the second list holds the late phase alone: ten keys are written early,
    // twelve late.
    store.writes.clear();
    Prefs::FirstRunLate(store);
    EXPECT_EQ(store.writes, (std::vector<std::string>{
                                "Game Theme", "Bg Color", "Card Style", "Card Color", "Player Name",
                                "Comp Name", "Game Type", "Player Avatar", "Comp Avatar",
                                "Coins Amount", "Last Tournament", "Master Volume"}));
}

TEST(UserPrefsFirstRun, LanguageFollowsTheDeviceOnlyOnTheFirstRun) {
    MemoryStore turkish, english;
    LoadScreen(turkish, true);
    LoadScreen(english, false);
    EXPECT_EQ(Prefs::GetGameLanguage(turkish), "TR");
    EXPECT_EQ(Prefs::GetGameLanguage(english), "ENG");
    // The second load gets the opposite device language. The stored one has to win, or a player's
    // language would change along with the device.
    LoadScreen(turkish, false);
    LoadScreen(english, true);
    EXPECT_EQ(Prefs::GetGameLanguage(turkish), "TR");
    EXPECT_EQ(Prefs::GetGameLanguage(english), "ENG");
}

TEST(UserPrefsFirstRun, LaterLoadsOnlyCountAndKeepThePlayersChoices) {
    RecordingStore store;
    LoadScreen(store);
    Prefs::SetGameTheme(store, "Gold");
    // Zero is also what an absent volume reads as. A load that looked at the value instead of the
    // presence of the key would turn a muted game back to 1.
    Prefs::SetMasterVolume(store, 0.0f);
    Prefs::SetEarnCoins(store, 2500);
    Prefs::SetSevenDay(store, "DAY_ONE", "1");
    Prefs::SetTournamentDivison(store, "7");
    Prefs::SetGameLanguage(store, "TR");
    // Taken after the player's choices, so the comparison below covers them together with the
    // untouched first-run values.
    StoredValues before = store.Values();
    store.writes.clear();

    LoadScreen(store);
    // Checks the writes and not just the content: putting back an equal value would leave the
    // content the same but still show up here.
    EXPECT_EQ(store.writes, std::vector<std::string>{"Game Count"});
    EXPECT_EQ(Prefs::GetGameCount(store), 2.0f);
    before["Game Count"] = 2;
    EXPECT_EQ(store.Values(), before);
}

TEST(UserPrefsFirstRun, DeletingEverythingStartsAFirstRunAgain) {
    MemoryStore store;
    LoadScreen(store);
    // A second load brings the count to 2, so a count of 1 at the end can come only from starting
    // over.
    LoadScreen(store);
    Prefs::SetEarnCoins(store, 50000);
    // The wins, pistis, trophy, stage and won dates set from here on are not among the first-run
    // values. Any of them left behind would make the comparison of the whole content fail.
    Prefs::SetWinCount(store);
    Prefs::SetPistiCount(store, 4);
    Prefs::SetTrophy(store, "TROPHY_MASTER");
    Prefs::SetSevenDay(store, "DAY_THREE", "1");
    Prefs::SetDivisonStage(store, "DIV4_STAGE", 2);
    Prefs::AddToDateList(store, Prefs::kWonDates, Date{2024, 3, 5});

    store.DeleteAll();
    LoadScreen(store);
    EXPECT_EQ(store.Values(), kFirstRun);
}

// Killed between the two phases of the very first load, the app would otherwise never
// write the late first-run values: no theme, no division, no volume.
TEST(UserPrefsFirstRun, ALoadAfterAnInterruptedFirstRunFillsOnlyWhatIsMissing) {
    MemoryStore store;
    // Leaves a count of 1 and the language "TR", with none of the late values. The language is
    // then changed to "ENG" to see that the next load respects a key that is there.
    Prefs::FirstRunEarly(store, true);
    Prefs::SetGameLanguage(store, "ENG");
    LoadScreen(store, true);
    StoredValues expected = kFirstRun;
    // The next load is the second one counted, though it still has to write all the late values.
    expected["Game Count"] = 2;
    EXPECT_EQ(store.Values(), expected);

    MemoryStore early;
    // Here just the count exists, at 1. The load raises it to 2 and still has to fill in the
    // language from the device, so a count above zero must not be taken as proof that the first
    // run was finished.
    Prefs::SetGameCount(early);
    LoadScreen(early, true);
    expected["Game Language"] = std::string("TR");
    EXPECT_EQ(early.Values(), expected);
}

TEST(UserPrefsFirstRun, TheProfileFileKeepsItAcrossRestarts) {
    test::ScratchDir dir;
    const std::string path = dir / "profile.db";
    // The store is opened as a temporary and is gone at the end of this statement, so the next
    // open has to find the values in the file.
    LoadScreen(*OpenProfileStore(path));
    auto store = OpenProfileStore(path);
    LoadScreen(*store);
    // A count of 2 shows that the first load was read back; with an empty file it would be 1.
    EXPECT_EQ(Prefs::GetGameCount(*store), 2.0f);
    EXPECT_EQ(Prefs::GetCardColor(*store), "BlueBackOfCard");
    EXPECT_EQ(Prefs::GetMasterVolume(*store), 1.0f);
}

TEST(UserPrefs, EmptyStoreReadsAsDefaults) {
    MemoryStore store;
    EXPECT_EQ(Prefs::GetGameCount(store), 0.0f);
    // The full volume comes from the first run, not from the getter: without the key it reads as
    // silence.
    EXPECT_EQ(Prefs::GetMasterVolume(store), 0.0f);
    EXPECT_EQ(Prefs::GetCoinsAmount(store), 0);
    EXPECT_EQ(Prefs::GetPistiCount(store), 0);
    EXPECT_EQ(Prefs::GetTrophy(store, "TROPHY_AMATEUR"), 0);
    EXPECT_EQ(Prefs::GetRegStatement(store, "REG_YEAR"), 0);
    EXPECT_EQ(Prefs::GetDayofChallenge(store), "");
    EXPECT_EQ(Prefs::GetSevenDay(store, "DAY_SIX"), "");
    // With no division stored the name part is empty and just the ending remains.
    EXPECT_EQ(Prefs::CurrentStageKey(store), "_STAGE");
}

TEST(UserPrefs, AKeyStoredWithAnotherTypeReadsAsTheDefault) {
    MemoryStore store;
    // The text is not turned into a number, although it looks like one.
    store.SetString("Coins Amount", "12500");
    store.SetInt("Player Name", 3);
    store.SetString("Master Volume", "1.0");
    EXPECT_EQ(Prefs::GetCoinsAmount(store), 0);
    EXPECT_EQ(Prefs::GetPlayerName(store), "");
    EXPECT_EQ(Prefs::GetMasterVolume(store), 0.0f);
    // Adding starts from the default 0 and replaces the text with an integer, so the balance
    // becomes 100 and not 12600.
    Prefs::SetEarnCoins(store, 100);
    EXPECT_EQ(Prefs::GetCoinsAmount(store), 100);
}

TEST(UserPrefs, StringOperationsUseTheirKeys) {
    using Setter = void (*)(KeyValueStore&, const std::string&);
    using Getter = std::string (*)(KeyValueStore&);
    // Pairs a setter and a getter with the key both must use. The key is spelled out here so that
    // a change of the stored name, which would orphan existing profiles, fails the test.
    struct Case {
        Setter set;
        Getter get;
        const char* key;
    };
    const Case cases[] = {
        {Prefs::SetGameTheme, Prefs::GetGameTheme, "Game Theme"},
        {Prefs::SetGameBg, Prefs::GetGameBg, "Bg Color"},
        {Prefs::SetCardStyle, Prefs::GetCardStyle, "Card Style"},
        {Prefs::SetCardColor, Prefs::GetCardColor, "Card Color"},
        {Prefs::SetPlayerName, Prefs::GetPlayerName, "Player Name"},
        {Prefs::SetCompName, Prefs::GetCompName, "Comp Name"},
        {Prefs::SetGameType, Prefs::GetGameType, "Game Type"},
        {Prefs::SetGameLanguage, Prefs::GetGameLanguage, "Game Language"},
        {Prefs::SetPlayerAvatar, Prefs::GetPlayerAvatar, "Player Avatar"},
        {Prefs::SetCompAvatar, Prefs::GetCompAvatar, "Comp Avatar"},
        {Prefs::SetDayofChallenge, Prefs::GetDayofChallenge, "Challenge Day"},
        {Prefs::SetSupportUs, Prefs::GetSupportUs, "Support Us"},
    };
    MemoryStore store;
    for (const Case& c : cases) {
        // Each value contains its key, so no two are alike and a getter that reads a neighbour's
        // key is caught.
        const std::string value = std::string("value of ") + c.key;
        c.set(store, value);
        // Read past the getter first: a setter and getter that shared the same wrong key would
        // agree with each other.
        EXPECT_EQ(store.GetString(c.key), value) << c.key;
        EXPECT_EQ(c.get(store), value) << c.key;
    }
    // Twelve pairs must leave twelve keys; fewer would mean that two share one, more that a setter
    // writes something besides its own.
    EXPECT_EQ(store.Values().size(), std::size(cases));
}

TEST(UserPrefs, KeyedOperationsUseTheKeyGiven) {
    MemoryStore store;
    Prefs::SetSevenDay(store, "DAY_FOUR", "1");
    Prefs::SetRegStatement(store, "REG_MONTH", 12);
    Prefs::SetDivisonStage(store, "DIV12_STAGE", 3);
    Prefs::SetTrophy(store, "TROPHY_PROFESSIONAL");
    // Winning the same trophy again counts up, so the value is 2 and the other trophies are not
    // touched.
    Prefs::SetTrophy(store, "TROPHY_PROFESSIONAL");
    Prefs::SetMasterVolume(store, 0.0f);
    EXPECT_EQ(store.GetString("DAY_FOUR"), "1");
    EXPECT_EQ(Prefs::GetSevenDay(store, "DAY_FOUR"), "1");
    EXPECT_EQ(store.GetInt("REG_MONTH"), 12);
    EXPECT_EQ(Prefs::GetRegStatement(store, "REG_MONTH"), 12);
    EXPECT_EQ(Prefs::GetDivisonStage(store, "DIV12_STAGE"), 3);
    EXPECT_EQ(Prefs::GetTrophy(store, "TROPHY_PROFESSIONAL"), 2);
    EXPECT_EQ(Prefs::GetTrophy(store, "TROPHY_MASTER"), 0);
    // Presence has to be checked separately, because an absent volume reads as 0 too.
    EXPECT_TRUE(store.HasKey("Master Volume"));
    EXPECT_EQ(Prefs::GetMasterVolume(store), 0.0f);
}

TEST(UserPrefs, CountersAndBalanceAddAndStopAtTheLimits) {
    // One addition to one key: the value before, the call and the value that must be stored after
    // it. The calls capture nothing, so they fit a plain function pointer.
    struct Case {
        const char* what;
        std::optional<std::int32_t> before;  // nullopt: key absent
        void (*add)(KeyValueStore&);
        const char* key;
        std::int32_t after;
    };
    // A sum beyond the range stops at the limit instead of wrapping: kMax - 5 plus 10000 stays
    // kMax, and kMin + 5 less 10000 stays kMin. Sums inside the range are exact, even from one end
    // to the other: kMin plus kMax is -1. Zero is no floor for the coins, so a fee of 500 from 300
    // leaves -200.
    const Case cases[] = {
        {"fee from 300", 300, [](KeyValueStore& s) { Prefs::SetEarnCoins(s, -500); },
         "Coins Amount", -200},
        {"gift on absent balance", std::nullopt,
         [](KeyValueStore& s) { Prefs::SetEarnCoins(s, 10000); }, "Coins Amount", 10000},
        {"win near the top", kMax - 5, [](KeyValueStore& s) { Prefs::SetEarnCoins(s, 10000); },
         "Coins Amount", kMax},
        {"largest gift at the top", kMax, [](KeyValueStore& s) { Prefs::SetEarnCoins(s, kMax); },
         "Coins Amount", kMax},
        {"fee near the bottom", kMin + 5, [](KeyValueStore& s) { Prefs::SetEarnCoins(s, -10000); },
         "Coins Amount", kMin},
        {"largest fee at the bottom", kMin, [](KeyValueStore& s) { Prefs::SetEarnCoins(s, kMin); },
         "Coins Amount", kMin},
        {"whole range", kMin, [](KeyValueStore& s) { Prefs::SetEarnCoins(s, kMax); },
         "Coins Amount", -1},
        {"no pisti", 7, [](KeyValueStore& s) { Prefs::SetPistiCount(s, 0); }, "Pisti Count", 7},
        {"pistis on absent", std::nullopt, [](KeyValueStore& s) { Prefs::SetPistiCount(s, 3); },
         "Pisti Count", 3},
        {"pistis at the top", kMax, [](KeyValueStore& s) { Prefs::SetPistiCount(s, 3); },
         "Pisti Count", kMax},
        {"first win", std::nullopt, [](KeyValueStore& s) { Prefs::SetWinCount(s); }, "Win Count",
         1},
        {"win at the top", kMax, [](KeyValueStore& s) { Prefs::SetWinCount(s); }, "Win Count",
         kMax},
        {"first load", std::nullopt, [](KeyValueStore& s) { Prefs::SetGameCount(s); }, "Game Count",
         1},
        {"load at the top", kMax, [](KeyValueStore& s) { Prefs::SetGameCount(s); }, "Game Count",
         kMax},
        {"first trophy", std::nullopt,
         [](KeyValueStore& s) { Prefs::SetTrophy(s, "TROPHY_AMATEUR"); }, "TROPHY_AMATEUR", 1},
        {"overwrite the balance", 999, [](KeyValueStore& s) { Prefs::SetCoinsAmount(s, 0); },
         "Coins Amount", 0},
    };
    for (const Case& c : cases) {
        // A fresh store for each case keeps the cases apart, as many of them use the same key.
        MemoryStore store;
        if (c.before) store.SetInt(c.key, *c.before);
        c.add(store);
        EXPECT_EQ(store.GetInt(c.key), c.after) << c.what;
        // One key in all, so the call created or changed nothing besides its own.
        EXPECT_EQ(store.Values().size(), 1u) << c.what;
    }
}

TEST(UserPrefs, DivisionAndItsStageKey) {
    MemoryStore store;
    // The setter takes the bare number and stores it with "Div" in front; the getter gives the
    // stored form back.
    Prefs::SetTournamentDivison(store, "12");
    EXPECT_EQ(store.GetString("Last Tournament"), "Div12");
    EXPECT_EQ(Prefs::GetTournamentDivison(store), "Div12");
    EXPECT_EQ(Prefs::CurrentStageKey(store), "DIV12_STAGE");

    // The device's locale must not matter, Turkish least of all (dotted capital I).
    const char* turkish = std::setlocale(LC_ALL, "tr_TR.UTF-8");
    for (auto [division, key] : {std::pair{"Div1", "DIV1_STAGE"},
                                 {"Div7", "DIV7_STAGE"},
                                 {"div9", "DIV9_STAGE"},
                                 {"Div12", "DIV12_STAGE"}}) {
        // Upper-casing by Turkish rules would turn the "i" of "Div" into a dotted capital and give
        // a key that matches no stored stage. "div9" shows that the first letter is raised too.
        EXPECT_EQ(Prefs::StageKey(division), key) << (turkish ? "tr_TR" : "C");
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, "C");
}

TEST(UserPrefs, DayIdentifiers) {
    // The identifier is the day in two digits, the month without a leading zero and the year: 5
    // March 2024 is "05", "3", "2024". It is therefore seven characters long up to September and
    // eight from October. Stored lists hold this form, so padding the month would make old entries
    // unfindable.
    struct Case {
        Date date;
        const char* identifier;
    };
    for (const Case& c : {Case{{2024, 3, 5}, "0532024"}, Case{{2024, 12, 15}, "15122024"},
                          Case{{2025, 1, 20}, "2012025"}, Case{{2025, 10, 9}, "09102025"},
                          Case{{2024, 11, 10}, "10112024"}, Case{{2024, 1, 1}, "0112024"}}) {
        EXPECT_EQ(Prefs::DayIdentifier(c.date), c.identifier);
    }
}

TEST(UserPrefs, DateListsAppendWithTheSeparator) {
    MemoryStore store;
    Prefs::AddToDateList(store, Prefs::kWonDates, Date{2024, 3, 5});
    // The separator comes before every entry, the first one included, so a list that is not empty
    // starts with it.
    EXPECT_EQ(store.GetString("WON_DATES"), ", 0532024");
    Prefs::AddToDateList(store, Prefs::kWonDates, Date{2024, 3, 15});
    EXPECT_EQ(store.GetString("WON_DATES"), ", 0532024, 1532024");
    Prefs::AddToDateList(store, Prefs::kRegDates, Date{2025, 1, 20});
    EXPECT_EQ(store.GetString("REG_DATES"), ", 2012025");
    EXPECT_TRUE(Prefs::IsDateInList(store, Prefs::kWonDates, Date{2024, 3, 15}));
    // Won and registered dates are kept under separate keys: 15 March was added to the won dates
    // alone.
    EXPECT_FALSE(Prefs::IsDateInList(store, Prefs::kRegDates, Date{2024, 3, 15}));
}

// One identifier can be the tail or the middle of another: whole entries only.
TEST(UserPrefs, DateListMembershipMatchesWholeEntries) {
    // The list is given as raw text, so forms that are awkward to reach through the store can be
    // tried. A plain text search would find "112024" inside "2112024" and an empty identifier
    // anywhere; both must be refused.
    struct Case {
        const char* list;
        const char* identifier;
        bool member;
    };
    for (const Case& c :
         {Case{", 0532024, 1532024", "0532024", true}, Case{", 0532024, 1532024", "1532024", true},
          Case{", 10112024", "0112024", false},  // 1 Jan 2024 in 10 Nov 2024
          Case{", 11112024", "1112024", false},  // 11 Jan 2024 in 11 Nov 2024
          Case{", 2112024", "112024", false}, Case{", 0112024, 10112024", "10112024", true},
          Case{", 0112024, 10112024", "0112024", true}, Case{"", "0532024", false},
          Case{", 0532024", "", false}}) {
        EXPECT_EQ(Prefs::DateListContains(c.list, c.identifier), c.member)
            << '"' << c.list << "\" / " << c.identifier;
    }
}

TEST(SystemLanguage, TheFirstSetLocaleVariableDecides) {
    // The variables count in the order of the fields, and the first one that is not empty decides
    // alone: "C" in the second hides a Turkish third. Its language part, up to "_", "." or "@",
    // must be "tr" in either case, so "tr_" passes while "trk" and "t" do not.
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        bool turkish;
    };
    for (const Case& c :
         {Case{"", "", "tr_TR.UTF-8", true}, Case{"", "", "tr", true},
          Case{"", "", "tr_TR@euro", true}, Case{"", "", "TR_tr", true},
          Case{"", "", "en_US.UTF-8", false}, Case{"", "", "tr_", true}, Case{"", "", "trk", false},
          Case{"", "", "t", false}, Case{"", "", "", false}, Case{"", "", "C", false},
          Case{"en_GB.UTF-8", "", "tr_TR.UTF-8", false},
          Case{"tr_TR.UTF-8", "en_US.UTF-8", "en_US.UTF-8", true},
          Case{"", "tr_TR.UTF-8", "en_US.UTF-8", true}, Case{"", "C", "tr_TR.UTF-8", false}}) {
        EXPECT_EQ(IsTurkishLocale(c.lcAll, c.lcMessages, c.lang), c.turkish)
            << c.lcAll << " / " << c.lcMessages << " / " << c.lang;
    }
}

TEST(SystemLanguage, ReadsTheEnvironment) {
    // Keeps an unset variable apart from one set to nothing, and copies the text, since the
    // pointer from getenv may not outlive a later setenv.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto lcAll = saved("LC_ALL"), lcMessages = saved("LC_MESSAGES"), lang = saved("LANG");
    unsetenv("LC_ALL");
    // Set but empty, it must be passed over just like the unset LC_ALL, leaving the decision to
    // LANG.
    setenv("LC_MESSAGES", "", 1);
    setenv("LANG", "tr_TR.UTF-8", 1);
    EXPECT_TRUE(SystemLanguageIsTurkish());
    // LANG is still Turkish, so the answer changes only because LC_ALL comes first.
    setenv("LC_ALL", "en_US.UTF-8", 1);
    EXPECT_FALSE(SystemLanguageIsTurkish());
    // Puts the environment back for the rest of the process. The checks above do not end the test
    // when they fail, so this is reached even then.
    for (auto [name, value] :
         {std::pair{"LC_ALL", lcAll}, {"LC_MESSAGES", lcMessages}, {"LANG", lang}}) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            // A variable that was not there is removed again instead of being left empty.
            unsetenv(name);
        }
    }
}

}  // namespace
}  // namespace pisti
