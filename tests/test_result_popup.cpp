// SPDX-License-Identifier: GPL-3.0-or-later
// The end-of-match popup and the settlement of a match into the profile.
#include "daily/DailyRewardManager.h"
#include "test_result_support.h"
#include "tournament/GameEndManager.h"
#include "tournament/PayoutManager.h"

namespace pisti::testing {
namespace {

// Stages finished matches on the game screen and checks what the settlement leaves behind: coins,
// stages, trophies and counts in the store, and the labels, colours and popups in the world.
// EndMatch loads the screen, writes the final table and the starting stage into the run state, and
// then calls the win or the loss popup on GameEndManager, which settles the match. Profile values
// that matter to a result have to be in the store before that call. Tournament results run from a
// table of cases, daily rewards get a fixture with a challenge day, and the last test uses the
// project's full scenes.
const Color kWin = Color::Bytes(64, 252, 100, 255);
const Color kLoss = Color::Bytes(255, 100, 100, 255);

// Its tests start from the ResultScreen defaults, a Turkish game of type "Normal" with no wins
// counted yet, so a test sets just what differs.
class MatchEnd : public ResultScreen {
  protected:
    // Stages the end of a match: the final table and the stage this match started at.
    void EndMatch(bool won, int playerScore, int compScore, int playerPistis, int compPistis,
                  int realStage = 0) {
        // Loading comes first because GameEndManager is looked up on the loaded screen. A second
        // EndMatch in one test therefore gets a new screen over the same store, as the next match
        // would.
        LoadGame();
        TableState& table = run().table;
        table.playerScore = playerScore;
        table.compScore = compScore;
        table.pistiPlayerCount = playerPistis;
        table.pistiCompCount = compPistis;
        run().tournament.realStage = realStage;
        auto* end = app().FindComponent<GameEndManager>();
        // A failed ASSERT returns from the function it stands in, which is why this helper returns
        // void. It also keeps a null manager from being used below.
        ASSERT_NE(end, nullptr);
        if (won)
            end->YouWinPopup();
        else
            end->YouLostPopup();
    }
    // Reads the label without the checks that Text() makes, so the name must belong to an object
    // that has a text.
    Color TextColor(const std::string& name) { return Obj(name)->text->color; }
};

// One row is one match: the outcome, language, division and starting round go in, and the
// remaining fields are what the store and the labels must show afterwards.
struct TournamentCase {
    const char* name;
    bool won;
    const char* language;
    const char* division;
    // The round the match is played in, counted from 0: 1 is the quarter-final, 2 the semi-final
    // and 3 the final.
    int realStage;
    // A win before the final stores realStage + 1, so a won semi-final goes from 2 to 3. A loss or
    // a won final stores 0, and the division starts over.
    int storedStage;  // under the division's stage key afterwards
    int coins;        // credited by the payout
    // The store key that must read 1 afterwards. In rows without a trophy, all three keys must
    // stay 0.
    const char* trophy;
    const char* playerState;
    const char* compState;
    const char* greenButton;
};

// Coins come with the end of a run, not with a round won on the way: a semi-final win pays 0, a
// semi-final loss in Div9 pays 100,000. In Div12 the lost final pays 2,500,000, a quarter of the
// 10,000,000 for winning it.
const TournamentCase kTournamentCases[] = {
    {"FirstRoundWonTR", true, "TR", "Div1", 0, 1, 0, "", "TUR ATLADI", "ELENDİ", "SONRAKİ TUR"},
    {"FirstRoundWonENG", true, "ENG", "Div1", 0, 1, 0, "", "WINNER", "ELIMINATED", "NEXT ROUND"},
    {"SemiWonENG", true, "ENG", "Div6", 2, 3, 0, "", "WINNER", "ELIMINATED", "NEXT ROUND"},
    {"Div4FinalWonTR", true, "TR", "Div4", 3, 0, 10000, "TROPHY_AMATEUR", "ŞAMPİYON", "2. OLDU",
     "TURNUVA SAYFASI"},
    {"Div4FinalWonENG", true, "ENG", "Div4", 3, 0, 10000, "TROPHY_AMATEUR", "CHAMPION", "2ND PLACE",
     "TOURNAMENT PAGE"},
    {"Div12FinalWonENG", true, "ENG", "Div12", 3, 0, 10000000, "TROPHY_MASTER", "CHAMPION",
     "2ND PLACE", "TOURNAMENT PAGE"},
    {"Div9SemiLostTR", false, "TR", "Div9", 2, 0, 100000, "", "ELENDİ", "TUR ATLADI",
     "TURNUVA SAYFASI"},
    {"Div9SemiLostENG", false, "ENG", "Div9", 2, 0, 100000, "", "ELIMINATED", "WINNER",
     "TOURNAMENT PAGE"},
    {"QuarterLostENG", false, "ENG", "Div2", 1, 0, 250, "", "ELIMINATED", "WINNER",
     "TOURNAMENT PAGE"},
    {"FinalLostTR", false, "TR", "Div12", 3, 0, 2500000, "", "2. OLDU", "ŞAMPİYON",
     "TURNUVA SAYFASI"},
    {"FirstRoundLostENG", false, "ENG", "Div7", 0, 0, 0, "", "ELIMINATED", "WINNER",
     "TOURNAMENT PAGE"},
    // Any other language: English state texts, the green button keeps its label.
    {"OtherLanguageWon", true, "DE", "Div3", 1, 2, 0, "", "WINNER", "ELIMINATED", ""},
};

// Adds the parameter through WithParamInterface because MatchEnd already derives from
// ::testing::Test. TestWithParam would bring in a second Test base.
class TournamentEnd : public MatchEnd, public ::testing::WithParamInterface<TournamentCase> {};

TEST_P(TournamentEnd, SettlesStageCoinsTrophyAndLabels) {
    const TournamentCase& c = GetParam();
    UserPrefsContoller::SetGameType(store(), "Tournament");
    UserPrefsContoller::SetGameLanguage(store(), c.language);
    store().SetString("Last Tournament", c.division);
    // Starting above zero shows that a payout is added to the balance and does not replace it: the
    // Div2 quarter-final loss must end at 3,250.
    UserPrefsContoller::SetCoinsAmount(store(), 3000);
    // This setter takes no number and counts one win. The count is 1 before the match, so it must
    // be 2 after a win and still 1 after a loss.
    UserPrefsContoller::SetWinCount(store());
    const std::string stageKey = UserPrefsContoller::StageKey(c.division);

    // The winner gets 57 points and the loser 31. The pişti counts differ, 2 for the player and 1
    // for the computer, so the profile check below can tell whose were added.
    EndMatch(c.won, c.won ? 57 : 31, c.won ? 31 : 57, 2, 1, c.realStage);

    EXPECT_EQ(store().GetInt(stageKey), c.storedStage);
    EXPECT_EQ(UserPrefsContoller::GetCoinsAmount(store()), 3000 + c.coins);
    // One side is made a std::string so that the characters are compared. Two const char pointers
    // would be compared by address.
    for (const char* trophy : {"TROPHY_AMATEUR", "TROPHY_PROFESSIONAL", "TROPHY_MASTER"})
        EXPECT_EQ(store().GetInt(trophy), c.trophy == std::string(trophy) ? 1 : 0) << trophy;
    EXPECT_EQ(UserPrefsContoller::GetWinCount(store()), c.won ? 2 : 1);
    EXPECT_EQ(UserPrefsContoller::GetPistiCount(store()), 2);
    EXPECT_EQ(run().tournament.gameLost, !c.won);

    EXPECT_EQ(Text("PlayerEndState"), c.playerState);
    EXPECT_EQ(Text("CompEndState"), c.compState);
    // The colours follow the result and not the seat, so a loss swaps them between the player and
    // the computer.
    EXPECT_EQ(TextColor("PlayerEndState"), c.won ? kWin : kLoss);
    EXPECT_EQ(TextColor("CompEndState"), c.won ? kLoss : kWin);
    EXPECT_EQ(Text("EndGameGreenButton"), c.greenButton);
    EXPECT_TRUE(Active("PlayerGameEndCoinsContainer"));
    EXPECT_TRUE(Active("CompGameEndCoinsContainer"));

    // The payout popup opens exactly when coins were paid, and counts to them.
    EXPECT_EQ(Active("PayoutPopup"), c.coins > 0);
    EXPECT_EQ(Active("PayoutBlackBg"), c.coins > 0);
    if (c.coins > 0) {
        // payoutAmount holds the whole sum, while rewardAmount is the running number that counts
        // up to it. The 11 seconds give the count time to end, so the two must then agree.
        EXPECT_EQ(run().tournament.payoutAmount, c.coins);
        app().RunFor(11);
        EXPECT_EQ(run().tournament.rewardAmount, c.coins);
    }
}

// The row's name becomes the test name's suffix, so it must be unique and made of letters, digits
// or underscores. The fixture also uses the test name for its folder.
INSTANTIATE_TEST_SUITE_P(Cases, TournamentEnd, ::testing::ValuesIn(kTournamentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The division and its stage are in the store only to be left alone. A tournament win from
// realStage 0 would store 1, so the 2 still being there shows that a normal game skips that step.
TEST_F(MatchEnd, WonNormalGameShowsTheTableAndTouchesNoStage) {
    store().SetString("Last Tournament", "Div3");
    store().SetInt("DIV3_STAGE", 2);
    EndMatch(true, 62, 48, 3, 1);

    EXPECT_TRUE(Active("GameEndContainer"));
    EXPECT_TRUE(Active("GameEndCover"));
    EXPECT_EQ(Text("PlayerEndScore"), "62");
    EXPECT_EQ(Text("CompEndScore"), "48");
    EXPECT_EQ(Text("PlayerEndPisti"), "3");
    EXPECT_EQ(Text("CompEndPisti"), "1");
    EXPECT_EQ(Text("PlayerEndTitle"), "Ayşe");
    EXPECT_EQ(Text("CompEndTitle"), "Mehmet");
    EXPECT_EQ(TextColor("PlayerEndScore"), kWin);
    EXPECT_EQ(TextColor("CompEndScore"), kLoss);
    // Both titles are checked because the popup has a separate label for each outcome, and only
    // the one that applies may carry text.
    EXPECT_EQ(Text("EndWonTitle"), "KAZANDINIZ!");
    EXPECT_EQ(Text("EndLostTitle"), "");
    EXPECT_EQ(Text("EndGameGreenButton"), "TEKRAR OYNA");
    EXPECT_EQ(Text("PlayerEndState"), "");  // not written in friendly games
    EXPECT_EQ(Obj("ContainerBG")->picture->path, "Images/StableImages/YouWonPopup");
    EXPECT_EQ(Obj("PlayerEndPicture")->picture->path, "Images/Avatars/F07");
    EXPECT_EQ(Obj("CompEndPicture")->picture->path, "Images/Avatars/M12");
    EXPECT_FALSE(Active("PlayerGameEndCoinsContainer"));
    EXPECT_FALSE(Active("CompGameEndCoinsContainer"));
    EXPECT_FALSE(Active("PayoutPopup"));
    EXPECT_EQ(store().GetInt("DIV3_STAGE"), 2);
    EXPECT_EQ(UserPrefsContoller::GetWinCount(store()), 1);
    EXPECT_EQ(UserPrefsContoller::GetPistiCount(store()), 3);
    // The sound depends on the outcome: a win plays this clip, a loss plays Sounds/Applause.
    EXPECT_EQ(Played("Sounds/WinGame"), 1);
}

TEST_F(MatchEnd, PopupFadesInWithItsBounceAndTheBurstsSpin) {
    EndMatch(true, 55, 20, 0, 0);
    ObjRef popup = Obj("GameEndContainer");
    // No frame has run since the popup was opened, so it must still be at its starting values,
    // invisible and at scale zero.
    EXPECT_FLOAT_EQ(popup->localScale.x, 0.0f);
    EXPECT_FLOAT_EQ(popup->Alpha(), 0.0f);
    // The bounce has three steps of 0.2 s, to 1.4, 0.8 and 1.0, and each check falls at the end of
    // a step. The fade is complete by the second.
    app().RunFor(0.2);
    EXPECT_NEAR(popup->localScale.x, 1.4f, 0.01f);
    app().RunFor(0.2);
    EXPECT_NEAR(popup->localScale.x, 0.8f, 0.01f);
    EXPECT_NEAR(popup->Alpha(), 1.0f, 0.01f);
    app().RunFor(0.2);
    EXPECT_NEAR(popup->localScale.x, 1.0f, 0.01f);

    // 20, -1/0.07 and 25 degrees a second.
    const float a = Obj("Burst")->localRotation.z, b = Obj("BurstB")->localRotation.z,
                c = Obj("BurstC")->localRotation.z;
    // Seven seconds turn the middle rate into a round number, 7 / 0.07 = 100 degrees backwards,
    // next to 7 x 20 = 140 and 7 x 25 = 175. Comparing differences makes the starting angles
    // irrelevant.
    app().RunFor(7.0);
    EXPECT_NEAR(Obj("Burst")->localRotation.z - a, 140.0f, 1.5f);
    EXPECT_NEAR(Obj("BurstB")->localRotation.z - b, -100.0f, 1.5f);
    EXPECT_NEAR(Obj("BurstC")->localRotation.z - c, 175.0f, 1.5f);
}

TEST_F(MatchEnd, LostNormalGameInEnglish) {
    UserPrefsContoller::SetGameLanguage(store(), "ENG");
    EndMatch(false, 40, 53, 2, 4);
    EXPECT_EQ(Text("EndLostTitle"), "YOU LOST :(");
    EXPECT_EQ(Text("EndWonTitle"), "");
    EXPECT_EQ(TextColor("PlayerEndScore"), kLoss);
    EXPECT_EQ(TextColor("CompEndScore"), kWin);
    EXPECT_EQ(Text("EndGameGreenButton"), "PLAY AGAIN");
    EXPECT_EQ(Obj("ContainerBG")->picture->path, "Images/StableImages/YouLostPopup");
    // The spinning bursts belong to the win alone, so a loss must leave all three hidden.
    for (const char* burst : {"Burst", "BurstB", "BurstC"}) EXPECT_FALSE(Active(burst)) << burst;
    EXPECT_TRUE(run().tournament.gameLost);
    EXPECT_EQ(UserPrefsContoller::GetWinCount(store()), 0);
    EXPECT_EQ(UserPrefsContoller::GetPistiCount(store()), 2);
    EXPECT_EQ(Played("Sounds/Applause"), 1);
}

TEST_F(MatchEnd, TheGameScreenClearsTheLossOfAnEarlierMatch) {
    // Set before the load, as a lost match would leave it. The run state stays with the app from
    // screen to screen, so loading has to reset the flag.
    run().tournament.gameLost = true;
    LoadGame();
    EXPECT_FALSE(run().tournament.gameLost);
}

// A second call (both popups, or one twice) must not pay or count the match again.
TEST_F(MatchEnd, AMatchIsSettledOnce) {
    UserPrefsContoller::SetGameType(store(), "Tournament");
    store().SetString("Last Tournament", "Div4");
    EndMatch(true, 60, 30, 2, 0, 3);
    // Settling again would show as 20,000 coins, 2 wins and 4 pişti. The loss popup comes last to
    // check that it cannot replace the title of the win either.
    app().FindComponent<GameEndManager>()->YouWinPopup();
    app().FindComponent<GameEndManager>()->YouLostPopup();
    EXPECT_EQ(UserPrefsContoller::GetCoinsAmount(store()), 10000);
    EXPECT_EQ(store().GetInt("TROPHY_AMATEUR"), 1);
    EXPECT_EQ(UserPrefsContoller::GetWinCount(store()), 1);
    EXPECT_EQ(UserPrefsContoller::GetPistiCount(store()), 2);
    EXPECT_EQ(Text("EndWonTitle"), "KAZANDINIZ!");
}

// Daily-challenge matches. The date itself is the store key for the pişti still needed, and
// WON_DATES lists the dates already paid, each entry led by a comma and a space.
class DailySettlement : public MatchEnd {
  protected:
    void SetUp() override {
        // The base has to run first, since it creates the app whose store is written next.
        MatchEnd::SetUp();
        UserPrefsContoller::SetDayofChallenge(store(), "0532024");
    }
};

// 2 pistis left, a match with 3: the count goes to -1 and the date pays once; the next match
// lowers the count again and pays nothing.
TEST_F(DailySettlement, PaysOncePerDate) {
    store().SetInt("0532024", 2);
    store().SetString("WON_DATES", ", 0432024");
    UserPrefsContoller::SetCoinsAmount(store(), 500);
    // The match is lost on purpose: the reward depends on the pişti made and not on winning.
    EndMatch(false, 20, 52, 3, 0);
    EXPECT_EQ(store().GetInt("0532024"), -1);
    EXPECT_EQ(UserPrefsContoller::GetCoinsAmount(store()), 10500);
    EXPECT_EQ(store().GetString("WON_DATES"), ", 0432024, 0532024");
    EXPECT_TRUE(Active("DailyRewardPopup"));
    EXPECT_TRUE(Active("DailyBlackBg"));
    EXPECT_EQ(Text("DailyTitle"), "GÜNLÜK GÖREV TAMAMLANDI");

    // The count falling from -1 to -4 shows that this match was settled too. What holds back a
    // second reward is the date now listed in WON_DATES.
    EndMatch(true, 52, 20, 3, 0);  // the next match, on a fresh game screen
    EXPECT_EQ(store().GetInt("0532024"), -4);
    EXPECT_EQ(UserPrefsContoller::GetCoinsAmount(store()), 10500);
    EXPECT_EQ(store().GetString("WON_DATES"), ", 0432024, 0532024");
    EXPECT_FALSE(Active("DailyRewardPopup"));
}

TEST_F(DailySettlement, ReachingExactlyZeroPays) {
    // The limit case: 3 - 3 = 0 already completes the challenge, so the count need not drop below
    // zero.
    store().SetInt("0532024", 3);
    EndMatch(true, 52, 20, 3, 0);
    EXPECT_EQ(store().GetInt("0532024"), 0);
    EXPECT_EQ(UserPrefsContoller::GetCoinsAmount(store()), 10000);
}

TEST_F(DailySettlement, CountStillAboveZeroPaysNothing) {
    store().SetInt("0532024", 20);
    EndMatch(true, 52, 20, 3, 0);
    EXPECT_EQ(store().GetInt("0532024"), 17);
    EXPECT_EQ(UserPrefsContoller::GetCoinsAmount(store()), 0);
    EXPECT_FALSE(Active("DailyRewardPopup"));
}

// "0532024" is a part of "10532024"'s text but not that date: only whole entries count.
TEST_F(DailySettlement, ALookAlikeWonDateDoesNotBlockTheReward) {
    store().SetInt("0532024", 1);
    store().SetString("WON_DATES", ", 10532024");
    EndMatch(true, 52, 20, 1, 0);
    EXPECT_EQ(UserPrefsContoller::GetCoinsAmount(store()), 10000);
}

TEST_F(DailySettlement, NoChallengeDayPaysNothing) {
    // Takes away the day that SetUp stored, so the 5 pişti of this match have no challenge to
    // count towards.
    store().SetString("Challenge Day", "");
    EndMatch(true, 52, 20, 5, 0);
    EXPECT_EQ(UserPrefsContoller::GetCoinsAmount(store()), 0);
    EXPECT_EQ(store().GetString("WON_DATES"), "");
    EXPECT_FALSE(Active("DailyRewardPopup"));
}

TEST_F(DailySettlement, TournamentPayoutAndDailyRewardAddUp) {
    UserPrefsContoller::SetGameType(store(), "Tournament");
    UserPrefsContoller::SetGameLanguage(store(), "ENG");
    store().SetString("Last Tournament", "Div1");
    store().SetInt("0532024", 1);
    // A lost Div1 semi-final pays 100 and the finished challenge 10,000, hence 10,100 in all.
    // payoutAmount must stay at 100, because the daily reward has its own popup.
    EndMatch(false, 20, 52, 1, 0, 2);
    EXPECT_EQ(UserPrefsContoller::GetCoinsAmount(store()), 10100);
    EXPECT_EQ(run().tournament.payoutAmount, 100);
    EXPECT_EQ(Text("DailyTitle"), "DAILY CHALLENGE COMPLETED");
}

TEST_F(DailySettlement, RewardPopupBouncesInAndClosesWithItsSequence) {
    store().SetInt("0532024", 1);
    EndMatch(true, 52, 20, 1, 0);
    ObjRef popup = Obj("DailyRewardPopup");
    ObjRef shine = Obj("DailyShine");
    app().RunFor(0.6);
    EXPECT_NEAR(popup->localScale.x, 1.0f, 0.01f);
    const float angle = shine->localRotation.z;
    // The shine turns 20 degrees a second, measured from the angle it has after the bounce.
    app().RunFor(1.0);
    EXPECT_NEAR(shine->localRotation.z - angle, 20.0f, 0.5f);

    app().FindComponent<DailyRewardManager>()->HideDailyRewardPopup();
    app().RunFor(0.3);  // 0.1 s wait, 0.2 s to 1.8
    EXPECT_NEAR(popup->localScale.x, 1.8f, 0.02f);
    EXPECT_TRUE(Active("DailyRewardPopup"));
    // 0.55 s after the call the closing sequence must be over. It hides the reward and its
    // background but leaves the match result beneath them open.
    app().RunFor(0.25);
    EXPECT_FALSE(Active("DailyRewardPopup"));
    EXPECT_FALSE(Active("DailyBlackBg"));
    EXPECT_TRUE(Active("GameEndContainer"));
}

}  // namespace
}  // namespace pisti::testing

namespace pisti::testing {
namespace {

// The whole game screen: the table's start of a tournament match hands the stage to the
// popup, which settles it.
TEST(MatchEndOnTheGameScreen, TournamentFinalFromTheTablesStartToTheTrophy) {
    GameOptions options;
    options.scenesDir = PISTI_SOURCE_DIR "/assets/scenes";
    options.assetsDir = PISTI_TEST_ASSETS;
    options.today = Date{2024, 3, 5};
    auto app = MakeApp(options, MakeHeadlessServices(options, nullptr));
    KeyValueStore& store = app->Store();
    store.SetInt(UserPrefsContoller::kGameCount, 5);  // not the first run
    UserPrefsContoller::SetGameType(store, "Tournament");
    UserPrefsContoller::SetGameLanguage(store, "ENG");
    store.SetString("Last Tournament", "Div4");
    // The stage must be stored before the screen loads, because the start of the match takes it
    // from there.
    store.SetInt("DIV4_STAGE", 3);
    ASSERT_TRUE(app->LoadScreenNow("Game"));
    // Half a second lets the table start the match. That moves the 3 from the store into realStage
    // and leaves 0 behind, so the settlement can learn of the final only from the run state.
    app->RunFor(0.5);
    ASSERT_EQ(pisti::Run(*app).tournament.realStage, 3);
    ASSERT_EQ(store.GetInt("DIV4_STAGE"), 0);

    // The scores are written straight into the table, so no cards have to be played.
    pisti::Run(*app).table.playerScore = 58;
    pisti::Run(*app).table.compScore = 44;
    auto* end = app->FindComponent<GameEndManager>();
    ASSERT_NE(end, nullptr);
    end->YouWinPopup();
    // Lets the payout finish counting, so the label below shows the full sum, with a dot between
    // the thousands even in English.
    app->RunFor(6);

    EXPECT_EQ(store.GetInt("DIV4_STAGE"), 0);
    EXPECT_EQ(store.GetInt("TROPHY_AMATEUR"), 1);
    EXPECT_EQ(UserPrefsContoller::GetCoinsAmount(store), 10000);
    EXPECT_EQ(app->GetWorld().FindIncludingInactive("EndGameGreenButton")->text->text,
              "TOURNAMENT PAGE");
    EXPECT_EQ(app->GetWorld().FindIncludingInactive("RewardAmountText")->text->text, "10.000");
    EXPECT_EQ(app->GetWorld().FindIncludingInactive("PlayerEndScore")->text->text, "58");
}

}  // namespace
}  // namespace pisti::testing
