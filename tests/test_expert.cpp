// SPDX-License-Identifier: GPL-3.0-or-later
// The expert computer: its choice on staged tables, what it may know, and where it plays.
#include <set>

#include "opponent/ExpertChoice.h"
#include "test_play_support.h"

namespace pisti::testing {
namespace {

ExpertView View(std::vector<std::string> hand, std::string top, int pileSize, int pilePoints,
                std::vector<std::string> seen = {}) {
    ExpertView view;
    view.hand = std::move(hand);
    view.top = std::move(top);
    view.pileSize = pileSize;
    view.pilePoints = pilePoints;
    view.opponentHand = 4;
    view.deckLeft = 24;
    for (const std::string& code : seen)
        view.seen[static_cast<std::size_t>(CardIndex(code))] = true;
    return view;
}

TEST(ExpertChoice, StagedTables) {
    struct Case {
        const char* what;
        ExpertView view;
        std::string expected;
    };
    const Case cases[] = {
        {"a pisti with the matching card, not the jack", View({"H10", "C05", "D02"}, "H05", 1, 0),
         "C05"},
        {"a jack on a single jack is worth 20", View({"C03", "S10", "D07"}, "H10", 1, 1), "S10"},
        {"a match rather than a jack on a pile with points",
         View({"H10", "C02", "S07"}, "D07", 5, 3), "S07"},
        {"the ten of diamonds is worth a jack", View({"C04", "H10", "S08"}, "C06", 3, 3), "H10"},
        {"no jack spent on a pile worth nothing",
         View({"S10", "C08"}, "D05", 2, 0, {"H08", "D08", "S08"}), "C08"},
        {"an empty pile gets the card the other side cannot match",
         View({"H09", "C04"}, "F00", 0, 0, {"S04", "D04", "H04"}), "C04"},
        {"a pile is left with the value seen most",
         View({"H12", "C06"}, "D03", 3, 0, {"S06", "D06", "H06"}), "C06"},
    };
    for (const Case& c : cases) {
        const int choice = ChooseExpertCard(c.view);
        ASSERT_GE(choice, 0) << c.what;
        EXPECT_EQ(c.view.hand[static_cast<std::size_t>(choice)], c.expected) << c.what;
    }
}

TEST(ExpertChoice, AValueTheOtherHandLacksIsSafeToLeave) {
    // Both values are as likely on their own; the other side just left a seven untaken.
    ExpertView view = View({"H09", "C07"}, "D03", 3, 2);
    EXPECT_EQ(view.hand[static_cast<std::size_t>(ChooseExpertCard(view))], "H09")
        << "a tie goes to the first card";
    view.opponentLacks[7] = true;
    EXPECT_EQ(view.hand[static_cast<std::size_t>(ChooseExpertCard(view))], "C07");
    view.opponentLacks = {};
    view.opponentLacks[9] = true;
    EXPECT_EQ(view.hand[static_cast<std::size_t>(ChooseExpertCard(view))], "H09");
}

TEST(ExpertChoice, EndOfTheDealIsSearchedExactly) {
    // The other hand holds D05 and nothing else is unseen: leading the five would hand over a
    // pisti; the nine first lets the five take the pile afterwards.
    ExpertView view = View({"C05", "S09"}, "F00", 0, 0);
    view.seen.fill(true);
    view.seen[static_cast<std::size_t>(CardIndex("D05"))] = false;
    view.opponentHand = 1;
    view.deckLeft = 0;
    view.ownCaptured = 20;
    view.opponentCaptured = 29;
    EXPECT_EQ(view.hand[static_cast<std::size_t>(ChooseExpertCard(view))], "S09");

    // The last card of the deal: a pile that stays goes to whoever took last.
    ExpertView last = View({"H03", "S10"}, "C07", 3, 2);
    last.seen.fill(true);
    last.opponentHand = 0;
    last.deckLeft = 0;
    last.ownLastCapture = true;
    last.hand = {"S10"};
    EXPECT_EQ(ChooseExpertCard(last), 0);
}

TEST(ExpertChoice, OddInputStillGivesACardOfTheHand) {
    EXPECT_EQ(ChooseExpertCard(View({}, "F00", 0, 0)), -1);
    EXPECT_EQ(ChooseExpertCard(View({"X99", "C05"}, "C05", 1, 0)), 0);
    EXPECT_EQ(CardIndex("C01"), 0);
    EXPECT_EQ(CardIndex("S13"), 51);
    for (const char* bad : {"", "C1", "C00", "C14", "E05", "C0x", "C050"})
        EXPECT_EQ(CardIndex(bad), -1) << bad;
    // Every card seen, the pile's top among them: a choice is still made.
    ExpertView full = View({"H02", "H03", "H04"}, "H05", 7, 2);
    full.seen.fill(true);
    const int choice = ChooseExpertCard(full);
    EXPECT_TRUE(choice >= 0 && choice < 3);
}

TEST(ExpertComputer, PlaysOnlyFriendlyMatchesWhenChosen) {
    struct Case {
        const char* level;
        const char* type;
        bool daily;
        bool expert;
    };
    const Case cases[] = {
        {"", "Normal", false, false},      {"Normal", "Normal", false, false},
        {"Expert", "Normal", false, true}, {"Expert", "Tournament", false, false},
        {"Expert", "Normal", true, false}, {"expert", "Normal", false, false},
    };
    for (const Case& c : cases) {
        auto app = MakeGameApp(3, false);
        ASSERT_TRUE(LoadGame(*app));  // the first run writes its defaults
        UserPrefsContoller::SetComputerLevel(app->Store(), c.level);
        UserPrefsContoller::SetGameType(app->Store(), c.type);
        pisti::Run(*app).profile.dailyMatch = c.daily;
        auto* computer = app->FindComponent<ComputerPlayTurn>();
        ASSERT_NE(computer, nullptr);
        EXPECT_EQ(computer->ExpertPlays(), c.expert) << c.level << " " << c.type << " " << c.daily;
    }
}

// Over whole matches the expert's memory never holds a card of the player's hand or a
// face-down middle card, and it does hold every card it threw and every open middle card.
TEST(ExpertComputer, RemembersOnlyWhatShowedFaceUp) {
    for (std::uint64_t seed : {11u, 12u, 13u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto app = MakeGameApp(seed, true);
        UserPrefsContoller::SetComputerLevel(app->Store(), "Expert");
        ASSERT_TRUE(LoadGame(*app));
        auto* end = app->FindComponent<EndTurnManager>();
        const auto& memory = pisti::Run(*app).opponent.expertMemory;
        const auto known = [&](const std::string& code) {
            return memory.seen[static_cast<std::size_t>(CardIndex(code))];
        };
        // The memory looks once a frame: what showed a frame ago must be known by now, and a
        // deal made during this frame is forgotten by the next.
        std::set<std::string> shownBefore;
        int checked = 0, deckBefore = 0;
        ObjRef deck = app->Find("Deck");
        ASSERT_TRUE(deck);
        while (end->matchWinner == 0 && app->Time() < 20 * 60 && !::testing::Test::HasFailure()) {
            app->Step(0.05);
            const bool newDeal = deck->ChildCount() > deckBefore;
            deckBefore = deck->ChildCount();
            if (newDeal) {
                shownBefore.clear();
                continue;
            }
            for (ObjRef card : app->FindWithTag("Player"))
                ASSERT_FALSE(known(card->Name())) << card->Name();
            for (ObjRef card : app->FindWithTag("First4")) {
                const auto* face = card->GetComponent<Selectable>();
                if (face && !face->faceUp) {
                    ASSERT_FALSE(known(card->Name())) << card->Name();
                }
            }
            std::set<std::string> shown;
            for (const char* tag : {"Comp", "MiddleBoard"})
                for (ObjRef card : app->FindWithTag(tag)) shown.insert(card->Name());
            for (const std::string& code : shown) {
                if (!shownBefore.count(code)) continue;
                ASSERT_TRUE(known(code)) << code;
                ++checked;
            }
            shownBefore = std::move(shown);
        }
        EXPECT_GT(checked, 0);
        EXPECT_NE(end->matchWinner, 0) << "the match did not end";
    }
}

}  // namespace
}  // namespace pisti::testing
