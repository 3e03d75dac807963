// SPDX-License-Identifier: GPL-3.0-or-later
// The whole game by keyboard alone on the real screens, and the window's close asked about
// while a match is at stake. No test here ever taps.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "game/Game.h"
#include "game/RunState.h"
#include "opponent/GameButtonController.h"
#include "platform/KeyboardFocus.h"
#include "platform/MemoryStore.h"
#include "platform/headless/Headless.h"
#include "profile/UserPrefsContoller.h"
#include "tournament/LeaveMatchMaking.h"

namespace pisti::testing {
namespace {

using Prefs = UserPrefsContoller;

// Plays a headless app through queued keys and then reads the outcome from the world, the stored
// preferences and the table state. A test calls Start, loads a screen and sets the preferences it
// needs before loading the screen that depends on them. Press builds on FocusOn, which builds on
// Key, and Key always runs one frame so that the input is handled before the next check. Time
// passes only through Key, Wait and direct steps, so the waits are game seconds. Start may be
// called again within a test; it replaces the app, and references to the old one end there.
class KeyboardOnly : public ::testing::Test {
  protected:
    // `plainLanding`: the landing page is an empty stand-in, so what a way out of the game
    // leaves in the profile is not mixed with what the landing page does when it opens.
    App& Start(std::uint64_t seed = 7, bool plainLanding = false) {
        GameOptions options;
        options.scenesDir = PISTI_SOURCE_DIR "/assets/scenes";
        if (plainLanding) {
            // The process id keeps test processes running side by side out of each other's copy.
            scenes_ = std::filesystem::temp_directory_path() /
                      ("pisti-keys-" + std::to_string(::getpid()));
            // A test may call Start twice, and copying onto files that already exist is an error,
            // so the old copy goes first.
            std::filesystem::remove_all(scenes_);
            std::filesystem::copy(options.scenesDir, scenes_);
            // Overwrites the page in the copy; the scenes in the source tree stay as they are.
            std::ofstream(scenes_ / "LandingPage.json") << R"({"objects": []})";
            options.scenesDir = scenes_.string();
        }
        options.assetsDir = PISTI_TEST_ASSETS;
        options.today = Date{2026, 12, 22};
        options.seed = seed;
        AppServices services = MakeHeadlessServices(options, nullptr);
        app_ = MakeApp(options, std::move(services));
        return *app_;
    }
    App& app() { return *app_; }
    KeyValueStore& store() { return app_->Store(); }

    void Wait(double seconds) { app_->RunFor(seconds); }
    void Key(const std::string& key) {
        app_->QueueKey(key);
        app_->Step(1.0 / 60);
    }
    std::string Focus() {
        // Nothing may hold the focus; the placeholder then simply matches no name a test asks for.
        ObjRef f = app_->Focus().Current();
        return f ? f->Name() : "(none)";
    }
    // Tab until the focus rests on `name`; fails when a whole round never reaches it.
    bool FocusOn(const std::string& name) {
        for (int i = 0; i < 60; ++i) {
            // Resting on the right object is not enough: the ring must be visible too. With a
            // hidden ring, Tab is pressed even when the focus is already there, so reaching it may
            // take a whole round.
            if (app_->Focus().RingVisible() && Focus() == name) return true;
            Key("Tab");
        }
        std::string reachable;
        for (ObjRef o : app_->Focus().InReadingOrder()) reachable += " " + o->Name();
        // The ASSERT macros return without a value and cannot be used in a function returning
        // bool. This records the failure and lets the caller decide by the result.
        ADD_FAILURE() << "Tab never reaches " << name << " on " << app_->CurrentScreen()
                      << "; it reaches" << reachable;
        return false;
    }
    void Press(const std::string& name) {
        // Return is held back when the focus never arrived, so that some other control is not
        // pressed by mistake.
        if (FocusOn(name)) Key("Return");
    }
    bool Active(const std::string& name) {
        ObjRef o = app_->GetWorld().FindIncludingInactive(name);
        // An object that does not exist counts as inactive, just like a hidden one. An expectation
        // that something is not active therefore also passes on a misspelt name.
        return o && o->ActiveInTree();
    }
    std::string Text(const std::string& name) {
        ObjRef o = app_->GetWorld().FindIncludingInactive(name);
        return o && o->text ? o->text->text : "";
    }
    TableState& Table() { return app_->State<RunState>().table; }
    void WaitForTurn() {
        // At most 3000 frames, 50 seconds of game time, so a turn that never comes ends in a
        // failure and not in a hang.
        for (int i = 0; i < 3000 && Table().playerTurn != 1; ++i) app_->Step(1.0 / 60);
        ASSERT_EQ(Table().playerTurn, 1);
    }

    // Keys 1-4 only (and Escape for the hidden-three popup) until the end popup opens.
    void PlayMatchByKeys() {
        int digit = 0;
        // A round takes one frame plus 0.15 s, about 0.167 s, so 6000 rounds give the match some
        // 1000 game seconds to finish.
        for (int i = 0; i < 6000 && !Active("GameEndContainer"); ++i) {
            if (Active("ThreeCardPopupContainer"))
                Key("Escape");
            else
                Key(std::string(1, static_cast<char>('1' + digit++ % 4)));
            // Leaves the table time to move on between keys. The loop does not look at whose turn
            // it is, so some keys come when no card can be thrown.
            Wait(0.15);
        }
        ASSERT_TRUE(Active("GameEndContainer")) << "the match never ended";
    }

    std::map<std::string, std::string> AllPrefs() {
        std::map<std::string, std::string> all;
        // Casting to a reference throws if the store is of another kind, so a wrong setup cannot
        // pass as an empty profile.
        const auto& values = dynamic_cast<MemoryStore&>(store()).Values();
        for (const auto& [key, value] : values) {
            if (const auto* i = std::get_if<std::int32_t>(&value))
                all[key] = std::to_string(*i);
            else if (const auto* f = std::get_if<float>(&value))
                all[key] = std::to_string(*f);
            else
                all[key] = std::get<std::string>(value);
        }
        // Values are copied out as text, so the map outlives the app. The number types stay
        // distinct: an integer 1 becomes "1", a float 1 becomes "1.000000".
        return all;
    }

    void TearDown() override {
        // The app goes before the folder its scenes were read from. The path is empty unless a
        // test asked for the plain landing page.
        app_.reset();
        if (!scenes_.empty()) std::filesystem::remove_all(scenes_);
    }

    std::unique_ptr<App> app_;
    std::filesystem::path scenes_;
};

// One app carries its state through the whole walk, so later steps rest on earlier ones: the gifts
// pay the entry fee, and the language chosen in the settings decides the question expected on
// matchmaking.
TEST_F(KeyboardOnly, EveryScreenFromSplashToADailyChallengeMatch) {
    Start();
    ASSERT_TRUE(app().LoadScreenNow("Splash"));
    // No key is pressed here; the splash screen has to move on by itself within this time.
    Wait(4.5);
    ASSERT_EQ(app().CurrentScreen(), "LandingPage");

    // Both gift popups, one after the other: the seven-day series by its button, the daily
    // token by Escape.
    ASSERT_TRUE(Active("SevenDayPopup"));
    EXPECT_FALSE(Active("DailyTokenPopup"));
    // Return without any Tab before it works only if the popup put the focus on its button when it
    // opened.
    Key("Return");
    Wait(1);
    EXPECT_FALSE(Active("SevenDayPopup"));
    EXPECT_TRUE(Active("DailyTokenPopup"));
    Key("Escape");
    Wait(1);
    EXPECT_FALSE(Active("DailyTokenPopup"));
    // Taken after both gifts are dealt with, as the amount the entry fee is later measured
    // against.
    const int giftedCoins = Prefs::GetCoinsAmount(store());
    EXPECT_GT(giftedCoins, 0);

    // Settings: every tile, the name field, apply.
    Press("SettingsButton");
    Wait(1);
    ASSERT_TRUE(Active("SettingPopup"));
    EXPECT_EQ(Focus(), "ApplyButtonImage") << "the popup's main button";
    // The old choices are kept because the check after applying is that each one differs, whatever
    // the next tile in line happens to be.
    const std::string background = Prefs::GetGameBg(store());
    const std::string theme = Prefs::GetGameTheme(store());
    const std::string style = Prefs::GetCardStyle(store());
    const std::string color = Prefs::GetCardColor(store());
    const std::string avatar = Prefs::GetPlayerAvatar(store());
    for (const char* tile : {"GameBgIcon", "GameThemeIcon", "CardStyleIcon", "CardColorIcon",
                             "AvatarNext", "SoundButton", "LanguageButton"})
        Press(tile);
    ASSERT_TRUE(FocusOn("GameBgIcon"));
    // The four tiles form a two by two block: right from the background is the theme, down from
    // there the card colour, and left from there the card style.
    Key("Right");
    EXPECT_EQ(Focus(), "GameThemeIcon");
    Key("Down");
    EXPECT_EQ(Focus(), "CardColorIcon");
    Key("Left");
    EXPECT_EQ(Focus(), "CardStyleIcon");
    Press("NameText");
    // The name goes in as typed text and not as keys, which also covers a letter outside ASCII.
    app().QueueText("Ayşe");
    app().Step(1.0 / 60);
    Key("Return");  // leaves the field
    Press("ApplyButtonImage");
    Wait(1);
    EXPECT_FALSE(Active("SettingPopup"));
    EXPECT_EQ(Prefs::GetPlayerName(store()), "Ayşe");
    EXPECT_NE(Prefs::GetGameBg(store()), background);
    EXPECT_NE(Prefs::GetGameTheme(store()), theme);
    EXPECT_NE(Prefs::GetCardStyle(store()), style);
    EXPECT_NE(Prefs::GetCardColor(store()), color);
    EXPECT_NE(Prefs::GetPlayerAvatar(store()), avatar);
    // One press of the language button has switched the profile to Turkish, and one press of the
    // sound button has brought the volume to zero.
    EXPECT_EQ(Prefs::GetGameLanguage(store()), "TR");
    EXPECT_EQ(Prefs::GetMasterVolume(store()), 0.0f);

    // The tournament page, Escape back to the landing page, and in again.
    Press("TournamentButtonImage");
    Wait(0.5);
    ASSERT_EQ(app().CurrentScreen(), "TournamentPage");
    EXPECT_EQ(Focus(), "PlayButton");
    Key("Escape");
    Wait(0.5);
    ASSERT_EQ(app().CurrentScreen(), "LandingPage");
    Press("TournamentButtonImage");
    Wait(0.5);
    ASSERT_EQ(app().CurrentScreen(), "TournamentPage");

    // A division by the arrows, then play: the fee is paid, matchmaking asks before leaving.
    for (int i = 0; i < 10 && Focus() != "Div1" && Focus() != "Div2"; ++i)
        Key("Up");  // up the two columns of tiles to the top row
    // The climb may end in either column of the top row. From Div1 one step right leads to Div2,
    // so both ways meet at the same tile.
    if (Focus() == "Div1") Key("Right");
    ASSERT_EQ(Focus(), "Div2");
    Key("Return");
    EXPECT_EQ(Prefs::GetTournamentDivison(store()), "Div2");
    Press("PlayButton");
    Wait(0.5);
    ASSERT_EQ(app().CurrentScreen(), "MatchMakingPage");
    EXPECT_LT(Prefs::GetCoinsAmount(store()), giftedCoins) << "the entry fee";
    Key("Escape");
    Wait(1);
    ASSERT_TRUE(Active("LeavePopup"));
    EXPECT_EQ(Text("LeaveQuestion"), LeaveMatchMaking::QuestionText("TR"));
    EXPECT_EQ(Focus(), "LeaveNo") << "staying is the safe choice";
    // Three seconds with the question open, then 1.5 more after the answer are enough to reach the
    // game, so the countdown resumes and does not start the wait anew from a long value.
    Wait(3);
    EXPECT_EQ(app().CurrentScreen(), "MatchMakingPage") << "the countdown waits for the answer";
    Key("Return");
    Wait(1.5);
    ASSERT_EQ(app().CurrentScreen(), "Game");

    // A whole match by keys 1-4, the result, home.
    PlayMatchByKeys();
    Wait(3);
    // Blind key play does not settle who wins, so the payout popup is claimed if it opened and
    // passed over if not.
    if (Active("PayoutPopup")) {
        Key("Return");  // claim
        Wait(2);
    }
    Press("EndHomeButton");
    Wait(0.5);
    ASSERT_EQ(app().CurrentScreen(), "LandingPage");

    // Back from a match the support-us gift asks; Escape closes it, and the rewarded offer.
    ASSERT_TRUE(Active("SupportUsPopup"));
    EXPECT_EQ(Focus(), "SupportUsButton");
    Key("Escape");
    Wait(1);
    EXPECT_FALSE(Active("SupportUsPopup"));
    Press("RewardedAdButton");
    Wait(1);
    ASSERT_TRUE(Active("RewardedPopup"));
    EXPECT_EQ(Focus(), "RewardedWatch");
    Key("Escape");
    Wait(1);
    EXPECT_FALSE(Active("RewardedPopup"));

    // The calendar: arrows over the days, a day, play.
    Press("CalendarButton");
    Wait(1.5);
    ASSERT_TRUE(Active("DailyPopup"));
    ASSERT_TRUE(FocusOn("Day1"));
    // The days lie seven to a row: right from Day1 is Day2, and down from there is Day9.
    Key("Right");
    Key("Down");
    EXPECT_EQ(Focus(), "Day9");
    Key("Return");
    Press("PlayChallenge");
    Wait(0.5);
    ASSERT_EQ(app().CurrentScreen(), "MatchMakingPage");
    EXPECT_EQ(Prefs::GetGameType(store()), "Normal");
    Key("Escape");  // a friendly match loses nothing: straight back
    Wait(0.5);
    EXPECT_EQ(app().CurrentScreen(), "LandingPage");
}

// A tournament semi final under way: leaving it throws the stage away. (After a first screen,
// which writes the first run's values.)
void EnterSemiFinal(App& app) {
    ASSERT_TRUE(app.LoadScreenNow("TournamentPage"));
    KeyValueStore& store = app.Store();
    // These come after the page load and before the game screen is loaded, which then starts from
    // them. The stage under DIV2_STAGE is the value a later test expects to fall from 2 to 0.
    Prefs::SetGameType(store, "Tournament");
    Prefs::SetTournamentDivison(store, "2");
    Prefs::SetDivisonStage(store, "DIV2_STAGE", 2);
    Prefs::SetGameLanguage(store, "ENG");
}

TEST_F(KeyboardOnly, ClosingTheWindowMidMatchAsksAndNoLeavesTheMatchAsItWas) {
    Start();
    EnterSemiFinal(app());
    ASSERT_TRUE(app().LoadScreenNow("Game"));
    WaitForTurn();
    Key("1");
    // The frame run by Key has already passed the turn on, so this waits for the computer's move
    // and does not return at once on the old turn.
    WaitForTurn();
    // The hand, the middle and both scores are noted before the question, to show afterwards that
    // asking and answering "no" left them alone.
    const auto hand = app().FindWithTag("Player").size();
    const auto middle = app().FindWithTag("MiddleBoard").size();
    const int scores[2] = {Table().playerScore, Table().compScore};

    // RequestClose returns true when the close is held back for a question and false when the app
    // goes on to quit at once.
    EXPECT_TRUE(app().RequestClose());
    Wait(1);
    EXPECT_FALSE(app().QuitRequested());
    ASSERT_TRUE(Active("DecisionPopup"));
    EXPECT_EQ(Text("DecisionPopupContent"), GameButtonController::QuestionText("CloseGame", "ENG"));
    EXPECT_EQ(Text("YesButtonText"), "CLOSE");
    EXPECT_EQ(Text("NoButtonText"), "PLAY ON");
    EXPECT_TRUE(app().RequestClose()) << "asked again while asking: still held";
    Key("Return");  // the focus starts on "no"
    Wait(1);
    EXPECT_FALSE(Active("DecisionPopup"));
    EXPECT_FALSE(Active("PopupCoverFirst"));
    EXPECT_FALSE(Active("SettingPopup")) << "straight back to the match";
    EXPECT_EQ(Table().playerTurn, 1);
    EXPECT_EQ(app().FindWithTag("Player").size(), hand);
    EXPECT_EQ(app().FindWithTag("MiddleBoard").size(), middle);
    EXPECT_EQ(Table().playerScore, scores[0]);
    EXPECT_EQ(Table().compScore, scores[1]);
    Key("1");
    // Losing exactly one card right after the key shows that the table takes input again once the
    // popup is gone.
    EXPECT_EQ(app().FindWithTag("Player").size(), hand - 1) << "the match goes on";
}

TEST_F(KeyboardOnly, YesQuitsWithTheProfileAsTheHomeButtonLeavesIt) {
    // Both runs use the same seed and the same key presses, so the profiles they leave can be
    // compared value by value. The plain landing page keeps its own writes out of the second one.
    auto playUntilAsked = [&] {
        Start(11, true);
        EnterSemiFinal(app());
        ASSERT_TRUE(app().LoadScreenNow("Game"));
        WaitForTurn();
        Key("1");
        WaitForTurn();
    };
    playUntilAsked();
    app().RequestClose();
    Wait(1);
    Press("YesButton");
    EXPECT_TRUE(app().QuitRequested());
    // Must be taken before the next playUntilAsked, which replaces the app and its store.
    const auto closed = AllPrefs();

    playUntilAsked();
    // The second way out goes through the settings popup and its home button to the same "yes",
    // and ends on the landing page where the first one quit.
    Press("SettingsButton");
    Wait(1);
    Press("HomeInGame");
    Wait(1.2);
    Press("YesButton");
    Wait(1);
    ASSERT_EQ(app().CurrentScreen(), "LandingPage");
    EXPECT_EQ(AllPrefs(), closed);
    EXPECT_EQ(Prefs::GetDivisonStage(store(), "DIV2_STAGE"), 0) << "the stage went with the match";
}

TEST_F(KeyboardOnly, WithNothingAtStakeTheWindowClosesAtOnce) {
    struct Case {
        const char* what;
        std::string screen;
    };
    for (const Case& c :
         {Case{"landing page", "LandingPage"}, Case{"tournament page", "TournamentPage"},
          Case{"matchmaking", "MatchMakingPage"}}) {
        SCOPED_TRACE(c.what);
        // A fresh app for each screen, since the quit request made in one round would otherwise
        // still stand in the next.
        Start();
        ASSERT_TRUE(app().LoadScreenNow(c.screen));
        Wait(0.5);
        EXPECT_FALSE(app().RequestClose());
        EXPECT_TRUE(app().QuitRequested());
    }
    // A decided match: the end popup is up and everything is stored.
    Start();
    Prefs::SetGameType(store(), "Normal");
    ASSERT_TRUE(app().LoadScreenNow("Game"));
    // With the end popup open the result is settled, so the same game screen that would ask during
    // play now lets the window close.
    PlayMatchByKeys();
    EXPECT_FALSE(app().RequestClose());
    EXPECT_TRUE(app().QuitRequested());
}

TEST_F(KeyboardOnly, ClosingOnMatchmakingRightAfterPayingTheFeeAsksToo) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        Start();
        ASSERT_TRUE(app().LoadScreenNow("TournamentPage"));
        Prefs::SetGameType(store(), "Tournament");
        Prefs::SetGameLanguage(store(), "ENG");
        // This paid fee is what makes the difference: in the test above, matchmaking without it
        // closes at once.
        app().State<RunState>().tournament.entryFeePaid = 500;  // a first round just bought
        ASSERT_TRUE(app().LoadScreenNow("MatchMakingPage"));
        Wait(0.5);
        EXPECT_TRUE(app().RequestClose());
        Wait(1);
        ASSERT_TRUE(Active("LeavePopup"));
        // The second argument selects the wording for closing the window, as against leaving the
        // page, and the "yes" button is labelled to match.
        EXPECT_EQ(Text("LeaveQuestion"), LeaveMatchMaking::QuestionText("ENG", true));
        EXPECT_EQ(Text("LeaveYesText"), "CLOSE");
        if (yes) {
            Press("LeaveYes");
            EXPECT_TRUE(app().QuitRequested());
            // Quitting has been requested, so the rest, which follows the countdown into the game,
            // applies to the "no" round alone.
            continue;
        }
        Key("Return");  // "no" is where focus starts
        Wait(4);
        EXPECT_FALSE(app().QuitRequested());
        EXPECT_EQ(app().CurrentScreen(), "Game") << "the countdown went on";
    }
}

TEST_F(KeyboardOnly, ATurkishPlayerIsAskedInTurkish) {
    Start();
    EnterSemiFinal(app());
    // EnterSemiFinal sets English, so the language has to be changed after it and before the game
    // screen loads.
    Prefs::SetGameLanguage(store(), "TR");
    ASSERT_TRUE(app().LoadScreenNow("Game"));
    Wait(1);
    app().RequestClose();
    Wait(1);
    // Spelled out here and not taken from QuestionText, so that the Turkish wording itself is
    // checked and not just that the two agree.
    EXPECT_EQ(Text("DecisionPopupContent"),
              "Maç Yarıda Kalacak. Oyunu Kapatmak İstediğinize Emin Misiniz?");
    EXPECT_EQ(Text("YesButtonText"), "KAPAT");
    EXPECT_EQ(Text("NoButtonText"), "DEVAM");
}

TEST_F(KeyboardOnly, ARefusedCardShakesSilentlyAndNothingElseChanges) {
    Start();
    Prefs::SetGameType(store(), "Normal");
    ASSERT_TRUE(app().LoadScreenNow("Game"));
    WaitForTurn();
    Key("1");  // thrown: now the computer's turn
    // The refusal below depends on this: on the player's own turn the second key would throw a
    // card.
    ASSERT_NE(Table().playerTurn, 1);
    auto* sound = dynamic_cast<SilentSound*>(&app().Sound());
    ASSERT_NE(sound, nullptr);
    // Counted after the accepted throw, so that sounds from that throw are not blamed on the
    // refused one.
    const auto played = sound->played.size();
    const auto hand = app().FindWithTag("Player").size();
    Key("1");
    ASSERT_EQ(app().Look().shakes.size(), 1u);
    // The shake names its object by id, and the lookup in the world gives null if that object is
    // gone, hence the check before its tag is read.
    GameObject* shaken = app().GetWorld().Get(app().Look().shakes.front().object);
    ASSERT_NE(shaken, nullptr);
    EXPECT_EQ(shaken->Tag(), "Player") << "a card of the hand shakes";
    EXPECT_EQ(sound->played.size(), played) << "no sound";
    EXPECT_EQ(app().FindWithTag("Player").size(), hand);
    Wait(0.5);
    EXPECT_TRUE(app().Look().shakes.empty()) << "and dies away";
}

}  // namespace
}  // namespace pisti::testing
