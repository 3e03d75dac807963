// SPDX-License-Identifier: GPL-3.0-or-later
// Tournament payouts and the payout popup's counter.
#include <set>
#include <vector>

#include "profile/NumberText.h"
#include "test_result_support.h"
#include "tournament/CoinsManager.h"
#include "tournament/PayoutManager.h"

namespace pisti::testing {
namespace {

using Payout = CoinsManager::Payout;

// Checks the tournament money from both ends: the amounts `CoinsManager` credits for each division
// and outcome, and the popup in which `PayoutManager` counts such an amount up. A row of the table
// holds one division's expected amounts and trophy, and the same rows feed the credit tests and
// the counter's arithmetic. The two sides meet in `payoutAmount` of the run state, which the
// credit writes and the counter reads. The popup tests set that field themselves, so they change
// no balance, and then step time to check texts, sounds and animations.
struct DivisionRow {
    const char* division;
    int quarter, semi, finalLost, finalWon;
    const char* trophy;
};

// The amounts follow no single formula, so they are listed in full. A won final mostly pays double
// the lost one, as in Div1 with 250 and 500, but Div8 pays 250000 against 100000 and Div12 pays
// four times as much.
const std::vector<DivisionRow> kTable = {
    {"Div1", 50, 100, 250, 500, ""},
    {"Div2", 250, 500, 1000, 2000, ""},
    {"Div3", 500, 1000, 2000, 4000, ""},
    {"Div4", 1000, 2500, 5000, 10000, "TROPHY_AMATEUR"},
    {"Div5", 2500, 5000, 10000, 20000, ""},
    {"Div6", 5000, 10000, 25000, 50000, ""},
    {"Div7", 10000, 25000, 50000, 100000, ""},
    {"Div8", 25000, 50000, 100000, 250000, "TROPHY_PROFESSIONAL"},
    {"Div9", 50000, 100000, 250000, 500000, ""},
    {"Div10", 100000, 250000, 500000, 1000000, ""},
    {"Div11", 250000, 500000, 1000000, 2000000, ""},
    {"Div12", 500000, 1000000, 2500000, 10000000, "TROPHY_MASTER"},
};

// The store keys under which won trophies are counted. A trophy named in the table must be spelled
// exactly like one of these, or its row would expect no gain.
const char* kTrophies[] = {"TROPHY_AMATEUR", "TROPHY_PROFESSIONAL", "TROPHY_MASTER"};

class PayoutCases : public ResultScreen {};

// Every division and outcome, run through the screen's CoinsManager operations: the balance
// grows by the amount, `payoutAmount` remembers it, and only a won grand final adds a trophy.
TEST_F(PayoutCases, EveryDivisionAndOutcomeCreditsItsAmount) {
    LoadGame();
    auto* coins = app().FindComponent<CoinsManager>();
    ASSERT_NE(coins, nullptr);
    // Ties an outcome to the operation that credits it and to the table column with its amount.
    // Both are member pointers, so one loop can call the operation on `coins` and read the column
    // from any row.
    struct Case {
        Payout outcome;
        void (CoinsManager::*op)();
        int DivisionRow::*amount;
    };
    const Case cases[] = {
        {Payout::QuarterLose, &CoinsManager::QuarterLoseCase, &DivisionRow::quarter},
        {Payout::SemiLose, &CoinsManager::SemiLoseCase, &DivisionRow::semi},
        {Payout::FinalLose, &CoinsManager::FinalLoseCase, &DivisionRow::finalLost},
        {Payout::FinalWin, &CoinsManager::FinalWinCase, &DivisionRow::finalWon}};
    // The balance is not reset between cases, so each check compares before and after. All 48
    // credits add up to a little over 21 million, well within an `int`.
    UserPrefsContoller::SetCoinsAmount(store(), 1000);
    for (const DivisionRow& row : kTable) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(row.division) + " outcome " +
                         std::to_string(static_cast<int>(c.outcome)));
            store().SetString("Last Tournament", row.division);
            const int before = UserPrefsContoller::GetCoinsAmount(store());
            int trophiesBefore[3];
            for (int t = 0; t < 3; ++t) trophiesBefore[t] = store().GetInt(kTrophies[t]);

            (coins->*c.op)();

            EXPECT_EQ(UserPrefsContoller::GetCoinsAmount(store()) - before, row.*c.amount);
            EXPECT_EQ(run().tournament.payoutAmount, row.*c.amount);
            // `PayoutFor` expects the stage key made from the division name, not the name itself.
            EXPECT_EQ(
                CoinsManager::PayoutFor(UserPrefsContoller::StageKey(row.division), c.outcome),
                row.*c.amount);
            for (int t = 0; t < 3; ++t) {
                // One side is made a `std::string` so that the text is compared; two plain `const
                // char*` would compare addresses.
                const bool wins =
                    c.outcome == Payout::FinalWin && row.trophy == std::string(kTrophies[t]);
                EXPECT_EQ(store().GetInt(kTrophies[t]) - trophiesBefore[t], wins ? 1 : 0)
                    << kTrophies[t];
            }
        }
    }
}

TEST_F(PayoutCases, DivisionOutsideTheTableCreditsNothing) {
    LoadGame();
    auto* coins = app().FindComponent<CoinsManager>();
    ASSERT_NE(coins, nullptr);
    // Numbers just outside 1 to 12, a name with a trailing letter and a name without a number must
    // all miss the table.
    for (const char* division : {"Div13", "Div0", "", "div4x", "Div"}) {
        SCOPED_TRACE(division);
        store().SetString("Last Tournament", division);
        UserPrefsContoller::SetCoinsAmount(store(), 700);
        // 777 is no amount of the table, so finding it unchanged shows that a miss leaves the old
        // value alone and does not reset it to 0.
        run().tournament.payoutAmount = 777;
        coins->FinalWinCase();
        coins->QuarterLoseCase();
        EXPECT_EQ(UserPrefsContoller::GetCoinsAmount(store()), 700);
        EXPECT_EQ(run().tournament.payoutAmount, 777);
        for (const char* trophy : kTrophies) EXPECT_EQ(store().GetInt(trophy), 0);
    }
    // Div4 is in the table, yet its name in capitals is no stage key, so the result is empty
    // instead of an amount.
    EXPECT_EQ(CoinsManager::PayoutFor("DIV4", Payout::FinalWin), std::nullopt);
}

// The division is read with ASCII casing: "div4" is the same division as "Div4".
TEST_F(PayoutCases, LowerCaseDivisionFindsItsRow) {
    LoadGame();
    store().SetString("Last Tournament", "div4");
    app().FindComponent<CoinsManager>()->FinalWinCase();
    EXPECT_EQ(UserPrefsContoller::GetCoinsAmount(store()), 10000);
    EXPECT_EQ(store().GetInt("TROPHY_AMATEUR"), 1);
}

// Steps the counter's rule by hand: the values shown, in order.
std::vector<int> CountTo(int payout) {
    std::vector<int> shown;
    int value = 0;
    // Stops when the payout is reached or the steps run out. A step that jumped past the payout
    // would end the loop too, with a last value that is too large, which the tests compare for. A
    // payout of 0 gives an empty list.
    for (int step = 0; step < PayoutManager::kCountingSteps && value < payout; ++step) {
        value += PayoutManager::StepSize(value);
        shown.push_back(value);
    }
    return shown;
}

TEST(PayoutCounter, EveryAmountOfTheTableIsReachedExactlyWithinTheSteps) {
    // Several divisions share amounts, 250 for example, and the set tests each of them once.
    std::set<int> amounts;
    for (const DivisionRow& row : kTable)
        for (int a : {row.quarter, row.semi, row.finalLost, row.finalWon}) amounts.insert(a);
    for (int amount : amounts) {
        const std::vector<int> shown = CountTo(amount);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), amount) << "overshoots or falls short";
        EXPECT_LE(shown.size(), 200u) << amount;
    }
    // 250 needs 22 steps: ten of 1 up to 10, nine of 10 up to 100 and three of 50. From 1000 on,
    // each further power of ten adds 18 steps, so 10000 takes 55 and 100000 takes 73.
    const std::pair<int, std::size_t> steps[] = {
        {50, 14}, {250, 22}, {500, 27}, {10000, 55}, {100000, 73}, {1000000, 91}, {10000000, 109}};
    for (auto [amount, count] : steps) EXPECT_EQ(CountTo(amount).size(), count) << amount;
    // The step depends on the value already shown and changes exactly at a power of ten: 9 still
    // moves by 1, while 10 moves by 10.
    EXPECT_EQ(PayoutManager::StepSize(9), 1);
    EXPECT_EQ(PayoutManager::StepSize(10), 10);
    EXPECT_EQ(PayoutManager::StepSize(999), 50);
    EXPECT_EQ(PayoutManager::StepSize(9999999), 500000);
    // At the largest payout the step becomes 0, so the counter could not climb beyond 10000000. A
    // higher payout would need a further step size.
    EXPECT_EQ(PayoutManager::StepSize(10000000), 0);
}

TEST(AmountText, GroupsThousandsWithDotsWhateverTheLocale) {
    // Groups are counted from the right, so 12500 splits into 12 and 500. The list also covers the
    // largest 32-bit value and a negative amount, whose sign stays in front of the first group.
    const std::pair<long long, const char*> cases[] = {{0, "0"},
                                                       {7, "7"},
                                                       {999, "999"},
                                                       {1000, "1.000"},
                                                       {12500, "12.500"},
                                                       {100000, "100.000"},
                                                       {10000000, "10.000.000"},
                                                       {2147483647, "2.147.483.647"},
                                                       {-2500, "-2.500"}};
    for (auto [amount, text] : cases) EXPECT_EQ(FormatAmount(amount), text);
}

class PayoutPopupTest : public ResultScreen {
  protected:
    // Opens the popup and runs the payout case in the same frame, as the match end does.
    void OpenWithPayout(int amount) {
        LoadGame();
        app().FindComponent<PayoutManager>()->ShowPayoutPopup();
        // The amount arrives after the popup was opened but before a frame runs. The counter must
        // therefore read it later, not take it over on opening.
        run().tournament.payoutAmount = amount;
    }
};

// 250: the values 1..10, 20..100, 150, 200, 250, one per tenth of a second with a coin sound
// each, then nothing more.
TEST_F(PayoutPopupTest, CountsUpTo250In22StepsAndStops) {
    OpenWithPayout(250);
    std::vector<std::string> shown = {Text("RewardAmountText")};
    // Runs 25 s although the count ends after 2.1 s, so that a late extra step or sound would be
    // noticed.
    for (int frame = 0; frame < 60 * 25; ++frame) {
        app().Step(1.0 / 60.0);
        const std::string text = Text("RewardAmountText");
        if (shown.empty() || shown.back() != text) shown.push_back(text);
        // Frames count from 0, so this is the 126th, at 2.1 s. The first step comes at once and
        // the 22nd follows 21 tenths later.
        if (frame == 125) {  // 2.1 s after opening: the last step has just run
            EXPECT_EQ(text, "250");
            EXPECT_EQ(run().tournament.rewardAmount, 250);
        }
    }
    // The opening "0" is no step, so 22 steps give 23 texts.
    const std::vector<std::string> expected = {"0",  "1",  "2",  "3",   "4",   "5",   "6",  "7",
                                               "8",  "9",  "10", "20",  "30",  "40",  "50", "60",
                                               "70", "80", "90", "100", "150", "200", "250"};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(run().tournament.rewardAmount, 250);
    EXPECT_EQ(Played("Sounds/TokenSound"), 22);
}

TEST_F(PayoutPopupTest, TheLastStepOf10MillionShowsItGrouped) {
    OpenWithPayout(10000000);
    app().RunFor(10.8);  // step 108 runs at 10.8 s
    EXPECT_EQ(Text("RewardAmountText"), "10.000.000");
    // Steps are numbered from 0, so step 108 is the 109th and brings the 109th sound.
    EXPECT_EQ(Played("Sounds/TokenSound"), 109);
    app().RunFor(11);
    EXPECT_EQ(Played("Sounds/TokenSound"), 109);
    EXPECT_EQ(run().tournament.rewardAmount, 10000000);
}

// Midway values show the grouping too: 1000 is reached after 37 steps, 5000 after 45.
TEST_F(PayoutPopupTest, MidwayValuesUseTheGrouping) {
    OpenWithPayout(5000);
    // Steps have run at 0 s, 0.1 s and so on up to 3.7 s. The 37th reached 1000 and the 38th added
    // 500.
    app().RunFor(3.75);  // 38 steps
    EXPECT_EQ(Text("RewardAmountText"), "1.500");
    app().RunFor(1.0);
    EXPECT_EQ(Text("RewardAmountText"), "5.000");
    // By 4.75 s there was time for 48 steps, but the count reached 5000 at the 45th and stopped
    // there.
    EXPECT_EQ(Played("Sounds/TokenSound"), 45);
}

TEST_F(PayoutPopupTest, NoPayoutEverShowsNothing) {
    OpenWithPayout(0);
    app().RunFor(3);
    EXPECT_EQ(Text("RewardAmountText"), "0");
    EXPECT_EQ(Played("Sounds/TokenSound"), 0);
}

TEST_F(PayoutPopupTest, ClaimingAtOnceShrinksAndThenHidesThePopup) {
    OpenWithPayout(100000);
    app().RunFor(0.7);  // the bounce is over
    ASSERT_TRUE(Active("PayoutPopup"));
    EXPECT_FLOAT_EQ(Obj("PayoutPopup")->localScale.x, 1.0f);
    // The count to 100000 is still running when the popup is claimed. Closing it must add nothing,
    // because the balance is credited by the `CoinsManager` operations.
    const int coins = UserPrefsContoller::GetCoinsAmount(store());
    app().FindComponent<PayoutManager>()->HidePayoutPopup();
    app().RunFor(0.75);
    EXPECT_GT(Obj("PayoutPopup")->localScale.x, 0.0f);
    EXPECT_TRUE(Active("PayoutPopup"));
    EXPECT_TRUE(Active("PayoutBlackBg"));
    app().RunFor(0.1);  // 0.85 s after the claim: shrunk to nothing, still there
    // The popup shrinks to nothing first and is switched off only between 1.15 s and 1.25 s after
    // the claim, so scale and active state are checked apart.
    EXPECT_FLOAT_EQ(Obj("PayoutPopup")->localScale.x, 0.0f);
    EXPECT_TRUE(Active("PayoutBlackBg"));
    app().RunFor(0.3);
    EXPECT_TRUE(Active("PayoutBlackBg"));
    app().RunFor(0.1);  // 1.25 s
    EXPECT_FALSE(Active("PayoutPopup"));
    EXPECT_FALSE(Active("PayoutBlackBg"));
    EXPECT_EQ(UserPrefsContoller::GetCoinsAmount(store()), coins);
}

TEST_F(PayoutPopupTest, ClaimLabelFollowsTheLanguage) {
    // DE has no label of its own here and must show the English one. Each round reloads the screen
    // after storing the language.
    for (auto [language, label] : {std::pair{"TR", "TOPLA"}, {"ENG", "CLAIM"}, {"DE", "CLAIM"}}) {
        UserPrefsContoller::SetGameLanguage(store(), language);
        OpenWithPayout(50);
        EXPECT_EQ(Text("ClaimText"), label) << language;
    }
}

// Six sparkles grow to 1.5 and back in turn, A first; the cycle repeats after 6.2 s.
TEST_F(PayoutPopupTest, SparklesTakeTurnsAndRepeat) {
    OpenWithPayout(50);
    EXPECT_FLOAT_EQ(Obj("SparkleA")->localScale.x, 0.0f);
    app().RunFor(0.7);  // 0.2 s wait + 0.5 s growth of A
    EXPECT_NEAR(Obj("SparkleA")->localScale.x, 1.5f, 0.05f);
    EXPECT_FLOAT_EQ(Obj("SparkleB")->localScale.x, 0.0f);
    // The sparkles peak one second apart, A at 0.7 s and B at 1.7 s, so A has shrunk to nothing
    // again when B is largest.
    app().RunFor(1.0);  // B at its peak
    EXPECT_NEAR(Obj("SparkleB")->localScale.x, 1.5f, 0.05f);
    EXPECT_NEAR(Obj("SparkleA")->localScale.x, 0.0f, 0.01f);
    // 1.7 s have passed, so this runs to 6.9 s: one whole cycle of 6.2 s plus the 0.7 s that A
    // needs to its peak.
    app().RunFor(6.2 - 1.7 + 0.7);  // the second cycle's A at its peak
    EXPECT_NEAR(Obj("SparkleA")->localScale.x, 1.5f, 0.05f);
}

// The shine waits 3 s, flashes and sweeps to x = 4, jumps to x = -4 and rests; each cycle takes
// 5.8 s, so the second sweep runs from 8.8 s to 9.6 s, from the left.
TEST_F(PayoutPopupTest, ShineSweepsAcrossAndComesBackFromTheLeft) {
    OpenWithPayout(50);
    ObjRef shine = Obj("SolidShine");
    app().RunFor(3.4);
    // Halfway through the first sweep, which runs from 3.0 s to 3.8 s, the shine is half visible
    // and close to its full width.
    EXPECT_NEAR(shine->Alpha(), 0.5f, 0.05f);
    EXPECT_GT(shine->localScale.x, 2.9f);
    app().RunFor(0.38);  // 3.78 s
    EXPECT_GT(shine->WorldPosition().x, 3.9f);
    app().RunFor(0.07);  // 3.85 s
    // The jump back to the left happens while the shine is fully transparent, so it cannot be seen
    // crossing the popup.
    EXPECT_NEAR(shine->WorldPosition().x, -4.0f, 0.001f);
    EXPECT_NEAR(shine->Alpha(), 0.0f, 0.001f);
    // Runs to 8.7 s, just before the second sweep, to show that the shine has rested on the left
    // until then.
    app().RunFor(8.7 - 3.85);
    EXPECT_NEAR(shine->WorldPosition().x, -4.0f, 0.001f);
    app().RunFor(0.4);  // 9.1 s, the second sweep on its way
    EXPECT_GT(shine->WorldPosition().x, -4.0f);
    EXPECT_LT(shine->WorldPosition().x, 4.0f);
    // 9.58 s is 3.78 s plus one cycle of 5.8 s, so the shine must be near the right end again.
    app().RunFor(0.48);  // 9.58 s
    EXPECT_GT(shine->WorldPosition().x, 3.9f);
}

}  // namespace
}  // namespace pisti::testing
