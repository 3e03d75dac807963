// SPDX-License-Identifier: GPL-3.0-or-later
// The splash screen's timeline, screen changes by name, and wiping the profile.
#include "shell/SceneManagement.h"
#include "shell/SplashScreenManager.h"
#include "test_shell_support.h"

namespace pisti::testing {
namespace {

// Checks the splash timeline, screen changes by name and the profile wipe by advancing the clock
// of a headless app. Start builds the app over the fixture's scratch folder, and Load or
// LoadScreenNow brings up a screen. The tests then queue a tap or call an operation, step one
// frame so that it takes effect, and look at the current screen, the objects, the log or the
// store.
constexpr double kFrame = 1.0 / 60.0;

// Runs the clock up to `seconds` after the splash screen's load.
void RunUntil(App& app, double start, double seconds) {
    while (app.Time() - start < seconds - 1e-9) app.Step(kFrame);
}

TEST_F(ShellScreens, SplashAnimatesTheLogoAndHandsOverAtFourSeconds) {
    Start();
    ASSERT_TRUE(app().LoadScreenNow("Splash"));
    // Taken after the load, because the times passed to RunUntil count from here and not from the
    // app's start.
    const double start = app().Time();
    ObjRef logo = Obj("GameLogo");
    ObjRef crack = Obj("LogoCrack");
    ASSERT_TRUE(logo && crack);

    RunUntil(app(), start, 0.95);
    EXPECT_FALSE(logo->ActiveInTree());
    EXPECT_FLOAT_EQ(crack->localScale.x, 0.0f);

    // The crack waits for the logo's first scale tween (0.2 s into the animation).
    RunUntil(app(), start, 1.15);
    // At 1.15 s the logo is still fading in and the crack is inactive; by 1.26 s the crack is
    // active and still growing.
    EXPECT_TRUE(logo->ActiveInTree());
    EXPECT_LT(logo->Alpha(), 1.0f);
    EXPECT_FALSE(crack->ActiveSelf());
    RunUntil(app(), start, 1.26);
    EXPECT_TRUE(crack->ActiveInTree());
    EXPECT_LT(crack->localScale.x, 1.0f);

    RunUntil(app(), start, 1.6);
    EXPECT_FLOAT_EQ(logo->Alpha(), 1.0f);
    // The scales are compared with a small tolerance because a tween can end with a rounding
    // error.
    EXPECT_NEAR(logo->localScale.x, 1.0f, 1e-4);
    EXPECT_NEAR(crack->localScale.x, 1.0f, 1e-4);

    // Taps anywhere change nothing about the hand-over.
    for (Vec2 p : {Vec2{0, 0.5f}, Vec2{0, -4}, Vec2{2, 4}}) app().QueueTap(p);
    // RunUntil overshoots by less than one frame, about 0.017 s, so 3.95 s and 4.05 s fall clearly
    // on either side of the four seconds.
    RunUntil(app(), start, 3.95);
    EXPECT_EQ(app().CurrentScreen(), "Splash");
    RunUntil(app(), start, 4.05);
    EXPECT_EQ(app().CurrentScreen(), "LandingPage");
}

TEST_F(ShellScreens, SplashWithoutItsPicturesStillHandsOver) {
    // Replaces the real splash file, which SetUp copied, with a screen that has the manager but no
    // pictures. The missing logo must be logged without stopping the hand-over.
    Write("Splash",
          R"({"objects": [{"name": "S", "components": [{"class": "SplashScreenManager"}]}]})");
    Start();
    ASSERT_TRUE(app().LoadScreenNow("Splash"));
    app().RunFor(4.1);
    EXPECT_EQ(app().CurrentScreen(), "LandingPage");
    EXPECT_TRUE(app().GetLog().Contains("no gameLogo"));
}

TEST_F(ShellScreens, ChangeTheSceneLoadsByNameOrStays) {
    struct Case {
        std::string name;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"TournamentPage", "TournamentPage"},
        {"MatchMakingPage", "MatchMakingPage"},
        {"Game", "Game"},
        {"NoSuchPage", "LandingPage"},
        {"../LandingPage", "LandingPage"},
        {"", "LandingPage"},
        {"/tmp/x", "LandingPage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Load("LandingPage");
        // The call returns true for refused names too, so its result does not tell whether the
        // screen will change. Only the current screen after the next step does.
        EXPECT_TRUE(app().CallOperation("SceneManagement.ChangeTheScene", c.name, nullptr));
        app().Step(kFrame);
        EXPECT_EQ(app().CurrentScreen(), c.expected);
        if (c.expected == "LandingPage") {
            EXPECT_TRUE(app().GetLog().Contains("staying on 'LandingPage'"));
        }
    }
}

TEST_F(ShellScreens, RestartTheGameLoadsTheGame) {
    Start();
    Load("LandingPage");
    app().CallOperation("SceneManagement.RestartTheGame", "", nullptr);
    app().Step(kFrame);
    EXPECT_EQ(app().CurrentScreen(), "Game");
}

TEST_F(ShellScreens, DeletePrefsThenAFirstRun) {
    Start(true);
    // Three loads bring the game count to 3, so the count of 1 after the wipe cannot be mistaken
    // for a fourth load.
    for (int i = 0; i < 3; ++i) Load("LandingPage");
    UserPrefsContoller::SetEarnCoins(store(), 12500);
    UserPrefsContoller::SetPlayerName(store(), "Ayşe");
    UserPrefsContoller::SetGameLanguage(store(), "TR");
    store().SetString("Support Us", "1");
    ASSERT_EQ(UserPrefsContoller::GetGameCount(store()), 3);

    ObjRef wipe = Obj("Wipe");
    ASSERT_TRUE(wipe);
    // The tap goes to the button's own world position and is handled in the following step.
    app().QueueTap({wipe->WorldPosition().x, wipe->WorldPosition().y});
    app().Step(kFrame);
    EXPECT_FALSE(store().HasKey("Coins Amount"));
    EXPECT_FALSE(store().HasKey("Game Count"));

    // The wipe reached the file: a new start over it is a first run too.
    Start(true);
    Load("Game");
    EXPECT_EQ(UserPrefsContoller::GetGameCount(store()), 1);
    EXPECT_EQ(Coins(), 0);
    // Coins() would read 0 for an absent key as well; HasKey shows that the first run really wrote
    // the amount.
    EXPECT_TRUE(store().HasKey("Coins Amount"));
    EXPECT_EQ(UserPrefsContoller::GetPlayerName(store()), "Player");
    EXPECT_EQ(UserPrefsContoller::GetGameLanguage(store()), "ENG");
    EXPECT_EQ(UserPrefsContoller::GetSupportUs(store()), "0");
    EXPECT_EQ(UserPrefsContoller::GetGameTheme(store()), "Brown");
}

// Letters, digits, underscores and hyphens pass. An empty name, dots, either kind of slash, a
// space and a non-ASCII letter are refused, so a name cannot carry a path or a file extension.
TEST(ShellScreenNames, OnlyPlainNames) {
    for (const char* ok : {"Game", "LandingPage", "Match_Making-2"})
        EXPECT_TRUE(SceneManagement::IsScreenName(ok)) << ok;
    for (const char* bad : {"", "..", "a/b", "a\\b", "Game.json", "Landing Page", "Ş"})
        EXPECT_FALSE(SceneManagement::IsScreenName(bad)) << bad;
}

}  // namespace
}  // namespace pisti::testing
