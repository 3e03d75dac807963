// SPDX-License-Identifier: GPL-3.0-or-later
// The rules' throws, the end of a deal and the end of a match, by tables of staged cases, and
// whole seeded matches of every table kind counted again from the cards.
#include <algorithm>

#include "test_rules_support.h"

namespace pisti::testing {
namespace {

using rules::Card;
using rules::Taken;

// A table in the middle of a deal: `pile` bottom first, `hidden` of it face down, seat 0 to
// throw from `hand`, the other seats holding a card each so the throw ends nothing.
rules::Table Staged(const rules::Rules& r, std::vector<Card> pile, int hidden,
                    std::vector<Card> hand) {
    // NewMatch fills in everything not staged here; the fields set below are the ones the cases
    // depend on.
    rules::Table table = rules::NewMatch(r);
    table.deals = 1;
    table.pile = std::move(pile);
    table.hidden = hidden;
    table.hands[0] = std::move(hand);
    // Every other seat gets the same card 0. The duplicates do no harm, because only seat 0 throws
    // before a test restages the table.
    for (int seat = 1; seat < r.seats; ++seat) table.hands[static_cast<std::size_t>(seat)] = {0};
    table.turn = 0;
    return table;
}

// Every case puts seat 0 on throw and checks both the returned ThrowResult and the table it leaves
// behind. Seat 0 is also side 0 in every table kind, so slot 0 of the per-side arrays is the one
// to read.
TEST(RulesThrow, WhatAThrowTakes) {
    struct Case {
        const char* what;
        std::vector<Card> pile;
        int hidden;
        const char* card;
        Taken taken;
        int points, cards;
        bool firstCapture;
    };
    // Both `points` and `cards` include the thrown card. In the first case C13 gives 1, D09 gives
    // 3, H05 and S05 nothing, so 4 points from 3 + 1 = 4 cards. A pisti pays a flat 10 or 20
    // instead: H13 under S13 gives 10, not 12.
    const Case cases[] = {
        {"a match takes the pile with its points", CardsOf({"C13", "D09", "H05"}), 0, "S05",
         Taken::Capture, 4, 4, false},
        {"a jack takes any pile", CardsOf({"C01", "H07"}), 0, "D10", Taken::Capture, 3, 3, false},
        {"a match of a lone card is a pisti", CardsOf({"H07"}), 0, "S07", Taken::Pisti, 10, 2,
         false},
        {"the pisti drops the cards' own points", CardsOf({"H13"}), 0, "S13", Taken::Pisti, 10, 2,
         false},
        {"a jack on a lone jack is worth 20", CardsOf({"H10"}), 0, "C10", Taken::JackPisti, 20, 2,
         false},
        {"a jack on a lone other card only takes it", CardsOf({"D09"}), 0, "C10", Taken::Capture, 4,
         2, false},
        {"a match below the top takes nothing", CardsOf({"H05", "C08"}), 0, "S05", Taken::Nothing,
         0, 0, false},
        {"nothing on an empty pile", {}, 0, "S05", Taken::Nothing, 0, 0, false},
        {"a jack on an empty pile lies alone", {}, 0, "S10", Taken::Nothing, 0, 0, false},
        // The first throw of a deal meets four cards: a match of the fourth takes them all,
        // the face-down three's points with them, and is never a pisti.
        {"the first throw's match takes the four", CardsOf({"C01", "D09", "H02", "S06"}), 3, "H06",
         Taken::Capture, 5, 5, true},
        {"the first throw's jack takes the four", CardsOf({"C04", "D04", "H02", "S06"}), 3, "H10",
         Taken::Capture, 1, 5, true},
        {"the first throw matching a face-down card takes nothing",
         CardsOf({"C04", "D05", "H02", "S06"}), 3, "H04", Taken::Nothing, 0, 0, false},
    };
    // The cases run on every table kind because what a throw takes must not depend on the seats,
    // the partners or the target.
    for (const auto& kind : TableKinds()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.what);
            const Card card = rules::CardOf(c.card);
            // The spare C03 keeps seat 0's hand from running empty, so the throw cannot end the
            // hand or the deal.
            rules::Table table = Staged(kind.rules, c.pile, c.hidden, {card, rules::CardOf("C03")});
            // Read before the throw, since Throw changes the pile in place.
            const std::size_t pileBefore = table.pile.size();
            const rules::ThrowResult r = rules::Throw(table, 0, card);
            EXPECT_EQ(r.seat, 0);
            EXPECT_EQ(r.taken, c.taken);
            EXPECT_EQ(r.points, c.points);
            EXPECT_EQ(r.cards, c.cards);
            EXPECT_EQ(r.firstCapture, c.firstCapture);
            // Points reach the score at the throw itself, not at the end of the deal. The match
            // starts from zero, so the score equals this one throw's points.
            EXPECT_EQ(table.scores[0], c.points);
            // IsPisti is true for both kinds of pisti, so a jack pisti raises `pistis` as well as
            // `jackPistis`; the second counter is a subset of the first.
            EXPECT_EQ(table.pistis[0], r.IsPisti() ? 1 : 0);
            EXPECT_EQ(table.jackPistis[0], c.taken == Taken::JackPisti ? 1 : 0);
            EXPECT_EQ(table.turn, 1);
            // A thrown card counts as shown whether it took the pile or stayed on it.
            EXPECT_TRUE(table.Shown(card));
            if (r.Took()) {
                EXPECT_TRUE(table.pile.empty());
                EXPECT_EQ(table.taken[0].size(), static_cast<std::size_t>(c.cards));
                EXPECT_EQ(table.lastTaker, 0);
                EXPECT_EQ(table.hidden, 0);
                if (c.firstCapture) {
                    // Only a capture that includes the face-down cards sets this. Seat and side
                    // are both 0 here, so the check does not tell which of the two is stored.
                    EXPECT_EQ(table.hiddenKnownBy, 0);
                }
            } else {
                EXPECT_EQ(table.pile.size(), pileBefore + 1);
                EXPECT_EQ(table.Top(), card);
                // The thrown card goes on top and the face-down ones stay at the bottom, so their
                // count must not move.
                EXPECT_EQ(table.hidden, c.hidden);
                // -1 means nobody has taken yet in this deal; EndOfDeal relies on this field to
                // give away the last pile.
                EXPECT_EQ(table.lastTaker, -1);
            }
        }
    }
}

// CanThrow is asked about legal and illegal throws first, then Throw must refuse an illegal one
// without touching the pile or the turn, and finally two partners score into one side.
TEST(RulesThrow, OnlyTheSeatToThrowAndOnlyItsCards) {
    rules::Table table =
        Staged(rules::Rules::Table(4, true, 101), CardsOf({"H07"}), 0, CardsOf({"S07", "C02"}));
    struct Case {
        int seat;
        const char* card;
        bool may;
    };
    // Seats -1 and 4 lie just outside the valid 0 to 3, and X99 parses to -1, so bad seats and bad
    // cards must be refused as calmly as a wrong turn.
    const Case cases[] = {
        {0, "S07", true},   {0, "C02", true},  {0, "D07", false},  // not in the hand
        {1, "C01", false},                                         // not its turn
        {-1, "S07", false}, {4, "S07", false}, {0, "X99", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules::CanThrow(table, c.seat, rules::CardOf(c.card)), c.may)
            << c.seat << " " << c.card;
    const rules::Table before = table;
    const rules::ThrowResult refused = rules::Throw(table, 1, rules::CardOf("C01"));
    // A seat of -1 in the result is how a caller learns that the throw was refused.
    EXPECT_EQ(refused.seat, -1);
    EXPECT_EQ(table.pile, before.pile);
    EXPECT_EQ(table.turn, 0);
    // Partners score for their side.
    const rules::ThrowResult pisti = rules::Throw(table, 0, rules::CardOf("S07"));
    EXPECT_EQ(pisti.side, 0);
    // Restages the table for the partner in seat 2: a lone H05 under a D05 makes a second pisti.
    // The turn has to be set by hand, because the first throw passed it to seat 1.
    table.hands[2] = CardsOf({"D05"});
    table.turn = 2;
    table.pile = CardsOf({"H05"});
    EXPECT_EQ(rules::Throw(table, 2, rules::CardOf("D05")).side, 0);
    // Two pistis of 10 from seats 0 and 2 add up in the single slot of side 0.
    EXPECT_EQ(table.scores[0], 20);
    EXPECT_EQ(table.pistis[0], 2);
    EXPECT_EQ(table.turn, 3);
}

TEST(RulesPoints, CardPoints) {
    struct Case {
        const char* code;
        int points;
    };
    // Jacks and kings are worth 1 each; C01 and D09 are the exceptions in their ranks, which is
    // why D01 and H09 stand beside them with 0.
    const Case cases[] = {{"C10", 1}, {"H10", 1}, {"S13", 1}, {"D13", 1}, {"C01", 2},
                          {"D09", 3}, {"H09", 0}, {"D01", 0}, {"C12", 0}, {"S05", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(rules::PointsOf(rules::CardOf(c.code)), c.points) << c.code;
    std::vector<Card> deck;
    for (Card card = 0; card < 52; ++card) deck.push_back(card);
    // Four jacks and four kings at 1, C01 at 2 and D09 at 3 make 4 + 4 + 2 + 3 = 13. A stray point
    // on a card missing from the table above would show here.
    EXPECT_EQ(rules::PointsOf(deck), 13);
    for (Card card = 0; card < 52; ++card) EXPECT_EQ(rules::CardOf(rules::CodeOf(card)), card);
    // Parsing is strict: a known capital suit letter and exactly two digits from 01 to 13.
    // Anything else gives -1, which is never a card.
    for (const char* bad : {"F00", "", "C1", "C14", "X05", "C00", "c01"})
        EXPECT_EQ(rules::CardOf(bad), -1) << bad;
}

// A finished deal: what each side took, what is left in the middle and who took last.
rules::Table Finished(const rules::Rules& r, std::vector<int> counts, std::vector<Card> pile,
                      int lastTaker) {
    rules::Table table = rules::NewMatch(r);
    table.deals = 1;
    // The taken cards are filler in number order, and some may also lie in `pile`. Only their
    // count matters: their points are not in the scores, and EndOfDeal must not add them, since
    // captures score when thrown.
    Card next = 0;
    for (std::size_t side = 0; side < counts.size(); ++side)
        for (int i = 0; i < counts[side]; ++i) table.taken[side].push_back(next++ % 52);
    table.pile = std::move(pile);
    table.lastTaker = lastTaker;
    return table;
}

TEST(RulesEndOfDeal, LastPileAndMajority) {
    const rules::Rules two = rules::Rules::TwoPlayer();
    const rules::Rules three = rules::Rules::Table(3, false, 101);
    const rules::Rules teams = rules::Rules::Table(4, true, 101);
    struct Case {
        const char* what;
        rules::Rules rules;
        std::vector<int> counts;
        std::vector<Card> pile;
        int lastTaker;
        int pileSide;
        std::vector<int> bonus;
    };
    // The order of counting decides several cases. With two players 25 against 23 wins the 3,
    // though the last four cards make it 25 against 27. At the table 11 + 4 = 15 overtakes 12. For
    // the partners 25 + 1 = 26 only reaches a tie, which pays nobody.
    const Case cases[] = {
        {"most cards take the 3", two, {30, 18}, CardsOf({"D09", "S13"}), 1, 1, {3, 0}},
        {"the two-player game counts before the last pile",
         two,
         {25, 23},
         CardsOf({"C02", "C03", "C04", "C05"}),
         1,
         1,
         {3, 0}},
        {"the table counts the last pile",
         rules::Rules::Table(4, false, 101),
         {12, 10, 11, 9},
         CardsOf({"C02", "C03", "C04", "C05"}),
         2,
         2,
         {0, 0, 3, 0}},
        {"a tie for most in the two-player game gives both the 3", two, {24, 24}, {}, 0, 0, {3, 3}},
        {"a tie for most at the table gives nobody the 3",
         three,
         {18, 18, 16},
         {},
         0,
         0,
         {0, 0, 0}},
        {"a tie below the most does not matter", three, {20, 16, 16}, {}, 2, 2, {3, 0, 0}},
        {"partners take for their side", teams, {20, 28}, CardsOf({"H13"}), 2, 0, {0, 3}},
        {"partners tied for most: nobody", teams, {26, 25}, CardsOf({"H13"}), 3, 1, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rules::Table table = Finished(c.rules, c.counts, c.pile, c.lastTaker);
        const std::array<int, 4> before = table.scores;
        const rules::DealEnd end = rules::EndOfDeal(table);
        // The last taker's side is named even when the pile is empty; its cards and points are
        // then 0.
        EXPECT_EQ(end.lastPileSide, c.pileSide);
        EXPECT_EQ(end.lastPileCards, static_cast<int>(c.pile.size()));
        EXPECT_EQ(end.lastPilePoints, rules::PointsOf(c.pile));
        EXPECT_TRUE(table.pile.empty());
        for (std::size_t side = 0; side < c.bonus.size(); ++side) {
            EXPECT_EQ(end.bonus[side], c.bonus[side]) << "side " << side;
            // The last pile's points and the majority bonus are separate and may go to different
            // sides. In the first case side 1 gets 3 + 1 = 4 for D09 and S13, while side 0 gets
            // the 3.
            const int pile = static_cast<int>(side) == c.pileSide ? end.lastPilePoints : 0;
            EXPECT_EQ(table.scores[side] - before[side], c.bonus[side] + pile) << "side " << side;
            const int cards =
                c.counts[side] +
                (static_cast<int>(side) == c.pileSide ? static_cast<int>(c.pile.size()) : 0);
            // The reported counts include the last pile under every rule set, even where the
            // majority was decided before it was added.
            EXPECT_EQ(end.cards[side], cards);
        }
        // Closing twice changes nothing.
        const auto after = table.scores;
        rules::EndOfDeal(table);
        EXPECT_EQ(table.scores, after);
    }
}

TEST(RulesEndOfDeal, NextLeader) {
    struct Case {
        const char* what;
        rules::Rules rules;
        int leader, lastThrower;
        bool lastTook;
        int next;
    };
    const rules::Rules two = rules::Rules::TwoPlayer();
    // With two players the last throw decides: seat 1 leads only if it threw last and took
    // nothing. At the table only the old leader counts, moving one seat on and wrapping, so 3 of
    // four seats gives 0 and 1 of three gives 2.
    const Case cases[] = {
        {"the computer's last card took nothing: it leads", two, 0, 1, false, 1},
        {"the computer's last card took the pile: the human leads", two, 0, 1, true, 0},
        {"the human threw last: the human leads", two, 1, 0, false, 0},
        {"the human took with the last card: the human leads", two, 1, 0, true, 0},
        {"at the table the lead passes round", rules::Rules::Table(4, true, 101), 3, 2, false, 0},
        {"three seats", rules::Rules::Table(3, false, 101), 1, 0, true, 2},
    };
    for (const Case& c : cases) {
        rules::Table table = Finished(c.rules, {1, 1}, {}, c.lastThrower);
        // No throw was played on this staged table, so the facts Throw would have recorded are set
        // by hand.
        table.leader = c.leader;
        table.lastThrower = c.lastThrower;
        table.lastThrowTook = c.lastTook;
        EXPECT_EQ(rules::EndOfDeal(table).nextLeader, c.next) << c.what;
        // The new leader must be stored in the table as well as returned.
        EXPECT_EQ(table.leader, c.next) << c.what;
    }
}

TEST(RulesWinner, AtLeastTheTargetAndStrictlyAboveEveryOtherSide) {
    const rules::Rules two = rules::Rules::TwoPlayer();
    const rules::Rules three = rules::Rules::Table(3, false, 151);
    const rules::Rules teams = rules::Rules::Table(4, true, 101);
    const rules::Rules four = rules::Rules::Table(4, false, 101);
    struct Case {
        rules::Rules rules;
        std::array<int, 4> scores;
        int winner;
    };
    // Reaching the target is not enough: 160, 160, 155 at a target of 151 has no winner because
    // the top is shared, while 151, 160, 20 goes to the higher score. Scores left out of a row are
    // zero.
    const Case cases[] = {
        {two, {52, 49}, 0},           {two, {49, 51}, 1},
        {two, {52, 52}, -1},          {two, {48, 40}, -1},
        {two, {50, 50}, -1},          {two, {51, 50}, 0},
        {teams, {101, 99}, 0},        {teams, {100, 99}, -1},
        {teams, {120, 120}, -1},      {teams, {99, 130}, 1},
        {three, {151, 160, 20}, 1},   {three, {160, 160, 155}, -1},
        {three, {150, 100, 90}, -1},  {four, {20, 30, 101, 101}, -1},
        {four, {20, 30, 90, 101}, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules::Winner(c.rules, c.scores), c.winner)
            << c.scores[0] << " " << c.scores[1] << " " << c.scores[2] << " " << c.scores[3];
    }
}

// Whole matches of every table kind, seats throwing at random: every score is counted again
// from what each side took, every deal conserves the deck, and each match ends by the end rule.
TEST(RulesMatch, ScoresAreTheSumsOfWhatEachSideTook) {
    // Plays real matches through the same calls a game makes (Deal, DealHands, Throw, EndOfDeal)
    // and keeps a second set of scores beside them, worked out only from the pile and the card
    // thrown.
    for (const TableKind& kind : TableKinds()) {
        const int sides = kind.rules.SideCount();
        for (std::uint64_t seed = 1; seed <= 200; ++seed) {
            SCOPED_TRACE(std::string(kind.name) + ", seed " + std::to_string(seed));
            // One seeded source serves both the dealing and the choice of throws, so the seed in
            // the trace is enough to replay a failing match.
            SeededDraw source(seed);
            // The second argument cycles through 0 to seats - 1: with three seats, seed 5 gives 2.
            rules::Table table =
                rules::NewMatch(kind.rules, static_cast<int>(seed % kind.rules.seats));
            // These run through the whole match, one slot per side, while `cardPoints` starts
            // afresh with each deal.
            std::array<int, 4> counted{}, pistis{};
            // The cap turns a match that never ends into a failure at the check after the loop
            // instead of a hang.
            for (int deal = 0; deal < 50; ++deal) {
                rules::Deal(table, source.draw);
                bool first = true;
                std::array<int, 4> cardPoints{};  // card points taken, pisti pairs apart
                while (!rules::DealOver(table)) {
                    // Empty hands with the deal not over mean another round is due. It must be
                    // dealt before a card is picked, or the pick below would index an empty hand.
                    if (rules::HandsEmpty(table)) {
                        ASSERT_TRUE(rules::DealHands(table));
                    }
                    const int seat = table.turn;
                    const auto& hand = table.hands[static_cast<std::size_t>(seat)];
                    const std::size_t pileBefore = table.pile.size();
                    // A copy, because a capture empties the table's pile and the points are
                    // counted from it afterwards.
                    const std::vector<Card> pile = table.pile;
                    // The card is copied out by value, since `hand` refers into the table that
                    // Throw is about to change.
                    const Card card = hand[static_cast<std::size_t>(
                        source.random.Range(0, static_cast<int>(hand.size())))];
                    const rules::ThrowResult r = rules::Throw(table, seat, card);
                    ASSERT_EQ(r.seat, seat);
                    if (first) {
                        // The four opening cards are why the first throw can never be a pisti,
                        // which needs a pile of one.
                        EXPECT_EQ(pileBefore, 4u);
                        EXPECT_FALSE(r.IsPisti());
                        first = false;
                    }
                    const auto side = static_cast<std::size_t>(kind.rules.SideOf(seat));
                    // Must be tested before the plain capture, whose condition a match on a lone
                    // card also meets. A jack on a lone card of another value fails here and falls
                    // through to the capture.
                    if (pileBefore == 1 && rules::ValueOf(pile[0]) == rules::ValueOf(card)) {
                        ASSERT_TRUE(r.IsPisti());
                        // The pisti's 10 or 20 replaces the points of its two cards, so nothing
                        // goes into `cardPoints` here.
                        counted[side] += rules::IsJack(card) ? 20 : 10;
                        ++pistis[side];
                    } else if (pileBefore > 0 &&
                               (rules::ValueOf(pile.back()) == rules::ValueOf(card) ||
                                rules::IsJack(card))) {
                        ASSERT_EQ(r.taken, Taken::Capture);
                        cardPoints[side] += rules::PointsOf(pile) + rules::PointsOf(card);
                    } else {
                        ASSERT_EQ(r.taken, Taken::Nothing);
                    }
                }
                // EndOfDeal gives the last pile away, so the pile and the counts before it are
                // kept for the recount.
                const rules::Table beforeEnd = table;
                const rules::DealEnd end = rules::EndOfDeal(table);
                int cards = 0;
                for (int s = 0; s < sides; ++s) cards += end.cards[static_cast<std::size_t>(s)];
                // The pile is added for a deal in which nobody took anything, where the cards have
                // no side to go to.
                EXPECT_EQ(cards + static_cast<int>(table.pile.size()), 52);
                // Without a last taker the remaining pile scores for nobody.
                if (beforeEnd.lastTaker >= 0) {
                    cardPoints[static_cast<std::size_t>(kind.rules.SideOf(beforeEnd.lastTaker))] +=
                        rules::PointsOf(beforeEnd.pile);
                }
                // The majority, counted from the piles: the two-player game before the last pile.
                std::array<int, 4> counts{};
                for (int s = 0; s < sides; ++s)
                    counts[static_cast<std::size_t>(s)] =
                        kind.rules.majorityBeforeLastPile
                            ? static_cast<int>(beforeEnd.taken[static_cast<std::size_t>(s)].size())
                            : end.cards[static_cast<std::size_t>(s)];
                // Only the first `sides` slots belong to real sides. If all counts were zero, the
                // unused slots would otherwise join the tie in the count below.
                const int most = *std::max_element(counts.begin(), counts.begin() + sides);
                const int atMost =
                    static_cast<int>(std::count(counts.begin(), counts.begin() + sides, most));
                for (int s = 0; s < sides; ++s) {
                    const auto at = static_cast<std::size_t>(s);
                    // A sole leader always gets the 3; tied leaders each get it only where the
                    // rules share it, as in 24 against 24 with two players.
                    const bool bonus =
                        counts[at] == most && (atMost == 1 || kind.rules.tieSharesBonus);
                    EXPECT_EQ(end.bonus[at], bonus ? 3 : 0);
                    counted[at] += cardPoints[at] + (bonus ? 3 : 0);
                }
                // Compared after every deal and fatal, so a mismatch stops at the deal that caused
                // it instead of repeating in all later totals.
                ASSERT_EQ(table.scores, counted);
                ASSERT_EQ(table.pistis, pistis);
                // Another deal exactly while nobody is at the target above every other side.
                const int best = *std::max_element(counted.begin(), counted.begin() + sides);
                const int atBest =
                    static_cast<int>(std::count(counted.begin(), counted.begin() + sides, best));
                // Worked out from the recounted scores, not from rules::Winner, so the two can
                // disagree. A tie at or above the target leads to another deal.
                const bool over = best >= kind.rules.target && atBest == 1;
                ASSERT_EQ(end.winner >= 0, over);
                if (over) {
                    EXPECT_EQ(counted[static_cast<std::size_t>(end.winner)], best);
                    break;
                }
            }
            EXPECT_GE(rules::Winner(table), 0) << "no winner in 50 deals";
        }
    }
}

}  // namespace
}  // namespace pisti::testing
