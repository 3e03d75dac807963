// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <set>

#include "table/DeckManager.h"
#include "table/Selectable.h"
#include "test_table_support.h"

namespace pisti::testing {
namespace {

// Checks how the 52 cards are built, shuffled, split between two sides and dealt, first through
// static functions and then on a loaded table. Loading the game is what deals, so tests that need
// a certain store or table state set it between MakeGame and LoadGame. The outcome is read from
// the table state, from the card objects found by tag and from the manager's own lists, which have
// to agree. Jacks are the cards whose value is "10"; they are kept out of the generated deck and
// shared out by a draw.
int JacksIn(const std::vector<ObjRef>& cards) {
    return static_cast<int>(std::count_if(cards.begin(), cards.end(), [](const ObjRef& c) {
        return DeckManager::CardValue(c->Name()) == "10";
    }));
}

TEST(CardCodes, DeckHolds48NonJacksSuitBySuitAnd13Points) {
    TableState table;
    const auto deck = DeckManager::GenerateDeck(table);
    ASSERT_EQ(deck.size(), 48u);
    EXPECT_EQ(deck.front(), "C01");
    // Without value 10 a suit has twelve cards, so indexes 0 to 11 hold C01 to C13 and index 12
    // starts the next suit.
    EXPECT_EQ(deck[11], "C13");
    EXPECT_EQ(deck[12], "D01");
    EXPECT_EQ(deck.back(), "S13");
    std::set<std::string> all(deck.begin(), deck.end());
    for (const auto& code : deck) EXPECT_NE(DeckManager::CardValue(code), "10") << code;
    // The set drops duplicates, so reaching 52 proves that the 48 codes are distinct and that no
    // jack was among them.
    for (const char* jack : {"C10", "D10", "H10", "S10"}) all.insert(jack);
    EXPECT_EQ(all.size(), 52u);
    int points = 0;
    for (const auto& code : all) points += DeckManager::CardPoints(code);
    // This is 2 for C01, 3 for D09 and 1 for each of the eight cards valued 10 or 13.
    EXPECT_EQ(points, 13);
}

TEST(CardCodes, PointsAndValues) {
    struct Case {
        const char* code;
        int points;
    } cases[] = {{"C01", 2}, {"D01", 0}, {"D09", 3}, {"H09", 0}, {"S10", 1},
                 {"H13", 1}, {"C11", 0}, {"D12", 0}, {"F00", 0}};
    for (const auto& c : cases) EXPECT_EQ(DeckManager::CardPoints(c.code), c.points) << c.code;
    EXPECT_EQ(DeckManager::CardValue("F00"), "00");
    EXPECT_EQ(DeckManager::CardValue("S10"), "10");
}

TEST(Shuffle, ShortListsDrawNothingAndLongOnesArePermuted) {
    // Both generators start from the same seed. If a shuffle of an empty or one-card list took a
    // number, the two would be out of step and the comparison below would fail.
    Random random(7), twin(7);
    std::vector<int> empty, one{5};
    DeckManager::Shuffle(empty, random);
    DeckManager::Shuffle(one, random);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{5});
    EXPECT_EQ(random.Range(0, 1000000), twin.Range(0, 1000000));  // no draw was used

    std::vector<int> list(30);
    for (int i = 0; i < 30; ++i) list[i] = i;
    DeckManager::Shuffle(list, random);
    // A shuffle may by chance return the sorted order, but the fixed seed makes the result the
    // same on every run.
    EXPECT_NE(list, [] {
        std::vector<int> sorted(30);
        for (int i = 0; i < 30; ++i) sorted[i] = i;
        return sorted;
    }());
    // Sorting back to 0 to 29 proves that no entry was lost or doubled.
    std::sort(list.begin(), list.end());
    for (int i = 0; i < 30; ++i) EXPECT_EQ(list[i], i);
}

TEST(JackDraw, BoundariesOfTheSplit) {
    // Draws 1 to 45 give the player two jacks, 46 to 80 three and 81 to 100 four. The non-jacks
    // fill the hand up to 24, as in 21 + 3.
    struct Case {
        int draw, playerNonJacks, playerJacks;
    } cases[] = {{1, 22, 2}, {45, 22, 2}, {46, 21, 3}, {80, 21, 3}, {81, 20, 4}, {100, 20, 4}};
    for (const auto& c : cases) {
        const auto split = DeckManager::JackSplitFor(c.draw);
        EXPECT_EQ(split.playerNonJacks, c.playerNonJacks) << c.draw;
        EXPECT_EQ(split.playerJacks, c.playerJacks) << c.draw;
    }
}

class DealTest : public TableTest {};

// A fresh deck on the loaded table, divided with a given draw.
TEST_F(DealTest, DrawDecidesTheJacksOfEachSideAndEverySideHolds24) {
    struct Case {
        int draw, playerJacks;
    } cases[] = {{45, 2}, {46, 3}, {80, 3}, {81, 4}};
    for (const auto& c : cases) {
        MakeGame(11);
        LoadGame();
        auto* deck = app_->FindComponent<DeckManager>();
        ASSERT_NE(deck, nullptr);
        // LoadGame has already dealt once. Those cards must go, and a frame must pass, before
        // PlayCards builds a second deck, or the counts below would mix two deals.
        for (const char* tag : {"Player", "Comp", "First4", "CardsInDeck", "Jacks"})
            for (ObjRef card : app_->FindWithTag(tag)) app_->Destroy(card);
        app_->Step(1.0 / 60);
        deck->PlayCards();
        deck->DivideCardsWithDraw(c.draw);
        EXPECT_EQ(deck->jackForPlayer, c.draw);
        // 24 + 24 + 4 accounts for all 52 cards, and the empty somelist confirms that none is left
        // undealt.
        EXPECT_EQ(deck->playerCardList.size(), 24u) << c.draw;
        EXPECT_EQ(deck->computerCardList.size(), 24u) << c.draw;
        EXPECT_EQ(deck->firstFourCards.size(), 4u);
        EXPECT_TRUE(deck->somelist.empty());
        EXPECT_EQ(JacksIn(deck->playerCardList), c.playerJacks) << c.draw;
        // The computer gets the jacks the player did not: draw 46 gives 3 and 1, draw 81 gives 4
        // and 0.
        EXPECT_EQ(JacksIn(deck->computerCardList), 4 - c.playerJacks) << c.draw;
        EXPECT_EQ(JacksIn(deck->firstFourCards), 0);
    }
}

TEST_F(DealTest, LoadingTheGameDeals52DistinctCardsAndNeverJacksInTheMiddle) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        MakeGame(seed);
        LoadGame();
        auto* deck = app_->FindComponent<DeckManager>();
        std::set<std::string> names;
        for (const char* tag : {"Player", "Comp", "First4", "CardsInDeck", "Jacks"})
            for (ObjRef card : app_->FindWithTag(tag)) names.insert(card->Name());
        // A card dealt twice would collapse in the set and leave fewer than 52 names.
        EXPECT_EQ(names.size(), 52u) << seed;
        ASSERT_EQ(Table().fourCardNames.size(), 4u);
        for (const auto& code : Table().fourCardNames)
            EXPECT_NE(DeckManager::CardValue(code), "10") << seed;
        EXPECT_EQ(app_->FindWithTag("Player").size(), 4u);
        EXPECT_EQ(app_->FindWithTag("Comp").size(), 4u);
        // Four of the 24 cards have moved from the list to the hand, which leaves 20.
        EXPECT_EQ(deck->playerCardList.size(), 20u);
        EXPECT_EQ(deck->computerCardList.size(), 20u);
        for (ObjRef card : app_->FindWithTag("Player"))
            EXPECT_TRUE(card->GetComponent<Selectable>()->faceUp);
        for (ObjRef card : app_->FindWithTag("Comp"))
            EXPECT_FALSE(card->GetComponent<Selectable>()->faceUp);
    }
}

TEST_F(DealTest, LeaderFollowsHowTheLastDealEnded) {
    struct Case {
        int turnEndNum, leader;
    } cases[] = {{0, 1}, {1, 2}, {2, 1}};
    for (const auto& c : cases) {
        MakeGame();
        // The leader is chosen while loading, so this has to be set first. A 1 makes seat 2 lead;
        // 0 and 2 make seat 1 lead.
        Table().turnEndNum = c.turnEndNum;
        LoadGame();
        EXPECT_EQ(Table().playerTurn, c.leader) << c.turnEndNum;
    }
}

TEST_F(DealTest, DeckCounterStepsEveryFifthOfASecondDownTo40) {
    MakeGame();
    LoadGame();
    EXPECT_EQ(Table().deckCardCount, 52);
    // The first card leaves at once and another follows every 0.2 seconds. At 0.5 seconds three
    // have gone (0, 0.2, 0.4), so 49 remain. The twelfth goes at 2.2 seconds, and the count then
    // stays at 40, because 4 + 4 + 4 cards are dealt.
    struct Step {
        double until;
        int count;
    } steps[] = {{0.1, 51}, {0.5, 49}, {1.5, 44}, {2.5, 40}, {4.0, 40}};
    double now = 0;
    for (const auto& s : steps) {
        // The times in the table count from the load, so only the difference to the previous row
        // is run.
        app_->RunFor(s.until - now);
        now = s.until;
        EXPECT_EQ(Table().deckCardCount, s.count) << s.until;
        EXPECT_EQ(Text("DeckParent"), std::to_string(s.count)) << s.until;
    }
}

TEST_F(DealTest, SecondMatchResetsCountersButKeepsTheLastDealsEnd) {
    MakeGame();
    LoadGame();
    // The first deal's countdown is over by now, so it cannot disturb the values planted next.
    app_->RunFor(3);
    Table().playerScore = 44;
    Table().compScore = 61;
    Table().pistiPlayerCount = 2;
    Table().hasGotbyCompNum = 9;
    Table().pointsInTheMiddle = 7;
    Table().turnEndNum = 1;
    // Loading the screen again in the same app is what starts the second match; a new MakeGame
    // would not show which values survive.
    app_->LoadScreen("Game");
    app_->RunFrames(2);
    EXPECT_EQ(Table().playerScore, 0);
    EXPECT_EQ(Table().compScore, 0);
    EXPECT_EQ(Table().pistiPlayerCount, 0);
    EXPECT_EQ(Table().hasGotbyCompNum, 0);
    EXPECT_EQ(Table().turnEndNum, 1);
    EXPECT_EQ(Table().playerTurn, 2);
    // Only the fourth card counts at the start. The three hidden ones are added later by
    // CheckingFourCards.
    EXPECT_EQ(Table().pointsInTheMiddle, DeckManager::CardPoints(Table().fourCardNames[3]));
}

TEST_F(DealTest, HiddenThreeAddTheirPointsOnlyWhenTheyCarrySome) {
    MakeGame();
    LoadGame();
    auto* deck = app_->FindComponent<DeckManager>();
    // The fourth name must be left out of the sum. In the first row C01 and D09 give 2 + 3 = 5,
    // and H13 would make it 6. In the second row D09 stands fourth, so nothing is added and the
    // flag stays false.
    struct Case {
        std::vector<std::string> names;
        int added;
        bool flag;
    } cases[] = {{{"C01", "S05", "D09", "H13"}, 5, true},
                 {{"S05", "S06", "S07", "D09"}, 0, false},
                 {{"H13", "S06", "S07", "C01"}, 1, true}};
    for (const auto& c : cases) {
        Table().fourCardNames = c.names;
        Table().pointsInTheMiddle = 0;
        Table().fourCardsPointAdded = false;
        deck->CheckingFourCards();
        EXPECT_EQ(Table().pointsInTheMiddle, c.added);
        EXPECT_EQ(Table().fourCardsPointAdded, c.flag);
    }
}

TEST_F(DealTest, CapturedCardsAreCountedAfterAFifthOfASecondAndResetLater) {
    MakeGame();
    LoadGame();
    auto* deck = app_->FindComponent<DeckManager>();
    ObjRef pile = Find("CardsGotByComp");
    // Moving the four middle cards under the pile by hand stands for a capture; the count then
    // comes from the pile.
    for (const auto& code : Table().fourCardNames) app_->Find(code)->SetParent(pile, true);
    deck->CardsAddToComp();
    // The count must still be 0 after 0.15 seconds and 4 after 0.25, which brackets the delay.
    app_->RunFor(0.15);
    EXPECT_EQ(Table().hasGotbyCompNum, 0);
    app_->RunFor(0.1);
    EXPECT_EQ(Table().hasGotbyCompNum, 4);
    EXPECT_EQ(Text("HasGotComp"), "4");
    // The reset is a routine with a wait of its own, so it has to be started and given time.
    deck->StartRoutine(deck->ResetGottenCardsIE());
    app_->RunFor(0.25);
    EXPECT_EQ(Table().hasGotbyCompNum, 0);
    EXPECT_EQ(Text("HasGotComp"), "0");
}

TEST_F(DealTest, DeckPictureHidesAfterTheLastHand) {
    MakeGame();
    LoadGame();
    auto* deck = app_->FindComponent<DeckManager>();
    deck->PickCardsForPlayer();  // not the last hand yet
    deck->PlaceHolderApp();
    app_->RunFor(0.5);
    EXPECT_GT(Find("DeckPlaceHolder")->localScale.x, 0);
    // Emptying both lists creates the state after the last hand without playing the match.
    deck->playerCardList.clear();
    deck->computerCardList.clear();
    deck->PickCardsForPlayer();  // empty list: deals nothing
    deck->PlaceHolderApp();
    // The picture must still show at 0.35 seconds and be scaled to zero by 0.45.
    app_->RunFor(0.35);
    EXPECT_GT(Find("DeckPlaceHolder")->localScale.x, 0);
    app_->RunFor(0.1);
    EXPECT_EQ(Find("DeckPlaceHolder")->localScale.x, 0);
}

TEST_F(DealTest, TournamentMatchRecordsItsStageAndLeavesZero) {
    MakeGame();
    KeyValueStore& store = app_->Store();
    UserPrefsContoller::SetGameType(store, "Tournament");
    UserPrefsContoller::SetTournamentDivison(store, "7");
    // Loading moves the stage into the run state and writes 0 back to the store. Code that needs
    // the stage during the match must therefore read realStage.
    UserPrefsContoller::SetDivisonStage(store, "DIV7_STAGE", 2);
    LoadGame();
    EXPECT_EQ(pisti::Run(*app_).tournament.realStage, 2);
    EXPECT_EQ(UserPrefsContoller::GetDivisonStage(store, "DIV7_STAGE"), 0);
}

}  // namespace
}  // namespace pisti::testing
