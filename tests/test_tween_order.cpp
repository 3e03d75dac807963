// SPDX-License-Identifier: GPL-3.0-or-later
// Plain tweens and sequences run from separate lists; these pin down that together they still
// behave as one list in play order: who writes last, kills from callbacks mid-frame, removals.

#include "EngineFixture.h"

namespace pisti::testing {
namespace {

// Plays linear fades, plain or wrapped in a sequence, on objects of a test app, steps the app by a
// fixed frame time and compares alpha with what FadeAt works out. Where several fades share one
// object, its alpha after a frame tells which of them wrote last. Play gives an id for Kill and
// IsPlaying; KillTarget and destroying an object end tweens without one. Frames are counted from
// the first step after Play, so a test must not step the app before its fades are played.
constexpr double kFrame = 1.0 / 60;

// Each test gets a fixture and an app of its own, so no tween is left over from another test and
// FrameCount can be compared with a plain number.
class TweenOrderTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        MakeTestApp();
    }
    // The object needs a picture for its alpha to be faded. FadeAt starts from 1, so the tests
    // count on a default Picture having alpha 1.
    ObjRef Faded(const std::string& name) {
        ObjRef o = app().GetWorld().Create(name);
        o->picture = Picture{};
        return o;
    }
    TweenEngine& tweens() { return app().Tweens(); }
};

// A linear fade from 1 to `to` over `seconds` after `frames` frames.
float FadeAt(float to, float seconds, int frames) {
    // The cap at 1 covers the ending frame, which overshoots: 7 frames are 0.1167 s, so a fade to
    // 0.6 over 0.105 s gives exactly 0.6 there.
    const float t = std::min(1.0f, static_cast<float>(frames * kFrame) / seconds);
    return 1 + (to - 1) * t;
}

// One fade of a case. With `sequence` set it is played as the single step of a Sequence, which
// must give the same values at the same times as the plain tween.
struct Play {
    bool sequence;
    float to;
    float seconds;  // never a whole number of frames, so no end sits on a frame boundary
};

TEST_F(TweenOrderTest, TheLastPlayedOfTheTweensStillRunningWritesLastWhateverTheirKind) {
    struct Case {
        const char* name;
        std::vector<Play> plays;
        int killAfterFrame;  // -1: none
        // Index into `plays`. It is read only when the frame equals killAfterFrame; frames count
        // from 1, so with -1 the 0 given here has no effect.
        int killIndex;
    };
    // In the first case the 0.105 s fade ends in frame 7, the 0.255 s one in frame 16 and the
    // 0.405 s one in frame 25. The object follows the third fade up to frame 7, the second up to
    // 16, the first up to 25, then stays at 0.2. In the fourth case, filling the gap of the early
    // end with the last tween would let the 0.6 fade write after the 0.8 one.
    const std::vector<Case> cases = {
        {"plain, sequence, plain; shortest last",
         {{false, 0.2f, 0.405f}, {true, 0.4f, 0.255f}, {false, 0.6f, 0.105f}},
         -1,
         0},
        {"sequence, plain, sequence; shortest last",
         {{true, 0.2f, 0.405f}, {false, 0.4f, 0.255f}, {true, 0.6f, 0.105f}},
         -1,
         0},
        {"ends in the middle leave the rest in order",
         {{false, 0.1f, 0.505f},
          {false, 0.2f, 0.105f},
          {true, 0.3f, 0.405f},
          {false, 0.4f, 0.155f},
          {false, 0.5f, 0.305f},
          {true, 0.6f, 0.205f}},
         -1,
         0},
        {"plain ones alone: an early end moves nobody past another",
         {{false, 0.2f, 0.505f},
          {false, 0.4f, 0.105f},
          {false, 0.6f, 0.305f},
          {false, 0.8f, 0.405f}},
         -1,
         0},
        {"the last one killed: the sequence before it wins",
         {{false, 0.2f, 0.505f}, {true, 0.4f, 0.505f}, {false, 0.6f, 0.505f}},
         4,
         2},
        {"a sequence killed between plain tweens",
         {{false, 0.2f, 0.505f}, {true, 0.4f, 0.505f}, {false, 0.6f, 0.305f}},
         10,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjRef o = Faded("O");
        std::vector<TweenId> ids;
        for (const Play& p : c.plays) {
            // All fades of a case are made and played before the first step, so each is expected
            // to start from alpha 1, whatever the others write later.
            Tween t = FadeTo(o, p.to, p.seconds).SetEase(Ease::Linear);
            if (!p.sequence) {
                ids.push_back(tweens().Play(std::move(t)));
                continue;
            }
            Sequence s;
            s.Append(std::move(t));
            ids.push_back(tweens().Play(std::move(s)));
        }
        std::vector<bool> killed(c.plays.size(), false);
        // The loop below goes through the plays in play order and overwrites this, so the last one
        // still alive decides.
        float expected = 1;
        // The longest fade takes 0.505 s and ends in frame 31, so the last frames also check that
        // nothing writes once all have ended.
        for (int frame = 1; frame <= 40; ++frame) {
            app().Step(kFrame);
            // A tween writes in every frame it begins alive, its ending one included; once
            // none is left the last value stays.
            for (std::size_t i = 0; i < c.plays.size(); ++i)
                if (!killed[i] && (frame - 1) * kFrame < c.plays[i].seconds)
                    expected = FadeAt(c.plays[i].to, c.plays[i].seconds, frame);
            ASSERT_NEAR(o->Alpha(), expected, 1e-5) << "frame " << frame;
            // The kill comes after the check, so the tween has still written in this frame and
            // drops out from the next one. In the fifth case frame 4 shows the fade to 0.6, about
            // 0.947, and frame 5 the sequence's fade to 0.4, about 0.901.
            if (frame == c.killAfterFrame) {
                tweens().Kill(ids[static_cast<std::size_t>(c.killIndex)]);
                killed[static_cast<std::size_t>(c.killIndex)] = true;
            }
        }
        EXPECT_EQ(tweens().ActiveCount(), 0u);
        app().GetWorld().Destroy(o);
        app().Step(kFrame);
    }
}

TEST_F(TweenOrderTest, AnEndingTweensCallbackActsOnThoseAheadAndBehindItInTheSameFrame) {
    ObjRef a = Faded("A"), before = Faded("Before"), after = Faded("After"),
           sequenced = Faded("Sequenced"), byTarget = Faded("ByTarget");
    const float slow = 1.005f;
    auto fade = [&](ObjRef o) { return FadeTo(o, 0, slow).SetEase(Ease::Linear); };
    const TweenId beforeId = tweens().Play(fade(before));
    // Captured by reference: the ids of tweens played after the short fade are not known yet, but
    // are filled in before its callback runs in frame 6.
    TweenId afterId = 0, sequencedId = 0, playedId = 0;
    tweens().Play(FadeTo(a, 0.5f, 0.095f).SetEase(Ease::Linear).OnComplete([&] {
        tweens().Kill(beforeId);  // already wrote this frame
        tweens().Kill(afterId);   // not yet: it writes no more
        tweens().Kill(sequencedId);
        tweens().KillTarget(byTarget);
        // Played now, it starts from the value just written, at the end of the frame.
        playedId = tweens().Play(FadeTo(a, 0, 0.505f).SetEase(Ease::Linear));
    }));
    afterId = tweens().Play(fade(after));
    Sequence s;
    s.Append(fade(sequenced));
    sequencedId = tweens().Play(std::move(s));
    // Its id is not kept, so KillTarget in the callback is what has to stop it.
    tweens().Play(fade(byTarget));
    EXPECT_EQ(tweens().ActiveCount(), 5u);

    app().RunFrames(6);  // the short fade ends in frame 6
    EXPECT_NEAR(before->Alpha(), FadeAt(0, slow, 6), 1e-6);
    // These come after the short fade in play order, so the kill reaches them before their sixth
    // write: they stay at about 0.917, while `before` got to about 0.900.
    for (ObjRef o : {after, sequenced, byTarget}) EXPECT_NEAR(o->Alpha(), FadeAt(0, slow, 5), 1e-6);
    EXPECT_NEAR(a->Alpha(), 0.5f, 1e-6);
    for (TweenId id : {beforeId, afterId, sequencedId}) EXPECT_FALSE(tweens().IsPlaying(id));
    EXPECT_TRUE(tweens().IsPlaying(playedId));
    // What is left is the fade played inside the callback.
    EXPECT_EQ(tweens().ActiveCount(), 1u);

    app().Step(kFrame);
    // The new fade makes its first move one frame after it was played, from 0.5 to about 0.483.
    // Had it also run in the frame of the callback, it would be a step further.
    EXPECT_NEAR(a->Alpha(), 0.5f - 0.5f * static_cast<float>(kFrame / 0.505), 1e-6);
    for (ObjRef o : {after, sequenced, byTarget}) EXPECT_NEAR(o->Alpha(), FadeAt(0, slow, 5), 1e-6);
}

TEST_F(TweenOrderTest, ADestroyedTargetDropsOnlyItsTweensAndTheRestKeepTheirOrder) {
    ObjRef o = Faded("O"), gone = Faded("Gone");
    tweens().Play(FadeTo(o, 0.2f, 0.505f).SetEase(Ease::Linear));
    tweens().Play(FadeTo(gone, 0, 0.505f).SetEase(Ease::Linear));
    Sequence s;
    s.Append(FadeTo(gone, 0, 0.505f));
    s.SetTarget(o);  // dies with its target's absence, not with `o`
    tweens().Play(std::move(s));
    tweens().Play(FadeTo(o, 0.4f, 0.505f).SetEase(Ease::Linear));
    const TweenId last = tweens().Play(FadeTo(o, 0.6f, 0.505f).SetEase(Ease::Linear));
    app().RunFrames(3);
    app().GetWorld().Destroy(gone);
    app().RunFrames(3);
    // Of the five tweens the plain one and the sequence that fade `gone` are dropped; the three on
    // `o` remain.
    EXPECT_EQ(tweens().ActiveCount(), 3u);
    EXPECT_TRUE(tweens().IsPlaying(last));
    EXPECT_NEAR(o->Alpha(), FadeAt(0.6f, 0.505f, 6), 1e-6);
    // Killing the last one shows whether the order behind it survived the removals: frame 7 must
    // give about 0.861 from the fade to 0.4, not about 0.815 from the fade to 0.2.
    tweens().Kill(last);
    app().Step(kFrame);
    EXPECT_NEAR(o->Alpha(), FadeAt(0.4f, 0.505f, 7), 1e-6);
}

TEST_F(TweenOrderTest, APlainTweenThatLetsGoKeepsItsTimeAndLoops) {
    ObjRef o = Faded("O");
    bool hold = true;
    int loops = 0;
    std::uint64_t completedAt = 0;
    tweens().Play(FadeTo(o, 0, 0.255f)
                      .SetEase(Ease::Linear)
                      .SetLoops(3, LoopType::Yoyo)
                      .While([&] { return hold; })
                      .OnComplete([&] {
                          // Counts calls of OnComplete, which is expected once for the whole run
                          // of three loops, not once per loop.
                          ++loops;
                          completedAt = app().FrameCount();
                      }));
    app().RunFrames(20);  // into the second loop, on the way back up
    const float held = o->Alpha();
    EXPECT_NEAR(held, (20 * kFrame - 0.255) / 0.255, 1e-4) << "back up from 0 since frame 16";
    EXPECT_TRUE(tweens().Moves(o));
    // From here the tween no longer moves the object, but its clock runs on: 0.765 s in all end in
    // frame 46, well inside the 61 frames stepped.
    hold = false;
    app().Step(kFrame);
    EXPECT_FALSE(tweens().Moves(o));
    app().RunFrames(40);
    EXPECT_FLOAT_EQ(o->Alpha(), held);
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(completedAt, 46u) << "three loops of 0.255 s end in frame 46";
    EXPECT_EQ(tweens().ActiveCount(), 0u);
}

TEST_F(TweenOrderTest, ATargetInAnotherWorldIsTweenedAndKilledLikeAnyOther) {
    World other(app());
    other.Create("Spare");  // handles compare by slot: keep the two targets' slots apart
    ObjRef own = Faded("Own"), foreign = other.Create("Foreign");
    foreign->picture = Picture{};
    tweens().Play(FadeTo(own, 0, 0.505f).SetEase(Ease::Linear));
    tweens().Play(FadeTo(foreign, 0, 0.505f).SetEase(Ease::Linear));
    app().RunFrames(3);
    EXPECT_NEAR(foreign->Alpha(), FadeAt(0, 0.505f, 3), 1e-6);
    EXPECT_TRUE(tweens().Moves(foreign));
    // The foreign object must stay at its value of frame 3, about 0.901, while the fade in the
    // app's own world goes on to about 0.802 in frame 6.
    tweens().KillTarget(foreign);
    app().RunFrames(3);
    EXPECT_NEAR(foreign->Alpha(), FadeAt(0, 0.505f, 3), 1e-6);
    EXPECT_NEAR(own->Alpha(), FadeAt(0, 0.505f, 6), 1e-6);
    EXPECT_EQ(tweens().ActiveCount(), 1u);
}

}  // namespace
}  // namespace pisti::testing
