// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"

namespace pisti {

enum class TweenProperty : std::uint8_t {
    Position,   // world position
    PositionX,  // world position, one axis
    PositionY,
    LocalPosition,
    Scale,     // local scale
    Rotation,  // world rotation, three angles in degrees, interpolated as they are
    Alpha,     // alpha of the picture and text label
};

enum class Ease : std::uint8_t { Linear, InQuad, OutQuad, InOutQuad, OutCubic, OutBack };
enum class LoopType : std::uint8_t { Restart, Yoyo, Incremental };

float ApplyEase(Ease ease, float t);

using Callback = std::function<void()>;

// One animated property of one object. Its start value is read when it starts, so tweens
// appended one after another chain from each other's end.
class Tween {
  public:
    Tween() = default;
    Tween(ObjRef target, TweenProperty property, Vec3 to, float duration)
        : target_(target), property_(property), to_(to), duration_(duration > 0 ? duration : 0) {}

    Tween& SetEase(Ease ease) {
        ease_ = ease;
        return *this;
    }
    // Endless loops (count -1) are linear unless an ease is set after this call.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    Tween& SetRelative() {
        relative_ = true;
        return *this;
    }
    Tween& OnStart(Callback callback) {
        onStart_ = std::move(callback);
        return *this;
    }
    Tween& OnComplete(Callback callback) {
        onComplete_ = std::move(callback);
        return *this;
    }
    // Once `holds` answers false the tween lets go of its object for good: it writes nothing
    // more, even if the object is gone, but keeps its time and callbacks, so a sequence it is
    // part of runs on unchanged.
    Tween& While(std::function<bool()> holds) {
        holds_ = std::move(holds);
        return *this;
    }

    float Duration() const { return duration_; }
    int Loops() const { return loops_; }
    ObjRef Target() const { return target_; }

  private:
    friend class TweenEngine;
    friend struct TweenRunner;
    ObjRef target_;
    TweenProperty property_ = TweenProperty::Position;
    Vec3 to_;
    float duration_ = 0;
    Ease ease_ = Ease::OutQuad;
    bool relative_ = false;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Callback onStart_;
    Callback onComplete_;
    std::function<bool()> holds_;

    // Running state.
    Vec3 from_;
    Vec3 change_;
    float elapsed_ = 0;
    int loopsDone_ = 0;
    bool started_ = false;
    bool finished_ = false;
    bool released_ = false;
};

Tween MoveTo(ObjRef target, Vec3 worldPosition, float duration);
Tween MoveXTo(ObjRef target, float worldX, float duration);
Tween MoveYTo(ObjRef target, float worldY, float duration);
Tween LocalMoveTo(ObjRef target, Vec3 localPosition, float duration);
Tween ScaleTo(ObjRef target, Vec3 scale, float duration);
Tween ScaleTo(ObjRef target, float uniformScale, float duration);
Tween RotateTo(ObjRef target, Vec3 angles, float duration);
Tween FadeTo(ObjRef target, float alpha, float duration);

// Steps run one after another; tweens joined to a step run alongside it. A finished step
// hands its unused time to the next one, so no time is lost between steps.
class Sequence {
  public:
    Sequence& Append(Tween tween);
    Sequence& Join(Tween tween);  // alongside the last appended step
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(Callback callback);
    Sequence& SetLoops(int count, LoopType type = LoopType::Restart);
    Sequence& OnStart(Callback callback) {
        onStart_ = std::move(callback);
        return *this;
    }
    Sequence& OnComplete(Callback callback) {
        onComplete_ = std::move(callback);
        return *this;
    }
    // The object the sequence dies with; by default the first tween's target.
    Sequence& SetTarget(ObjRef target) {
        target_ = target;
        return *this;
    }

    float Duration() const;  // of one loop

  private:
    friend class TweenEngine;
    friend struct TweenRunner;
    struct Step {
        std::vector<Tween> tweens;
        float interval = 0;
        Callback callback;
        float Length() const;
    };
    std::vector<Step> steps_;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Callback onStart_;
    Callback onComplete_;
    ObjRef target_;
};

using TweenId = std::uint64_t;

struct TweenRunner;

class TweenEngine {
  public:
    TweenEngine();
    ~TweenEngine();

    // A played tween starts (reads its start values, fires its start callback) at the end of
    // the current frame's tween update and advances from the next frame on.
    TweenId Play(Tween tween);
    TweenId Play(Sequence sequence);
    void Kill(TweenId id);
    void KillTarget(ObjRef target);
    void KillAll();
    bool IsPlaying(TweenId id) const;
    // Whether a live tween, or a step still ahead in a live sequence, is yet to write to the
    // object (tweens that let go of it do not count).
    bool Moves(ObjRef target) const;
    bool MovesAny(const std::vector<ObjRef>& targets) const;  // one pass for many

    void Update(float dt);
    // Starts what was played since the last update, as if at the end of the last frame.
    void StartPending() { StartIncoming(); }

    // While set, tweens whose object (a sequence: the object it dies with) the predicate names
    // stand still: no writes, no time, no callbacks. Empty: everything runs.
    void SetStandstill(std::function<bool(const GameObject&)> still) {
        still_ = std::move(still);
    }

    // Room reserved up front; never a hard limit.
    void SetCapacity(int tweens, int sequences);
    std::size_t ActiveCount() const;
    // Seconds of game time the live tweens can be left alone without anything but their
    // writes being missed: no start, end, completion or step of a sequence falls sooner.
    // Endless plain tweens never end; nothing live gives infinity.
    double QuietFor() const;

  private:
    struct Live;      // what a frame reads of a running plain tween
    struct LiveRest;  // the rest of it: read where a loop ends, or by id
    struct Incoming;
    void StartIncoming();
    bool StartSingle(Tween& tween, TweenId id);
    bool AdvanceSingle(std::size_t index, float dt);
    static GameObject* Resolve(const ObjRef& ref);
    void Drop(Live& live);
    std::size_t LiveIndex(const LiveRest& rest) const;
    bool ApplySingle(std::size_t index, float fraction);
    void AdvanceLive(std::size_t& next, std::size_t end, TweenId before, float dt);
    // Plain tweens and sequences apart, each in play order (ids rise with it); a frame walks
    // both in step so that writes keep play order.
    std::vector<Live> live_;
    std::vector<LiveRest> liveRest_;
    std::vector<std::unique_ptr<TweenRunner>> sequences_;
    std::vector<Incoming> incoming_;
    std::vector<Incoming> starting_;
    std::vector<std::unique_ptr<TweenRunner>> spare_;
    World* home_ = nullptr;  // the world of the first target: plain tweens there resolve fast
    TweenId nextId_ = 1;
    std::size_t dropped_ = 0;  // dead entries in `live_`
    bool advancing_ = false;
    std::function<bool(const GameObject&)> still_;
};

}  // namespace pisti
