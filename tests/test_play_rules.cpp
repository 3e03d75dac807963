// SPDX-License-Identifier: GPL-3.0-or-later
// The throw's decision table, shared by both throwers, and the end-of-deal decision.
#include <gtest/gtest.h>

#include "opponent/PistiManager.h"
#include "table/Cards.h"
#include "table/EndTurnManager.h"
#include "table/ThreeCardManager.h"

namespace pisti {
namespace {

struct ThrowCase {
    const char* what;
    // Cards left in the deck, cards in both hands together with the one being thrown, and cards in
    // the middle before it lands. So hands is 1 for the very last card, and 2 when the other side
    // still holds one.
    int deck, hands, middle;
    const char* top;
    const char* card;
    ThrowOutcome expected;
};
// Case names in test listings, not the struct's bytes.
void PrintTo(const ThrowCase& c, std::ostream* os) {
    *os << c.what;
}

class DecideThrowTest : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(DecideThrowTest, FollowsTheTableInOrder) {
    const ThrowCase& c = GetParam();
    // Needs no running game: the outcome depends on these five values alone.
    EXPECT_EQ(Cards::DecideThrow(c.deck, c.hands, c.middle, c.top, c.card), c.expected) << c.what;
}

// Several rows fit two outcomes and so fix the order of the tests. With deck 0, hands 1 and middle
// 1, C12 on D12 is both a match and the last card of the deal, and Pisti must win. A jack on a
// single H05 only captures; it takes a jack below for a pisti.
INSTANTIATE_TEST_SUITE_P(
    Throws, DecideThrowTest,
    ::testing::Values(
        ThrowCase{"match on a single card is a pisti", 16, 6, 1, "H05", "S05", ThrowOutcome::Pisti},
        ThrowCase{"jack on a single jack is a pisti", 16, 6, 1, "H10", "S10", ThrowOutcome::Pisti},
        ThrowCase{"jack on a single other card captures", 16, 6, 1, "H05", "S10",
                  ThrowOutcome::Capture},
        ThrowCase{"match on the four first cards captures", 40, 8, 4, "D07", "C07",
                  ThrowOutcome::Capture},
        ThrowCase{"jack on the four first cards captures", 40, 8, 4, "D07", "C10",
                  ThrowOutcome::Capture},
        ThrowCase{"match on a pile of two captures", 16, 6, 2, "D12", "C12", ThrowOutcome::Capture},
        ThrowCase{"jack on an empty pile takes nothing", 16, 6, 0, "F00", "C10",
                  ThrowOutcome::Ordinary},
        ThrowCase{"F00 matches no card", 16, 6, 0, "F00", "C01", ThrowOutcome::Ordinary},
        ThrowCase{"no match, no jack", 16, 6, 3, "D12", "C11", ThrowOutcome::Ordinary},
        ThrowCase{"queen and king do not match", 16, 6, 1, "D11", "C12", ThrowOutcome::Ordinary},
        ThrowCase{"last card of both hands with a deck: new hand", 8, 1, 3, "D12", "C03",
                  ThrowOutcome::LastCardOfHand},
        ThrowCase{"last card of the deal", 0, 1, 3, "D12", "C03", ThrowOutcome::LastCardOfDeal},
        ThrowCase{"capture beats the last card of the deal", 0, 1, 3, "D12", "C12",
                  ThrowOutcome::Capture},
        ThrowCase{"pisti with the last card of the deal", 0, 1, 1, "D12", "C12",
                  ThrowOutcome::Pisti},
        ThrowCase{"the human's last card while the computer holds one", 0, 2, 3, "D12", "C03",
                  ThrowOutcome::Ordinary},
        ThrowCase{"a match on the last card of an empty pile is nothing", 0, 1, 0, "F00", "C03",
                  ThrowOutcome::LastCardOfDeal}));

struct EndCase {
    // winner is 0 for no decision yet, 1 for the player and 2 for the computer.
    int player, comp, winner;
};
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.player << " to " << c.comp;
}

class MatchWinnerTest : public ::testing::TestWithParam<EndCase> {};

// The limit is strict: 50 to 49 decides nothing, while 51 to 50 does. A tie stays open however
// high it is, as 52 to 52 shows, and otherwise the higher score wins, so 30 to 80 gives 2.
TEST_P(MatchWinnerTest, NeedsAScoreAboveFiftyAndUnequalScores) {
    const EndCase& c = GetParam();
    EXPECT_EQ(EndTurnManager::MatchWinner(c.player, c.comp), c.winner)
        << c.player << " to " << c.comp;
}

INSTANTIATE_TEST_SUITE_P(Scores, MatchWinnerTest,
                         ::testing::Values(EndCase{48, 40, 0}, EndCase{50, 49, 0},
                                           EndCase{51, 50, 1}, EndCase{52, 52, 0},
                                           EndCase{52, 49, 1}, EndCase{49, 52, 2},
                                           EndCase{30, 80, 2}, EndCase{51, 51, 0}));

TEST(PistiAward, TenOrTwentyForJackOnJack) {
    EXPECT_EQ(PistiManager::PistiAward(false), 10);
    // True stands for a jack taken with a jack, which doubles the award.
    EXPECT_EQ(PistiManager::PistiAward(true), 20);
}

TEST(ThreeCardFolder, ByCardStyle) {
    EXPECT_EQ(ThreeCardManager::CardFolder("Classic"), "Images/Cards/Classic/");
    // The folder is not named after the style here, so a path cannot be built from the style's
    // name.
    EXPECT_EQ(ThreeCardManager::CardFolder("Modern"), "Images/Cards/NewStyle/");
    EXPECT_EQ(ThreeCardManager::CardFolder("Retro"), "");
}

}  // namespace
}  // namespace pisti
