// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>

#include "EngineFixture.h"

namespace pisti::testing {
namespace {

// Frame numbers expected below rest on this length: 0.2 s is 12 frames and 0.4 s is 24.
constexpr double kFrame = 1.0 / 60;

// Runs a routine the test hands it and notes the frame of each step.
class Runner : public Component {
  public:
    // Holds the frame of the start, then one entry for each wait that ended. Routines started on
    // the same Runner share this list.
    std::vector<std::uint64_t> marks;
    // The list is taken by value so that the coroutine keeps its own copy. A reference to the
    // caller's temporary would dangle after the first suspension. A negative entry means "next
    // frame", any other a wait in seconds.
    Routine WaitsIE(std::vector<double> waits) {
        marks.push_back(GetApp().FrameCount());
        for (double w : waits) {
            // Two separate ifs: Clang 14 crashes splitting an if/else of two co_awaits.
            if (w < 0) co_await NextFrame();
            if (w >= 0) co_await Wait(w);
            marks.push_back(GetApp().FrameCount());
        }
    }
};

class TimeTest : public EngineFixture {
  protected:
    // Runner must be registered before the screen that names it is loaded. A failed load is a
    // fatal failure here, and GoogleTest then skips the test body, so the tests can rely on the
    // loaded screen.
    void SetUp() override {
        EngineFixture::SetUp();
        MakeTestApp([](ComponentRegistry& r) { r.Register<Runner>("Runner"); });
        WriteScene("S", R"({"objects": [{"name": "R", "components": [{"class": "Runner"}]},
                                        {"name": "Target"}]})");
        ASSERT_TRUE(app().LoadScreenNow("S"));
        runner = app().FindComponent<Runner>();
        target = app().Find("Target");
    }
    // A raw pointer into the loaded screen, valid only while object R lives. The reference to the
    // target, by contrast, can still be tested after the object is destroyed.
    Runner* runner = nullptr;
    ObjRef target;
};

TEST_F(TimeTest, WaitsEndOnTheFirstFrameAtWhichTheClockHasReachedThem) {
    runner->StartRoutine(runner->WaitsIE({0.4, 0, -1, 0.01, 1.0 / 60}));
    // Started at frame 0: runs at once up to its first wait.
    ASSERT_EQ(runner->marks, (std::vector<std::uint64_t>{0}));
    app().RunFrames(100);
    // 0.4 s is frame 24 exactly; "wait 0" and "next frame" resume one frame later; 0.01 s
    // needs one frame; a wait of exactly one frame takes one.
    EXPECT_EQ(runner->marks, (std::vector<std::uint64_t>{0, 24, 25, 26, 27, 28}));
}

TEST_F(TimeTest, ManyOverlappingRoutinesEachKeepTheirOwnWait) {
    // The waits run from 0 to 2.2 s in steps of 0.2 s. The longest ends at frame 132, well within
    // the 200 frames run below.
    for (int i = 0; i < 12; ++i) runner->StartRoutine(runner->WaitsIE({i * 0.2}));
    app().RunFrames(200);
    std::vector<std::uint64_t> resumed;
    // Every routine also marks its start at frame 0. Those marks are left out, which leaves one
    // resumption per routine.
    for (std::size_t i = 1; i < runner->marks.size(); ++i)
        if (runner->marks[i] != 0) resumed.push_back(runner->marks[i]);
    ASSERT_EQ(resumed.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(resumed[i], i == 0 ? 1u : static_cast<std::uint64_t>(i * 12));
}

TEST_F(TimeTest, ARoutineStopsWithItsObject) {
    runner->StartRoutine(runner->WaitsIE({0.5, 0.5}));
    app().RunFor(0.2);
    // The routine is still in its first wait here. Once the object is gone the runner pointer is
    // dead too, so the checks below go through the app alone.
    app().Destroy(runner->Self());
    app().RunFor(2);
    EXPECT_EQ(app().RoutineCount(), 0u);
    EXPECT_FALSE(app().Find("R"));
}

TEST_F(TimeTest, SequenceCallbacksFireOnceAtStartAndCompletionOnTheRightFrames) {
    std::vector<std::pair<std::string, std::uint64_t>> events;
    // The returned callback copies the name, because the parameter ends with this call. The list
    // is held by reference and has to outlive the sequence.
    auto note = [&](std::string what) {
        return [&events, what, this] { events.push_back({what, app().FrameCount()}); };
    };
    Sequence s;
    // 0.2 s brings the move to its end at frame 12, and the scaling starts on that same frame. It
    // ends at 18 together with the callback, and the interval of 0.1 s carries the sequence to 24.
    s.Append(MoveTo(target, {1, 0, 0}, 0.2f).OnStart(note("a-start")).OnComplete(note("a-done")));
    s.Append(ScaleTo(target, 2.0f, 0.1f).OnStart(note("b-start")).OnComplete(note("b-done")));
    s.AppendCallback(note("call"));
    s.AppendInterval(0.1f);
    s.OnComplete(note("seq-done"));
    app().Tweens().Play(std::move(s));
    app().RunFrames(60);
    const std::vector<std::pair<std::string, std::uint64_t>> expected = {
        {"a-start", 0}, {"a-done", 12}, {"b-start", 12},
        {"b-done", 18}, {"call", 18},   {"seq-done", 24}};
    EXPECT_EQ(events, expected);
    EXPECT_NEAR(target->WorldPosition().x, 1, 1e-6);
    EXPECT_NEAR(target->localScale.x, 2, 1e-6);
    EXPECT_EQ(app().Tweens().ActiveCount(), 0u);
}

TEST_F(TimeTest, StartValuesAreReadWhenATweenStartsSoAppendedTweensChain) {
    target->localPosition = {0, 0, 0};
    Sequence s;
    s.Append(MoveXTo(target, 2, 0.2f));
    // The first tween leaves x at 2, so the relative move runs from 2 to 3 and y from 0 to 1. Six
    // frames in, x is 2 + 0.75 = 2.75.
    s.Append(MoveTo(target, {1, 1, 0}, 0.2f).SetRelative());  // from wherever the first left it
    app().Tweens().Play(std::move(s));
    target->localPosition = {-5, 0, 0};  // moved before the sequence starts: the start follows
    app().RunFrames(12);
    EXPECT_NEAR(target->WorldPosition().x, 2, 1e-5);
    app().RunFrames(6);
    EXPECT_NEAR(target->WorldPosition().x, 2.75f, 1e-5) << "out-quad at half time is 3/4";
    app().RunFrames(6);
    EXPECT_NEAR(target->WorldPosition().x, 3, 1e-5);
    EXPECT_NEAR(target->WorldPosition().y, 1, 1e-5);
}

TEST_F(TimeTest, ZeroDurationsApplyAtOnceAndJoinedTweensRunAlongside) {
    bool done = false;
    // Even with no duration the tween needs a step to be applied; value and callback are both
    // checked after it.
    app().Tweens().Play(ScaleTo(target, 3.0f, 0).OnComplete([&] { done = true; }));
    app().Step(kFrame);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(target->localScale.x, 3);

    Sequence s;
    s.Append(FadeTo(target, 0.5f, 0.4f).SetEase(Ease::Linear));
    s.Join(RotateTo(target, {0, 0, 90}, 0.2f).SetEase(Ease::Linear));
    // The object has no picture in the screen file, so it gets one before the fade starts. The
    // fade then runs from an alpha of 1.
    target->picture = Picture{};
    app().Tweens().Play(std::move(s));
    // One frame past the end of the joined turn, which must hold its 90 degrees while the fade
    // goes on. The fade is at 13 of 24 frames, so alpha is about 0.729.
    app().RunFrames(13);
    EXPECT_NEAR(target->WorldRotation().z, 90, 1e-4);
    EXPECT_NEAR(target->Alpha(), 1 - 0.5f * 13 / 24, 1e-4);
}

TEST_F(TimeTest, AnEndlessIncrementalSpinKeepsAddingTheSameTurn) {
    // A loop count of -1 never ends. Each loop adds its turn to where the last one stopped, and
    // the angle is not folded back at 360: 2.5 turns read as 900 degrees.
    app().Tweens().Play(
        RotateTo(target, {0, 0, 360}, 1.0f).SetRelative().SetLoops(-1, LoopType::Incremental));
    app().RunFrames(150);  // 2.5 s
    EXPECT_NEAR(target->WorldRotation().z, 900, 1e-2);
    app().RunFrames(60);
    EXPECT_NEAR(target->WorldRotation().z, 1260, 1e-2);
    EXPECT_EQ(app().Tweens().ActiveCount(), 1u);
}

TEST_F(TimeTest, ATweenOnADestroyedTargetIsDroppedSilently) {
    int completions = 0;
    app().Tweens().Play(MoveTo(target, {3, 3, 0}, 0.5f).OnComplete([&] { ++completions; }));
    Sequence s;
    s.Append(ScaleTo(target, 0.0f, 0.2f));
    s.AppendCallback([&] { ++completions; });
    app().Tweens().Play(std::move(s));
    // Three frames in, neither the tween nor the sequence has finished, so a callback that fired
    // later could only come from one that outlived its target.
    app().RunFrames(3);
    app().Destroy(target);
    app().RunFrames(60);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(app().Tweens().ActiveCount(), 0u);
}

TEST_F(TimeTest, ATweenThatLetsGoKeepsItsTimeAndCallbacksButWritesNothingMore) {
    WriteScene("T", R"({"objects": [{"name": "R", "components": [{"class": "Runner"}]},
                                    {"name": "A"}, {"name": "B"}, {"name": "C"}]})");
    // This load replaces the fixture's screen, so runner and target are not to be used in this
    // test.
    ASSERT_TRUE(app().LoadScreenNow("T"));
    ObjRef a = app().Find("A"), b = app().Find("B"), c = app().Find("C");
    bool holdA = true, holdB = true;
    std::vector<std::pair<std::string, std::uint64_t>> events;
    auto note = [&](std::string what) {
        return [&events, what, this] { events.push_back({what, app().FrameCount()}); };
    };
    Sequence s;
    // The conditions read the local flags by reference, so changing a flag between frames takes
    // effect on the running sequence. The flags have to outlive it.
    s.Append(MoveTo(a, {1, 0, 0}, 0.2f).While([&] { return holdA; }).OnComplete(note("a")));
    s.Append(MoveTo(b, {2, 0, 0}, 0.2f).While([&] { return holdB; }).OnComplete(note("b")));
    s.Append(MoveTo(c, {3, 0, 0}, 0.2f).OnComplete(note("c")));
    app().Tweens().Play(std::move(s));
    app().RunFrames(6);
    holdA = false;  // let go half way: stays where it was
    const float aHalf = a->WorldPosition().x;
    EXPECT_GT(aHalf, 0.1f);
    holdB = false;  // let go before it starts: never moves, even once it may again
    app().RunFrames(6);
    holdB = true;
    app().Destroy(b);  // gone as well: the sequence still runs on
    // Makes 42 frames in all, past the end of the last move at frame 36. The parts that let go
    // still take their full 12 frames each.
    app().RunFrames(30);
    EXPECT_FLOAT_EQ(a->WorldPosition().x, aHalf);
    EXPECT_NEAR(c->WorldPosition().x, 3, 1e-6);
    const std::vector<std::pair<std::string, std::uint64_t>> expected = {
        {"a", 12}, {"b", 24}, {"c", 36}};
    EXPECT_EQ(events, expected);
}

TEST_F(TimeTest, TheEndStateDoesNotDependOnFrameLength) {
    auto play = [&](ObjRef t) {
        Sequence s;
        for (int i = 0; i < 5; ++i) {
            s.Append(MoveTo(t, {static_cast<float>(i), static_cast<float>(-i), 0}, 0.2f));
            s.Join(ScaleTo(t, 1.0f + i, 0.1f));
        }
        // One pass takes 5 x 0.2 s = 1 s. Three yoyo passes go forth, back and forth again, so the
        // end state is that of a forward pass: position (4, -4) and scale 5.
        s.SetLoops(3, LoopType::Yoyo);
        app().Tweens().Play(std::move(s));
    };
    std::vector<Vec3> ends;
    // The step of 7 s swallows the whole sequence at once, while 0.0161 s never falls exactly on a
    // tween's end.
    for (double dt : {1.0 / 60, 1.0 / 30, 0.0161, 7.0}) {
        ObjRef t = app().GetWorld().Create("T");
        play(t);
        // The extra step makes sure that rounding cannot leave the 3 s sequence just short of its
        // end.
        app().RunFor(3.0 + dt, dt);
        // Position and scale are added so that one vector checks both: x is 4 + 5 = 9.
        ends.push_back(t->WorldPosition() + t->localScale);
        app().Destroy(t);
        app().Step(kFrame);
    }
    for (const Vec3& e : ends) {
        EXPECT_NEAR(e.x, ends[0].x, 1e-4);
        EXPECT_NEAR(e.y, ends[0].y, 1e-4);
    }
    EXPECT_NEAR(ends[0].x, 4 + 5, 1e-4);
}

TEST_F(TimeTest, SixFadesEveryFrameOnOneObjectLeaveTheLastWinning) {
    target->picture = Picture{};
    for (int f = 0; f < 30; ++f) {
        // Each fade lasts 12 frames, so many batches overlap. The fade to 0.25 is played last in
        // its batch, and its value has to be the one that stays.
        for (int i = 0; i < 6; ++i)
            app().Tweens().Play(FadeTo(target, i == 5 ? 0.25f : 1.0f, 0.2f));
        app().Step(kFrame);
    }
    // 0.5 s is 30 frames, more than the 12 the last batch needs to finish.
    app().RunFor(0.5);
    EXPECT_NEAR(target->Alpha(), 0.25f, 1e-5);
    EXPECT_EQ(app().Tweens().ActiveCount(), 0u);
}

TEST_F(TimeTest, ADemoScreenTweensWaitsAndHandsOverToAnother) {
    WriteScene("Demo", R"({"objects": [
        {"name": "Glow", "components": [{"class": "Spin", "degreesPerSecond": 180}]},
        {"name": "Go", "components": [{"class": "LoadAfter", "seconds": 1.5, "screen": "Next"}]}]})");
    WriteScene("Next", R"({"objects": [{"name": "Arrived"}]})");
    // Spin and LoadAfter are not registered by this fixture; they come with the test app. The load
    // also ends the objects that runner and target refer to.
    ASSERT_TRUE(app().LoadScreenNow("Demo"));
    app().RunFor(1.0);
    EXPECT_NEAR(app().Find("Glow")->WorldRotation().z, 180, 0.01);
    EXPECT_EQ(app().CurrentScreen(), "Demo");
    // Together with the first second this reaches the 1.5 s of LoadAfter, and the new screen is in
    // place when the run returns.
    app().RunFor(0.5);
    EXPECT_EQ(app().CurrentScreen(), "Next");
    EXPECT_TRUE(app().Find("Arrived"));
}

}  // namespace
}  // namespace pisti::testing
