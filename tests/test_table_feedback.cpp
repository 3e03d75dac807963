// SPDX-License-Identifier: GPL-3.0-or-later
#include "opponent/ScoreAnimation.h"
#include "opponent/SoundManager.h"
#include "profile/UserPreferences.h"
#include "table/DeckManager.h"
#include "test_table_support.h"

namespace pisti::testing {
namespace {

// Checks what a player sees and hears at the table: dimmed piles, score colours, card sounds,
// themes, the tournament badge and the name panels. Most tests load a game, change the table state
// or the store, run a frame and read the objects back. The moment of a change matters: names and
// avatars follow the store on the next frame, while theme, card back, stage and language are set
// before the load. Sounds are read from a record of what was played, which keeps growing across
// loads in one app.
class FeedbackTest : public TableTest {
  protected:
    // Reads the picture's alpha, or the text's if there is no picture, so the named object must
    // exist and have one of the two.
    float Alpha(const std::string& name) {
        ObjRef o = Find(name);
        return o->picture ? o->picture->color.a : o->text->color.a;
    }
};

TEST_F(FeedbackTest, CapturePilesStayDimmedUntilTheirSideCaptures) {
    MakeGame();
    LoadGame();
    app_->Step(1.0 / 60);
    // The first row belongs to the computer's side and the second to the player's, so a row can be
    // checked on its own.
    struct Expect {
        const char* name;
        float dimmed;
    } sides[2][3] = {
        {{"CardsGotByComp", 0.4f}, {"CardCountContainerComp", 0.6f}, {"HasGotComp", 0.6f}},
        {{"CardsGotByPlayer", 0.4f}, {"CardCountContainerPlayer", 0.6f}, {"HasGotPlayer", 0.6f}},
    };
    for (const auto& side : sides)
        for (const auto& e : side) EXPECT_FLOAT_EQ(Alpha(e.name), e.dimmed) << e.name;
    // Only the computer's count is raised. Its three objects must go to full alpha while the
    // player's three stay dimmed, which proves that the sides do not share a state.
    Table().hasGotbyCompNum = 6;
    app_->Step(1.0 / 60);
    for (const auto& e : sides[0]) EXPECT_FLOAT_EQ(Alpha(e.name), 1) << e.name;
    for (const auto& e : sides[1]) EXPECT_FLOAT_EQ(Alpha(e.name), e.dimmed) << e.name;
}

TEST_F(FeedbackTest, ScoresAreColouredOnlyAboveFifty) {
    const Color gold = Color::Bytes(255, 199, 27), red = Color::Bytes(255, 61, 61),
                cyan = Color::Bytes(82, 233, 255);
    MakeGame();
    LoadGame();
    // The starting colours are read from the loaded screen, so restyling the labels does not break
    // the test.
    const Color playerStart = Find("PlayerScore")->text->color;
    const Color compStart = Find("CompScore")->text->color;
    // A score of exactly 50 colours nothing. Above that the higher score is gold and the lower
    // red, also at 52 to 51, where both have passed 50; a tie is cyan. The two uncoloured rows
    // come first, while the labels still have their starting colours.
    struct Case {
        int player, comp;
        Color playerColour, compColour;
    } cases[] = {{50, 40, playerStart, compStart},
                 {50, 50, playerStart, compStart},
                 {51, 40, gold, red},
                 {40, 51, red, gold},
                 {60, 60, cyan, cyan},
                 {52, 51, gold, red}};
    for (const auto& c : cases) {
        Table().playerScore = c.player;
        Table().compScore = c.comp;
        app_->Step(1.0 / 60);
        EXPECT_EQ(Find("PlayerScore")->text->color, c.playerColour) << c.player << ":" << c.comp;
        EXPECT_EQ(Find("CompScore")->text->color, c.compColour) << c.player << ":" << c.comp;
    }
}

TEST_F(FeedbackTest, ScorePulseEndsAtRest) {
    MakeGame();
    LoadGame();
    app_->FindComponent<ScoreAnimation>()->PointAnimComp();
    app_->RunFor(0.2);
    // The peak gets a tolerance because the sample falls on a frame near it. The final scale has
    // to be exactly 1, or repeated pulses could leave the label resized.
    EXPECT_NEAR(Find("CompScore")->localScale.x, 1.3, 0.05);
    app_->RunFor(0.45);
    EXPECT_FLOAT_EQ(Find("CompScore")->localScale.x, 1);
}

TEST_F(FeedbackTest, DealingPlaysTwelveCardSoundsAndVolumeZeroSilencesAll) {
    MakeGame();
    LoadGame();
    // The deal takes a little over two seconds, so all twelve card sounds have been played by now.
    app_->RunFor(2.5);
    ASSERT_EQ(Sound().played.size(), 12u);
    for (const auto& p : Sound().played) {
        EXPECT_EQ(p.path, "Sounds/ThrowingCard");
        EXPECT_FLOAT_EQ(p.volume, 0.2f);
    }
    auto* sound = app_->FindComponent<SoundManager>();
    sound->WinGameSound();
    // One win plays two sounds, the applause first. The size is asserted before the entries at 12
    // and 13 are read.
    ASSERT_EQ(Sound().played.size(), 14u);
    EXPECT_EQ(Sound().played[12].path, "Sounds/Applause");
    EXPECT_EQ(Sound().played[13].path, "Sounds/WinGame");

    MakeGame();
    // The volume is stored before the load, so even the sounds of the deal must stay silent.
    UserPrefsContoller::SetMasterVolume(app_->Store(), 0.0f);
    LoadGame();
    app_->RunFor(2.5);
    // The player is looked up again because the earlier pointer belongs to the first game.
    sound = app_->FindComponent<SoundManager>();
    sound->WinGameSound();
    sound->YouLoseSound();
    sound->MadePisti();
    sound->GottenBySound();
    sound->TokenSound();
    EXPECT_TRUE(Sound().played.empty());
}

TEST_F(FeedbackTest, ASecondLoadKeepsOneSoundPlayer) {
    MakeGame();
    LoadGame();
    app_->Step(1.0 / 60);
    auto* first = app_->FindComponent<SoundManager>();
    for (int load = 0; load < 2; ++load) {
        // The record is not cleared by a load, so only the growth since this point is compared.
        const std::size_t before = Sound().played.size();
        app_->LoadScreen("Game");
        app_->RunFor(2.5);
        // The same single object must survive both loads. A second player left behind would show
        // up here, and if both played, the growth would be 24 instead of 12.
        const auto all = app_->GetWorld().FindComponents<SoundManager>(true);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all.front(), first);
        EXPECT_EQ(Sound().played.size() - before, 12u);  // each deal sound once
    }
}

TEST_F(FeedbackTest, ThemeAndCardBackComeFromTheProfile) {
    MakeGame();
    KeyValueStore& store = app_->Store();
    // All three choices are stored before the load, which is when the table picks its pictures.
    UserPrefsContoller::SetCardColor(store, "RedBackOfCard");
    UserPrefsContoller::SetGameTheme(store, "Gold");
    UserPrefsContoller::SetGameBg(store, "BgBlue");
    LoadGame();
    app_->Step(1.0 / 60);
    const std::string back = "Images/Cards/BackOfCards/RedBackOfCard";
    EXPECT_EQ(Table().cardBack, back);
    for (const char* name : {"DeckPlaceHolder", "CardsGotByComp", "CardsGotByPlayer"})
        EXPECT_EQ(Find(name)->picture->path, back) << name;
    EXPECT_EQ(app_->FindWithTag("Comp").front()->picture->path, back);
    EXPECT_EQ(Find("BG")->picture->path, "Images/Backgrounds/BgBlue");
    for (const char* name : {"PlayerBoardContainer", "CompBoardContainer"})
        EXPECT_EQ(Find(name)->picture->path, "Images/Containers/CardContainerGold");
    for (const char* name : {"PlayerDataContainerBg", "CompDataContainerBg"})
        EXPECT_EQ(Find(name)->picture->path, "Images/Containers/PlayerContainerGold");
    EXPECT_FALSE(Find("TournamentIndicator"));  // a normal match hides the badge
    EXPECT_EQ(Text("StageLabel"), "Normal Game");
    EXPECT_EQ(Find("StageLabel")->text->color, Color::Bytes(255, 255, 255));

    // A change made while the table is up waits for the next load.
    UserPrefsContoller::SetCardColor(store, "GreenBackOfCard");
    UserPrefsContoller::SetGameTheme(store, "Purple");
    // A frame passes so that a table that read the store on each frame would be caught here.
    app_->Step(1.0 / 60);
    EXPECT_EQ(Find("DeckPlaceHolder")->picture->path, back);
    app_->LoadScreen("Game");
    app_->RunFrames(2);
    EXPECT_EQ(Find("DeckPlaceHolder")->picture->path, "Images/Cards/BackOfCards/GreenBackOfCard");
    EXPECT_EQ(app_->FindWithTag("Comp").front()->picture->path,
              "Images/Cards/BackOfCards/GreenBackOfCard");
    // The theme stored as Purple uses the picture ending in Brown, so a path cannot be built from
    // the theme's name alone, as Gold would suggest.
    EXPECT_EQ(Find("CompBoardContainer")->picture->path, "Images/Containers/CardContainerBrown");
}

TEST_F(FeedbackTest, TournamentMatchShowsItsBadgeAndStage) {
    // The language picks the badge picture and the stage picks the colour. The label depends on
    // both, except for the final, which reads the same in Turkish and English.
    struct Case {
        std::string language;
        int stage;
        std::string text, badge;
        Color colour;
    } cases[] = {
        {"TR", 1, "Çeyrek Final", "Images/StableImages/TurnuvaMaciIcon",
         Color::Bytes(155, 255, 169)},
        {"ENG", 3, "* Final *", "Images/StableImages/TournamentGameIcon",
         Color::Bytes(255, 208, 65)},
        {"TR", 3, "* Final *", "Images/StableImages/TurnuvaMaciIcon", Color::Bytes(255, 208, 65)},
        {"ENG", 0, "First Round", "Images/StableImages/TournamentGameIcon",
         Color::Bytes(149, 255, 249)},
    };
    // Each row needs a new game, because the load takes the stage out of the store.
    for (const auto& c : cases) {
        MakeGame();
        KeyValueStore& store = app_->Store();
        UserPrefsContoller::SetGameType(store, "Tournament");
        UserPrefsContoller::SetGameLanguage(store, c.language);
        UserPrefsContoller::SetTournamentDivison(store, "4");
        // The key carries the division chosen above: "4" goes with DIV4_STAGE.
        UserPrefsContoller::SetDivisonStage(store, "DIV4_STAGE", c.stage);
        LoadGame();
        ASSERT_TRUE(Find("TournamentIndicator"));
        EXPECT_EQ(Find("TournamentIndicator")->picture->path, c.badge);
        EXPECT_EQ(Text("StageLabel"), c.text);
        EXPECT_EQ(Find("StageLabel")->text->color, c.colour);
    }
}

TEST(StageLabel, TableOfLooks) {
    // A normal match ignores the stage it is given. In a tournament only 0 to 3 have a label, and
    // 4 or -1 yields none, so callers must test the result before using it.
    EXPECT_EQ(UserPreferences::StageLabelFor("Normal", 2, "TR")->text, "Normal Maç");
    EXPECT_EQ(UserPreferences::StageLabelFor("Tournament", 2, "TR")->text, "Yarı Final");
    EXPECT_EQ(UserPreferences::StageLabelFor("Tournament", 2, "ENG")->text, "Semi Final");
    EXPECT_EQ(UserPreferences::StageLabelFor("Tournament", 0, "TR")->text, "İlk Tur");
    EXPECT_FALSE(UserPreferences::StageLabelFor("Tournament", 4, "ENG"));
    EXPECT_FALSE(UserPreferences::StageLabelFor("Tournament", -1, "ENG"));
}

TEST_F(FeedbackTest, PlayersPanelsFollowTheProfileEveryFrame) {
    MakeGame();
    LoadGame();
    // Written after the load on purpose: one frame is enough for the panel to change. The player's
    // own name and avatar must stay as they were.
    UserPrefsContoller::SetCompName(app_->Store(), "Ayşe");
    UserPrefsContoller::SetCompAvatar(app_->Store(), "F07");
    app_->Step(1.0 / 60);
    EXPECT_EQ(Text("CompName"), "Ayşe");
    EXPECT_EQ(Find("CompAvatar")->picture->path, "Images/Avatars/F07");
    EXPECT_EQ(Text("PlayerName"), "Player");
    EXPECT_EQ(Find("PlayerAvatar")->picture->path, "Images/Avatars/M01");
}

}  // namespace
}  // namespace pisti::testing
