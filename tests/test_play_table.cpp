// SPDX-License-Identifier: GPL-3.0-or-later
// Throws, captures, pistis, the computer's choice and the end of a deal on the real game
// screen, with a staged table.
#include "opponent/PistiManager.h"
#include "table/ThreeCardManager.h"
#include "test_play_support.h"

namespace pisti::testing {
namespace {

// Drives the real game screen through taps on cards and calls on the computer player, then checks
// scores, turns, texts and popups at chosen moments of simulated time. The fixture loads a fresh
// game with a fixed seed and autoplay off, and waits until the human may throw. The staging
// helpers then rename or remove dealt cards and adjust the shared `TableState` to match. Staging
// has to come before the tap, because the tap starts the timed chain of throw, capture, score and
// computer's answer that the tests step through.
class PlayTable : public ::testing::Test {
  protected:
    void SetUp() override {
        app_ = MakeGameApp(5, false);
        ASSERT_TRUE(LoadGame(*app_));
        app_->RunFor(2.5);  // the first layout; a fresh run is led by the human
        ASSERT_EQ(T().playerTurn, 1);
    }
    TableState& T() { return pisti::Run(*app_).table; }
    std::vector<ObjRef> Tagged(const char* tag) { return app_->FindWithTag(tag); }
    ObjRef Obj(const char* name) { return app_->GetWorld().FindIncludingInactive(name); }
    std::string Text(const char* name) { return Obj(name)->text->text; }
    Cards& CardOf(ObjRef card) { return *card->GetComponent<Cards>(); }
    ComputerPlayTurn& Computer() { return *app_->FindComponent<ComputerPlayTurn>(); }
    int Points(const std::vector<std::string>& codes) {
        int sum = 0;
        for (const auto& c : codes) sum += DeckManager::CardPoints(c);
        return sum;
    }
    // Leaves `codes` alone on the middle pile, as after an earlier capture.
    void StageMiddle(const std::vector<std::string>& codes) {
        // Only the dealt cards can be reused, so `codes` must not hold more entries than there are
        // First4 cards. A longer list would still be counted in `pointsInTheMiddle` without lying
        // on the table.
        std::vector<ObjRef> first = Tagged("First4");
        for (std::size_t i = 0; i < first.size(); ++i) {
            if (i < codes.size()) {
                Recode(first[i], codes[i]);
                first[i]->SetTag("MiddleBoard");
            } else {
                app_->Destroy(first[i]);
            }
        }
        // One frame runs so that the destroyed cards are gone before a test looks at the pile.
        app_->Step(1.0 / 60);
        T().firstFourCondition = false;
        T().fourCardsPointAdded = true;
        // "F00" stands for an empty pile, the same value a capture leaves behind. Otherwise the
        // last code is the top card, so {"H04", "S03"} leaves S03 to be matched.
        T().lastThrownCard = codes.empty() ? "F00" : codes.back();
        T().pointsInTheMiddle = Points(codes);
    }
    // Keeps only the given codes in a hand (the other cards leave the table).
    void StageHand(const char* tag, const std::vector<std::string>& codes) {
        // The hand must hold at least as many cards as `codes`; the surplus is destroyed. Suits
        // and duplicates are not checked, so a test may stage four times the same card.
        std::vector<ObjRef> hand = Tagged(tag);
        for (std::size_t i = 0; i < hand.size(); ++i) {
            if (i < codes.size())
                Recode(hand[i], codes[i]);
            else
                app_->Destroy(hand[i]);
        }
        app_->Step(1.0 / 60);
    }
    bool LogHas(const std::string& fragment) { return app_->GetLog().Contains(fragment); }

    std::unique_ptr<App> app_;
};

TEST_F(PlayTable, FirstCaptureByTheHumanTakesAllFiveAndShowsTheHiddenThree) {
    const std::vector<std::string> four = T().fourCardNames;
    ASSERT_EQ(four.size(), 4u);
    // The throw copies the value of the fourth card, the one on top: if that is S07, H07 is thrown
    // and captures.
    const std::string thrown = std::string("H") + std::string(DeckManager::CardValue(four[3]));
    ObjRef card = Tagged("Player")[0];
    Recode(card, thrown);
    CardOf(card).OnClick();
    EXPECT_EQ(T().playerTurn, 0);
    // A second tap during the throw's flight is ignored.
    ObjRef other = Tagged("Player")[0];
    // The turn is 0 while the first card flies, so this tap must leave the card in the hand with
    // its tag unchanged.
    CardOf(other).OnClick();
    EXPECT_EQ(other->Tag(), "Player");

    app_->RunFor(1.0);  // the capture's score step comes 0.4 s after the throw's 0.5 s
    std::vector<std::string> taken = four;
    taken.push_back(thrown);
    // A first capture scores the four dealt cards plus the thrown one, hidden cards included.
    EXPECT_EQ(T().playerScore, Points(taken));
    EXPECT_EQ(Text("PlayerScore"), std::to_string(Points(taken)));
    EXPECT_EQ(Text("PointInTheMiddle"), "0");
    EXPECT_TRUE(Obj("ThreeCardPopupContainer")->ActiveSelf());
    EXPECT_EQ(Obj("ThreeCardIcon")->localScale.x, 0);
    // The popup shows the cards below the top one, in dealt order, so the first picture is
    // `four[0]` and the third is `four[2]`.
    EXPECT_EQ(Obj("ThreeCardFirst")->picture->path, "Images/Cards/Classic/" + four[0]);
    EXPECT_EQ(Obj("ThreeCardThird")->picture->path, "Images/Cards/Classic/" + four[2]);
    EXPECT_EQ(T().lastThrownCard, "F00");
    EXPECT_EQ(T().lastGottenBy, "CardsGotByPlayer");
    app_->RunFor(0.3);
    EXPECT_EQ(T().hasGotbyPlayerNum, 5);
    EXPECT_EQ(T().playerTurn, 2);
    app_->RunFor(1.2);
    EXPECT_TRUE(LogHas("Computer: "));
}

TEST_F(PlayTable, FirstCaptureByTheComputerOpensNoPopup) {
    const std::vector<std::string> four = T().fourCardNames;
    const std::string top(DeckManager::CardValue(four[3]));
    // The human's card must not capture, so it avoids the top card's value and is no jack: on a
    // top card of value 11 it is H12, on others H11.
    const std::string thrown = top == "11" ? "H12" : "H11";
    ObjRef card = Tagged("Player")[0];
    Recode(card, thrown);
    // The computer holds both a match for the human's card and a jack, S10. The expected score
    // below counts the match, so the jack must stay in the hand.
    StageHand("Comp", {"S04", std::string("S") + thrown.substr(1), "S10", "D05"});
    CardOf(card).OnClick();
    app_->RunFor(3.0);
    std::vector<std::string> taken = four;
    taken.push_back(thrown);
    taken.push_back(std::string("S") + thrown.substr(1));
    EXPECT_EQ(T().compScore, Points(taken));
    EXPECT_EQ(T().playerScore, 0);
    EXPECT_FALSE(Obj("ThreeCardPopupContainer")->ActiveSelf());
    EXPECT_EQ(Obj("ThreeCardIcon")->localScale.x, 0);
    EXPECT_FALSE(T().firstFourCondition);
    // Four dealt cards, the human's throw and the computer's own card make six.
    EXPECT_EQ(T().hasGotbyCompNum, 6);
    EXPECT_EQ(T().playerTurn, 1);
}

// One card alone on the pile, the card of equal value thrown on it, and the points earned: 20 for
// jack on jack, 10 for the other pairs.
struct PistiCase {
    const char* middle;
    const char* thrown;
    int award;
};
// GoogleTest finds this function through the namespace of `PistiCase` and uses it to describe a
// failing case; without it the parameter would be printed as raw bytes.
void PrintTo(const PistiCase& c, std::ostream* os) {
    *os << c.thrown << " on " << c.middle;
}

// `PlayTable` already derives from `::testing::Test`, so only the parameter interface is added;
// `TestWithParam` would bring in a second `Test` base.
class PlayPisti : public PlayTable, public ::testing::WithParamInterface<PistiCase> {};

TEST_P(PlayPisti, HumanScoresOnlyTheAwardAndTheComputerFollows) {
    const PistiCase& c = GetParam();
    StageMiddle({c.middle});
    ObjRef card = Tagged("Player")[0];
    Recode(card, c.thrown);
    CardOf(card).OnClick();
    // The jack flag is set by the tap itself and must be cleared again once the award is paid, or
    // it could raise a later pisti to 20.
    EXPECT_EQ(T().pistiWithJ, c.award == 20);
    app_->RunFor(0.95);  // PistiMade at 0.2 s, the award 0.6 s later
    EXPECT_EQ(T().pistiPlayerCount, 1);
    // The score equals the award alone; the card points of the two captured cards are not added.
    EXPECT_EQ(T().playerScore, c.award);
    EXPECT_EQ(T().pointsInTheMiddle, 0);
    EXPECT_EQ(Text("PointInTheMiddle"), "0");
    EXPECT_EQ(Text("PlayerPistiCount"), "1");
    EXPECT_FALSE(T().pistiWithJ);
    EXPECT_EQ(T().lastThrownCard, "F00");
    EXPECT_EQ(T().hasGotbyPlayerNum, 2);
    EXPECT_TRUE(Tagged("MiddleBoard").empty());
    EXPECT_TRUE(LogHas("IT IS PISTIIIIII YEAHHHHHH!!!"));
    EXPECT_TRUE(Obj("PistiIcon")->ActiveSelf());
    app_->RunFor(1.0);
    EXPECT_TRUE(LogHas("Computer: "));
    app_->RunFor(1.5);
    EXPECT_FALSE(Obj("PistiIcon")->ActiveSelf());
    EXPECT_EQ(Obj("PistiIcon")->localScale.x, 4);
}

INSTANTIATE_TEST_SUITE_P(Awards, PlayPisti,
                         ::testing::Values(PistiCase{"H05", "S05", 10}, PistiCase{"H13", "C13", 10},
                                           PistiCase{"H10", "S10", 20}));

TEST_F(PlayTable, ComputerPistiWithJackOnJackScoresTwentyAndHandsTheTurnBack) {
    StageMiddle({"H10"});
    StageHand("Comp", {"S04", "C10", "D07", "S09"});
    T().pointsInTheMiddle = 0;  // a match is taken before a jack for points anyway
    // No human throw precedes this, so the turn is set by hand before the computer is started
    // directly.
    T().playerTurn = 2;
    Computer().FirstComputerTurn();
    app_->RunFor(0.8 + 0.2 + 0.9);
    EXPECT_EQ(T().pistiCompCount, 1);
    EXPECT_EQ(T().compScore, 20);
    EXPECT_EQ(T().playerTurn, 1);
}

TEST_F(PlayTable, JackOnAnEmptyPileLiesAloneAndTheNextJackIsAPistiOfTwenty) {
    StageMiddle({});
    ObjRef card = Tagged("Player")[0];
    Recode(card, "D10");
    StageHand("Comp", {"C10", "C10", "C10", "C10"});  // jacks only: it must throw one
    CardOf(card).OnClick();
    app_->RunFor(0.5);
    EXPECT_EQ(T().playerScore, 0);
    EXPECT_EQ(Tagged("MiddleBoard").size(), 1u);
    // The pile was empty, so the jack captures nothing and its own single point stays in the
    // middle.
    EXPECT_EQ(T().pointsInTheMiddle, 1);
    app_->RunFor(0.9 + 1.0);
    EXPECT_EQ(T().compScore, 20);
    EXPECT_EQ(T().pistiCompCount, 1);
}

TEST_F(PlayTable, ThrownCardPointsShowInTheMiddle) {
    const std::pair<const char*, int> cases[] = {{"D09", 3}, {"C01", 2}, {"S13", 1}, {"H07", 0}};
    StageMiddle({"H04", "S03"});
    int expected = 0;
    for (const auto& [code, points] : cases) {
        // Each tap gives the turn away, so it is handed back by hand. No time runs inside the
        // loop, which keeps the computer from answering.
        T().playerTurn = 1;
        ObjRef card = Tagged("Player")[0];
        Recode(card, code);
        const std::string before = Text("PointInTheMiddle");
        CardOf(card).OnClick();
        // The running total goes 3, 5, 6, 6. None of the four cards matches the one before it or
        // is a jack, so nothing is captured in between.
        expected += points;
        EXPECT_EQ(T().pointsInTheMiddle, expected) << code;
        EXPECT_EQ(Text("PointInTheMiddle"), points ? std::to_string(expected) : before) << code;
    }
}

}  // namespace
}  // namespace pisti::testing
