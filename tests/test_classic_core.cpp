// SPDX-License-Identifier: GPL-3.0-or-later
// The classic table and the rules core play the same match: whole seeded matches on the game
// screen, every throw replayed on a rules::Table dealt from the screen's own deal, and at the
// end of every deal the screen's scores, pişti counts and its account of the deal equal the
// core's; the expert's every throw is the one it would choose from the core's view of its
// seat. Also the core's deal in two steps.
#include "opponent/ComputerChoice.h"
#include "opponent/PistiManager.h"
#include "test_play_support.h"
#include "test_rules_support.h"

namespace pisti::testing {
namespace {

// Follows one match of the screen on the rules core.
class CoreShadow {
  public:
    CoreShadow(App& app, int firstLeader) : app_(app), logRead_(app.GetLog().Lines().size()) {
        core_ = rules::NewMatch(rules::Rules::TwoPlayer(), firstLeader);
        TakeDeal();
    }

    // After each frame.
    void Observe() {
        const auto& lines = app_.GetLog().Lines();
        for (; logRead_ < lines.size(); ++logRead_) {
            const std::string& line = lines[logRead_];
            const bool human = line.rfind("Player: ", 0) == 0;
            if (!human && line.rfind("Computer: ", 0) != 0) continue;
            const rules::Card card = rules::CardOf(line.substr(line.find(' ') + 1));
            if (rules::HandsEmpty(core_)) rules::DealHands(core_);
            const int seat = human ? 0 : 1;
            // The expert on this screen keeps its own memory of the table; it chooses what
            // it would choose from the core's view of its seat.
            if (!human && expert_) {
                const ExpertView view = ViewFor(core_, 1);
                const int choice = ChooseExpertCard(view);
                ASSERT_GE(choice, 0);
                EXPECT_EQ(view.hand[static_cast<std::size_t>(choice)], rules::CodeOf(card))
                    << "the expert's choice after " << throws_ << " throws";
                ++expertChoices_;
            }
            ASSERT_TRUE(rules::CanThrow(core_, seat, card))
                << line << " out of turn or hand (the core's turn: seat " << core_.turn << ")";
            rules::Throw(core_, seat, card);
            ++throws_;
        }
        auto* end = app_.FindComponent<EndTurnManager>();
        ObjRef deck = app_.Find("Deck");
        const int deckNow = deck ? deck->ChildCount() : 0;
        const bool newDeal = deckNow > 0 && deckBefore_ == 0;
        const bool matchOver = end && end->matchWinner != 0 && !over_;
        deckBefore_ = deckNow;
        if (newDeal || matchOver) CloseDeal(end ? end->matchWinner : 0);
        over_ = over_ || matchOver;
        if (newDeal && !matchOver) TakeDeal();
    }

    bool Over() const { return over_; }
    int Deals() const { return deals_; }
    int Throws() const { return throws_; }
    void Expert() { expert_ = true; }
    int ExpertChoices() const { return expertChoices_; }

  private:
    // The deal the screen just laid, with the match's scores and leader carried on.
    void TakeDeal() {
        auto* deck = app_.FindComponent<DeckManager>();
        ASSERT_NE(deck, nullptr);
        rules::Table next = deck->dealt;
        ASSERT_EQ(next.deck.size(), 48u) << "the screen's deal is laid, nothing dealt";
        next.scores = core_.scores;
        next.pistis = core_.pistis;
        next.jackPistis = core_.jackPistis;
        next.leader = next.turn = core_.leader;
        next.deals = core_.deals + 1;
        rules::DealHands(next);
        core_ = next;
    }

    void CloseDeal(int matchWinner) {
        SCOPED_TRACE("deal " + std::to_string(deals_ + 1));
        ASSERT_TRUE(rules::DealOver(core_))
            << core_.CardsInHands() << " cards in hands, " << core_.deck.size() << " in the deck";
        const rules::DealEnd want = rules::EndOfDeal(core_);
        const TableState& t = pisti::Run(app_).table;
        const rules::DealEnd& got = t.dealEnd;
        EXPECT_EQ(got.lastPileSide, want.lastPileSide);
        EXPECT_EQ(got.lastPileCards, want.lastPileCards);
        EXPECT_EQ(got.lastPilePoints, want.lastPilePoints);
        for (std::size_t side = 0; side < 2; ++side) {
            EXPECT_EQ(got.bonus[side], want.bonus[side]) << "side " << side;
            EXPECT_EQ(got.cards[side], want.cards[side]) << "side " << side;
        }
        EXPECT_EQ(got.nextLeader, want.nextLeader);
        EXPECT_EQ(got.winner, want.winner);
        EXPECT_EQ(matchWinner, want.winner + 1);
        EXPECT_EQ(t.playerScore, core_.scores[0]);
        EXPECT_EQ(t.compScore, core_.scores[1]);
        EXPECT_EQ(t.pistiPlayerCount, core_.pistis[0]);
        EXPECT_EQ(t.pistiCompCount, core_.pistis[1]);
        ++deals_;
    }

    App& app_;
    std::size_t logRead_;
    rules::Table core_;
    int deckBefore_ = 1;
    int deals_ = 0, throws_ = 0;
    bool over_ = false;
    bool expert_ = false;
    int expertChoices_ = 0;
};

TEST(ClassicTableOnTheCore, WholeMatchesAgreeDealByDeal) {
    struct Case {
        const char* level;
        std::uint64_t firstSeed;
        int matches;
    };
    const Case cases[] = {{"Normal", 101, 16}, {"Expert", 201, 8}};
    int deals = 0, leadsByComputer = 0;
    for (const Case& c : cases) {
        for (std::uint64_t seed = c.firstSeed; seed < c.firstSeed + c.matches; ++seed) {
            SCOPED_TRACE(std::string(c.level) + ", seed " + std::to_string(seed));
            auto app = MakeGameApp(seed, true);
            UserPrefsContoller::SetComputerLevel(app->Store(), c.level);
            // Every other match is led by the computer, as after a deal it closed.
            pisti::Run(*app).table.turnEndNum = seed % 2 ? 1 : 0;
            leadsByComputer += seed % 2 ? 1 : 0;
            // The human throws after a pause of its own each match, up to 0.6 s.
            ASSERT_TRUE(LoadGame(*app, static_cast<float>(seed % 7) * 0.1f));
            CoreShadow shadow(*app, seed % 2 ? 1 : 0);
            if (std::string(c.level) == "Expert") shadow.Expert();
            while (!shadow.Over() && app->Time() < 20 * 60 && !::testing::Test::HasFatalFailure()) {
                app->Step(1.0 / 30);
                shadow.Observe();
            }
            EXPECT_TRUE(shadow.Over()) << "still playing at " << app->Time();
            EXPECT_EQ(shadow.Throws(), 48 * shadow.Deals());
            deals += shadow.Deals();
            if (std::string(c.level) == "Expert") {
                EXPECT_EQ(shadow.ExpertChoices(), 24 * shadow.Deals());
            }
        }
    }
    EXPECT_GT(deals, 24 * 2);  // matches of more than one deal were met
    EXPECT_GT(leadsByComputer, 0);
}

// Deal in its two steps is Deal, number for number; a given jack draw is the deal that draw
// gives.
TEST(RulesDeal, InTwoStepsAndWithAGivenJackDraw) {
    for (const auto& kind : TableKinds()) {
        SCOPED_TRACE(kind.name);
        for (std::uint64_t seed : {5u, 77u}) {
            SeededDraw whole(seed), steps(seed);
            rules::Table a = rules::NewMatch(kind.rules), b = rules::NewMatch(kind.rules);
            rules::Deal(a, whole.draw);
            rules::ShuffleDeck(b, steps.draw);
            EXPECT_EQ(b.deck.size(), kind.rules.jackDraw ? 48u : 52u);
            rules::LayDeal(b, steps.draw);
            EXPECT_EQ(b.deck.size(), 48u);
            EXPECT_TRUE(rules::HandsEmpty(b));
            rules::DealHands(b);
            EXPECT_EQ(CodeList({a.firstFour.begin(), a.firstFour.end()}),
                      CodeList({b.firstFour.begin(), b.firstFour.end()}));
            for (std::size_t seat = 0; seat < 4; ++seat)
                EXPECT_EQ(CodeList(a.hands[seat]), CodeList(b.hands[seat]));
            EXPECT_EQ(CodeList(a.deck), CodeList(b.deck));
            EXPECT_EQ(a.listRank, b.listRank);
            EXPECT_EQ(a.pile, b.pile);
            EXPECT_EQ(a.hidden, b.hidden);
            EXPECT_EQ(a.deals, b.deals);
            EXPECT_EQ(whole.random.Range(0, 1 << 30), steps.random.Range(0, 1 << 30));
        }
    }

    // A given draw decides the split...
    struct Given {
        int draw, seatZeroJacks;
    } given[] = {{1, 2}, {45, 2}, {46, 3}, {80, 3}, {81, 4}, {100, 4}};
    for (const Given& g : given) {
        SeededDraw source(9);
        rules::Table table = rules::NewMatch(rules::Rules::TwoPlayer());
        rules::ShuffleDeck(table, source.draw);
        rules::LayDeal(table, source.draw, g.draw);
        EXPECT_EQ(table.jackDraw, g.draw);
        EXPECT_EQ(rules::JacksForSeatZero(g.draw), g.seatZeroJacks);
        int jacks = 0;
        for (std::size_t i = 0; i < table.deck.size(); ++i)
            if (i % 8 < 4 && rules::IsJack(table.deck[i])) ++jacks;
        EXPECT_EQ(jacks, g.seatZeroJacks) << g.draw;
        for (rules::Card card : table.firstFour) EXPECT_FALSE(rules::IsJack(card));
    }
    // ... and gives the deal that draw would have given.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        SeededDraw drawn(seed), fixed(seed);
        rules::Table a = rules::NewMatch(rules::Rules::TwoPlayer()), b = a;
        rules::ShuffleDeck(a, drawn.draw);
        rules::LayDeal(a, drawn.draw);
        rules::ShuffleDeck(b, fixed.draw);
        const int draw = fixed.draw.Range(1, 101);
        rules::LayDeal(b, fixed.draw, draw);
        EXPECT_EQ(b.jackDraw, a.jackDraw);
        EXPECT_EQ(CodeList(a.deck), CodeList(b.deck)) << seed;
        EXPECT_EQ(a.firstFour, b.firstFour) << seed;
        EXPECT_EQ(drawn.random.Range(0, 1 << 30), fixed.random.Range(0, 1 << 30));
    }

    // Laid without a shuffle, or laid again: shuffled first, never a half-made deal.
    SeededDraw source(3);
    rules::Table table = rules::NewMatch(rules::Rules::TwoPlayer());
    for (int round = 0; round < 2; ++round) {
        rules::LayDeal(table, source.draw);
        EXPECT_EQ(table.deck.size(), 48u);
        EXPECT_EQ(table.pile.size(), 4u);
        std::vector<rules::Card> all(table.deck);
        all.insert(all.end(), table.firstFour.begin(), table.firstFour.end());
        std::sort(all.begin(), all.end());
        EXPECT_EQ(std::unique(all.begin(), all.end()) - all.begin(), 52);
    }
}

// What the classic screen asks piece by piece is what Throw and EndOfDeal do.
TEST(RulesPieces, TakenByPistiPointsMajorityAndLeader) {
    struct Throw {
        int pile;
        const char* top;
        const char* card;
        rules::Taken taken;
    } throws[] = {
        {1, "H05", "S05", rules::Taken::Pisti},   {1, "H10", "S10", rules::Taken::JackPisti},
        {1, "H05", "S10", rules::Taken::Capture}, {4, "D07", "C07", rules::Taken::Capture},
        {2, "D12", "C11", rules::Taken::Nothing}, {0, "F00", "C10", rules::Taken::Nothing},
        {3, "F00", "C05", rules::Taken::Nothing}, {3, "D05", "F00", rules::Taken::Nothing},
    };
    for (const Throw& t : throws) {
        EXPECT_EQ(rules::TakenBy(t.pile, rules::CardOf(t.top), rules::CardOf(t.card)), t.taken)
            << t.pile << " " << t.top << " " << t.card;
        EXPECT_EQ(Cards::TakenBy(t.pile, t.top, t.card), t.taken);
    }
    EXPECT_EQ(rules::PistiPoints(rules::Taken::Capture), 0);
    EXPECT_EQ(PistiManager::PistiAward(true), rules::PistiPoints(rules::Taken::JackPisti));

    const rules::Rules two = rules::Rules::TwoPlayer(), four = rules::Rules::Table(4, false, 151),
                       teams = rules::Rules::Table(4, true, 101);
    struct Majority {
        const rules::Rules* rules;
        std::array<int, 4> cards, bonus;
    } majorities[] = {
        {&two, {26, 22, 0, 0}, {3, 0, 0, 0}},   {&two, {24, 24, 0, 0}, {3, 3, 0, 0}},
        {&four, {14, 14, 12, 8}, {0, 0, 0, 0}}, {&four, {10, 16, 14, 8}, {0, 3, 0, 0}},
        {&teams, {30, 18, 0, 0}, {3, 0, 0, 0}}, {&teams, {24, 24, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Majority& m : majorities)
        EXPECT_EQ(rules::MajorityBonus(*m.rules, m.cards), m.bonus);

    struct Leader {
        const rules::Rules* rules;
        int leader, lastThrower;
        bool took;
        int next;
    } leaders[] = {
        {&two, 0, 1, false, 1},  {&two, 0, 1, true, 0},   {&two, 1, 0, false, 0},
        {&two, 1, -1, false, 0}, {&four, 3, 2, false, 0}, {&teams, 1, 0, true, 2},
    };
    for (const Leader& l : leaders)
        EXPECT_EQ(rules::NextLeader(*l.rules, l.leader, l.lastThrower, l.took), l.next)
            << l.leader << " " << l.lastThrower << " " << l.took;
}

}  // namespace
}  // namespace pisti::testing
