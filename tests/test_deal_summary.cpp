// SPDX-License-Identifier: GPL-3.0-or-later
// The summary over the middle at the end of each deal: its figures are the deal as it was
// played, it goes at the first throw, a tap on it, Escape or Enter, the switch keeps it away,
// and with it or without it every match runs frame for frame the same.
#include <array>
#include <functional>
#include <set>

#include "table/DealSummary.h"
#include "table/SeatTableManager.h"
#include "table/TableKind.h"
#include "test_play_support.h"
#include "test_rules_support.h"

namespace pisti::testing {
namespace {

// Card points in a deck: four jacks, four aces, the two of clubs 2, the ten of diamonds 3.
constexpr int kDeckPoints = 13;

// Plays random throws straight on the rules, with no screen, up to 40 deals for each table kind
// and seed, and checks after each deal that the separate items add up to the points it gave each
// side.
TEST(DealSummaryRules, EveryDealsItemsAddUpToWhatItGave) {
    for (const TableKind& kind : TableKinds()) {
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(std::string(kind.name) + ", seed " + std::to_string(seed));
            SeededDraw d(seed);
            rules::Table t = rules::NewMatch(kind.rules, 0);
            for (int deal = 0; deal < 40; ++deal) {
                rules::Deal(t, d.draw);
                // These two counters run through the whole match, so the deal's own share is the
                // difference from this copy.
                const auto pistis = t.pistis, jackPistis = t.jackPistis;
                int dropped = 0;  // a pişti's two cards score 10 or 20 instead of their points
                while (!rules::DealOver(t)) {
                    if (rules::HandsEmpty(t)) rules::DealHands(t);
                    const auto& hand = t.hands[static_cast<std::size_t>(t.turn)];
                    // The top card and the thrown one are copied before Throw, which changes the
                    // pile and the hand they come from.
                    const rules::Card top = t.Top();
                    const rules::Card card = hand[static_cast<std::size_t>(
                        d.random.Range(0, static_cast<int>(hand.size())))];
                    const rules::ThrowResult r = rules::Throw(t, t.turn, card);
                    // A pair of aces drops 1 + 1 = 2 card points, and the ten of diamonds caught
                    // by another ten drops 3.
                    if (r.IsPisti()) dropped += rules::PointsOf(card) + rules::PointsOf(top);
                }
                const rules::DealEnd end = rules::EndOfDeal(t);
                int cardPoints = 0;
                for (int side = 0; side < kind.rules.SideCount(); ++side) {
                    const auto i = static_cast<std::size_t>(side);
                    // The last pile belongs to one side at most and is not in dealCardPoints, so
                    // it is added for that side alone.
                    const int last = end.lastPileSide == side ? end.lastPilePoints : 0;
                    EXPECT_EQ(t.dealCardPoints[i] + t.dealPistiPoints[i] + last + end.bonus[i],
                              t.dealPoints[i]);
                    // A jack pişti raises both counters, so it comes to 10 + 10 = 20, a plain one
                    // to 10.
                    EXPECT_EQ(t.dealPistiPoints[i], 10 * (t.pistis[i] - pistis[i]) +
                                                        10 * (t.jackPistis[i] - jackPistis[i]));
                    cardPoints += t.dealCardPoints[i] + last;
                }
                EXPECT_EQ(cardPoints + dropped, kDeckPoints);
                if (end.winner >= 0 || ::testing::Test::HasFailure()) break;
            }
        }
    }
}

TEST(DealSummarySwitch, AbsentOrAnyOtherValueIsOn) {
    auto app = MakeGameApp(1, false);
    KeyValueStore& store = app->Store();
    EXPECT_TRUE(DealSummary::Enabled(store)) << "absent";
    DealSummary::SetEnabled(store, false);
    EXPECT_FALSE(DealSummary::Enabled(store));
    // Off is stored as the number 0; the 7 and the text below both leave the summary on.
    EXPECT_EQ(store.GetInt(DealSummary::kDealSummary), 0);
    DealSummary::SetEnabled(store, true);
    EXPECT_TRUE(DealSummary::Enabled(store));
    store.SetInt(DealSummary::kDealSummary, 7);
    EXPECT_TRUE(DealSummary::Enabled(store));
    store.SetString(DealSummary::kDealSummary, "no");
    EXPECT_TRUE(DealSummary::Enabled(store)) << "a damaged value keeps the default";
}

// A game screen playing by itself: "2" the classic table, "3", "4" or "2v2".
std::unique_ptr<App> TableApp(std::uint64_t seed, const char* players, bool summary) {
    auto app = MakeGameApp(seed, true);
    // The choices go into the store before the game screen loads, since the table is set up from
    // them.
    pisti::TableKind::StorePlayers(app->Store(), players);
    // Nothing is written when the summary is wanted, so those runs also rely on an absent value
    // meaning on.
    if (!summary) DealSummary::SetEnabled(app->Store(), false);
    EXPECT_TRUE(LoadGame(*app));
    return app;
}

DealSummary& SummaryOf(App& app) {
    auto* summary = app.FindComponent<DealSummary>();
    EXPECT_NE(summary, nullptr);
    return *summary;
}

// The seat tables and the classic one keep the result in different components. The seat manager
// answers only while it is active; otherwise a matchWinner other than 0 ends the match, and with
// neither component there it is not over.
bool MatchOver(App& app) {
    if (auto* seats = app.FindComponent<SeatTableManager>(); seats && seats->Active())
        return seats->Finished();
    auto* end = app.FindComponent<EndTurnManager>();
    return end && end->matchWinner != 0;
}

// The classic table watched from outside: which cards fly into which pile, frame by frame.
class DealWatch {
  public:
    explicit DealWatch(App& app) : app_(app) {}

    // After each frame. Returns the deal just closed when the summary opened in it.
    void Observe(bool opened) {
        // Cards first seen as taken in this frame, the player's in entry 0 and those of any other
        // pile in entry 1. The watch relies on the cards of one take turning up in the same frame,
        // which is how it tells a pişti.
        std::array<std::vector<std::string>, 2> takes;
        for (ObjRef card : app_.GetWorld().FindWithTag("Gotten")) {
            // Index and generation packed into one number, index in the upper 32 bits. The
            // generation keeps a new card in a reused slot from passing for an old one.
            const auto key = (std::uint64_t(card.Id().index) << 32) | card.Id().generation;
            if (!seen_.insert(key).second) continue;
            const std::string pile = card->Parent() ? card->Parent()->Name() : "";
            takes[pile == "CardsGotByPlayer" ? 0 : 1].push_back(card->Name());
        }
        for (int side = 0; side < 2; ++side) {
            const auto& take = takes[static_cast<std::size_t>(side)];
            if (take.empty()) continue;
            int points = 0;
            for (const auto& code : take) points += DeckManager::CardPoints(code);
            // The cards left in the middle fly in the frame the summary opens.
            if (opened) {
                expected_[static_cast<std::size_t>(side)].lastPile += points;
                // The leftover cards add points but are kept out of counted_, so they do not weigh
                // on who took the most cards.
                continue;
            }
            // Exactly two cards of one value in one take: a single card in the middle was matched.
            // A longer pile taken at once is scored by its card points.
            const bool pisti = take.size() == 2 &&
                               DeckManager::CardValue(take[0]) == DeckManager::CardValue(take[1]);
            auto& e = expected_[static_cast<std::size_t>(side)];
            // A pişti scores in place of the cards' own points: two aces give 10, not 2. The value
            // "10" gets 20, the rate the rules test above has for jacks.
            if (pisti)
                e.pistiPoints += DeckManager::CardValue(take[0]) == "10" ? 20 : 10;
            else
                e.cardPoints += points;
            counted_[static_cast<std::size_t>(side)] += static_cast<int>(take.size());
        }
    }

    // The deal as played, once the summary has opened: its items, the bonus by the counts.
    std::array<DealFigures::Side, 2> CloseDeal() {
        auto deal = expected_;
        // Both tests use >=, so a tie gives each side the 3: 24 to 24 pays both, 30 to 18 only the
        // first.
        deal[0].mostCards = counted_[0] >= counted_[1] ? 3 : 0;
        deal[1].mostCards = counted_[1] >= counted_[0] ? 3 : 0;
        // The sums start afresh for the next deal, while seen_ stays, or cards still lying in the
        // piles would be counted again.
        expected_ = {};
        counted_ = {};
        return deal;
    }

  private:
    App& app_;
    std::set<std::uint64_t> seen_;
    std::array<DealFigures::Side, 2> expected_{};
    std::array<int, 2> counted_{};
};

TEST(DealSummaryTable, ClassicFiguresAreTheDealAsItWasPlayed) {
    int shown = 0;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto app = TableApp(seed, "2", true);
        DealSummary& summary = SummaryOf(*app);
        DealWatch watch(*app);
        std::array<int, 2> before{};
        int deals = 0;
        bool was = false;
        while (!MatchOver(*app) && app->Time() < 20 * 60) {
            app->Step(0.1);
            // True only in the step in which the summary appears, so each deal is checked once
            // though the summary stays up for many steps.
            const bool opened = summary.Shown() && !was;
            was = summary.Shown();
            // Runs every step, also when nothing opened, because takes are spread over the whole
            // deal; and before CloseDeal, so that the leftover cards of this step are in.
            watch.Observe(opened);
            if (!opened) continue;
            ++shown;
            const DealFigures& f = summary.Figures();
            const TableState& t = pisti::Run(*app).table;
            const std::array<int, 2> score{t.playerScore, t.compScore};
            const auto played = watch.CloseDeal();
            EXPECT_EQ(f.deal, ++deals);
            ASSERT_EQ(f.sides.size(), 2u);
            EXPECT_TRUE(f.sides[0].human);
            for (std::size_t side = 0; side < 2; ++side) {
                SCOPED_TRACE("deal " + std::to_string(deals) + ", side " + std::to_string(side));
                const DealFigures::Side& s = f.sides[side];
                EXPECT_EQ(s.cardPoints, played[side].cardPoints);
                EXPECT_EQ(s.pistiPoints, played[side].pistiPoints);
                EXPECT_EQ(s.mostCards, played[side].mostCards);
                EXPECT_EQ(s.lastPile, played[side].lastPile);
                // The items must also explain how far the score moved since the last summary: from
                // 20 to 31, say, the deal has to total 11.
                EXPECT_EQ(s.DealTotal(), score[side] - before[side]);
                EXPECT_EQ(s.total, score[side]);
                // What shows is what the figures say.
                const std::string n = std::to_string(side);
                EXPECT_EQ(app->Find("DealSummaryDeal" + n)->text->text,
                          std::to_string(s.DealTotal()));
                EXPECT_EQ(app->Find("DealSummaryTotal" + n)->text->text, std::to_string(s.total));
            }
            before = score;
        }
        // Tells a finished match from one cut off by the limit of 20 minutes of game time.
        ASSERT_TRUE(MatchOver(*app));
        // The match's last deal goes straight to the result.
        EXPECT_FALSE(summary.Shown());
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(shown, 8);
}

TEST(DealSummaryTable, EverySideOfTheSeatTablesWithItsDealAndTotal) {
    struct Case {
        const char* players;
        std::size_t sides;
        std::size_t avatars;  // per side
    };
    for (const Case& c : {Case{"3", 3, 1}, Case{"4", 4, 1}, Case{"2v2", 2, 2}}) {
        SCOPED_TRACE(c.players);
        auto app = TableApp(4, c.players, true);
        DealSummary& summary = SummaryOf(*app);
        auto* seats = app->FindComponent<SeatTableManager>();
        ASSERT_TRUE(seats && seats->Active());
        std::array<int, 4> before{};
        int deals = 0;
        bool was = false;
        while (!MatchOver(*app) && app->Time() < 20 * 60) {
            app->Step(0.1);
            const bool opened = summary.Shown() && !was;
            was = summary.Shown();
            if (!opened) continue;
            const DealFigures& f = summary.Figures();
            const rules::Table& t = seats->Table();
            EXPECT_EQ(f.deal, ++deals);
            ASSERT_EQ(f.sides.size(), c.sides);
            EXPECT_TRUE(f.sides[0].human);
            int cardPoints = 0, pistiPoints = 0;
            for (std::size_t side = 0; side < c.sides; ++side) {
                const DealFigures::Side& s = f.sides[side];
                EXPECT_EQ(s.DealTotal(), t.scores[side] - before[side]) << side;
                EXPECT_EQ(s.total, t.scores[side]) << side;
                EXPECT_EQ(s.avatars.size(), c.avatars) << side;
                EXPECT_TRUE(s.mostCards == 0 || s.mostCards == 3) << side;
                cardPoints += s.cardPoints + s.lastPile;
                pistiPoints += s.pistiPoints;
                before[side] = t.scores[side];
            }
            // Every card point of the deck is somebody's, unless a pişti took its place.
            EXPECT_LE(cardPoints, kDeckPoints);
            // Without a pişti no points are dropped, so the 13 must be met exactly; with one, the
            // sum may fall short, two aces leaving 11.
            if (pistiPoints == 0) {
                EXPECT_EQ(cardPoints, kDeckPoints);
            }
        }
        ASSERT_TRUE(MatchOver(*app));
        EXPECT_GT(deals, 0);
        EXPECT_FALSE(summary.Shown());
    }
}

// Where every card is and how it stands, and the scores: one number a frame.
std::uint64_t TableFrame(App& app) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](double v) {
        // Values are cut to thousandths, so 1.2345 counts as 1234. The step through a signed type
        // is needed because turning a negative double straight into an unsigned number is
        // undefined.
        h = (h ^ static_cast<std::uint64_t>(static_cast<std::int64_t>(v * 1000))) *
            1099511628211ull;
    };
    for (Cards* card : app.GetWorld().FindComponents<Cards>(true)) {
        const GameObject& o = card->Object();
        const Vec3 p = o.WorldPosition();
        mix(p.x), mix(p.y), mix(o.localRotation.z), mix(o.localScale.x);
        // The remainder keeps the number small enough to survive the factor of 1000. The hash is
        // compared only within one run of the program.
        mix(static_cast<double>(std::hash<std::string>{}(o.Name() + o.Tag()) % 100000));
    }
    const TableState& t = pisti::Run(app).table;
    mix(t.playerScore), mix(t.compScore), mix(t.playerTurn);
    return h;
}

TEST(DealSummaryTable, TheMatchRunsTheSameWithTheSummaryOrWithout) {
    struct Case {
        const char* players;
        std::uint64_t seed;
    };
    for (const Case& c : {Case{"2", 3}, Case{"2", 8}, Case{"4", 5}, Case{"2v2", 2}}) {
        SCOPED_TRACE(std::string(c.players) + ", seed " + std::to_string(c.seed));
        std::array<std::vector<std::uint64_t>, 2> frames;
        std::array<int, 2> shownFrames{};
        for (int on = 0; on < 2; ++on) {
            auto app = TableApp(c.seed, c.players, on == 1);
            DealSummary& summary = SummaryOf(*app);
            while (!MatchOver(*app) && app->Time() < 20 * 60) {
                app->Step(1.0 / 30);
                frames[static_cast<std::size_t>(on)].push_back(TableFrame(*app));
                shownFrames[static_cast<std::size_t>(on)] += summary.Shown();
            }
            EXPECT_TRUE(MatchOver(*app));
        }
        EXPECT_EQ(shownFrames[0], 0) << "switched off, it never shows";
        EXPECT_GT(shownFrames[1], 30) << "switched on, it shows";
        // Must hold before the loop, which reads both lists with one index.
        ASSERT_EQ(frames[0].size(), frames[1].size()) << "the match ends at the same frame";
        for (std::size_t i = 0; i < frames[0].size(); ++i)
            ASSERT_EQ(frames[0][i], frames[1][i]) << "first difference at frame " << i;
    }
}

// Plays the classic table by itself until the summary opens, then hands over to the test.
class DealSummaryClose : public ::testing::Test {
  protected:
    void Open(std::uint64_t seed) {
        app_ = TableApp(seed, "2", true);
        summary_ = &SummaryOf(*app_);
        while (!summary_->Shown() && app_->Time() < 10 * 60) app_->Step(1.0 / 60);
        ASSERT_TRUE(summary_->Shown());
        // Autoplay plays the deal up to here and stops now; left on, it would throw for the human
        // and take the summary away.
        pisti::Run(*app_).shell.autoplay = false;
    }
    // Hides the function of the same name, hence pisti::Run elsewhere in this class.
    void Run(double seconds) {
        for (double until = app_->Time() + seconds; app_->Time() < until;) app_->Step(1.0 / 60);
    }
    // Until the human may throw, the summary still up; false if the computer leads the deal.
    bool UntilTheHumansTurn() {
        // Stops at the human's turn, when the summary goes because the computer threw first, or
        // after 10 minutes of game time; the answer below tells the first from the other two.
        while (pisti::Run(*app_).table.playerTurn != 1 && summary_->Shown() &&
               app_->Time() < 10 * 60)
            app_->Step(1.0 / 60);
        return pisti::Run(*app_).table.playerTurn == 1;
    }
    int InTheMiddle() { return static_cast<int>(app_->FindWithTag("MiddleBoard").size()); }
    bool SettingsUp() {
        ObjRef cover = app_->GetWorld().FindIncludingInactive("PopupCoverFirst");
        return cover && cover->ActiveInTree();
    }

    std::unique_ptr<App> app_;
    // Belongs to app_; each Open starts a new app and sets it anew.
    DealSummary* summary_ = nullptr;
};

TEST_F(DealSummaryClose, ATapOnItEscapeOrEnterTakesItAwayAndNothingElse) {
    for (const char* how : {"tap", "Escape", "Return"}) {
        SCOPED_TRACE(how);
        Open(3);
        Run(0.5);
        ASSERT_TRUE(summary_->Shown()) << "it waits for the player";
        const int middle = InTheMiddle();
        if (std::string(how) == "tap")
            app_->QueueTap({0.3f, 0.6f});
        else
            app_->QueueKey(how);
        app_->Step(1.0 / 60);
        EXPECT_FALSE(summary_->Shown());
        // Half a second more, so that a throw set off late by the same input would show in the
        // count.
        Run(0.5);
        EXPECT_EQ(InTheMiddle(), middle) << "nothing was thrown";
        EXPECT_FALSE(SettingsUp()) << "no settings behind it";
        EXPECT_FALSE(app_->StandingStill());
    }
}

TEST_F(DealSummaryClose, TheFirstThrowTakesItAwayAndStillThrows) {
    // Seed 3's second deal is the human's to lead, seed 8's the computer's.
    for (const char* how : {"tap on a card", "key 1", "the computer's throw"}) {
        SCOPED_TRACE(how);
        const bool computer = std::string(how) == "the computer's throw";
        Open(computer ? 8 : 3);
        // With seed 8 the computer leads, so the wait ends with its throw and gives false; with
        // seed 3 it ends on the human's turn.
        ASSERT_EQ(UntilTheHumansTurn(), !computer);
        if (computer) {
            EXPECT_FALSE(summary_->Shown());
            EXPECT_EQ(InTheMiddle(), 1);
            continue;
        }
        Run(2);  // the human may throw while the hand still comes in: let it rest
        ASSERT_TRUE(summary_->Shown());
        const int middle = InTheMiddle();
        const std::vector<ObjRef> hand = app_->FindWithTag("Player");
        ASSERT_EQ(hand.size(), 4u);
        if (std::string(how) == "key 1") {
            app_->QueueKey("1");
        } else {
            const Vec3 p = hand[1]->WorldPosition();
            app_->QueueTap({p.x, p.y});
        }
        // Two frames before looking: by then the summary has to be gone and the throw made, with
        // three of the four cards left in hand.
        app_->Step(1.0 / 60);
        app_->Step(1.0 / 60);
        EXPECT_FALSE(summary_->Shown());
        EXPECT_EQ(InTheMiddle(), middle + 1);
        EXPECT_EQ(app_->FindWithTag("Player").size(), 3u);
    }
}

TEST_F(DealSummaryClose, APopupOverItKeepsEscapeForItself) {
    Open(3);
    app_->QueueTap({app_->Find("SettingsButton")->WorldPosition().x,
                    app_->Find("SettingsButton")->WorldPosition().y});
    Run(1);
    ASSERT_TRUE(SettingsUp());
    app_->QueueKey("Escape");
    Run(1);
    EXPECT_FALSE(SettingsUp());
    EXPECT_TRUE(summary_->Shown()) << "the settings went, the summary stays";
    // With the settings gone nothing lies over the summary, so the second Escape reaches it.
    app_->QueueKey("Escape");
    app_->Step(1.0 / 60);
    EXPECT_FALSE(summary_->Shown());
}

}  // namespace
}  // namespace pisti::testing
