// SPDX-License-Identifier: GPL-3.0-or-later
// The matchmaking page: the opponent draw, the display of the match, the countdown and the
// hand-over to the game.
#include <algorithm>
#include <set>

#include "test_tournament_support.h"
#include "tournament/ComponentPicker.h"
#include "tournament/MatchMakingManager.h"
#include "tournament/OpponentPicker.h"
#include "tournament/OpponentTable.h"

namespace pisti::testing {
namespace {

using Prefs = UserPrefsContoller;

class MatchMaking : public TournamentScreens {
  protected:
    // The result of the lookup is dereferenced unchecked, so a test has to load MatchMakingPage
    // before it calls this.
    OpponentPicker& Picker() { return *app().FindComponent<OpponentPicker>(); }
};

TEST(OpponentTable, FiftyTwoDistinctNamesInEachLanguage) {
    std::set<std::string> turkish, english;
    // Ids start at 1 and run through kCount itself, so a loop from 0 would ask for a row outside
    // this range.
    for (int id = 1; id <= OpponentTable::kCount; ++id) {
        SCOPED_TRACE(id);
        const OpponentRow& row = OpponentTable::Row(id);
        EXPECT_EQ(row.id, id);
        turkish.insert(row.turkishName);
        english.insert(row.englishName);
        // "Given I.": one space, a capital initial (one letter, maybe two bytes), a full stop.
        for (const std::string& name :
             {std::string(row.turkishName), std::string(row.englishName)}) {
            const auto space = name.find(' ');
            ASSERT_NE(space, std::string::npos) << name;
            EXPECT_EQ(name.find(' ', space + 1), std::string::npos) << name;
            EXPECT_EQ(name.back(), '.') << name;
            // Takes what stands between the space and the last character. For "Given I." the size
            // is 8 and the space is at 5, so substr(6, 1) gives "I".
            const std::string initial = name.substr(space + 1, name.size() - space - 2);
            // isupper looks at a single byte, so a two-byte UTF-8 initial is compared as a whole
            // string instead. The cast matters because passing a negative char to isupper is
            // undefined.
            EXPECT_TRUE(initial.size() == 1 ? std::isupper(static_cast<unsigned char>(initial[0]))
                                            : initial == "Ş" || initial == "Ç" || initial == "Ö" ||
                                                  initial == "Ü" || initial == "İ")
                << name;
        }
        EXPECT_EQ(OpponentTable::Name(id, "TR"), row.turkishName);
        EXPECT_EQ(OpponentTable::Name(id, "ENG"), row.englishName);
        // A language that is neither TR nor ENG falls back to the English name.
        EXPECT_EQ(OpponentTable::Name(id, "DE"), row.englishName);
    }
    // The sets drop duplicates, so a name used in two rows would leave fewer than 52 entries.
    EXPECT_EQ(turkish.size(), 52u);
    EXPECT_EQ(english.size(), 52u);
    // These lower-case letters are searched as UTF-8 byte sequences across all the names. One name
    // holding one of them is enough to show that the Turkish column was not flattened to ASCII.
    const bool turkishLetters =
        std::any_of(turkish.begin(), turkish.end(), [](const std::string& n) {
            return n.find("ş") != std::string::npos || n.find("ğ") != std::string::npos ||
                   n.find("ı") != std::string::npos;
        });
    EXPECT_TRUE(turkishLetters);
}

TEST(OpponentTable, AvatarIds) {
    // The cases sit on both sides of the change of letter: ids 1 to 26 give F and the id, later
    // ones give M and the id less 26, so 33 becomes M07.
    const std::pair<int, const char*> cases[] = {{1, "F01"},  {7, "F07"},  {26, "F26"},
                                                 {27, "M01"}, {33, "M07"}, {52, "M26"}};
    for (const auto& [id, avatar] : cases) EXPECT_EQ(OpponentTable::AvatarId(id), avatar) << id;
}

// Many seeded draws: never one of the previous six, never the player's own face; the stored
// name and avatar are the drawn row's.
TEST_F(MatchMaking, DrawAvoidsRecentOpponentsAndThePlayersFace) {
    // Both faces carry the number 07 but belong to different ids, 7 and 33. Running both shows
    // that the letter counts too when the player's own face is left out.
    for (const char* avatar : {"F07", "M07"}) {
        SCOPED_TRACE(avatar);
        Prefs::SetPlayerAvatar(store(), avatar);
        Load("MatchMakingPage");
        const int ownId = std::string(avatar) == "F07" ? 7 : 33;
        std::vector<int> drawn;
        // At least 45 ids are open to each draw: 52 less the player's own and the six recent ones.
        // The run has to be long enough for all 51 allowed ids to turn up, which is checked at the
        // end.
        for (int i = 0; i < 400; ++i) {
            Picker().PickOpponent();
            const int id = Picker().opponentId;
            ASSERT_GE(id, 1);
            ASSERT_LE(id, 52);
            EXPECT_NE(id, ownId);
            // Looks back over as many draws as there are, up to six: none at the first draw, three
            // at the fourth. Without the size bound the unsigned subtraction in the index would
            // wrap. The draw made by the page load is not in this vector.
            for (std::size_t back = 1; back <= 6 && back <= drawn.size(); ++back)
                EXPECT_NE(id, drawn[drawn.size() - back]) << "draw " << i;
            drawn.push_back(id);
            EXPECT_EQ(Prefs::GetCompName(store()), OpponentTable::Row(id).turkishName);
            EXPECT_EQ(Prefs::GetCompAvatar(store()), OpponentTable::AvatarId(id));
            // The picker keeps the avatar's digits without the letter, so "M07" is held as "07".
            EXPECT_EQ(Picker().opponentAvatarId, OpponentTable::AvatarId(id).substr(1));
            // The male number is checked just for the second half of the table, where id 33 gives
            // 7.
            if (id > 26) {
                EXPECT_EQ(Picker().opponentMaleId, id - 26);
            }
        }
        // The list: the last six ids as text, oldest first.
        const auto& recent = run().tournament.lastSixOpponent;
        // An ASSERT, because the loop below indexes six entries. With 400 draws it compares them
        // with drawn[394] to drawn[399].
        ASSERT_EQ(recent.size(), 6u);
        for (std::size_t k = 0; k < 6; ++k)
            EXPECT_EQ(recent[k], std::to_string(drawn[drawn.size() - 6 + k]));
        // Every id but the player's comes up over so many draws.
        EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), 51u);
    }
}

TEST_F(MatchMaking, RecentListSurvivesScreensAndForgetsTheSeventhBack) {
    Load("MatchMakingPage");
    const std::string first = run().tournament.lastSixOpponent.at(0);
    // Together with the first load this makes six draws, one for each load. A second draw in any
    // of them would have pushed the first id off the front.
    for (int i = 0; i < 5; ++i) Load("MatchMakingPage");
    EXPECT_EQ(run().tournament.lastSixOpponent.size(), 6u);
    EXPECT_EQ(run().tournament.lastSixOpponent.front(), first);
    Load("MatchMakingPage");  // the seventh draw pushes the first out: it may come again
    // The count has to be 0 once the id is pushed out. The one exception allowed is that the
    // newest entry is the same id, which accounts for exactly one.
    EXPECT_EQ(std::count(run().tournament.lastSixOpponent.begin(),
                         run().tournament.lastSixOpponent.end(), first),
              std::string(run().tournament.lastSixOpponent.back()) == first ? 1 : 0);
}

// With every id but two already recent or the player's own, the draw still ends on them.
TEST_F(MatchMaking, DrawEndsWhenFewIdsRemain) {
    Prefs::SetPlayerAvatar(store(), "M26");  // id 52
    Load("MatchMakingPage");
    run().tournament.lastSixOpponent = {"1", "2", "3", "4", "5", "6"};
    for (int i = 0; i < 50; ++i) {
        Picker().PickNumber();
        EXPECT_GT(Picker().opponentId, 0);
        EXPECT_NE(Picker().opponentId, 52);
    }
}

TEST_F(MatchMaking, EnglishNameForAnyOtherLanguage) {
    Prefs::SetGameLanguage(store(), "DE");
    Load("MatchMakingPage");
    const int id = Picker().opponentId;
    EXPECT_EQ(Prefs::GetCompName(store()), OpponentTable::Row(id).englishName);
    Prefs::SetGameLanguage(store(), "ENG");
    // The name goes into the store when an opponent is drawn, so the language change is followed
    // by a new draw, and the row is looked up by the new id.
    Picker().PickOpponent();
    EXPECT_EQ(Prefs::GetCompName(store()), OpponentTable::Row(Picker().opponentId).englishName);
}

TEST_F(MatchMaking, SimplePickerAvoidsOnlyThePlayersFace) {
    Prefs::SetPlayerAvatar(store(), "F07");
    Load("MatchMakingPage");
    // The component is added by hand to an object of the loaded page, so the reference is good
    // only while that page stays up.
    ComponentPicker& picker = app().GetWorld().Find("MatchMaking")->AddComponent<ComponentPicker>();
    // A copy, not a reference: the comparison after the loop would otherwise set the list against
    // itself and pass whatever the picker did to it.
    const auto recent = run().tournament.lastSixOpponent;
    for (int i = 0; i < 300; ++i) {
        picker.PickComponent();
        EXPECT_NE(picker.componentId, 7);
        EXPECT_EQ(Prefs::GetCompAvatar(store()), OpponentTable::AvatarId(picker.componentId));
    }
    EXPECT_EQ(run().tournament.lastSixOpponent, recent);
}

// One row of the table below: the first four fields are written to the store before the page
// loads, the last three are what the page must then show.
struct InfoCase {
    const char* gameType;
    const char* division;
    int stage;
    const char* language;
    const char* typeLabel;
    const char* stageLabel;
    const char* shown;  // the badge or prize activated, "" for none
};

TEST_F(MatchMaking, KindOfMatchStageAndPrize) {
    // A Normal match ignores division and stage: Div8 at stage 3 still gets the friendly badge. In
    // a tournament, stage 3 splits by division: Div4, Div8 and Div12 show a trophy and the grand
    // final label, while Div2, Div6 and Div11 show coins and the plain final label.
    const InfoCase cases[] = {
        {"Normal", "Div8", 3, "TR", "NORMAL MAÇ", "DOSTLUK MAÇI", "StageArea/FriendlyBadge"},
        {"Normal", "Div1", 0, "ENG", "NORMAL GAME", "FRIENDLY GAME", "StageArea/FriendlyBadge"},
        {"Tournament", "Div3", 0, "TR", "TURNUVA MAÇI", "İLK TUR",
         "StageArea/TournamentStageBadge"},
        {"Tournament", "Div3", 0, "ENG", "TOURNAMENT GAME", "FIRST ROUND",
         "StageArea/TournamentStageBadge"},
        {"Tournament", "Div5", 1, "TR", "TURNUVA MAÇI", "ÇEYREK FİNAL",
         "StageArea/TournamentStageBadge"},
        {"Tournament", "Div5", 2, "ENG", "TOURNAMENT GAME", "SEMI FINAL",
         "StageArea/TournamentStageBadge"},
        {"Tournament", "Div8", 3, "TR", "TURNUVA MAÇI", "BÜYÜK FİNAL", "ProTrophy"},
        {"Tournament", "Div8", 3, "ENG", "TOURNAMENT GAME", "GRAND FINAL", "ProTrophy"},
        {"Tournament", "Div4", 3, "TR", "TURNUVA MAÇI", "BÜYÜK FİNAL", "AmaTrophy"},
        {"Tournament", "Div12", 3, "ENG", "TOURNAMENT GAME", "GRAND FINAL", "MasterTrophy"},
        {"Tournament", "Div6", 3, "TR", "TURNUVA MAÇI", "FİNAL", "ProCoins"},
        {"Tournament", "Div6", 3, "ENG", "TOURNAMENT GAME", "FINAL", "ProCoins"},
        {"Tournament", "Div2", 3, "TR", "TURNUVA MAÇI", "FİNAL", "AmaCoins"},
        {"Tournament", "Div11", 3, "TR", "TURNUVA MAÇI", "FİNAL", "MasterCoins"},
        {"Tournament", "Div6", 4, "TR", "TURNUVA MAÇI", "", ""},  // outside 0..3: type only
        {"Tournament", "Div6", 1, "DE", "", "", ""},              // other languages: nothing
    };
    // Each row is checked against this whole list, so it also proves that the other badges are
    // hidden. For a row that shows "" all of them must be. A badge missing here would go
    // unchecked.
    const char* badges[] = {"StageArea/FriendlyBadge",
                            "StageArea/TournamentStageBadge",
                            "AmaCoins",
                            "ProCoins",
                            "MasterCoins",
                            "AmaTrophy",
                            "ProTrophy",
                            "MasterTrophy"};
    for (const InfoCase& c : cases) {
        SCOPED_TRACE(std::string(c.gameType) + " " + c.division + " stage " +
                     std::to_string(c.stage) + " " + c.language);
        Prefs::SetGameType(store(), c.gameType);
        store().SetString(Prefs::kLastTournament, c.division);
        store().SetInt(Prefs::StageKey(c.division), c.stage);
        Prefs::SetGameLanguage(store(), c.language);
        Load("MatchMakingPage");
        EXPECT_EQ(Text("GameTypeText"), c.typeLabel);
        EXPECT_EQ(Text("StageArea/StageText"), c.stageLabel);
        for (const char* badge : badges)
            EXPECT_EQ(Active(badge), std::string(badge) == c.shown) << badge;
        // The rows share one store, so the stage is cleared to keep it from outliving its row.
        store().SetInt(Prefs::StageKey(c.division), 0);
    }
}

TEST_F(MatchMaking, BothPlayersShown) {
    Load("MatchMakingPage");
    EXPECT_EQ(Picture("PlayerSide/PlayerAvatar"), "Images/Avatars/F07");
    EXPECT_EQ(Text("PlayerSide/PlayerNameText"), "Ayşe");
    EXPECT_EQ(Picture("CompSide/CompAvatar"), "Images/Avatars/" + Prefs::GetCompAvatar(store()));
    EXPECT_EQ(Text("CompSide/CompNameText"), Prefs::GetCompName(store()));
    // The check above compares the label with the store and would also pass if both held
    // "Computer", so that name is ruled out separately.
    EXPECT_NE(Prefs::GetCompName(store()), "Computer");
}

// The countdown on the simulated clock: each digit appears at its step and grows to 1.6; the
// game screen follows 2.9 seconds after the load, not a frame before.
TEST_F(MatchMaking, CountdownThenTheGameWithTheDrawnOpponent) {
    Prefs::SetGameType(store(), "Tournament");
    Prefs::SetTournamentDivison(store(), "3");
    SetStage(3, 2);
    ASSERT_TRUE(app().LoadScreenNow("MatchMakingPage"));
    const double start = app().Time();
    // Name and avatar are copied before the countdown, so the checks after the hand-over can show
    // that no other opponent was drawn on the way.
    const std::string name = Prefs::GetCompName(store());
    const std::string avatar = Prefs::GetCompAvatar(store());
    // Times count from the load, not from the previous call. The small tolerance stops rounding in
    // the summed frame times from costing an extra frame, and the loop also ends as soon as the
    // screen changes.
    auto runUntil = [&](double t) {
        while (app().Time() - start < t - 1e-9 && app().CurrentScreen() == "MatchMakingPage")
            Frame();
    };
    // The checks bracket the moment a digit appears: three between 0.18 and 0.25 seconds, two
    // between 1.05 and 1.15.
    runUntil(0.18);
    EXPECT_FALSE(Active("CountArea/NumberThree"));
    runUntil(0.25);
    EXPECT_TRUE(Active("CountArea/NumberThree"));
    EXPECT_FALSE(Active("CountArea/NumberTwo"));
    runUntil(1.05);
    EXPECT_FALSE(Active("CountArea/NumberTwo"));
    runUntil(1.15);
    EXPECT_TRUE(Active("CountArea/NumberTwo"));
    runUntil(1.3);  // three grew for a whole second, still growing while it faded
    EXPECT_NEAR(Obj("CountArea/NumberThree")->localScale.x, 1.6f, 1e-4f);
    EXPECT_NEAR(Obj("CountArea/NumberThree")->Alpha(), 0.0f, 1e-4f);
    runUntil(2.05);
    EXPECT_TRUE(Active("CountArea/NumberOne"));
    runUntil(2.88);
    EXPECT_EQ(app().CurrentScreen(), "MatchMakingPage");
    runUntil(2.95);
    Frame();
    EXPECT_EQ(app().CurrentScreen(), "Game");
    // The clock moves in whole frames and one more was stepped after the loop, so the time can lie
    // a little past 2.9.
    EXPECT_NEAR(app().Time() - start, 2.9, 0.04);

    // The game screen takes the stored opponent and the stage of the coming match.
    EXPECT_EQ(Prefs::GetCompName(store()), name);
    EXPECT_EQ(Prefs::GetCompAvatar(store()), avatar);
    EXPECT_EQ(Text("CompPanel/CompName"), name);
    EXPECT_EQ(Picture("CompPanel/CompAvatar"), "Images/Avatars/" + avatar);
    // Loading the game screen moves the stage: the run now holds the 2 set above, and the stored
    // stage of the division is back at 0.
    EXPECT_EQ(run().tournament.realStage, 2);
    EXPECT_EQ(Prefs::GetDivisonStage(store(), "DIV3_STAGE"), 0);
}

}  // namespace
}  // namespace pisti::testing

namespace pisti::testing {
namespace {

// Every object and operation the two pages name is in their content: loading them
// in every kind of state leaves no content fault in the log.
TEST_F(TournamentScreens, PagesHoldEverythingTheirCodeNames) {
    UserPrefsContoller::SetCoinsAmount(store(), 3000);
    SetStage(4, 3);
    store().SetInt("TROPHY_MASTER", 1);
    Load("TournamentPage");
    Tap("Divisions/Div4");
    Tap("Divisions/Div12");  // locked: the message
    app().RunFor(0.5);
    for (const char* type : {"Normal", "Tournament"}) {
        UserPrefsContoller::SetGameType(store(), type);
        Load("MatchMakingPage");
        // One second is well inside the 2.9 second countdown, so the page is still up when the
        // next one loads.
        app().RunFor(1.0);
    }
    // Lines from both logs are gathered into one string, so a failure prints all of them at once.
    // Any line that does not start with "screen " fails the test, whatever its kind.
    std::string warnings;
    for (const Log* log : {&app().GetLog(), &pictureLog_})
        for (const std::string& line : log->Lines())
            if (line.rfind("screen ", 0) != 0) warnings += line + "\n";  // not the screen loads
    EXPECT_EQ(warnings, "");
}

}  // namespace
}  // namespace pisti::testing
