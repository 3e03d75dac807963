// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's preferences and re-draw limits, the keys, and the end of a deal.
#include "table/ThreeCardManager.h"
#include "test_play_support.h"

namespace pisti::testing {
namespace {

// Starts each test from a loaded game with the opening deal finished and the player, turn 1, to
// move. The tests then rewrite cards and table state directly rather than playing up to the
// situation they need. A failed ASSERT in SetUp keeps the test body from running.
class PlayStaged : public ::testing::Test {
  protected:
    void SetUp() override {
        app_ = MakeGameApp(9, false);
        ASSERT_TRUE(LoadGame(*app_));
        app_->RunFor(2.5);
        ASSERT_EQ(T().playerTurn, 1);
    }
    TableState& T() { return pisti::Run(*app_).table; }
    ComputerPlayTurn& Computer() { return *app_->FindComponent<ComputerPlayTurn>(); }
    // Turns the computer's first cards into the given codes and removes the others: {"C10"} leaves
    // a hand of one. Codes beyond the cards actually held are silently ignored, so a case must not
    // list more than the hand has. A frame passes before it returns, so set table values that the
    // choice depends on afterwards.
    void KeepCompHand(const std::vector<std::string>& codes) {
        std::vector<ObjRef> hand = app_->FindWithTag("Comp");
        for (std::size_t i = 0; i < hand.size(); ++i) {
            if (i < codes.size())
                Recode(hand[i], codes[i]);
            else
                app_->Destroy(hand[i]);
        }
        app_->Step(1.0 / 60);
    }
    void EmptyMiddle() {
        for (ObjRef card : app_->FindWithTag("First4")) app_->Destroy(card);
        app_->Step(1.0 / 60);
        // Destroying the cards is not relied on to reset the top card, so it is set by hand to
        // F00, the code these tests use for an empty pile.
        T().lastThrownCard = "F00";
    }
    std::unique_ptr<App> app_;
};

struct ChoiceCase {
    const char* what;
    std::vector<std::string> hand;
    // A letter and a two-digit rank; cards match by rank, and 10 is the jack. Ignored when
    // emptyMiddle is set.
    const char* top;
    bool emptyMiddle;
    int points;
    const char* expected;  // nullptr: whatever the first draw names
    // The first draw counts too, so five re-draws make 6.
    int draws;             // random draws the choice made
};
// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// ChoiceCase.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.what;
}

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ComputerChoice : public PlayStaged, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ComputerChoice, PrefersMatchThenJackForPointsThenAvoidsJacks) {
    const ChoiceCase& c = GetParam();
    if (c.emptyMiddle) EmptyMiddle();
    KeepCompHand(c.hand);
    if (!c.emptyMiddle) T().lastThrownCard = c.top;
    T().pointsInTheMiddle = c.points;

    // A copy of the generator from just before the choice. One further copy predicts the first
    // draw, and this one is replayed later to count how many draws were made.
    Random before = app_->GetRandom();
    Random firstDraw = before;
    const int n = static_cast<int>(c.hand.size());
    const int first = firstDraw.Range(0, n);
    Computer().PickCardsToPlay();
    ASSERT_TRUE(Computer().pickedCard);
    // Where no card is named, the one from the first draw is required, even when 6 or 11 draws
    // were made. The index is valid because KeepCompHand gives the cards their codes in the order
    // of the list.
    EXPECT_EQ(Computer().pickedCard->Name(), c.expected ? c.expected : c.hand[first]) << c.what;
    int draws = 0;
    // Repeats the same draw on the copy until its engine state equals the game's; the number of
    // repeats is the number of draws used. The limit of 30 ends the loop if the states never meet,
    // for instance after a draw with another range, and then the count check fails, as no case
    // expects more than 11.
    while (draws < 30 && !(before.Engine() == app_->GetRandom().Engine())) {
        before.Range(0, n);
        ++draws;
    }
    EXPECT_EQ(draws, c.draws) << c.what;
    // Both must be back at 0 after the choice, also in the cases that re-drew, so that nothing
    // carries over to the next one.
    EXPECT_EQ(pisti::Run(*app_).opponent.jackControl, 0);
    EXPECT_EQ(pisti::Run(*app_).opponent.jackControlB, 0);
}

// One draw is expected even where a match or a jack decides: H05 is played on S05 whatever the
// draw named. The jack comes first in that hand and the pile has 3 points, so neither position nor
// points may outrank the match.
INSTANTIATE_TEST_SUITE_P(
    Hands, ComputerChoice,
    ::testing::Values(ChoiceCase{"a match beats a jack, even with points",
                                 {"C10", "H05", "D07", "S09"},
                                 "S05",
                                 false,
                                 3,
                                 "H05",
                                 1},
                      ChoiceCase{"a jack takes a pile with points",
                                 {"H04", "D07", "C10", "S09"},
                                 "S05",
                                 false,
                                 2,
                                 "C10",
                                 1},
                      ChoiceCase{"no match, no points, no jack: the random card",
                                 {"H04", "D07", "S09", "H12"},
                                 "S05",
                                 false,
                                 0,
                                 nullptr,
                                 1},
                      ChoiceCase{"only jacks on an empty pile: five re-draws, then a jack",
                                 {"C10", "D10", "H10", "S10"},
                                 "F00",
                                 true,
                                 0,
                                 nullptr,
                                 6},
                      ChoiceCase{"only jacks on a pile without points: ten re-draws, then a jack",
                                 {"C10", "D10", "H10", "S10"},
                                 "S05",
                                 false,
                                 0,
                                 nullptr,
                                 11},
                      ChoiceCase{"a single jack on a pile without points is thrown",
                                 {"C10"},
                                 "S05",
                                 false,
                                 0,
                                 "C10",
                                 1}));

TEST_F(PlayStaged, KeysThrowFromLeftToRightOnlyWhenATapWould) {
    auto* input = app_->FindComponent<PlayerInput>();
    ASSERT_NE(input, nullptr);
    // Kept for the whole test, so a card can still be checked by its tag after it has left the
    // hand.
    const std::vector<ObjRef> hand = input->HandLeftToRight();
    ASSERT_EQ(hand.size(), 4u);
    for (std::size_t i = 1; i < hand.size(); ++i)
        EXPECT_LT(hand[i - 1]->WorldPosition().x, hand[i]->WorldPosition().x);

    // A popup's cover over the hand swallows the key, as it would the tap.
    app_->FindComponent<ThreeCardManager>()->showThreeCard();
    app_->QueueKey("2");
    app_->Step(1.0 / 60);
    EXPECT_EQ(hand[1]->Tag(), "Player");
    app_->FindComponent<ThreeCardManager>()->CloseThreeCardPopup();

    // The same key as before, so the closed popup is the only difference between the refused throw
    // and this one.
    app_->QueueKey("2");
    app_->Step(1.0 / 60);
    EXPECT_EQ(hand[1]->Tag(), "MiddleBoard");
    // Either value will do right after the throw; the point is that it is no longer 1.
    EXPECT_EQ(T().playerTurn == 2 || T().playerTurn == 0, true);
    app_->QueueKey("1");  // the computer's turn now
    app_->Step(1.0 / 60);
    EXPECT_EQ(hand[0]->Tag(), "Player");
}

struct EndCase {
    // Scores before the end of the deal, then the captured cards of each side, without those still
    // in the middle.
    int player, comp, playerCount, compCount;
    const char* lastPile;
    std::vector<std::string> lastCards;
    // winner is 1 for the player, 2 for the computer and 0 when another deal follows.
    int playerAfter, compAfter, winner;
};
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.player << " to " << c.comp << ", last pile " << c.lastPile;
}

class DealEnd : public PlayStaged, public ::testing::WithParamInterface<EndCase> {};

TEST_P(DealEnd, LastPileBonusAndDecision) {
    const EndCase& c = GetParam();
    // Clear the table: deck and hands gone, the staged cards left in the middle.
    for (const char* tag : {"Player", "Comp", "Jacks", "CardsInDeck"})
        for (ObjRef card : app_->FindWithTag(tag)) app_->Destroy(card);
    std::vector<ObjRef> middle = app_->FindWithTag("First4");
    // Reuses the opening cards as the last pile, retagged as thrown cards. A case may list no more
    // codes than there are such cards, since the points below are added for each code, with or
    // without a card.
    for (std::size_t i = 0; i < middle.size(); ++i) {
        if (i < c.lastCards.size()) {
            Recode(middle[i], c.lastCards[i]);
            middle[i]->SetTag("MiddleBoard");
        } else {
            app_->Destroy(middle[i]);
        }
    }
    app_->Step(1.0 / 60);
    TableState& t = T();
    t.playerScore = c.player;
    t.compScore = c.comp;
    t.hasGotbyPlayerNum = c.playerCount;
    t.hasGotbyCompNum = c.compCount;
    t.lastGottenBy = c.lastPile;
    t.pointsInTheMiddle = 0;
    // Added up with the game's own card values, so the pile's points agree with its cards.
    for (const auto& code : c.lastCards) t.pointsInTheMiddle += DeckManager::CardPoints(code);

    auto* end = app_->FindComponent<EndTurnManager>();
    end->EndofTurn();
    app_->RunFor(0.9);
    EXPECT_EQ(t.playerScore, c.playerAfter);
    EXPECT_EQ(t.compScore, c.compAfter);
    EXPECT_EQ(end->matchWinner, c.winner);
    EXPECT_EQ(t.pointsInTheMiddle, 0);
    // Another deal has its cards on the table; a decided match has none.
    EXPECT_EQ(app_->FindWithTag("Player").size(), c.winner ? 0u : 4u);
    // The score texts are checked later than the scores themselves, and only for a side whose
    // score changed: the starting scores were written straight into the table state.
    app_->RunFor(0.3);
    if (c.playerAfter != c.player) {
        EXPECT_EQ(app_->Find("PlayerScore")->text->text, std::to_string(c.playerAfter));
    }
    if (c.compAfter != c.comp) {
        EXPECT_EQ(app_->Find("CompScore")->text->text, std::to_string(c.compAfter));
    }
    if (!c.winner) {
        EXPECT_EQ(t.hasGotbyPlayerNum, 0);
        EXPECT_EQ(t.hasGotbyCompNum, 0);
    }
}

// More captured cards are worth 3. In the fourth case the computer leads 28 to 20 and goes from 49
// to 52, then the 4 points of D09 and S13 make 56, above 50 and ahead, so it wins.
INSTANTIATE_TEST_SUITE_P(
    Ends, DealEnd,
    ::testing::Values(
        // No score above 50: another deal, scores carried over.
        EndCase{45, 37, 30, 20, "CardsGotByComp", {"H04"}, 48, 37, 0},
        // Equal counts give both 3: 52 to 52 is another deal.
        EndCase{49, 49, 24, 24, "CardsGotByPlayer", {"H04", "S05"}, 52, 52, 0},
        // The last pile does not count for the majority: 25 against 23 plus 4.
        EndCase{48, 50, 25, 23, "CardsGotByComp", {"H04", "S05", "D07", "C08"}, 51, 50, 1},
        // The last pile's points go to the last capturer, even 0 of them.
        EndCase{40, 49, 20, 28, "CardsGotByComp", {"D09", "S13"}, 40, 56, 2},
        EndCase{52, 46, 20, 28, "CardsGotByPlayer", {}, 52, 49, 1}));

}  // namespace
}  // namespace pisti::testing
