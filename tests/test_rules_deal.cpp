// SPDX-License-Identifier: GPL-3.0-or-later
// The rules' deal for every table kind, and the two-player deal against the table screen's own.
#include <algorithm>
#include <set>

#include "test_play_support.h"
#include "test_rules_support.h"

namespace pisti::testing {
namespace {

using rules::Card;

// A deal played out with each seat throwing its first card: every hand dealt is recorded.
TEST(RulesDeal, EveryTableKindDealsTheWholeDeckInHandsOfFour) {
    for (const TableKind& kind : TableKinds()) {
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(std::string(kind.name) + ", seed " + std::to_string(seed));
            SeededDraw source(seed);
            rules::Table table = rules::NewMatch(kind.rules, static_cast<int>(seed % 2));
            rules::Deal(table, source.draw);

            std::multiset<Card> dealt(table.firstFour.begin(), table.firstFour.end());
            ASSERT_EQ(table.pile.size(), 4u);
            EXPECT_EQ(table.hidden, 3);
            // Only the fourth of the first four shows.
            EXPECT_EQ(table.shown, std::uint64_t{1} << table.firstFour[3]);
            EXPECT_EQ(table.Top(), table.firstFour[3]);
            EXPECT_EQ(table.turn, table.leader);
            if (kind.rules.jackDraw) {
                for (Card card : table.firstFour) EXPECT_FALSE(rules::IsJack(card));
                EXPECT_GE(table.jackDraw, 1);
                EXPECT_LE(table.jackDraw, 100);
            }

            std::vector<int> jacksBySeat(4, 0);
            int hands = 0;
            while (!rules::DealOver(table)) {
                if (rules::HandsEmpty(table)) {
                    ASSERT_TRUE(rules::DealHands(table));
                }
                if (table.CardsInHands() == 4 * kind.rules.seats) {
                    ++hands;
                    for (int seat = 0; seat < kind.rules.seats; ++seat) {
                        const auto& hand = table.hands[static_cast<std::size_t>(seat)];
                        ASSERT_EQ(hand.size(), 4u) << "seat " << seat;
                        for (Card card : hand) {
                            dealt.insert(card);
                            jacksBySeat[static_cast<std::size_t>(seat)] += rules::IsJack(card);
                        }
                    }
                }
                const int seat = table.turn;
                ASSERT_TRUE(
                    rules::Throw(table, seat, table.hands[static_cast<std::size_t>(seat)][0])
                        .seat >= 0);
            }
            EXPECT_EQ(hands, kind.hands);
            EXPECT_FALSE(rules::DealHands(table));
            ASSERT_EQ(dealt.size(), 52u);
            for (Card card = 0; card < 52; ++card) EXPECT_EQ(dealt.count(card), 1u) << card;
            if (kind.rules.jackDraw) {
                const int expected = table.jackDraw <= 45 ? 2 : table.jackDraw <= 80 ? 3 : 4;
                EXPECT_EQ(jacksBySeat[0], expected);
                EXPECT_EQ(jacksBySeat[1], 4 - expected);
            }
        }
    }
}

// A fair deal gives a seat its share of the jacks (4 x its 4n of 52 cards); the jack draw gives
// the human 2.75 a deal, as it always did.
TEST(RulesDeal, JacksGoWhereTheDealSays) {
    struct Case {
        const char* what;
        rules::Rules rules;
        int seat;
        double low, high;  // jacks a deal, on average
    };
    const Case cases[] = {
        {"jack draw, the human", rules::Rules::TwoPlayer(), 0, 2.65, 2.85},  // 2.75 expected
        {"fair two, the human", rules::Rules::TwoPlayer(51, false), 0, 1.75, 2.0},
        {"four seats, the left", rules::Rules::Table(4, false, 151), 3, 0.85, 1.0},
        {"three seats, the right", rules::Rules::Table(3, false, 151), 1, 1.15, 1.35},
    };
    for (const Case& c : cases) {
        SeededDraw source(99);
        int jacks = 0;
        const int deals = 2000;
        for (int i = 0; i < deals; ++i) {
            rules::Table table = rules::NewMatch(c.rules);
            rules::Deal(table, source.draw);
            for (std::size_t at = 0; at < table.deck.size(); ++at) {
                // The deck deals seat by seat, four at a time.
                const int seat = static_cast<int>(at / 4) % c.rules.seats;
                if (seat == c.seat && rules::IsJack(table.deck[at])) ++jacks;
            }
            for (Card card : table.hands[static_cast<std::size_t>(c.seat)])
                jacks += rules::IsJack(card);
        }
        const double mean = double(jacks) / deals;
        EXPECT_GE(mean, c.low) << c.what;
        EXPECT_LE(mean, c.high) << c.what;
    }
}

TEST(RulesDeal, SidesAndHandsPerDeal) {
    struct Case {
        const char* players;
        int seats, sides, hands;
        std::vector<int> sideOfSeat;
    };
    const Case cases[] = {
        {"2", 2, 2, 6, {0, 1}},
        {"3", 3, 3, 4, {0, 1, 2}},
        {"4", 4, 4, 3, {0, 1, 2, 3}},
        {"2v2", 4, 2, 3, {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        const auto rules = rules::Rules::ForTable(c.players, 101, false);
        ASSERT_TRUE(rules) << c.players;
        EXPECT_TRUE(rules->Valid());
        EXPECT_EQ(rules->seats, c.seats) << c.players;
        EXPECT_EQ(rules->SideCount(), c.sides) << c.players;
        EXPECT_EQ(rules->HandsPerDeal(), c.hands) << c.players;
        for (int seat = 0; seat < c.seats; ++seat)
            EXPECT_EQ(rules->SideOf(seat), c.sideOfSeat[static_cast<std::size_t>(seat)]);
    }
    EXPECT_FALSE(rules::Rules::ForTable("5", 51, false));
    EXPECT_FALSE(rules::Rules::ForTable("", 51, false));
    EXPECT_FALSE(rules::Rules::ForTable("2", 0, false));
    // Only the two-player game has a jack draw; the fair choice turns it off there.
    EXPECT_TRUE(rules::Rules::ForTable("2", 51, false)->jackDraw);
    EXPECT_FALSE(rules::Rules::ForTable("2", 51, true)->jackDraw);
    EXPECT_FALSE(rules::Rules::ForTable("4", 51, false)->jackDraw);
}

// The two-player deal draws the same numbers as the table screen's DeckManager and lists each
// hand as the screen does, so a seed gives the same cards either way.
TEST(RulesDeal, TwoPlayerDealIsTheTableScreensDeal) {
    for (std::uint64_t seed : {3u, 17u, 2024u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto app = MakeGameApp(seed, false);
        ASSERT_TRUE(LoadGame(*app));
        auto* deck = app->FindComponent<DeckManager>();
        ASSERT_NE(deck, nullptr);
        // Set the screen's first deal aside so the next one is alone under its tags.
        for (const char* tag : {"Jacks", "CardsInDeck", "Player", "Comp", "First4"})
            for (ObjRef card : app->FindWithTag(tag)) card->SetTag("Untagged");

        Random copy(0);
        copy.Engine() = app->GetRandom().Engine();
        rules::DrawFrom<Random> draw(copy);
        rules::Table table = rules::NewMatch(rules::Rules::TwoPlayer());
        rules::Deal(table, draw);

        deck->PlayCards();
        deck->DivideCards();
        EXPECT_EQ(deck->jackForPlayer, table.jackDraw);
        std::vector<Card> first;
        for (ObjRef card : deck->firstFourCards) first.push_back(rules::CardOf(card->Name()));
        EXPECT_EQ(CodeList(first), CodeList({table.firstFour.begin(), table.firstFour.end()}));

        // The deck deals the human's four, then the computer's, hand after hand.
        std::vector<Card> human, computer;
        for (ObjRef card : deck->playerCardList) human.push_back(rules::CardOf(card->Name()));
        for (ObjRef card : deck->computerCardList) computer.push_back(rules::CardOf(card->Name()));
        std::vector<Card> expected;
        for (std::size_t hand = 0; hand < 6; ++hand) {
            expected.insert(expected.end(), human.begin() + 4 * hand, human.begin() + 4 * hand + 4);
            expected.insert(expected.end(), computer.begin() + 4 * hand,
                            computer.begin() + 4 * hand + 4);
        }
        std::vector<Card> core = table.hands[0];
        core.insert(core.end(), table.hands[1].begin(), table.hands[1].end());
        core.insert(core.end(), table.deck.begin(), table.deck.end());
        std::vector<Card> firstHands(expected.begin(), expected.begin() + 8);
        std::sort(firstHands.begin(), firstHands.begin() + 4);
        std::sort(firstHands.begin() + 4, firstHands.end());
        std::vector<Card> coreFirst(core.begin(), core.begin() + 8);
        std::sort(coreFirst.begin(), coreFirst.begin() + 4);
        std::sort(coreFirst.begin() + 4, coreFirst.end());
        EXPECT_EQ(CodeList(coreFirst), CodeList(firstHands));
        EXPECT_EQ(CodeList({core.begin() + 8, core.end()}),
                  CodeList({expected.begin() + 8, expected.end()}));
        // Both draw the same count of numbers: what comes next is the same.
        EXPECT_EQ(copy.Range(0, 1 << 30), app->GetRandom().Range(0, 1 << 30));

        // A hand is listed in the order the screen lists its cards.
        deck->DealCardsPlayers();
        std::vector<Card> listedHuman, listedComputer;
        for (ObjRef card : app->FindWithTag("Player"))
            listedHuman.push_back(rules::CardOf(card->Name()));
        for (ObjRef card : app->FindWithTag("Comp"))
            listedComputer.push_back(rules::CardOf(card->Name()));
        EXPECT_EQ(CodeList(listedHuman), CodeList(table.hands[0]));
        EXPECT_EQ(CodeList(listedComputer), CodeList(table.hands[1]));
    }
}

}  // namespace
}  // namespace pisti::testing
