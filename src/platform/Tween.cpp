// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Tween.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "platform/World.h"

namespace pisti {

namespace {

// Animates object properties over time. Builder calls describe a tween or a sequence of steps;
// Play only queues it, and StartIncoming, near the end of Update, starts it and reads the start
// value from the target. Running plain tweens live in two parallel arrays, live_ and liveRest_,
// while sequences run in TweenRunner objects that return to spare_ when done. Update advances both
// kinds in id order, starts what was queued, then removes dead entries. Callbacks may play or kill
// during a pass, because kills merely mark entries and new plays land in incoming_.
inline float Eased(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            // The two halves meet at t = 0.5, where both give 0.5; at 0.25 the first gives 0.125.
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::OutCubic: {
            const float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::OutBack: {
            constexpr float s = 1.70158f;
            const float u = t - 1;
            // Passes the end value and comes back: t = 0.5 gives about 1.088, while t = 1 gives
            // exactly 1. Written values can thus lie outside the range between start and end.
            return u * u * ((s + 1) * u + s) + 1;
        }
    }
    return t;
}

}  // namespace

float ApplyEase(Ease ease, float t) {
    return Eased(ease, t);
}

Tween& Tween::SetLoops(int count, LoopType type) {
    // A count of 0 is taken as 1, and a negative count means endless.
    loops_ = count == 0 ? 1 : count;
    loopType_ = type;
    // An endless tween is made linear here, replacing an ease chosen before this call.
    if (count < 0) ease_ = Ease::Linear;
    return *this;
}

Tween MoveTo(ObjRef target, Vec3 p, float d) {
    return {target, TweenProperty::Position, p, d};
}
Tween MoveXTo(ObjRef target, float x, float d) {
    // Properties with a single number carry it in the x component, whichever axis they move.
    return {target, TweenProperty::PositionX, {x, 0, 0}, d};
}
Tween MoveYTo(ObjRef target, float y, float d) {
    // The y target also travels in x; WriteProperty puts it back on the y axis.
    return {target, TweenProperty::PositionY, {y, 0, 0}, d};
}
Tween LocalMoveTo(ObjRef target, Vec3 p, float d) {
    return {target, TweenProperty::LocalPosition, p, d};
}
Tween ScaleTo(ObjRef target, Vec3 s, float d) {
    return {target, TweenProperty::Scale, s, d};
}
Tween ScaleTo(ObjRef target, float s, float d) {
    return {target, TweenProperty::Scale, {s, s, s}, d};
}
Tween RotateTo(ObjRef target, Vec3 a, float d) {
    return {target, TweenProperty::Rotation, a, d};
}
Tween FadeTo(ObjRef target, float alpha, float d) {
    return {target, TweenProperty::Alpha, {alpha, 0, 0}, d};
}

namespace {

// The counterpart of WriteProperty: both must pack a property the same way, since StartTween
// subtracts what is read here from the tween's end value to get the change.
Vec3 ReadProperty(const GameObject& o, TweenProperty p) {
    switch (p) {
        case TweenProperty::Position:
            return o.WorldPosition();
        case TweenProperty::PositionX:
            return {o.WorldPosition().x, 0, 0};
        case TweenProperty::PositionY:
            return {o.WorldPosition().y, 0, 0};
        case TweenProperty::LocalPosition:
            return o.localPosition;
        case TweenProperty::Scale:
            return o.localScale;
        case TweenProperty::Rotation:
            return o.WorldRotation();
        case TweenProperty::Alpha:
            return {o.Alpha(), 0, 0};
    }
    return {};
}

void WriteProperty(GameObject& o, TweenProperty p, Vec3 v) {
    switch (p) {
        case TweenProperty::Position:
            o.SetWorldPosition(v);
            break;
        case TweenProperty::PositionX: {
            // Reads the position afresh and replaces one axis, so an x tween and a y tween can run
            // on the same object without undoing each other.
            Vec3 w = o.WorldPosition();
            w.x = v.x;
            o.SetWorldPosition(w);
            break;
        }
        case TweenProperty::PositionY: {
            Vec3 w = o.WorldPosition();
            w.y = v.x;
            o.SetWorldPosition(w);
            break;
        }
        case TweenProperty::LocalPosition:
            o.localPosition = v;
            break;
        case TweenProperty::Scale:
            o.localScale = v;
            break;
        case TweenProperty::Rotation:
            o.SetWorldRotation(v);
            break;
        case TweenProperty::Alpha:
            o.SetAlpha(v.x);
            break;
    }
}

// Dead means the target object no longer exists; Finished means that all loops are done and the
// completion callback has run.
enum class Progress { Running, Finished, Dead };

}  // namespace

// A running sequence. Plain tweens run in the engine's own arrays; the helpers below serve both.
struct TweenRunner {
    TweenId id = 0;
    // Cleared by the engine's kill methods, possibly from inside one of this runner's own
    // callbacks, so it is tested again after callbacks run.
    bool alive = true;
    bool started = false;
    // The object that stands for the whole sequence in KillTarget and in the standstill test of
    // Update.
    ObjRef boundTo;
    Sequence sequence;
    std::size_t step = 0;
    // Time spent in the current step only; StartStep sets it back to 0.
    float stepElapsed = 0;
    int loopsDone = 0;

    static bool Released(Tween& t) {
        // Letting go is final: once `holds_` has answered false it is not asked again, even if it
        // would answer true later.
        if (t.holds_ && !t.released_ && !t.holds_()) t.released_ = true;
        return t.released_;
    }

    static bool StartTween(Tween& t) {
        // A tween already let go needs no target and reads no values, but it still starts and
        // keeps its time.
        if (!Released(t)) {
            GameObject* o = t.target_.get();
            if (!o) return false;
            t.from_ = ReadProperty(*o, t.property_);
            // Turns a relative end into an absolute one, so this may run only once per tween. With
            // a start of 3 and an offset of 2 the end becomes 5; a second pass would add the start
            // value again.
            if (t.relative_) t.to_ = t.from_ + t.to_;
            t.change_ = t.to_ - t.from_;
        }
        t.elapsed_ = 0;
        t.loopsDone_ = 0;
        t.started_ = true;
        t.finished_ = false;
        if (t.onStart_) t.onStart_();
        return true;
    }

    static bool Apply(Tween& t, float fraction) {
        // A released tween counts as applied: it writes nothing, yet its time runs on and its
        // completion callback still comes.
        if (Released(t)) return true;
        GameObject* o = t.target_.get();
        if (!o) return false;
        const float e = Eased(t.ease_, fraction);
        WriteProperty(*o, t.property_, t.from_ + t.change_ * e);
        return true;
    }

    // Advances a started tween by dt; `dt` becomes the time it did not use.
    static Progress AdvanceTween(Tween& t, float& dt, bool allowEndless) {
        if (t.finished_) return Progress::Finished;
        for (;;) {
            const float remaining = t.duration_ - t.elapsed_;
            // The strict comparison sends a zero duration to the completion path below, so the
            // division by the duration never sees 0.
            if (dt < remaining) {
                t.elapsed_ += dt;
                dt = 0;
                return Apply(t, t.elapsed_ / t.duration_) ? Progress::Running : Progress::Dead;
            }
            // Time left over carries into the next loop. With a duration of 0.5, three loops and
            // dt = 1.2, two loops complete and the third stands at 0.2.
            dt -= remaining;
            if (!Apply(t, 1.0f)) return Progress::Dead;
            ++t.loopsDone_;
            // An endless tween of no length would never leave this loop, so it ends after one
            // pass. Inside a sequence `allowEndless` is false, and a negative loop count also
            // plays once.
            const bool endless = t.loops_ < 0 && allowEndless && t.duration_ > 0;
            if (!endless && t.loopsDone_ >= std::max(t.loops_, 1)) {
                // Set before the callback, so a query made from the callback no longer counts this
                // tween as writing to its target.
                t.finished_ = true;
                if (t.onComplete_) t.onComplete_();
                return Progress::Finished;
            }
            t.elapsed_ = 0;
            switch (t.loopType_) {
                case LoopType::Restart:
                    break;
                case LoopType::Yoyo:
                    std::swap(t.from_, t.to_);
                    // After a 0 to 10 loop the next runs from 10 to 0 with a change of -10.
                    t.change_ = t.to_ - t.from_;
                    break;
                case LoopType::Incremental:
                    // The change stays the same, so 0 to 10 is followed by 10 to 20 and then 20 to
                    // 30.
                    t.from_ = t.to_;
                    t.to_ = t.to_ + t.change_;
                    break;
            }
        }
    }

    // Tweens start lazily on their first loop; later loops reuse the values set up below.
    bool StartStep() {
        Sequence::Step& s = sequence.steps_[step];
        stepElapsed = 0;
        for (Tween& t : s.tweens) {
            if (!t.started_) {
                // Starting only when the step is reached lets a tween pick up the value that
                // earlier steps left on the object.
                if (!StartTween(t)) return false;
            } else {
                // On later loops the object jumps to the tween's stored start value; StartTween
                // must not run again, as it would read a new start and resolve a relative end
                // twice.
                if (!Apply(t, 0.0f)) return false;
                if (t.onStart_) t.onStart_();
            }
            if (!alive) return false;
        }
        // Runs after the step's tweens have started. A callback step has no length of its own, so
        // AdvanceSequence goes on to the next step in the same call.
        if (s.callback) s.callback();
        return alive;
    }

    // Returns false when the sequence is done (finished or dropped).
    bool AdvanceSequence(float dt) {
        auto& steps = sequence.steps_;
        for (;;) {
            if (step >= steps.size()) {
                ++loopsDone;
                // A total length of 0 would make an endless sequence spin here without using up
                // any time.
                const bool endless = sequence.loops_ < 0 && sequence.Duration() > 0;
                if (!endless && loopsDone >= std::max(sequence.loops_, 1)) {
                    if (sequence.onComplete_) sequence.onComplete_();
                    return false;
                }
                step = 0;
                if (!StartLoopAgain()) return false;
                continue;
            }
            Sequence::Step& s = steps[step];
            const float length = s.Length();
            const float remaining = length - stepElapsed;
            float budget = std::min(dt, remaining);
            for (Tween& t : s.tweens) {
                float tweenDt = budget;
                // Rounding in the summed times could leave a tween a hair short of its end, so it
                // gets one second more than it needs. The surplus is dropped with this local copy
                // and does not reach the next step.
                if (dt >= remaining) tweenDt = remaining + 1.0f;  // complete it exactly
                if (AdvanceTween(t, tweenDt, false) == Progress::Dead) return false;
                if (!alive) return false;
            }
            if (dt < remaining) {
                stepElapsed += dt;
                return true;
            }
            // The rest of the frame goes to the following steps: with 0.1 left in this step and dt
            // = 0.25, the next one receives 0.15.
            dt -= remaining;
            ++step;
            if (step < steps.size() && !StartStep()) return false;
        }
    }

    bool StartLoopAgain() {
        // Prepares the tweens of all steps before the first one starts, so each has its new end
        // points and cleared counters when its step comes round.
        for (auto& s : sequence.steps_)
            for (Tween& t : s.tweens) {
                if (t.started_) {
                    if (sequence.loopType_ == LoopType::Incremental) {
                        t.from_ = t.to_;
                        t.to_ = t.to_ + t.change_;
                    } else if (sequence.loopType_ == LoopType::Yoyo) {
                        std::swap(t.from_, t.to_);
                        t.change_ = t.to_ - t.from_;
                    }
                }
                t.elapsed_ = 0;
                t.loopsDone_ = 0;
                t.finished_ = false;
            }
        return StartStep();
    }

    bool Start() {
        started = true;
        if (sequence.onStart_) sequence.onStart_();
        if (!alive) return false;
        // An empty sequence still runs its start and completion callbacks, then reports itself
        // done.
        if (sequence.steps_.empty()) {
            if (sequence.onComplete_) sequence.onComplete_();
            return false;
        }
        step = 0;
        if (!StartStep()) return false;
        // Advancing by 0 passes steps without length at once, so leading callbacks run in the same
        // update in which the sequence starts.
        return AdvanceSequence(0);
    }
};

Sequence& Sequence::Append(Tween tween) {
    Step s;
    s.tweens.push_back(std::move(tween));
    steps_.push_back(std::move(s));
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    // With nothing to join, the tween opens the first step. Otherwise it shares the last step
    // whatever that holds, so joining after an interval runs the tween during that interval.
    if (steps_.empty()) return Append(std::move(tween));
    steps_.back().tweens.push_back(std::move(tween));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    Step s;
    // Negative and NaN values both fail the comparison and become 0.
    s.interval = seconds > 0 ? seconds : 0;
    steps_.push_back(std::move(s));
    return *this;
}

Sequence& Sequence::AppendCallback(Callback callback) {
    Step s;
    s.callback = std::move(callback);
    steps_.push_back(std::move(s));
    return *this;
}

Sequence& Sequence::SetLoops(int count, LoopType type) {
    loops_ = count == 0 ? 1 : count;
    loopType_ = type;
    return *this;
}

float Sequence::Step::Length() const {
    float length = interval;
    // A step lasts as long as its longest part: a 1 second tween joined by one of 0.5 seconds with
    // 3 loops gives 1.5. An endless tween counts as one loop, matching how AdvanceTween treats it
    // in a sequence.
    for (const Tween& t : tweens) length = std::max(length, t.Duration() * std::max(t.Loops(), 1));
    return length;
}

float Sequence::Duration() const {
    float total = 0;
    for (const Step& s : steps_) total += s.Length();
    return total;
}

// A running plain tween as the frame loop reads it: 44 bytes, nothing behind a pointer. Its
// target lives in the engine's home world unless kForeign says otherwise.
struct TweenEngine::Live {
    // Index and generation without the world; a reused slot has another generation, so a stale id
    // finds no object.
    ObjectId target;
    Vec3 from;
    Vec3 change;
    // Time within the current loop, not since the tween began.
    float elapsed = 0;
    float duration = 0;
    TweenProperty property = TweenProperty::Position;
    Ease ease = Ease::Linear;
    std::uint8_t flags = 0;
};

// The rest of a running plain tween, read where a loop ends, it lets go, or by id.
struct TweenEngine::LiveRest {
    // Entry i here and entry i of live_ describe the same tween, so the two arrays must grow,
    // shrink and be reordered together.
    TweenId id = 0;
    ObjRef target;
    // Kept apart from `from` and `change` because only the turn from one loop to the next needs
    // the end value.
    Vec3 to;
    int loops = 1;
    int loopsDone = 0;
    LoopType loopType = LoopType::Restart;
    Callback onComplete;
    std::function<bool()> holds;
};

// A played item that waits for StartIncoming. It holds either a plain tween or a sequence, and
// clearing `alive` makes StartIncoming pass over it without running its callbacks.
struct TweenEngine::Incoming {
    TweenId id = 0;
    bool alive = true;
    ObjRef boundTo;
    Tween single;
    std::unique_ptr<TweenRunner> sequence;  // null for a plain tween
};

namespace {

// Live::flags. A tween with nothing but kAlive set takes the frame loop's short way.
constexpr std::uint8_t kAlive = 1;
constexpr std::uint8_t kWatch = 2;     // has a `While` still to ask
constexpr std::uint8_t kReleased = 4;  // let go of its object
constexpr std::uint8_t kFinished = 8;  // its completion callback is running
constexpr std::uint8_t kForeign = 16;  // its target is not in the home world

TweenId IdOf(const std::unique_ptr<TweenRunner>& r) {
    return r->id;
}
template <class Entry>
TweenId IdOf(const Entry& e) {
    return e.id;
}

// Every list is in play order, and ids rise with it.
// Objects lie wherever the heap put them; the loop asks for the next ones' lines early.
constexpr std::size_t kPrefetchAhead = 16;
constexpr std::size_t kPrefetchFrom = 2048;
// The argument 1 asks for the cache line with a write in mind. These are hints to the processor
// and change no result.
inline void Prefetch(const GameObject& o, TweenProperty p) {
    if (p == TweenProperty::Alpha) {
        __builtin_prefetch(reinterpret_cast<const char*>(&o.picture) + sizeof o.picture - 1, 1);
        __builtin_prefetch(reinterpret_cast<const char*>(&o.text) + sizeof o.text - 1, 1);
    } else {
        __builtin_prefetch(&o.localPosition, 1);
    }
}

// Binary search, which relies on ids rising through the list. The pointer it returns leads into
// the list, so it must not be kept across anything that adds or removes entries.
template <class List>
auto FindId(List& list, TweenId id) {
    auto it = std::lower_bound(list.begin(), list.end(), id,
                               [](const auto& e, TweenId wanted) { return IdOf(e) < wanted; });
    return it != list.end() && IdOf(*it) == id ? &*it : nullptr;
}

}  // namespace

// Constructor and destructor are defined here because building and destroying the lists needs the
// complete entry types above.
TweenEngine::TweenEngine() = default;
TweenEngine::~TweenEngine() = default;

inline std::size_t TweenEngine::LiveIndex(const LiveRest& rest) const {
    // `rest` must be an element of liveRest_ itself and not a copy, since its address gives the
    // index.
    return static_cast<std::size_t>(&rest - liveRest_.data());
}

inline GameObject* TweenEngine::Resolve(const ObjRef& ref) {
    return ref.world_ ? ref.world_->Get(ref.id_) : nullptr;
}

inline void TweenEngine::Drop(Live& t) {
    // Counts an entry only once, even if a callback kills its own tween and the frame loop then
    // drops it too. Update compacts the arrays only when the count is above 0.
    if (!(t.flags & kAlive)) return;
    t.flags &= static_cast<std::uint8_t>(~kAlive);
    ++dropped_;
}

void TweenEngine::SetCapacity(int tweens, int sequences) {
    const auto singles = static_cast<std::size_t>(std::max(tweens, 0));
    const auto runs = static_cast<std::size_t>(std::max(sequences, 0));
    // The callback of a tween in these arrays may be running: never move them then.
    if (!advancing_) {
        live_.reserve(singles);
        liveRest_.reserve(singles);
    }
    // This may move the owning pointers while a sequence runs, but the runners they point to stay
    // where they are.
    sequences_.reserve(runs);
    // A quarter of the total, with 64 as the least: 1000 tweens and 200 sequences reserve 300
    // places.
    incoming_.reserve(std::max<std::size_t>(64, (singles + runs) / 4));
    while (spare_.size() < runs / 2) spare_.push_back(std::make_unique<TweenRunner>());
}

TweenId TweenEngine::Play(Tween tween) {
    Incoming& in = incoming_.emplace_back();
    in.id = nextId_++;
    // Copied before the tween is moved away on the next line.
    in.boundTo = tween.target_;
    in.single = std::move(tween);
    return in.id;
}

TweenId TweenEngine::Play(Sequence sequence) {
    std::unique_ptr<TweenRunner> r;
    if (spare_.empty()) {
        r = std::make_unique<TweenRunner>();
    } else {
        r = std::move(spare_.back());
        spare_.pop_back();
    }
    // A runner from spare_ still carries the state of its last use, so each field is set again
    // before it is queued.
    r->id = nextId_++;
    r->alive = true;
    r->started = false;
    r->step = 0;
    r->stepElapsed = 0;
    r->loopsDone = 0;
    r->boundTo = sequence.target_;
    // A sequence without a target of its own takes that of the first tween in the earliest step
    // that has one.
    if (!r->boundTo)
        for (const auto& s : sequence.steps_)
            if (!s.tweens.empty()) {
                r->boundTo = s.tweens.front().target_;
                break;
            }
    if (sequence.loops_ < 0 && sequence.Duration() <= 0) {
        assert(!"an endless sequence must take time");
        // Where assertions are compiled out, an endless sequence without length, such as one made
        // only of callbacks, plays once.
        sequence.loops_ = 1;
    }
    r->sequence = std::move(sequence);
    Incoming& in = incoming_.emplace_back();
    in.id = r->id;
    in.boundTo = r->boundTo;
    in.sequence = std::move(r);
    return in.id;
}

// Only marks the entry, so indices and references in a running pass stay valid; the entry itself
// goes later. An unknown id changes nothing, and completion callbacks are not run.
void TweenEngine::Kill(TweenId id) {
    if (const LiveRest* r = FindId(liveRest_, id)) Drop(live_[LiveIndex(*r)]);
    if (auto* r = FindId(sequences_, id)) (*r)->alive = false;
    if (Incoming* in = FindId(incoming_, id)) in->alive = false;
}

void TweenEngine::KillTarget(ObjRef target) {
    for (Live& t : live_)
        if (t.target == target.Id()) Drop(t);
    for (auto& r : sequences_)
        if (r->boundTo == target) r->alive = false;
    for (Incoming& in : incoming_)
        if (in.boundTo == target) in.alive = false;
}

void TweenEngine::KillAll() {
    for (Live& t : live_) Drop(t);
    for (auto& r : sequences_) r->alive = false;
    for (Incoming& in : incoming_) in.alive = false;
}

bool TweenEngine::IsPlaying(TweenId id) const {
    // A tween whose completion callback is running still counts as playing here, since kAlive is
    // cleared only after that callback returns.
    if (const LiveRest* r = FindId(liveRest_, id); r && (live_[LiveIndex(*r)].flags & kAlive))
        return true;
    if (const auto* r = FindId(sequences_, id); r && (*r)->alive) return true;
    const Incoming* in = FindId(incoming_, id);
    return in && in->alive;
}

bool TweenEngine::Moves(ObjRef target) const {
    return MovesAny({target});
}

bool TweenEngine::MovesAny(const std::vector<ObjRef>& targets) const {
    auto aimed = [&](const ObjRef& t) {
        return std::find(targets.begin(), targets.end(), t) != targets.end();
    };
    auto writes = [&](const Tween& t) {
        // Asks `holds_` without recording the answer; letting go is recorded only when the tween
        // is next applied.
        if (t.finished_ || t.released_ || (t.holds_ && !t.holds_())) return false;
        return aimed(t.target_);
    };
    auto sequenceWrites = [&](const TweenRunner& r) {
        const auto& steps = r.sequence.steps_;
        // A looping sequence comes round to its earlier steps again.
        const std::size_t from = r.sequence.loops_ == 1 && r.started ? r.step : 0;
        for (std::size_t i = from; i < steps.size(); ++i)
            for (const Tween& t : steps[i].tweens)
                if (writes(t)) return true;
        return false;
    };
    // In play order, as `While` answers may have side effects.
    std::size_t next = 0;
    // One round more than there are sequences: the last uses nextId_, which is above all ids given
    // out, as its bound and so covers plain tweens played after the last sequence.
    for (std::size_t q = 0; q <= sequences_.size(); ++q) {
        const TweenId before = q < sequences_.size() ? sequences_[q]->id : nextId_;
        for (; next < live_.size() && liveRest_[next].id < before; ++next) {
            const Live& t = live_[next];
            if (!(t.flags & kAlive) || (t.flags & (kFinished | kReleased))) continue;
            if ((t.flags & kWatch) && !liveRest_[next].holds()) continue;
            if (aimed(liveRest_[next].target)) return true;
        }
        if (q < sequences_.size() && sequences_[q]->alive && sequenceWrites(*sequences_[q]))
            return true;
    }
    for (const Incoming& in : incoming_) {
        if (!in.alive) continue;
        if (in.sequence ? sequenceWrites(*in.sequence) : writes(in.single)) return true;
    }
    return false;
}

std::size_t TweenEngine::ActiveCount() const {
    std::size_t n = 0;
    // kAlive is the lowest bit, so the masked value adds exactly 0 or 1.
    for (const Live& t : live_) n += t.flags & kAlive;
    for (const auto& r : sequences_) n += r->alive ? 1 : 0;
    for (const Incoming& in : incoming_) n += in.alive ? 1 : 0;
    return n;
}

// Gives the seconds until the nearest loop or step end: with 0.8 left in a tween's loop and 0.3 in
// a sequence's step the answer is 0.3. Queued or starting items give 0, and nothing to wait for
// gives infinity.
double TweenEngine::QuietFor() const {
    for (const Incoming& in : incoming_)
        if (in.alive) return 0;
    if (!starting_.empty()) return 0;
    double quiet = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < live_.size(); ++i) {
        const Live& t = live_[i];
        if (!(t.flags & kAlive)) continue;
        if (t.flags & kFinished) return 0;
        // An endless tween has no completion to wait for, so it does not shorten the time.
        if (liveRest_[i].loops < 0) continue;
        // The end of this loop comes no later than the end of the tween.
        quiet = std::min(quiet, static_cast<double>(t.duration - t.elapsed));
    }
    for (const auto& r : sequences_) {
        if (!r->alive) continue;
        const auto& steps = r->sequence.steps_;
        if (!r->started || r->step >= steps.size()) return 0;
        quiet = std::min(quiet, static_cast<double>(steps[r->step].Length() - r->stepElapsed));
    }
    return std::max(quiet, 0.0);
}

bool TweenEngine::StartSingle(Tween& t, TweenId id) {
    if (!TweenRunner::StartTween(t)) return false;
    // A tween without length finishes right here, callback included, and returns false because it
    // never enters the arrays.
    if (t.duration_ == 0) {
        float dt = 0;
        if (TweenRunner::AdvanceTween(t, dt, true) != Progress::Running) return false;
    } else if (!TweenRunner::Apply(t, 0.0f)) {
        return false;
    }
    // The first running tween whose target has a world decides the home world; tweens aimed at
    // another one are marked foreign below and take the long way.
    if (!home_) home_ = t.target_.world_;
    Live& live = live_.emplace_back();
    live.target = t.target_.id_;
    live.from = t.from_;
    live.change = t.change_;
    live.elapsed = t.elapsed_;
    live.duration = t.duration_;
    live.property = t.property_;
    live.ease = t.ease_;
    live.flags = kAlive;
    if (t.released_)
        live.flags |= kReleased;
    else if (t.holds_)
        live.flags |= kWatch;
    if (t.finished_) live.flags |= kFinished;
    if (!home_ || t.target_.world_ != home_) live.flags |= kForeign;
    LiveRest& rest = liveRest_.emplace_back();
    rest.id = id;
    rest.target = t.target_;
    rest.to = t.to_;
    rest.loops = t.loops_;
    rest.loopsDone = t.loopsDone_;
    rest.loopType = t.loopType_;
    rest.onComplete = std::move(t.onComplete_);
    rest.holds = std::move(t.holds_);
    return true;
}

// The long way of a plain tween: the same steps as a sequence's tween (endless loops allowed),
// on the split arrays. Callbacks may grow other lists, so entries are looked up afresh after them.
bool TweenEngine::ApplySingle(std::size_t i, float fraction) {
    if ((live_[i].flags & kWatch) && !liveRest_[i].holds())
        live_[i].flags = static_cast<std::uint8_t>((live_[i].flags & ~kWatch) | kReleased);
    const Live& t = live_[i];
    if (t.flags & kReleased) return true;
    GameObject* o = Resolve(liveRest_[i].target);
    if (!o) return false;
    WriteProperty(*o, t.property, t.from + t.change * Eased(t.ease, fraction));
    return true;
}

bool TweenEngine::AdvanceSingle(std::size_t i, float dt) {
    // False tells the caller to drop the entry.
    if (live_[i].flags & kFinished) return false;
    for (;;) {
        {
            // This reference ends with the block, because ApplySingle may call `holds`; the entry
            // is fetched again afterwards.
            Live& t = live_[i];
            const float remaining = t.duration - t.elapsed;
            if (dt < remaining) {
                t.elapsed += dt;
                return ApplySingle(i, t.elapsed / t.duration);
            }
            dt -= remaining;
        }
        if (!ApplySingle(i, 1.0f)) return false;
        Live& t = live_[i];
        LiveRest& r = liveRest_[i];
        ++r.loopsDone;
        const bool endless = r.loops < 0 && t.duration > 0;
        if (!endless && r.loopsDone >= std::max(r.loops, 1)) {
            // kAlive stays set during the callback, so IsPlaying still answers true while MovesAny
            // and the frame loop's short way pass this tween by.
            t.flags |= kFinished;
            if (r.onComplete) r.onComplete();
            return false;
        }
        t.elapsed = 0;
        switch (r.loopType) {
            case LoopType::Restart:
                break;
            case LoopType::Yoyo:
                std::swap(t.from, r.to);
                t.change = r.to - t.from;
                break;
            case LoopType::Incremental:
                t.from = r.to;
                r.to = r.to + t.change;
                break;
        }
    }
}

// Advances the plain tweens from `next` on that were played before `before`.
void TweenEngine::AdvanceLive(std::size_t& next, std::size_t end, TweenId before, float dt) {
    // Finds where the tweens older than `before` end. With tweens 1, 2 and 4 and sequence 3, the
    // first call covers 1 and 2, and a later call covers 4.
    const auto stop = static_cast<std::size_t>(
        std::lower_bound(liveRest_.begin() + static_cast<std::ptrdiff_t>(next),
                         liveRest_.begin() + static_cast<std::ptrdiff_t>(end), before,
                         [](const LiveRest& t, TweenId id) { return t.id < id; }) -
        liveRest_.begin());
    // Few tweens' objects stay in the cache anyway.
    const bool fetchAhead = home_ && live_.size() >= kPrefetchFrom;
    // The home world's slots read in place. Only a callback (the long way below) can make or
    // destroy objects or change the standstill, so these are read again after one.
    const World::Slot* slots = nullptr;
    std::size_t slotCount = 0;
    bool anyStill = false;
    auto reread = [&] {
        if (home_) {
            slots = home_->slots_.data();
            slotCount = home_->slots_.size();
        }
        anyStill = static_cast<bool>(still_);
    };
    auto get = [&](ObjectId id) -> GameObject* {  // World::Get on the slots read
        if (id.generation == 0 || id.index >= slotCount) return nullptr;
        const World::Slot& slot = slots[id.index];
        return slot.generation == id.generation ? slot.object.get() : nullptr;
    };
    reread();
    Live* live = live_.data();
    std::size_t i = next;
    for (; i < stop; ++i) {
        if (fetchAhead && i + kPrefetchAhead < stop) {
            const Live& ahead = live[i + kPrefetchAhead];
            if (const GameObject* o = get(ahead.target)) Prefetch(*o, ahead.property);
            if (ahead.duration - ahead.elapsed <= dt)
                __builtin_prefetch(&liveRest_[i + kPrefetchAhead]);
        }
        Live& t = live[i];
        // A still object freezes its tween: the elapsed time does not move, so the tween later
        // goes on from the same point.
        if (anyStill && !(t.flags & kForeign))
            if (const GameObject* o = get(t.target); o && still_(*o)) continue;
        // Equality, not a bit test: a watched, released, finishing or foreign tween has further
        // bits set and must take the long way.
        if (t.flags == kAlive) {
            // Mid-loop with nothing to ask: the whole step, inline.
            const float remaining = t.duration - t.elapsed;
            // When the loop ends within this frame nothing has been changed yet, so AdvanceSingle
            // below can take the whole dt.
            if (dt < remaining) {
                t.elapsed += dt;
                if (GameObject* o = get(t.target)) {
                    const float f = t.elapsed / t.duration;
                    const float e = t.ease == Ease::Linear ? f : Eased(t.ease, f);
                    switch (t.property) {  // the plain writes inline, the same sums
                        case TweenProperty::Alpha:
                            o->SetAlpha(t.from.x + t.change.x * e);
                            break;
                        case TweenProperty::Scale:
                            o->localScale = t.from + t.change * e;
                            break;
                        case TweenProperty::LocalPosition:
                            o->localPosition = t.from + t.change * e;
                            break;
                        case TweenProperty::Position:
                            o->SetWorldPosition(t.from + t.change * e);
                            break;
                        case TweenProperty::Rotation:
                            o->SetWorldRotation(t.from + t.change * e);
                            break;
                        default:
                            WriteProperty(*o, t.property, t.from + t.change * e);
                            break;
                    }
                } else {
                    // The target was destroyed, so the tween ends without its completion callback.
                    Drop(t);
                }
                continue;
            }
        } else if (!(t.flags & kAlive)) {
            continue;
        }
        if (!AdvanceSingle(i, dt)) Drop(live_[i]);
        live = live_.data();
        reread();
    }
    next = i;
}

void TweenEngine::StartIncoming() {
    // Starting may play further tweens (start callbacks, zero-length tweens); they start too.
    // What is being started is in no list yet, as far as callbacks can tell.
    for (int guard = 0; !incoming_.empty() && guard < 1000; ++guard) {
        // Swapping leaves incoming_ free for plays made by callbacks, so the batch being walked
        // never grows underneath the loop.
        starting_.swap(incoming_);
        for (Incoming& in : starting_) {
            if (!in.sequence) {
                if (in.alive) StartSingle(in.single, in.id);
                continue;
            }
            std::unique_ptr<TweenRunner> r = std::move(in.sequence);
            if (!in.alive || !r->Start()) {
                // Assigning an empty sequence lets go of its tweens and callbacks now instead of
                // keeping them until the runner is reused.
                r->sequence = Sequence();
                spare_.push_back(std::move(r));
                continue;
            }
            sequences_.push_back(std::move(r));
        }
        starting_.clear();
    }
}

void TweenEngine::Update(float dt) {
    // Index loops: callbacks may play new tweens, which go to `incoming_`, never here. Plain
    // tweens and sequences advance in play order, as one list would.
    advancing_ = true;
    // Both counts are taken once; entries are neither added nor removed during the pass, only
    // marked.
    const std::size_t singles = live_.size();
    const std::size_t sequences = sequences_.size();
    std::size_t next = 0;
    for (std::size_t q = 0; q < sequences; ++q) {
        AdvanceLive(next, singles, sequences_[q]->id, dt);
        TweenRunner& r = *sequences_[q];
        if (still_)
            if (const GameObject* o = r.boundTo.get(); o && still_(*o)) continue;
        if (r.alive && !r.AdvanceSequence(dt)) r.alive = false;
    }
    // Covers the plain tweens played after the last sequence, or all of them when there is none.
    AdvanceLive(next, singles, nextId_, dt);
    advancing_ = false;
    // Comes after the advance, so a new tween shows its start value this frame and receives its
    // first dt in the next update.
    StartIncoming();
    // Drop finished tweens, keeping play order for the rest.
    if (dropped_ > 0) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < live_.size(); ++i) {
            if (!(live_[i].flags & kAlive)) continue;
            if (kept != i) {
                // Both arrays move the same entry to the same place, which keeps their indices
                // paired and the ids rising.
                live_[kept] = live_[i];
                liveRest_[kept] = std::move(liveRest_[i]);
            }
            ++kept;
        }
        live_.erase(live_.begin() + static_cast<std::ptrdiff_t>(kept), live_.end());
        liveRest_.erase(liveRest_.begin() + static_cast<std::ptrdiff_t>(kept), liveRest_.end());
        dropped_ = 0;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < sequences_.size(); ++i) {
        if (sequences_[i]->alive) {
            // Slot `kept` holds a dead runner whenever it differs from i, so the swap pushes dead
            // ones towards the end while live ones keep their order.
            if (kept != i) std::swap(sequences_[kept], sequences_[i]);
            ++kept;
        }
    }
    while (sequences_.size() > kept) {
        auto& r = sequences_.back();
        r->sequence = Sequence();
        spare_.push_back(std::move(r));
        sequences_.pop_back();
    }
}

}  // namespace pisti
