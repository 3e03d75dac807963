// SPDX-License-Identifier: GPL-3.0-or-later
// The tournament page: locks, stage bars, group titles, selection, trophies, balance, and the
// play button's entry fee.
#include <cmath>

#include "test_tournament_support.h"
#include "tournament/DivisonManager.h"

namespace pisti::testing {
namespace {

using Prefs = UserPrefsContoller;

class TournamentPage : public TournamentScreens {
  protected:
    std::string Tile(int division, const std::string& child = "") {
        return "Divisions/Div" + std::to_string(division) + (child.empty() ? "" : "/" + child);
    }
    DivisonManager& Manager(int division) {
        return *Obj(Tile(division))->GetComponent<DivisonManager>();
    }
};

// Fees of the content: the first division is free, the others cost coins.
TEST_F(TournamentPage, EveryTileKnowsItsRankAndFee) {
    Load("TournamentPage");
    const int fees[] = {0,     500,   1000,   2500,   5000,   10000,
                        25000, 50000, 100000, 250000, 500000, 1000000};
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Manager(n).divisonRank, n);
        EXPECT_EQ(Manager(n).entryFee, fees[n - 1]);
        EXPECT_EQ(Manager(n).StageKeyOfTile(), "DIV" + std::to_string(n) + "_STAGE");
        EXPECT_EQ(Picture(Tile(n, "RightCornerBadge")),
                  "Images/UI/DivisionBadge" + std::to_string(n));
    }
    EXPECT_EQ(Text(Tile(1, "FeeRow/FeeAmount")), "ÜCRETSİZ");
    EXPECT_EQ(Text(Tile(12, "FeeRow/FeeAmount")), "1.000.000");
    EXPECT_EQ(Text(Tile(12, "PrizeRow/PrizeAmount")), "10.000.000");
}

struct LockCase {
    int coins;
    int division;
    int stage;
    const char* language;
    bool locked;
    bool barShown;
    const char* label;  // stage label; "" = as the content has it
};

TEST_F(TournamentPage, LocksAndStagesPerDivision) {
    const LockCase cases[] = {
        {0, 2, 0, "TR", true, false, ""},
        {499, 2, 0, "TR", true, false, ""},
        {500, 2, 0, "TR", false, false, ""},
        {0, 1, 0, "TR", false, false, ""},  // free: never locked
        {0, 2, 2, "TR", false, true, "YARI FİNAL"},
        {0, 2, 2, "ENG", false, true, "SEMİ FINAL"},
        {0, 12, 1, "TR", false, true, "ÇEYREK FİNAL"},
        {0, 12, 1, "ENG", false, true, "QUARTER FINAL"},
        {0, 7, 3, "TR", false, true, "FİNAL"},
        {0, 7, 3, "ENG", false, true, "FINAL"},
        {0, 7, 3, "DE", false, true, ""},  // other languages leave the label alone
        {0, 5, 4, "TR", false, true, ""},  // a stage outside 1..3 too
        {0, 5, -1, "TR", false, false, ""},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE("coins " + std::to_string(c.coins) + " Div" + std::to_string(c.division) +
                     " stage " + std::to_string(c.stage) + " " + c.language);
        Prefs::SetCoinsAmount(store(), c.coins);
        for (int n = 1; n <= 12; ++n) SetStage(n, 0);
        SetStage(c.division, c.stage);
        Prefs::SetGameLanguage(store(), c.language);
        Load("TournamentPage");
        EXPECT_EQ(ColorOf(Tile(c.division, "DivCover")), c.locked ? "0,0,0,180" : "0,0,0,0");
        EXPECT_EQ(ColorOf(Tile(c.division, "RightCornerBadge")),
                  c.locked ? "80,80,80,255" : "255,255,255,255");
        EXPECT_EQ(Active(Tile(c.division, "LockIcon")), c.locked);
        EXPECT_EQ(Active(Tile(c.division, "StageBar")), c.barShown);
        EXPECT_EQ(Active(Tile(c.division, "FeeRow")), !c.barShown);  // the bar takes its place
        EXPECT_EQ(Active(Tile(c.division, "PrizeRow")), !c.locked);
        if (c.barShown) {
            EXPECT_EQ(ColorOf(Tile(c.division, "StageBar")), "255,255,255,255");
        }
        EXPECT_EQ(Text(Tile(c.division, "StageBar/StageLabel")), c.label);
    }
}

// A locked tile's number sinks with its badge under the dark cover: it is written again above
// the cover, at a contrast of 4.5:1 or more even against the badge's grey itself.
TEST_F(TournamentPage, LockedTilesKeepTheirNumberReadable) {
    const auto luminance = [](Color c) {
        const auto channel = [](float v) {
            return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
        };
        return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
    };
    Prefs::SetCoinsAmount(store(), 600);
    Load("TournamentPage");
    for (int n : {1, 2, 3, 12}) {
        SCOPED_TRACE(n);
        const bool locked = n > 2;  // the first is free, the second costs 500
        ASSERT_TRUE(Obj(Tile(n, "LockedRank")));
        EXPECT_EQ(Active(Tile(n, "LockedRank")), locked);
        if (!locked) continue;
        EXPECT_EQ(Text(Tile(n, "LockedRank")), std::to_string(n));
        ObjRef tile = Obj(Tile(n));
        int cover = -1, rank = -1;
        for (int i = 0; i < tile->ChildCount(); ++i) {
            if (tile->Child(i)->Name() == "DivCover") cover = i;
            if (tile->Child(i)->Name() == "LockedRank") rank = i;
        }
        EXPECT_GT(rank, cover) << "drawn above the cover";
        const Color ink = Obj(Tile(n, "LockedRank"))->text->color;
        const Color badge = Obj(Tile(n, "RightCornerBadge"))->picture->color;
        EXPECT_GE((luminance(ink) + 0.05f) / (luminance(badge) + 0.05f), 4.5f);
    }
}

struct TitleCase {
    int coins;
    int division;  // a run under way here, 0 for none
    bool ama, pro, master;
};

TEST_F(TournamentPage, GroupTitlesLightUpByRunOrBalance) {
    const TitleCase cases[] = {
        {0, 0, false, false, false},   {1, 0, true, false, false},    {4999, 0, true, false, false},
        {5000, 0, true, true, false},  {99999, 0, true, true, false}, {100000, 0, true, true, true},
        {0, 2, true, false, false},    {0, 8, false, true, false},    {0, 9, false, false, true},
        {4999, 12, true, false, true},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE("coins " + std::to_string(c.coins) + " run in " + std::to_string(c.division));
        Prefs::SetCoinsAmount(store(), c.coins);
        for (int n = 1; n <= 12; ++n) SetStage(n, n == c.division ? 1 : 0);
        Load("TournamentPage");
        const std::pair<const char*, bool> groups[] = {
            {"Ama", c.ama}, {"Pro", c.pro}, {"Master", c.master}};
        for (const auto& [prefix, lit] : groups) {
            const std::string color = lit ? "255,255,255,255" : "80,80,80,255";
            for (const char* part : {"TitleContainer", "LeftCorner", "RightCorner", "TitleText"})
                EXPECT_EQ(ColorOf(std::string(prefix) + part), color) << prefix << part;
        }
    }
}

TEST_F(TournamentPage, TitlesAndCaptionsFollowTheLanguage) {
    Load("TournamentPage");
    EXPECT_EQ(Text("AmaTitleText"), "AMATÖRLER");
    EXPECT_EQ(Text("ProTitleText"), "PROFESYONALLER");
    EXPECT_EQ(Text("MasterTitleText"), "USTALAR");
    EXPECT_EQ(Text(Tile(5, "FeeRow/EntranceFeeText")), "GİRİŞ");
    // Every frame: a change of language shows on the next one.
    Prefs::SetGameLanguage(store(), "DE");
    Frame();
    EXPECT_EQ(Text("AmaTitleText"), "AMATEURS");
    EXPECT_EQ(Text("ProTitleText"), "PROFESSIONALS");
    EXPECT_EQ(Text("MasterTitleText"), "MASTERS");
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(Text(Tile(n, "FeeRow/EntranceFeeText")), "ENTRY FEE");
}

TEST_F(TournamentPage, StoredDivisionIsHighlightedUnlessLocked) {
    Prefs::SetCoinsAmount(store(), 600);
    Prefs::SetTournamentDivison(store(), "2");
    Load("TournamentPage");
    EXPECT_EQ(ColorOf(Tile(2, "SelectedCover")), "255,255,255,255");
    EXPECT_EQ(ColorOf(Tile(1, "SelectedCover")), "255,255,255,0");
    EXPECT_EQ(Text("PlayButtonText"), "TURNUVAYA BAŞLA");

    // Locked now: the first division is shown selected, the stored one stays.
    Prefs::SetTournamentDivison(store(), "3");
    Load("TournamentPage");
    EXPECT_EQ(ColorOf(Tile(1, "SelectedCover")), "255,255,255,255");
    for (int n = 2; n <= 12; ++n) EXPECT_EQ(ColorOf(Tile(n, "SelectedCover")), "255,255,255,0");
    EXPECT_EQ(Prefs::GetTournamentDivison(store()), "Div3");
}

TEST_F(TournamentPage, TapSelectsAnOpenDivisionAndIgnoresALockedOne) {
    Prefs::SetCoinsAmount(store(), 1200);
    SetStage(6, 2);
    Load("TournamentPage");

    Tap(Tile(3));
    EXPECT_EQ(Prefs::GetTournamentDivison(store()), "Div3");
    EXPECT_EQ(ColorOf(Tile(3, "SelectedCover")), "255,255,255,255");
    EXPECT_EQ(ColorOf(Tile(1, "SelectedCover")), "255,255,255,0");
    EXPECT_EQ(Text("PlayButtonText"), "TURNUVAYA BAŞLA");

    // A run under way is open whatever the balance, and continues.
    Prefs::SetGameLanguage(store(), "ENG");
    Tap(Tile(6));
    EXPECT_EQ(Prefs::GetTournamentDivison(store()), "Div6");
    EXPECT_EQ(Text("PlayButtonText"), "CONTINUE");

    Tap(Tile(4));  // 2500 coins needed
    EXPECT_EQ(Prefs::GetTournamentDivison(store()), "Div6");
    EXPECT_EQ(ColorOf(Tile(6, "SelectedCover")), "255,255,255,255");
    EXPECT_EQ(ColorOf(Tile(4, "SelectedCover")), "255,255,255,0");
    EXPECT_EQ(Text("PlayButtonText"), "CONTINUE");
    EXPECT_TRUE(Active("NoCoinsMessage"));
    EXPECT_EQ(Text("NoCoinsText"), "Not enough coins! This tournament costs 2.500");
    EXPECT_EQ(Coins(), 1200);
}

TEST_F(TournamentPage, PlayButtonLabelOnLoad) {
    Prefs::SetTournamentDivison(store(), "9");
    SetStage(9, 1);
    Load("TournamentPage");
    EXPECT_EQ(Text("PlayButtonText"), "DEVAM ET");
    Prefs::SetGameLanguage(store(), "ENG");
    Load("TournamentPage");
    EXPECT_EQ(Text("PlayButtonText"), "CONTINUE");
    SetStage(9, 0);
    Prefs::SetCoinsAmount(store(), 100000);
    Load("TournamentPage");
    EXPECT_EQ(Text("PlayButtonText"), "START TOURNAMENT");
}

// The fee is taken when a run starts and never while it is under way; the stage the game
// screen moves into the match is the one the fee bought.
TEST_F(TournamentPage, EntryFeeTakenOncePerRun) {
    Prefs::SetCoinsAmount(store(), 1300);
    Prefs::SetTournamentDivison(store(), "2");
    Load("TournamentPage");
    Tap("PlayButton");
    Frame();
    EXPECT_EQ(app().CurrentScreen(), "MatchMakingPage");
    EXPECT_EQ(Coins(), 800);
    EXPECT_EQ(Prefs::GetGameType(store()), "Tournament");

    // The first round was won: the next round is played from the page again, for free.
    SetStage(2, 1);
    Load("TournamentPage");
    EXPECT_EQ(Text("PlayButtonText"), "DEVAM ET");
    Tap("PlayButton");
    Frame();
    EXPECT_EQ(app().CurrentScreen(), "MatchMakingPage");
    EXPECT_EQ(Coins(), 800);
    EXPECT_EQ(Text("StageText"), "ÇEYREK FİNAL");

    // The match starts: the stage moves into the match and the key holds 0 meanwhile.
    Load("Game");
    EXPECT_EQ(run().tournament.realStage, 1);
    EXPECT_EQ(Prefs::GetDivisonStage(store(), "DIV2_STAGE"), 0);
}

struct ShortCase {
    int coins;
    int stored;  // division stored under "Last Tournament"
    int coinsAfter;
    const char* screen;
    const char* storedAfter;
};

// A balance too small for the fee never starts a run on credit. When the stored division has
// become locked, the highlighted first division is the one played.
TEST_F(TournamentPage, BalanceTooSmallForTheFee) {
    const ShortCase cases[] = {
        {499, 2, 499, "MatchMakingPage", "Div1"},  // the free first division is highlighted
        {0, 12, 0, "MatchMakingPage", "Div1"},
        {2499, 4, 2499, "MatchMakingPage", "Div1"},
        {2500, 4, 0, "MatchMakingPage", "Div4"},
    };
    for (const ShortCase& c : cases) {
        SCOPED_TRACE("coins " + std::to_string(c.coins) + " Div" + std::to_string(c.stored));
        Prefs::SetCoinsAmount(store(), c.coins);
        Prefs::SetTournamentDivison(store(), std::to_string(c.stored));
        Prefs::SetGameType(store(), "Normal");
        Load("TournamentPage");
        Tap("PlayButton");
        Frame();
        EXPECT_EQ(app().CurrentScreen(), c.screen);
        EXPECT_EQ(Coins(), c.coinsAfter);
        EXPECT_GE(Coins(), 0);
        EXPECT_EQ(Prefs::GetTournamentDivison(store()), c.storedAfter);
    }
}

// When not even the highlighted division can be paid for, the page says why and the balance
// stays as it is.
TEST_F(TournamentPage, RefusalIsShownAndFadesAway) {
    Prefs::SetCoinsAmount(store(), 100);
    // Make the first division cost more than the balance, as content might.
    Load("TournamentPage");
    Manager(1).entryFee = 300;
    Prefs::SetTournamentDivison(store(), "1");
    Frame();
    Tap("PlayButton");
    EXPECT_EQ(app().CurrentScreen(), "TournamentPage");
    EXPECT_TRUE(Active("NoCoinsMessage"));
    EXPECT_EQ(Text("NoCoinsText"), "Yetersiz jeton! Bu turnuvanın girişi 300");
    EXPECT_EQ(Coins(), 100);
    app().RunFor(2.0);
    EXPECT_TRUE(Active("NoCoinsMessage"));
    app().RunFor(0.7);
    EXPECT_FALSE(Active("NoCoinsMessage"));
}

struct TrophyCase {
    int ama, pro, master;
};

TEST_F(TournamentPage, TrophyShelfShowsWonTrophiesWithCounts) {
    const TrophyCase cases[] = {{0, 0, 0}, {1, 2, 0}, {0, 0, 7}, {3, 1, 12}};
    for (const TrophyCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.ama) + "/" + std::to_string(c.pro) + "/" +
                     std::to_string(c.master));
        store().SetInt("TROPHY_AMATEUR", c.ama);
        store().SetInt("TROPHY_PROFESSIONAL", c.pro);
        store().SetInt("TROPHY_MASTER", c.master);
        Load("TournamentPage");
        const std::tuple<const char*, const char*, int> shelves[] = {
            {"Ama", "Ama", c.ama}, {"Pro", "Pro", c.pro}, {"Master", "Master", c.master}};
        for (const auto& [prefix, picture, count] : shelves) {
            const std::string p = prefix;
            EXPECT_EQ(Active(p + "TrophyCounter"), count > 0) << p;
            EXPECT_EQ(Picture(p + "Trophy"), "Images/TournamentPage/" + std::string(picture) +
                                                 (count > 0 ? "TrophyOn" : "TrophyOff"));
            EXPECT_EQ(Text(p + "TrophyCount"), std::to_string(count));
        }
    }
}

TEST_F(TournamentPage, BalanceAndAvatarEveryFrame) {
    Prefs::SetCoinsAmount(store(), 999);
    Load("TournamentPage");
    EXPECT_EQ(Text("CoinsText"), "999");
    EXPECT_EQ(Picture("AvatarPicture"), "Images/Avatars/F07");
    const std::pair<int, const char*> amounts[] = {
        {1000, "1.000"}, {250000, "250.000"}, {1000000, "1.000.000"}, {0, "0"}};
    for (const auto& [coins, shown] : amounts) {
        Prefs::SetCoinsAmount(store(), coins);
        Frame();
        EXPECT_EQ(Text("CoinsText"), shown);
    }
}

TEST_F(TournamentPage, BackButtonLeadsHome) {
    Load("TournamentPage");
    Tap("BackButton");
    Frame();
    EXPECT_EQ(app().CurrentScreen(), "LandingPage");
}

}  // namespace
}  // namespace pisti::testing
