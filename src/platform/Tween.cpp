#include "platform/Tween.h"

#include <algorithm>
#include <cassert>

#include "platform/World.h"

namespace pisti {

float ApplyEase(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::OutCubic: {
            const float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::OutBack: {
            constexpr float s = 1.70158f;
            const float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
    }
    return t;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    loops_ = count == 0 ? 1 : count;
    loopType_ = type;
    if (count < 0) ease_ = Ease::Linear;
    return *this;
}

Tween MoveTo(ObjRef target, Vec3 p, float d) {
    return {target, TweenProperty::Position, p, d};
}
Tween MoveXTo(ObjRef target, float x, float d) {
    return {target, TweenProperty::PositionX, {x, 0, 0}, d};
}
Tween MoveYTo(ObjRef target, float y, float d) {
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

enum class Progress { Running, Finished, Dead };

}  // namespace

struct TweenRunner {
    TweenId id = 0;
    bool alive = true;
    bool isSequence = false;
    bool started = false;
    ObjRef boundTo;
    Tween single;
    Sequence sequence;
    std::size_t step = 0;
    float stepElapsed = 0;
    int loopsDone = 0;

    static bool Released(Tween& t) {
        if (t.holds_ && !t.released_ && !t.holds_()) t.released_ = true;
        return t.released_;
    }

    static bool StartTween(Tween& t) {
        if (!Released(t)) {
            GameObject* o = t.target_.get();
            if (!o) return false;
            t.from_ = ReadProperty(*o, t.property_);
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
        if (Released(t)) return true;
        GameObject* o = t.target_.get();
        if (!o) return false;
        const float e = ApplyEase(t.ease_, fraction);
        WriteProperty(*o, t.property_, t.from_ + t.change_ * e);
        return true;
    }

    // Advances a started tween by dt; `dt` becomes the time it did not use.
    static Progress AdvanceTween(Tween& t, float& dt, bool allowEndless) {
        if (t.finished_) return Progress::Finished;
        for (;;) {
            const float remaining = t.duration_ - t.elapsed_;
            if (dt < remaining) {
                t.elapsed_ += dt;
                dt = 0;
                return Apply(t, t.elapsed_ / t.duration_) ? Progress::Running : Progress::Dead;
            }
            dt -= remaining;
            if (!Apply(t, 1.0f)) return Progress::Dead;
            ++t.loopsDone_;
            const bool endless = t.loops_ < 0 && allowEndless && t.duration_ > 0;
            if (!endless && t.loopsDone_ >= std::max(t.loops_, 1)) {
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
                    t.change_ = t.to_ - t.from_;
                    break;
                case LoopType::Incremental:
                    t.from_ = t.to_;
                    t.to_ = t.to_ + t.change_;
                    break;
            }
        }
    }

    // Returns false when the runner is done (finished or dropped).
    bool Advance(float dt) {
        if (!isSequence) {
            Progress p = AdvanceTween(single, dt, true);
            return p == Progress::Running;
        }
        return AdvanceSequence(dt);
    }

    // Tweens start lazily on their first loop; later loops reuse the values set up below.
    bool StartStep() {
        Sequence::Step& s = sequence.steps_[step];
        stepElapsed = 0;
        for (Tween& t : s.tweens) {
            if (!t.started_) {
                if (!StartTween(t)) return false;
            } else {
                if (!Apply(t, 0.0f)) return false;
                if (t.onStart_) t.onStart_();
            }
            if (!alive) return false;
        }
        if (s.callback) s.callback();
        return alive;
    }

    bool AdvanceSequence(float dt) {
        auto& steps = sequence.steps_;
        for (;;) {
            if (step >= steps.size()) {
                ++loopsDone;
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
                if (dt >= remaining) tweenDt = remaining + 1.0f;  // complete it exactly
                if (AdvanceTween(t, tweenDt, false) == Progress::Dead) return false;
                if (!alive) return false;
            }
            if (dt < remaining) {
                stepElapsed += dt;
                return true;
            }
            dt -= remaining;
            ++step;
            if (step < steps.size() && !StartStep()) return false;
        }
    }

    bool StartLoopAgain() {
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
        if (!isSequence) {
            if (!StartTween(single)) return false;
            if (!alive) return false;
            if (single.duration_ == 0) {
                float dt = 0;
                return AdvanceTween(single, dt, true) == Progress::Running;
            }
            return Apply(single, 0.0f);
        }
        if (sequence.onStart_) sequence.onStart_();
        if (!alive) return false;
        if (sequence.steps_.empty()) {
            if (sequence.onComplete_) sequence.onComplete_();
            return false;
        }
        step = 0;
        if (!StartStep()) return false;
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
    if (steps_.empty()) return Append(std::move(tween));
    steps_.back().tweens.push_back(std::move(tween));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    Step s;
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
    for (const Tween& t : tweens) length = std::max(length, t.Duration() * std::max(t.Loops(), 1));
    return length;
}

float Sequence::Duration() const {
    float total = 0;
    for (const Step& s : steps_) total += s.Length();
    return total;
}

TweenEngine::TweenEngine() = default;
TweenEngine::~TweenEngine() = default;

void TweenEngine::SetCapacity(int tweens, int sequences) {
    const auto wanted = static_cast<std::size_t>(std::max(tweens, 0) + std::max(sequences, 0));
    runners_.reserve(wanted);
    incoming_.reserve(std::max<std::size_t>(64, wanted / 4));
    while (spare_.size() < wanted / 2) spare_.push_back(std::make_unique<TweenRunner>());
}

namespace {
std::unique_ptr<TweenRunner> TakeRunner(std::vector<std::unique_ptr<TweenRunner>>& spare) {
    if (spare.empty()) return std::make_unique<TweenRunner>();
    auto r = std::move(spare.back());
    spare.pop_back();
    return r;
}
}  // namespace

TweenId TweenEngine::Play(Tween tween) {
    auto r = TakeRunner(spare_);
    r->id = nextId_++;
    r->alive = true;
    r->isSequence = false;
    r->started = false;
    r->boundTo = tween.target_;
    r->single = std::move(tween);
    incoming_.push_back(std::move(r));
    return incoming_.back()->id;
}

TweenId TweenEngine::Play(Sequence sequence) {
    auto r = TakeRunner(spare_);
    r->id = nextId_++;
    r->alive = true;
    r->isSequence = true;
    r->started = false;
    r->step = 0;
    r->stepElapsed = 0;
    r->loopsDone = 0;
    r->boundTo = sequence.target_;
    if (!r->boundTo)
        for (const auto& s : sequence.steps_)
            if (!s.tweens.empty()) {
                r->boundTo = s.tweens.front().target_;
                break;
            }
    if (sequence.loops_ < 0 && sequence.Duration() <= 0) {
        assert(!"an endless sequence must take time");
        sequence.loops_ = 1;
    }
    r->sequence = std::move(sequence);
    incoming_.push_back(std::move(r));
    return incoming_.back()->id;
}

void TweenEngine::Kill(TweenId id) {
    for (auto* list : {&runners_, &incoming_})
        for (auto& r : *list)
            if (r->id == id) r->alive = false;
}

void TweenEngine::KillTarget(ObjRef target) {
    for (auto* list : {&runners_, &incoming_})
        for (auto& r : *list)
            if (r->boundTo == target) r->alive = false;
}

void TweenEngine::KillAll() {
    for (auto* list : {&runners_, &incoming_})
        for (auto& r : *list) r->alive = false;
}

bool TweenEngine::IsPlaying(TweenId id) const {
    for (const auto* list : {&runners_, &incoming_})
        for (const auto& r : *list)
            if (r->id == id && r->alive) return true;
    return false;
}

bool TweenEngine::Moves(ObjRef target) const {
    return MovesAny({target});
}

bool TweenEngine::MovesAny(const std::vector<ObjRef>& targets) const {
    auto writes = [&](const Tween& t) {
        if (t.finished_ || t.released_ || (t.holds_ && !t.holds_())) return false;
        return std::find(targets.begin(), targets.end(), t.target_) != targets.end();
    };
    for (const auto* list : {&runners_, &incoming_})
        for (const auto& r : *list) {
            if (!r->alive) continue;
            if (!r->isSequence) {
                if (writes(r->single)) return true;
                continue;
            }
            const auto& steps = r->sequence.steps_;
            // A looping sequence comes round to its earlier steps again.
            const std::size_t from = r->sequence.loops_ == 1 && r->started ? r->step : 0;
            for (std::size_t i = from; i < steps.size(); ++i)
                for (const Tween& t : steps[i].tweens)
                    if (writes(t)) return true;
        }
    return false;
}

std::size_t TweenEngine::ActiveCount() const {
    std::size_t n = 0;
    for (const auto* list : {&runners_, &incoming_})
        for (const auto& r : *list) n += r->alive ? 1 : 0;
    return n;
}

void TweenEngine::StartIncoming() {
    // Starting may play further tweens (start callbacks, zero-length tweens); they start too.
    for (int guard = 0; !incoming_.empty() && guard < 1000; ++guard) {
        starting_.swap(incoming_);
        for (auto& r : starting_) {
            if (r->alive && !r->Start()) r->alive = false;
            runners_.push_back(std::move(r));
        }
        starting_.clear();
    }
}

void TweenEngine::Update(float dt) {
    updating_ = true;
    // Index loop: callbacks may play new tweens, which go to `incoming_`, never here.
    const std::size_t count = runners_.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenRunner& r = *runners_[i];
        if (!r.alive) continue;
        if (!r.Advance(dt)) r.alive = false;
    }
    StartIncoming();
    // Drop finished runners, keeping play order for the rest.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < runners_.size(); ++i) {
        if (runners_[i]->alive) {
            if (kept != i) std::swap(runners_[kept], runners_[i]);
            ++kept;
        }
    }
    while (runners_.size() > kept) {
        auto& r = runners_.back();
        r->single = Tween();
        r->sequence = Sequence();
        spare_.push_back(std::move(r));
        runners_.pop_back();
    }
    updating_ = false;
}

}  // namespace pisti
