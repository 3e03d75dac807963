// SPDX-License-Identifier: GPL-3.0-or-later
// Whole matches played by autoplay against the computer, checked deal by deal by a referee
// that only watches the table: which cards fly into which capture pile, and the scores.
#include <chrono>
#include <map>
#include <set>

#include "test_play_support.h"

namespace pisti::testing {
namespace {

struct Take {
    bool byPlayer = false;
    std::vector<std::string> codes;
    bool lastPile = false;
};

struct DealReport {
    std::vector<Take> takes;
    bool playerLed = false;      // who threw the deal's first card
    bool lastByPlayer = false;   // who threw its last card
    bool lastThrowTook = false;  // and whether that card took the pile
    int playerGain = 0, compGain = 0;
    int playerPistis = 0, compPistis = 0;
};

// Watches one match frame by frame.
class Referee {
  public:
    explicit Referee(App& app) : app_(app), logRead_(app.GetLog().Lines().size()) {}

    // After each frame: records the cards that started flying into a pile this frame.
    void Observe() {
        const TableState& t = pisti::Run(app_).table;
        const auto& lines = app_.GetLog().Lines();
        for (; logRead_ < lines.size(); ++logRead_) {
            const std::string& line = lines[logRead_];
            const bool player = line.rfind("Player: ", 0) == 0;
            if (!player && line.rfind("Computer: ", 0) != 0) continue;
            if (!threwInDeal_) current_.playerLed = player;
            threwInDeal_ = true;
            current_.lastByPlayer = player;
            current_.lastThrowTook = false;
        }
        Take player{true, {}, false}, comp{false, {}, false};
        for (ObjRef card : app_.GetWorld().FindWithTag("Gotten")) {
            const auto key = Key(card);
            if (!seen_.insert(key).second) continue;
            const std::string pile = card->Parent() ? card->Parent()->Name() : "";
            if (pile == "CardsGotByPlayer")
                player.codes.push_back(card->Name());
            else if (pile == "CardsGotByComp")
                comp.codes.push_back(card->Name());
            else
                ADD_FAILURE() << card->Name() << " flew to '" << pile << "'";
        }
        // The last pile flies in the frame the next deal's cards appear, or the match ends.
        auto* end = app_.FindComponent<EndTurnManager>();
        const int deckNow = DeckChildren();
        const bool newDeal = deckNow > 0 && deckBefore_ == 0 && started_;
        const bool matchOver = end && end->matchWinner != 0 && !over_;
        started_ = started_ || deckNow > 0;
        deckBefore_ = deckNow;
        for (Take* take : {&player, &comp}) {
            if (take->codes.empty()) continue;
            take->lastPile = newDeal || matchOver;
            if (!take->lastPile) current_.lastThrowTook = true;
            current_.takes.push_back(*take);
        }
        if (newDeal || matchOver) CloseDeal(t);
        over_ = over_ || matchOver;
    }

    bool Over() const { return over_; }
    const std::vector<DealReport>& Deals() const { return deals_; }

  private:
    static std::uint64_t Key(ObjRef card) {
        return (std::uint64_t(card.Id().index) << 32) | card.Id().generation;
    }
    int DeckChildren() const {
        ObjRef deck = app_.Find("Deck");
        return deck ? deck->ChildCount() : 0;
    }
    void CloseDeal(const TableState& t) {
        current_.playerGain = t.playerScore - playerBefore_;
        current_.compGain = t.compScore - compBefore_;
        current_.playerPistis = t.pistiPlayerCount - playerPistisBefore_;
        current_.compPistis = t.pistiCompCount - compPistisBefore_;
        playerBefore_ = t.playerScore;
        compBefore_ = t.compScore;
        playerPistisBefore_ = t.pistiPlayerCount;
        compPistisBefore_ = t.pistiCompCount;
        deals_.push_back(std::move(current_));
        current_ = {};
        threwInDeal_ = false;
    }

    App& app_;
    std::size_t logRead_;
    std::set<std::uint64_t> seen_;
    bool threwInDeal_ = false;
    DealReport current_;
    std::vector<DealReport> deals_;
    int deckBefore_ = 0;
    bool started_ = false, over_ = false;
    int playerBefore_ = 0, compBefore_ = 0, playerPistisBefore_ = 0, compPistisBefore_ = 0;
};

// A two-card take of equal values is a pisti: a match on a longer pile takes more, and a
// last pile never holds two equal neighbours.
bool IsPisti(const Take& take) {
    return !take.lastPile && take.codes.size() == 2 &&
           DeckManager::CardValue(take.codes[0]) == DeckManager::CardValue(take.codes[1]);
}

void CheckDeal(const DealReport& deal, int index, std::uint64_t seed) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", deal " + std::to_string(index + 1));
    std::set<std::string> codes;
    int cards = 0;
    int gain[2] = {0, 0}, pistis[2] = {0, 0}, counted[2] = {0, 0};
    for (const Take& take : deal.takes) {
        const int side = take.byPlayer ? 0 : 1;
        for (const auto& c : take.codes) codes.insert(c);
        cards += static_cast<int>(take.codes.size());
        if (!take.lastPile) counted[side] += static_cast<int>(take.codes.size());
        if (IsPisti(take)) {
            ++pistis[side];
            gain[side] += DeckManager::CardValue(take.codes[0]) == "10" ? 20 : 10;
        } else {
            for (const auto& c : take.codes) gain[side] += DeckManager::CardPoints(c);
        }
    }
    EXPECT_EQ(cards, 52);
    EXPECT_EQ(codes.size(), 52u);
    if (counted[0] >= counted[1]) gain[0] += 3;
    if (counted[1] >= counted[0]) gain[1] += 3;
    EXPECT_EQ(deal.playerGain, gain[0]);
    EXPECT_EQ(deal.compGain, gain[1]);
    EXPECT_EQ(deal.playerPistis, pistis[0]);
    EXPECT_EQ(deal.compPistis, pistis[1]);
}

struct MatchResult {
    int deals = 0;
    int winner = 0;
    bool finished = false;
};

// The leader of a deal: the computer only after it threw the last card and took nothing.
bool NextLedByPlayer(const DealReport& previous) {
    return previous.lastByPlayer || previous.lastThrowTook;
}

// One match on the app's game screen, loaded afresh (a new match in the same run).
MatchResult PlayMatch(App& app, std::uint64_t seed, double dt) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const bool firstLedByPlayer = pisti::Run(app).table.turnEndNum != 1;
    EXPECT_TRUE(LoadGame(app));
    Referee referee(app);
    const double limit = app.Time() + 20 * 60;  // a match takes a few simulated minutes
    while (!referee.Over() && app.Time() < limit) {
        app.Step(dt);
        referee.Observe();
    }
    MatchResult result;
    result.finished = referee.Over();
    const auto& deals = referee.Deals();
    result.deals = static_cast<int>(deals.size());
    const TableState& t = pisti::Run(app).table;
    auto* end = app.FindComponent<EndTurnManager>();
    result.winner = end ? end->matchWinner : 0;
    EXPECT_TRUE(result.finished) << "still playing at " << app.Time();
    int player = 0, comp = 0;
    for (std::size_t i = 0; i < deals.size(); ++i) {
        CheckDeal(deals[i], static_cast<int>(i), seed);
        EXPECT_EQ(deals[i].playerLed, i == 0 ? firstLedByPlayer : NextLedByPlayer(deals[i - 1]))
            << "deal " << i + 1;
        player += deals[i].playerGain;
        comp += deals[i].compGain;
        // Only the last deal decides the match.
        EXPECT_EQ(EndTurnManager::MatchWinner(player, comp) != 0, i + 1 == deals.size())
            << "deal " << i + 1 << " ends " << player << " to " << comp;
    }
    EXPECT_EQ(player, t.playerScore);
    EXPECT_EQ(comp, t.compScore);
    if (result.finished) {
        EXPECT_TRUE(t.playerScore > 50 || t.compScore > 50);
        EXPECT_NE(t.playerScore, t.compScore);
        EXPECT_EQ(result.winner, t.playerScore > t.compScore ? 1 : 2);
    }
    return result;
}

// Plays `apps` runs of the app, two matches each (the second one after a reload of the screen,
// as the end-of-match popup does), and reports what it saw.
void PlayRuns(int apps, std::uint64_t firstSeed, double dt) {
    const auto start = std::chrono::steady_clock::now();
    int wins = 0, deals = 0, matches = 0;
    for (int i = 0; i < apps && !::testing::Test::HasFailure(); ++i) {
        const std::uint64_t seed = firstSeed + static_cast<std::uint64_t>(i);
        auto app = MakeGameApp(seed, true);
        for (int match = 0; match < 2; ++match) {
            const MatchResult r = PlayMatch(*app, seed, dt);
            wins += r.winner == 1;
            deals += r.deals;
            ++matches;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d matches, %d deals, %d won by autoplay, %.1f s\n", matches, deals, wins,
                seconds);
}

// Coarse frames: every rule is an order of steps, so it must hold at any frame rate, and
// 200 matches stay quick.
TEST(MatchAutoplay, TwoHundredMatchesAtTenFramesASecondAddUpDealByDeal) {
    PlayRuns(100, 1, 0.1);
}

TEST(MatchAutoplay, MatchesAtSixtyFramesASecondAddUpDealByDeal) {
    PlayRuns(10, 1001, 1.0 / 60);
}

}  // namespace
}  // namespace pisti::testing
