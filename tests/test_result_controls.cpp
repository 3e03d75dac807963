// SPDX-License-Identifier: GPL-3.0-or-later
// The game screen's buttons: settings, sound, the two questions and the ways out.
#include "opponent/GameButtonController.h"
#include "test_result_support.h"
#include "tournament/GameEndManager.h"
#include "tournament/PayoutManager.h"

namespace pisti::testing {
namespace {

// Presses the game screen's buttons and the Escape key through `GameButtonController`, then checks
// which popup, text, picture or screen results. Each test first writes the stored preferences,
// then loads the game, and sets the run state after that. Popups open and close over time, so a
// test has to let one animation finish before pressing the next button. The waits follow from
// that: a settings popup settles in about 0.6 s, and a change between settings and question takes
// about twice as long.
class Controls : public ResultScreen {
  protected:
    GameButtonController& Buttons() { return *app().FindComponent<GameButtonController>(); }
    // Runs one frame and says which screen is shown afterwards.
    std::string ScreenAfterFrame() {
        app().Step(1.0 / 60.0);
        return app().CurrentScreen();
    }
};

// One row gives the state before the button is pressed, the screen that must follow and the value
// `gameLost` must have afterwards.
struct PlayAgainCase {
    const char* gameType;
    int realStage;
    bool gameLost;
    const char* screen;
    // Of the rows below, only a tournament lost before stage 3 has its flag cleared; the other
    // lost rows keep it.
    bool gameLostAfter;
};

TEST_F(Controls, PlayAgainLeadsByGameTypeAndRun) {
    const PlayAgainCase cases[] = {
        {"Normal", 0, false, "MatchMakingPage", false},
        {"Normal", 3, true, "MatchMakingPage", true},  // a friendly game leaves the flag alone
        {"Tournament", 0, false, "MatchMakingPage", false},
        {"Tournament", 2, false, "MatchMakingPage", false},
        {"Tournament", 3, false, "TournamentPage", false},
        {"Tournament", 1, true, "TournamentPage", false},
        {"Tournament", 3, true, "TournamentPage", true},  // the final's branch comes first
    };
    for (const PlayAgainCase& c : cases) {
        SCOPED_TRACE(std::string(c.gameType) + " stage " + std::to_string(c.realStage) +
                     (c.gameLost ? " lost" : " won"));
        UserPrefsContoller::SetGameType(store(), c.gameType);
        LoadGame();
        // The run state is written after the load, so nothing the load does to it can alter the
        // case.
        run().tournament.realStage = c.realStage;
        run().tournament.gameLost = c.gameLost;
        Buttons().PlayAgain();
        EXPECT_EQ(run().tournament.gameLost, c.gameLostAfter);
        EXPECT_EQ(ScreenAfterFrame(), c.screen);
        // The static rule is asked with the flag as it was before the press. For a tournament lost
        // at stage 1 the button clears the flag, yet the destination is still TournamentPage, so
        // the choice must rest on the old value.
        EXPECT_EQ(GameButtonController::PlayAgainDestination(c.gameType, c.realStage, c.gameLost),
                  c.screen);
    }
}

TEST_F(Controls, EndOfMatchHomeLoadsTheLandingPage) {
    LoadGame();
    Buttons().EndGameHomeButton();
    EXPECT_EQ(ScreenAfterFrame(), "LandingPage");
}

// A destination that does not exist yet is logged and the game stays on its screen.
TEST_F(Controls, MissingDestinationKeepsTheGameScreen) {
    // The page's file is removed before the game loads, so the screen that `PlayAgain` asks for
    // cannot be found.
    std::filesystem::remove(dir_ / "MatchMakingPage.json");
    LoadGame();
    Buttons().PlayAgain();
    EXPECT_EQ(ScreenAfterFrame(), "Game");
    // The controls must still be there, which shows that the old screen was not torn down before
    // the load failed.
    EXPECT_TRUE(Obj("GameControls"));
}

TEST_F(Controls, SoundToggleSwitchesBetweenOneAndZeroOnly) {
    LoadGame();
    ObjRef icon = Obj("GameSound");
    // The icon follows the stored volume when a frame runs, not when the button is pressed, so
    // each picture check needs a step first.
    app().Step(1.0 / 60.0);
    EXPECT_EQ(icon->picture->path, "Images/SettingPopup/SoundOnIcon");

    Buttons().ChangeGameSound();
    EXPECT_EQ(UserPrefsContoller::GetMasterVolume(store()), 0.0f);
    app().Step(1.0 / 60.0);
    EXPECT_EQ(icon->picture->path, "Images/SettingPopup/SoundOffIcon");

    Buttons().ChangeGameSound();
    EXPECT_EQ(UserPrefsContoller::GetMasterVolume(store()), 1.0f);
    app().Step(1.0 / 60.0);
    EXPECT_EQ(icon->picture->path, "Images/SettingPopup/SoundOnIcon");

    // Any other volume is left as it is, and the icon keeps its last picture.
    UserPrefsContoller::SetMasterVolume(store(), 0.5f);
    // 0.5 is neither of the two values the toggle exchanges, so the press must not round it to 0
    // or 1.
    Buttons().ChangeGameSound();
    app().Step(1.0 / 60.0);
    EXPECT_EQ(UserPrefsContoller::GetMasterVolume(store()), 0.5f);
    EXPECT_EQ(icon->picture->path, "Images/SettingPopup/SoundOnIcon");
}

TEST_F(Controls, SettingsOpenWithTheBounceAndCloseBehindTheirCover) {
    LoadGame();
    ObjRef popup = Obj("SettingPopup");
    EXPECT_FALSE(Active("SettingPopup"));
    EXPECT_FLOAT_EQ(popup->localScale.x, 0.0f);
    Buttons().ShowSettings();
    EXPECT_TRUE(Active("SettingPopup"));
    EXPECT_TRUE(Active("PopupCoverFirst"));
    // The bounce overshoots: the scale goes from 0 to 1.8 in 0.2 s and settles at 1 by 0.6 s.
    app().RunFor(0.2);
    EXPECT_NEAR(popup->localScale.x, 1.8f, 0.01f);
    app().RunFor(0.4);
    EXPECT_NEAR(popup->localScale.x, 1.0f, 0.01f);

    Buttons().HideSettings();
    app().RunFrames(13);  // a frame's wait, then 0.2 s towards 1.4
    EXPECT_NEAR(popup->localScale.x, 1.4f, 0.01f);
    // The popup has to stay active while it shrinks; switching it off at once would cut the
    // closing animation.
    EXPECT_TRUE(Active("SettingPopup"));
    app().RunFor(0.3);
    EXPECT_FALSE(Active("SettingPopup"));
    EXPECT_FALSE(Active("PopupCoverFirst"));
}

// `quit` selects the button pressed, home or new game, and the texts are what the question must
// then show in that language.
struct QuestionCase {
    const char* language;
    bool quit;
    const char* question;
    const char* yes;
    const char* no;
};

TEST_F(Controls, QuestionTextsFollowTheCaseAndLanguage) {
    const QuestionCase cases[] = {
        {"TR", true, "Oyundan Çıkmak İstediğinize Emin Misiniz?", "EVET", "HAYIR"},
        {"TR", false, "Yeni Oyuna Başlamak İstediğinizden Emin Misiniz?", "EVET", "HAYIR"},
        {"ENG", true, "Are You Sure You Want to Quit The Game?", "QUIT", "STAY"},
        {"ENG", false, "Are You Sure You Want to Play New Game?", "PLAY", "STAY"},
    };
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.quit ? " quit" : " new game"));
        // The language is stored before the screen loads, so each row starts from a game loaded in
        // its own language.
        UserPrefsContoller::SetGameLanguage(store(), c.language);
        LoadGame();
        Buttons().ShowSettings();
        // Waits out the settings bounce of 0.6 s, so the question is not asked while that popup is
        // still moving.
        app().RunFor(0.7);
        if (c.quit)
            Buttons().HomeButton();
        else
            Buttons().NewGameButton();
        // The case and the question text are set by the press itself, before any frame runs. The
        // button labels are read after the popup change is over.
        EXPECT_EQ(run().tournament.popupCase, c.quit ? "QuitGame" : "NewGame");
        EXPECT_EQ(Text("DecisionPopupContent"), c.question);
        app().RunFor(1.2);
        EXPECT_EQ(Text("YesButtonText"), c.yes);
        EXPECT_EQ(Text("NoButtonText"), c.no);
        EXPECT_TRUE(Active("DecisionPopup"));
        EXPECT_NEAR(Obj("DecisionPopup")->localScale.x, 1.0f, 0.01f);
        EXPECT_FALSE(Active("SettingPopup"));
        // The question replaces the settings popup but keeps the cover, so the table behind stays
        // covered.
        EXPECT_TRUE(Active("PopupCoverFirst"));
    }
}

TEST_F(Controls, NoBringsTheSettingsBackWithTheirBounce) {
    LoadGame();
    Buttons().ShowSettings();
    app().RunFor(0.7);
    Buttons().HomeButton();
    app().RunFor(1.2);
    Buttons().NoButton();
    app().RunFrames(33);  // 0.55 s: the question has shrunk, the settings are back on
    EXPECT_TRUE(Active("SettingPopup"));
    EXPECT_FALSE(Active("DecisionPopup"));
    EXPECT_TRUE(Active("PopupCoverFirst"));
    // Together with the 33 frames before, this makes 49: 1 for the wait, 36 for 0.6 s and 12 for
    // 0.2 s. That is the top of the settings bounce.
    app().RunFrames(16);  // a frame, the question's 0.6 s, then 0.2 s towards 1.8
    EXPECT_NEAR(Obj("SettingPopup")->localScale.x, 1.8f, 0.01f);
    app().RunFor(0.4);
    EXPECT_NEAR(Obj("SettingPopup")->localScale.x, 1.0f, 0.01f);
    EXPECT_EQ(app().CurrentScreen(), "Game");
}

TEST_F(Controls, YesLeavesByTheQuestionAsked) {
    // The first pair is spelled out because the list takes its element type from it; a list of
    // bare braces could not be deduced.
    for (auto [quit, screen] : {std::pair{true, "LandingPage"}, {false, "MatchMakingPage"}}) {
        LoadGame();
        Buttons().ShowSettings();
        app().RunFor(0.7);
        quit ? Buttons().HomeButton() : Buttons().NewGameButton();
        app().RunFor(1.2);
        Buttons().YesButton();
        // The screen must change between 0.45 s and 0.55 s after the answer, so it is read on both
        // sides of that moment.
        app().RunFor(0.45);
        EXPECT_EQ(app().CurrentScreen(), "Game");
        app().RunFor(0.1);
        EXPECT_EQ(app().CurrentScreen(), screen);
    }
}

// Leaving through a question does not settle the match.
TEST_F(Controls, QuittingSettlesNothing) {
    UserPrefsContoller::SetGameType(store(), "Tournament");
    store().SetString("Last Tournament", "Div2");
    LoadGame();
    // Four pistis and a tournament stage give a settlement something to store, so the zeros below
    // show that none took place.
    run().table.pistiPlayerCount = 4;
    run().tournament.realStage = 2;
    Buttons().ShowSettings();
    app().RunFor(0.7);
    Buttons().HomeButton();
    app().RunFor(1.2);
    Buttons().YesButton();
    app().RunFor(1);
    EXPECT_EQ(app().CurrentScreen(), "LandingPage");
    EXPECT_EQ(UserPrefsContoller::GetPistiCount(store()), 0);
    EXPECT_EQ(UserPrefsContoller::GetCoinsAmount(store()), 0);
    EXPECT_EQ(store().GetInt("DIV2_STAGE"), 0);
}

TEST_F(Controls, EscapeOpensTheSettingsAndClosesThePopupOnTop) {
    LoadGame();
    // With no popup open, Escape acts as the settings button.
    app().QueueKey("Escape");
    app().RunFor(0.7);
    EXPECT_TRUE(Active("SettingPopup"));
    Buttons().NewGameButton();
    app().RunFor(1.2);
    app().QueueKey("Escape");  // the question first: back to the settings
    // The settings return to full size about 1.2 s after the question is dismissed, so the next
    // Escape meets a popup at rest.
    app().RunFor(1.3);
    EXPECT_FALSE(Active("DecisionPopup"));
    EXPECT_TRUE(Active("SettingPopup"));
    app().QueueKey("Escape");
    app().RunFor(0.7);
    EXPECT_FALSE(Active("SettingPopup"));
    EXPECT_FALSE(Active("PopupCoverFirst"));
    EXPECT_EQ(app().CurrentScreen(), "Game");
}

TEST_F(Controls, EscapeClaimsThePayoutButNeverOpensSettingsOverTheResult) {
    UserPrefsContoller::SetGameType(store(), "Tournament");
    store().SetString("Last Tournament", "Div1");
    LoadGame();
    run().tournament.realStage = 3;
    app().FindComponent<GameEndManager>()->YouWinPopup();
    app().RunFor(1);
    app().QueueKey("Escape");
    // Closing the payout popup takes about 1.25 s, so it is gone by now.
    app().RunFor(1.5);
    EXPECT_FALSE(Active("PayoutPopup"));
    // Only the match result is left on the screen, and Escape must neither cover it with the
    // settings nor close it.
    app().QueueKey("Escape");
    app().RunFor(1);
    EXPECT_FALSE(Active("SettingPopup"));
    EXPECT_TRUE(Active("GameEndContainer"));
}

TEST_F(Controls, ClaimStartsTheClosingOfThePayoutPopup) {
    LoadGame();
    app().FindComponent<PayoutManager>()->ShowPayoutPopup();
    app().RunFor(0.7);
    Buttons().EndGameClaim();
    app().RunFor(1.3);
    EXPECT_FALSE(Active("PayoutPopup"));
    EXPECT_FALSE(Active("PayoutBlackBg"));
}

TEST_F(Controls, CloseThreeCardPopup) {
    // Replaces the game scene with just the popups and the two objects this button touches. It has
    // to be written before the load that reads it.
    Write("Game", R"({"include": ["GamePopups.json"], "objects": [
        {"name": "ThreeCardPopupContainer", "children": [{"name": "ThreeCardDemContainer"}]}]})");
    LoadGame();
    Buttons().CloseThreeCardPopup();
    // No frame has run since the press, so both the scale and the hiding must take effect at once.
    EXPECT_FLOAT_EQ(Obj("ThreeCardDemContainer")->localScale.x, 0.0f);
    EXPECT_FALSE(Active("ThreeCardPopupContainer"));
}

// Every button of the popups reaches an operation that exists.
TEST_F(Controls, EveryPopupButtonIsBound) {
    LoadGame();
    for (const char* root : {"SettingsButton", "SettingPopup", "DecisionPopup", "GameEndContainer",
                             "PayoutPopup", "DailyRewardPopup"}) {
        // Walks each popup's whole tree with a stack instead of recursion. Children are pushed
        // before the button test, so buttons below plain objects are reached too.
        std::vector<ObjRef> pending = {Obj(root)};
        while (!pending.empty()) {
            ObjRef o = pending.back();
            pending.pop_back();
            ASSERT_TRUE(o) << root;
            for (int i = 0; i < o->ChildCount(); ++i) pending.push_back(o->Child(i));
            if (!o->button) continue;
            const std::string& call = o->button->call;
            // A call reads "Component.Operation" and is split at the first dot. Without a dot,
            // `npos + 1` wraps to 0 and the whole text is looked up as both names instead of
            // throwing.
            const auto dot = call.find('.');
            EXPECT_TRUE(app().Registry().HasOperation(call.substr(0, dot), call.substr(dot + 1)))
                << o->Name() << " calls " << call;
        }
    }
}

}  // namespace
}  // namespace pisti::testing
