// SPDX-License-Identifier: GPL-3.0-or-later
// A window at rest: how long the app can go without a frame, when the loop may wait, what the
// frame-pacing line says, pages that mirror the store only when it changed, and the hover
// looked for again only when something it depends on changed.
#include <cmath>
#include <limits>

#include "EngineFixture.h"
#include "platform/FramePacing.h"
#include "profile/UserPrefsContoller.h"

namespace pisti::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Timed sequences waiting the seconds they are given.
class Waiter : public Component {
  public:
    int woke = 0;
    void WaitFor(double seconds) { StartRoutine(Sleep(seconds)); }
    void Poke() {}

  private:
    Routine Sleep(double seconds) {
        co_await Wait(seconds);
        ++woke;
    }
};

class Idle : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        WritePicture("Images/Button", 200, 200);
        WriteScene("Main", R"({"objects": [
            {"name": "Keeper", "components": [{"class": "Waiter"}]},
            {"name": "Play", "pos": [-1, 0], "picture": "Images/Button",
             "button": {"call": "Waiter.Poke"}},
            {"name": "Cover", "picture": "Images/Button", "scale": [30, 60], "taps": true,
             "active": false}]})");
        WriteScene("Other", R"({"objects": [
            {"name": "Far", "pos": [2, 3], "picture": "Images/Button",
             "button": {"call": "Waiter.Poke"}}]})");
        MakeTestApp(
            [](ComponentRegistry& r) { r.Register<Waiter>("Waiter").Op("Poke", &Waiter::Poke); });
        ASSERT_TRUE(app().LoadScreenNow("Main"));
        app().Step(kFrame);
    }
    Waiter& waiter() { return *app().FindComponent<Waiter>(); }
};

TEST_F(Idle, QuietForNamesTheNextThingDue) {
    EXPECT_EQ(app().QuietFor(), std::numeric_limits<double>::infinity()) << "nothing waits";

    waiter().WaitFor(2.0);
    EXPECT_NEAR(app().QuietFor(), 2.0, 1e-6);
    app().RunFor(0.5);
    EXPECT_NEAR(app().QuietFor(), 1.5, 1e-6) << "game time counts down";

    app().Destroy(app().GetWorld().Create("Doomed"), 0.75);
    EXPECT_NEAR(app().QuietFor(), 0.75, 1e-6) << "a delayed destruction is due first";

    app().Tweens().Play(ScaleTo(app().Find("Keeper"), 2.0f, 0.25f));
    EXPECT_EQ(app().QuietFor(), 0) << "a tween played, not started yet";
    app().Step(kFrame);
    EXPECT_NEAR(app().QuietFor(), 0.25 - kFrame, 1e-3) << "a tween's end is due";

    app().QueueTap({-2.5f, -4.5f});
    EXPECT_EQ(app().QuietFor(), 0) << "input waits for a frame";
}

TEST_F(Idle, EndlessTweensAloneLetTheAppRest) {
    app().Tweens().Play(RotateTo(app().Find("Keeper"), {0, 0, 360}, 4)
                            .SetRelative()
                            .SetLoops(-1, LoopType::Incremental));
    app().Step(kFrame);
    EXPECT_EQ(app().QuietFor(), std::numeric_limits<double>::infinity())
        << "an endless turn only writes: nothing of it falls due";
    Sequence s;
    s.AppendInterval(0.4f).AppendCallback([] {});
    app().Tweens().Play(std::move(s));
    app().Step(kFrame);
    EXPECT_NEAR(app().QuietFor(), 0.4 - kFrame, 1e-3) << "a sequence's next step is due";
}

TEST_F(Idle, AWakeForADueTimerRunsIt) {
    waiter().WaitFor(0.3);
    // The loop at rest: frames alike, nothing due sooner than the timer.
    const double rest = IdleWait(app().QuietFor(), 5, kFrame);
    EXPECT_NEAR(rest, 0.25, 1e-9) << "never longer than the heartbeat";
    app().Step(rest);
    EXPECT_EQ(waiter().woke, 0);
    const double next = IdleWait(app().QuietFor(), 5, kFrame);
    EXPECT_NEAR(next, 0.05, 1e-6) << "woken when the timer is due, not a frame later";
    app().Step(next);
    EXPECT_EQ(waiter().woke, 1);
}

TEST(IdleWait, OnlyWhenFramesStandStillAndNothingIsDueWithinAFrame) {
    struct Case {
        double quiet;
        int still;
        double wait;
    } cases[] = {
        {1.0, 0, 0},     // the picture just changed
        {1.0, 1, 0},     // one frame alike: pages get a frame to follow
        {1.0, 2, 0.25},  // at rest: the heartbeat
        {0.1, 9, 0.1},   // a timer due first
        {0.01, 9, 0},    // due within a frame: go on frame by frame
        {0, 9, 0},       // something due now
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(IdleWait(c.quiet, c.still, kFrame), c.wait)
            << "quiet " << c.quiet << " still " << c.still;
}

TEST(FrameStatsTest, SummarySaysAverage99thPercentileLongestAndDropped) {
    FrameStats stats(200);
    for (int i = 0; i < 197; ++i) stats.Add(0.016);
    stats.Add(0.030);
    stats.Add(0.020);
    stats.Add(0.100);
    ASSERT_TRUE(stats.Full());
    EXPECT_EQ(stats.Summary(kFrame),
              "fps 61: frame 16.5 ms on average, 99th percentile 20.0 ms, longest 100.0 ms, "
              "2 dropped");
    EXPECT_FALSE(stats.Full()) << "starts over";
}

// Hover while the window says each frame looked like the last.
TEST_F(Idle, HoverFollowsAScreenChangeAndACoverUnderAStillPointer) {
    auto still = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            app().Step(kFrame);
            app().NoteFrameShown(false);
        }
    };
    app().QueuePointerMove({-1, 0}, PointerKind::Mouse);
    still(3);
    EXPECT_EQ(app().Look().hovered, app().Find("Play").Id());

    app().GetWorld().FindPath("Cover")->SetActive(true);
    still(1);
    EXPECT_FALSE(app().Look().hovered) << "a cover came over the pointer";
    app().GetWorld().FindPath("Cover")->SetActive(false);
    still(1);
    EXPECT_EQ(app().Look().hovered, app().Find("Play").Id());

    ASSERT_TRUE(app().LoadScreenNow("Other"));
    still(2);
    EXPECT_FALSE(app().Look().hovered) << "the new screen has nothing under the pointer";
    EXPECT_FALSE(app().Look().handCursor);
    ASSERT_TRUE(app().LoadScreenNow("Main"));
    still(2);
    EXPECT_EQ(app().Look().hovered, app().Find("Play").Id()) << "and back again";

    // Moved by a plain write (no tween, nothing made or activated): the next frame the window
    // shows changed, and the frame after it looks again.
    app().Find("Play")->localPosition.x = 1;
    app().Step(kFrame);
    app().NoteFrameShown(true);
    still(1);
    EXPECT_FALSE(app().Look().hovered) << "the button moved away from the pointer";
}

// The landing page shows the store only when it changed: written from anywhere (here straight
// into the store between frames), its labels and pictures follow on the next frame.
TEST(IdleLanding, LabelsFollowTheStoreWhateverWritesIt) {
    GameOptions options;
    options.scenesDir = PISTI_SOURCE_DIR "/assets/scenes";
    options.assetsDir = PISTI_TEST_ASSETS;
    options.today = Date{2024, 3, 5};
    std::unique_ptr<App> app = MakeApp(options, MakeHeadlessServices(options, nullptr));
    ASSERT_TRUE(app->LoadScreenNow("LandingPage"));
    app->RunFor(1.0);
    auto text = [&](const char* name) {
        ObjRef o = app->GetWorld().FindIncludingInactive(name);
        return o && o->text ? o->text->text : std::string("<none>");
    };
    KeyValueStore& store = app->Store();
    ASSERT_EQ(text("PlayButtonText"), "NORMAL GAME");

    UserPrefsContoller::SetCoinsAmount(store, 12345);
    UserPrefsContoller::SetPlayerName(store, "Çağrı");
    app->Step(kFrame);
    EXPECT_EQ(text("CoinsText"), "12.345");
    EXPECT_EQ(text("PlayerNameText"), "Çağrı");

    UserPrefsContoller::SetGameLanguage(store, "TR");
    app->Step(kFrame);
    EXPECT_EQ(text("PlayButtonText"), "NORMAL OYUN");
    EXPECT_EQ(text("PlayTournamentText"), "TURNUVA MAÇI OYNA");

    // A label changed behind the page's back, then a new object made: the page looks again.
    app->GetWorld().FindIncludingInactive("CoinsText")->text->text = "stale";
    app->GetWorld().Create("Anything");
    app->Step(kFrame);
    EXPECT_EQ(text("CoinsText"), "12.345");
}

}  // namespace
}  // namespace pisti::testing
