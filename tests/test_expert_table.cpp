// SPDX-License-Identifier: GPL-3.0-or-later
// The computer seats at every table kind: what a seat's view may hold, the expert's choice on
// staged tables of three and four, and the face-down three kept to the side that took them.
#include <algorithm>
#include <numeric>

#include "../bench/harness/TableSim.h"
#include "opponent/ComputerChoice.h"
#include "test_play_support.h"
#include "test_rules_support.h"

namespace pisti::testing {
namespace {

using rules::Card;

bool SameView(const ExpertView& a, const ExpertView& b) {
    return a.hand == b.hand && a.top == b.top && a.pileSize == b.pileSize &&
           a.pilePoints == b.pilePoints && a.hiddenCards == b.hiddenCards && a.seen == b.seen &&
           a.opponentHand == b.opponentHand && a.deckLeft == b.deckLeft &&
           a.ownCaptured == b.ownCaptured && a.opponentCaptured == b.opponentCaptured &&
           a.ownLastCapture == b.ownLastCapture && a.opponentLacks == b.opponentLacks &&
           a.hiddenGone == b.hiddenGone && a.hiddenJackless == b.hiddenJackless &&
           a.seats == b.seats && a.partners == b.partners && a.handOf == b.handOf &&
           a.lacksOf == b.lacksOf && a.capturedOf == b.capturedOf && a.lastTaker == b.lastTaker;
}

// The table with every card `seat` cannot know of swapped for another such card: the other
// hands, the deck, the face-down cards in the pile or in another side's capture pile.
rules::Table Relabelled(const rules::Table& table, int seat, Random& random) {
    const ExpertView view = ViewFor(table, seat);
    std::vector<Card> unknown;
    for (Card card = 0; card < rules::kCards; ++card)
        if (!view.seen[static_cast<std::size_t>(card)]) unknown.push_back(card);
    std::vector<Card> to = unknown;
    rules::DrawFrom<Random> draw(random);
    rules::Shuffle(to, draw);
    std::array<Card, rules::kCards> map{};
    std::iota(map.begin(), map.end(), 0);
    for (std::size_t i = 0; i < unknown.size(); ++i)
        map[static_cast<std::size_t>(unknown[i])] = to[i];
    rules::Table other = table;
    const auto apply = [&](std::vector<Card>& cards) {
        for (Card& card : cards) card = map[static_cast<std::size_t>(card)];
    };
    for (auto& hand : other.hands) apply(hand);
    for (auto& pile : other.taken) apply(pile);
    apply(other.pile);
    apply(other.deck);
    for (Card& card : other.firstFour) card = map[static_cast<std::size_t>(card)];
    return other;
}

// Over whole matches of every table kind, every seat's view, and so every choice of the
// expert and of the usual computer, stays the same whatever the cards it cannot see are: no
// hidden hand, no deck card and no face-down card is read.
TEST(ComputerSeats, NeverReadAHiddenCard) {
    for (const TableKind& kind : TableKinds()) {
        SCOPED_TRACE(kind.name);
        int checked = 0;
        Random shuffle(7);
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            std::vector<sim::Chooser> bySeat;
            for (int seat = 0; seat < kind.rules.seats; ++seat)
                bySeat.push_back(seat % 2 ? sim::Chooser(sim::DefaultChoice)
                                          : sim::Chooser(sim::ExpertChoice));
            sim::Match match(seed, kind.rules, bySeat);
            match.onChoice = [&](const rules::Table& table, int seat, const ExpertView& view) {
                for (Card card = 0; card < rules::kCards; ++card) {
                    if (!view.seen[static_cast<std::size_t>(card)]) continue;
                    // Seen: shown face up, in the own hand, or face down in the own side's pile.
                    const bool own =
                        std::count(table.hands[static_cast<std::size_t>(seat)].begin(),
                                   table.hands[static_cast<std::size_t>(seat)].end(), card);
                    const bool hiddenOwn =
                        table.hiddenKnownBy == table.SideOf(seat) &&
                        std::count(table.firstFour.begin(), table.firstFour.begin() + 3, card);
                    ASSERT_TRUE(table.Shown(card) || own || hiddenOwn) << rules::CodeOf(card);
                }
                const rules::Table other = Relabelled(table, seat, shuffle);
                const ExpertView again = ViewFor(other, seat);
                ASSERT_TRUE(SameView(view, again)) << "seat " << seat;
                ASSERT_EQ(ChooseExpertCard(view), ChooseExpertCard(again));
                ++checked;
            };
            const sim::MatchResult result = match.Play();
            EXPECT_GE(result.winner, 0);
        }
        EXPECT_GT(checked, 500);
    }
}

// A view at a table of `seats`, this seat to throw, every other seat holding four.
ExpertView TableView(int seats, bool partners, std::vector<std::string> hand, std::string top,
                     int pileSize, int pilePoints, std::vector<std::string> seen) {
    ExpertView view;
    view.seats = seats;
    view.partners = partners;
    view.hand = std::move(hand);
    view.top = std::move(top);
    view.pileSize = pileSize;
    view.pilePoints = pilePoints;
    view.deckLeft = 8 * seats;
    view.hiddenJackless = false;
    for (int k = 0; k < seats; ++k) view.handOf[static_cast<std::size_t>(k)] = 4;
    view.handOf[0] = static_cast<int>(view.hand.size());
    view.opponentHand = 4;
    for (const std::string& code : view.hand) seen.push_back(code);
    for (const std::string& code : seen)
        view.seen[static_cast<std::size_t>(CardIndex(code))] = true;
    return view;
}

const std::vector<std::string> kFives{"D05", "H05", "S05"};
const std::vector<std::string> kEights{"C08", "D08", "S08"};
const std::vector<std::string> kJacks{"C10", "D10", "H10", "S10"};

TEST(ExpertAtTable, StagedTables) {
    struct Case {
        const char* what;
        ExpertView view;
        std::string expected;
    };
    const auto lacking = [](ExpertView view, int seat, std::initializer_list<int> values) {
        for (int v : values)
            view.lacksOf[static_cast<std::size_t>(seat)][static_cast<std::size_t>(v)] = true;
        if (seat == 1) view.opponentLacks = view.lacksOf[1];
        return view;
    };
    const ExpertView midPile = TableView(4, true, {"H09", "C07"}, "D03", 3, 2, kJacks);
    const ExpertView pointsPile = TableView(4, true, {"C04", "S13"}, "H07", 3, 2, kJacks);
    std::vector<Case> cases;
    for (const auto& [seats, partners] : {std::pair{4, true}, {4, false}, {3, false}}) {
        // Onto an empty pile, a card the next seat cannot match: every other five is seen.
        cases.push_back({"leads the five nobody can pisti",
                         TableView(seats, partners, {"H08", "C05"}, "F00", 0, 0, kFives), "C05"});
        cases.push_back({"leads the eight nobody can pisti",
                         TableView(seats, partners, {"H08", "C05"}, "F00", 0, 0, kEights), "H08"});
    }
    // The next seat to throw is the one that counts.
    cases.push_back({"the next seat lacks nines", lacking(midPile, 1, {9}), "H09"});
    cases.push_back({"the next seat lacks sevens", lacking(midPile, 1, {7}), "C07"});
    cases.push_back({"the seat after lacks nines, the next sevens",
                     lacking(lacking(midPile, 3, {9}), 1, {7}), "C07"});
    // Neither card can be taken by the next seat: the points go on a pile for the partner, and
    // stay in hand at a table of singles.
    cases.push_back({"points for the partner", lacking(pointsPile, 1, {4, 13}), "S13"});
    ExpertView singles = lacking(pointsPile, 1, {4, 13});
    singles.partners = false;
    cases.push_back({"no points for another opponent", singles, "C04"});
    // Captures come first when the pile is worth it.
    cases.push_back({"a match takes a pile with points",
                     TableView(4, true, {"C05", "H03"}, "D03", 4, 3, kJacks), "H03"});
    cases.push_back(
        {"a pisti beats a capture", TableView(4, false, {"C10", "S06"}, "H06", 1, 0, {}), "S06"});

    for (const Case& c : cases) {
        const int choice = ChooseExpertCard(c.view);
        ASSERT_GE(choice, 0) << c.what;
        EXPECT_EQ(c.view.hand[static_cast<std::size_t>(choice)], c.expected)
            << c.what << " (" << c.view.seats << (c.view.partners ? " partners" : "") << ")";
    }
}

// The face-down three: the expert knows them once the computer took them, never when the
// player did, and its view counts them out of play then.
TEST(ExpertComputer, KnowsTheFaceDownThreeOnlyWhenItTookThem) {
    int byPlayer = 0, byComputer = 0;
    for (std::uint64_t seed = 21; seed <= 40 && (byPlayer < 2 || byComputer < 2); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto app = MakeGameApp(seed, true);
        UserPrefsContoller::SetComputerLevel(app->Store(), "Expert");
        ASSERT_TRUE(LoadGame(*app));
        const TableState& table = pisti::Run(*app).table;
        const auto& memory = pisti::Run(*app).opponent.expertMemory;
        std::string taker;  // of this deal's face-down three
        std::vector<std::string> three;
        auto* end = app->FindComponent<EndTurnManager>();
        ObjRef deck = app->Find("Deck");
        ASSERT_TRUE(deck);
        int deckBefore = deck->ChildCount();
        while (end->matchWinner == 0 && app->Time() < 20 * 60 && !::testing::Test::HasFailure()) {
            app->Step(1.0 / 60);
            if (deck->ChildCount() > deckBefore) taker.clear();  // a new deal
            deckBefore = deck->ChildCount();
            if (table.firstFourCondition) {
                taker.clear();
                continue;
            }
            if (taker.empty()) {
                taker = table.gottenBy;
                three.assign(table.fourCardNames.begin(), table.fourCardNames.begin() + 3);
                (taker == "Player" ? byPlayer : byComputer)++;
                continue;  // the memory looks at the next frame
            }
            for (const std::string& code : three) {
                const bool known = memory.seen[static_cast<std::size_t>(CardIndex(code))];
                // Never thrown, a face-down card can only be known to the side that took it.
                ASSERT_EQ(known, taker == "Comp") << code << " taken by " << taker;
            }
        }
    }
    EXPECT_GE(byPlayer, 2);
    EXPECT_GE(byComputer, 2);
}

}  // namespace
}  // namespace pisti::testing
