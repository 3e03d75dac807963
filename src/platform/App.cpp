// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/App.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/KeyboardFocus.h"
#include "platform/Scene.h"

namespace pisti {

namespace {
// Runs the game one frame at a time and owns the state every screen shares: clock, input queue,
// timed sequences, and the world of objects. Step fixes the order: input comes first, then late
// load phases, component updates, sequences, tweens and destructions, and last a waiting screen
// load, so handlers find the current screen's objects in place throughout the frame. Input is
// queued between frames and handed out at the start of the next. Components go through an early
// and a late load phase, and most callbacks here wait until the late one has begun. Placing
// objects for the view and working out the input look close the frame.
constexpr double kTimeEpsilon = 1e-6;
}

// Members are built in the order the class declares them, not the order written here. config_
// comes first there, so log_ and random_ can read it after the argument has been moved away.
App::App(AppConfig config, AppServices services, ComponentRegistry registry,
         std::unique_ptr<RunStateBase> runState)
    : config_(std::move(config)),
      services_(std::move(services)),
      registry_(std::move(registry)),
      runState_(std::move(runState)),
      log_(config_.verbose),
      random_(config_.seed),
      world_(*this),
      loader_(std::make_unique<SceneLoader>(*this)),
      focus_(std::make_unique<KeyboardFocus>(*this)) {
    // State() dereferences this pointer without a check, so a null argument is replaced by an
    // empty state.
    if (!runState_) runState_ = std::make_unique<RunStateBase>();
}

App::~App() {
    // Components (and their routines) go before the services they may use.
    world_.DestroyEverything();
    // StartRoutine took these handles out of their Routine objects, so nothing else frees the
    // suspended coroutines.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    tweens_.KillAll();
    // Flushed last, so that values written while the components were being destroyed are included.
    if (services_.store) services_.store->Flush();
}

// --- Screens ------------------------------------------------------------------------------

bool App::ScreenExists(const std::string& name) const {
    // The error_code overload reports a failed look-up as false instead of throwing. Names with a
    // slash or two dots are refused before the disk is asked, which keeps the path directly inside
    // scenesDir.
    std::error_code ec;
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find("..") == std::string::npos &&
           std::filesystem::is_regular_file(config_.scenesDir + "/" + name + ".json", ec);
}

// Inside a frame only the name is kept, and a second request in the same frame replaces the first.
// Step loads it once the frame's callbacks have finished.
void App::LoadScreen(const std::string& name) {
    if (inFrame_)
        pendingScreen_ = name;
    else
        LoadScreenNow(name);
}

// The new screen is built beside the old one, and the old one is removed only after the build
// succeeded. Both failure returns therefore leave the current screen as it was.
bool App::LoadScreenNow(const std::string& name) {
    if (!ScreenExists(name)) {
        const std::string line = "screen '" + name + "' does not exist (no " + config_.scenesDir +
                                 "/" + name + ".json); staying on '" + currentScreen_ + "'";
        log_.Warn(line);
        std::cerr << "pisti: " << line << '\n';
        return false;
    }
    // While this is set Awaken returns at once, so no component starts on a half-built screen. The
    // phases are run by the loops further down.
    loading_ = true;
    SceneLoader::Result result = loader_->LoadFile(config_.scenesDir + "/" + name + ".json");
    if (!result.ok) {
        loading_ = false;
        log_.Warn(result.error);
        std::cerr << "pisti: " << result.error << '\n';
        return false;
    }
    // The old screen goes now; objects kept across screens and the new screen stay.
    for (ObjRef root : world_.Roots()) {
        if (root->keepAcrossScreens) continue;
        // The new roots are already in the world at this point and would be destroyed with the old
        // ones.
        if (std::find(result.roots.begin(), result.roots.end(), root) != result.roots.end())
            continue;
        world_.Destroy(root);
    }
    // A time later than any due time, so delayed destructions count as due and the old objects go
    // now, not in a later frame.
    world_.CollectDestroyed(1e300);
    // An entry holds a bare component pointer that is good only while its object lives, so entries
    // of destroyed objects must go.
    pendingLate_.erase(std::remove_if(pendingLate_.begin(), pendingLate_.end(),
                                      [](const PendingLate& p) { return !p.object; }),
                       pendingLate_.end());
    currentScreen_ = name;
    ++screenLoads_;
    EndStandstill();
    log_.Info("screen " + name);
    ArrangeView();  // before the components look at where things stand

    // The reference is kept beside the pointer because one component's phase may destroy another's
    // object. The loops test the reference before they touch the pointer. Inactive objects are
    // left out; Awaken gives them their phases later.
    std::vector<std::pair<ObjRef, Component*>> awake;
    for (Component* c : result.components) {
        if (!c->Object().ActiveInTree()) continue;
        awake.emplace_back(c->Self(), c);
    }
    for (auto& [object, c] : awake) {
        if (!object || c->earlyDone_) continue;
        // Marked before the call, so that an Awaken reached from inside the phase does not run it
        // a second time.
        c->earlyDone_ = true;
        c->OnLoadEarly();
    }
    // Cleared between the two phases: from here on, objects a late phase creates or activates are
    // awakened in the normal way.
    loading_ = false;
    for (auto& [object, c] : awake) {
        if (!object || c->lateDone_) continue;
        c->lateDone_ = true;
        c->OnLoadLate();
    }
    return true;
}

// --- View ---------------------------------------------------------------------------------

void App::SetViewSize(int width, int height) {
    const ViewArea view = ViewArea::ForOutput(width, height);
    if (view == view_) return;
    view_ = view;
    ArrangeView();
}

void App::ArrangeView() {
    // NotePlacement only ever adds to this list, so references to destroyed objects are dropped
    // here, before they are dereferenced.
    std::erase_if(placed_, [](const ObjRef& o) { return !o; });
    for (const ObjRef& o : placed_) Arrange(*o);
}

// Two separate jobs: the first moves the object between its portrait and wide places, the second
// picks and stretches a picture that has to fill the view.
void App::Arrange(GameObject& o) {
    Placement& p = *o.placement;
    const bool wide = view_.Wide();
    // The place is written only when the view switches between portrait and wide, or when a wide
    // view changes size and its anchors move. On other calls, positions set by game code are left
    // alone.
    if (p.hasWide && (wide != p.wideApplied || (wide && !(p.placedFor == view_)))) {
        if (wide) {
            const Vec2 at = AnchorPoint(view_, p.anchor);
            if (p.wideScale) o.localScale = *p.wideScale;
            o.SetWorldPosition(
                {at.x + p.widePosition.x, at.y + p.widePosition.y, o.WorldPosition().z});
        } else {
            o.localPosition = p.portraitPosition;
            o.localScale = p.portraitScale;
        }
        p.wideApplied = wide;
        p.placedFor = view_;
    }
    if (p.fill == FillMode::None || !o.picture) return;
    // The code may have given it another picture since: that one is the base now.
    const std::string base = !p.pictureShown.empty() && o.picture->path == p.pictureShown
                                 ? p.pictureBefore
                                 : o.picture->path;
    // Same view and same base picture: the scale worked out earlier still holds, and only the path
    // may need putting back.
    if (p.filled && p.filledFor == view_ && p.filledPicture == base) {
        // Screens that write their background every frame write the base picture back.
        if (!p.pictureShown.empty()) o.picture->path = p.pictureShown;
        return;
    }
    // Noted before the early returns below, so a picture whose size is unknown is not tried again
    // until the view or the base picture changes.
    p.filled = true;
    p.filledFor = view_;
    p.filledPicture = base;
    std::string shown = base;
    if (view_.halfWidth > kWorldWidth / 2 && view_.BeyondTable()) {
        const std::string variant = WidePicture(base);
        // The wide variant is used only if the picture service knows its size; otherwise the base
        // picture is stretched instead.
        if (services_.pictures->PictureSize(variant)) shown = variant;
    }
    o.picture->path = shown;
    // The next call compares the object's path with pictureShown to tell this variant from a
    // picture set by code. An empty pictureShown means the base itself is on show.
    p.pictureBefore = base;
    p.pictureShown = shown == base ? std::string() : shown;
    if (!view_.BeyondTable()) {  // the table world alone: as the screen file has it
        o.localScale = p.portraitScale;
        return;
    }
    const std::optional<Vec2> px = services_.pictures->PictureSize(shown);
    if (!px || px->x <= 0 || px->y <= 0) return;
    const ObjRef parent = o.Parent();
    const Vec3 ps = parent ? parent->WorldScale() : Vec3{1, 1, 1};
    const Vec3 at = o.WorldPosition();
    // The size in world units at the portrait scale, parents included. fabs keeps a mirrored
    // object, with its negative scale, from giving a negative width.
    const float w = px->x / kPixelsPerUnit * std::fabs(p.portraitScale.x * ps.x);
    const float h = px->y / kPixelsPerUnit * std::fabs(p.portraitScale.y * ps.y);
    if (w <= 0 || h <= 0) return;
    // An object off the centre must reach the farther edge. With halfWidth 5, the object at x = 1
    // and a width of 8, the factor is 2 * (5 + 1) / 8 = 1.5.
    const float needX = 2 * (view_.halfWidth + std::fabs(at.x)) / w;
    const float needY = 2 * (view_.halfHeight + std::fabs(at.y)) / h;
    // A factor never falls below 1, so the picture is not shrunk. Needs of 1.5 and 0.8 give 1.5
    // and 1; Cover then takes 1.5 for both to keep the proportions, while Width leaves the height
    // at 1.
    float kx = std::max(1.0f, needX), ky = std::max(1.0f, needY);
    if (p.fill == FillMode::Cover) kx = ky = std::max(kx, ky);
    if (p.fill == FillMode::Width) ky = 1;
    // Starts from the portrait scale and not the current one, so repeated calls do not multiply
    // up.
    o.localScale = {p.portraitScale.x * kx, p.portraitScale.y * ky, p.portraitScale.z};
}

// --- Objects ------------------------------------------------------------------------------

ObjRef App::Instantiate(const std::string& templateName, ObjRef parent) {
    // The old value is put back afterwards, because a template may be instantiated while a screen
    // is still loading.
    const bool wasLoading = loading_;
    loading_ = true;
    SceneLoader::Result result = loader_->Instantiate(templateName, parent);
    loading_ = wasLoading;
    if (!result.ok) {
        log_.WarnOnce("template:" + templateName, result.error);
        return {};
    }
    ObjRef root = result.roots.empty() ? ObjRef() : result.roots.front();
    // Placed before it is awakened, so that the early phases see the final position.
    ArrangeView();
    if (root && root->ActiveInTree()) Awaken(*root);
    return root;
}

// Goes from parent to children and stops at an inactive object, whose subtree waits for a later
// call. The early phase runs here; the late one is queued for RunPendingLatePhases. earlyDone_
// makes repeated calls harmless.
void App::Awaken(GameObject& object) {
    if (loading_ || !object.ActiveSelf()) return;
    for (const auto& c : object.Components()) {
        if (c->earlyDone_) continue;
        c->earlyDone_ = true;
        c->OnLoadEarly();
        pendingLate_.push_back({object.Ref(), c.get()});
    }
    // Copy: an early phase may add children.
    const std::vector<ObjectId> children = object.ChildIds();
    for (ObjectId id : children)
        if (GameObject* child = world_.Get(id)) Awaken(*child);
}

void App::RunPendingLatePhases() {
    // The size is read again on each turn: a late phase may create objects, and the entries they
    // add are run in this same pass.
    for (std::size_t i = 0; i < pendingLate_.size(); ++i) {
        // A copy, since an entry added during the call can move the vector's storage.
        const PendingLate p = pendingLate_[i];
        if (!p.object || p.component->lateDone_) continue;
        p.component->lateDone_ = true;
        p.component->OnLoadLate();
    }
    pendingLate_.clear();
}

// --- Frame --------------------------------------------------------------------------------

void App::Step(double dt) {
    // Tweens played between frames (screen loads, tests) start as if played in the last frame.
    tweens_.StartPending();
    inFrame_ = true;
    ++frame_;
    deltaTime_ = static_cast<float>(dt);
    time_ += dt;
    DeliverInput();
    // After input and before updates, so an object created by a tap has had its late phase before
    // its first OnFrame.
    RunPendingLatePhases();
    UpdateComponents();
    RunRoutines();
    tweens_.Update(deltaTime_);
    world_.CollectDestroyed(time_);
    inFrame_ = false;
    if (!pendingScreen_.empty()) {
        const std::string next = std::move(pendingScreen_);
        // A moved-from string may still hold text, and leftover text would load the screen again
        // in the next frame.
        pendingScreen_.clear();
        LoadScreenNow(next);
    }
    ArrangeView();
    // Comes after the screen load and the placing, so that the hover test meets the objects as
    // they will be drawn.
    UpdateLook();
}

void App::RunFrames(int frames, double dt) {
    for (int i = 0; i < frames && !quitRequested_; ++i) Step(dt);
}

void App::RunFor(double seconds, double dt) {
    // The slack absorbs rounding: sixty steps of 1/60 may add up to just under one second, which
    // would otherwise cost a sixty-first step.
    const double end = time_ + seconds - kTimeEpsilon;
    while (time_ < end && !quitRequested_) Step(dt);
}

void App::UpdateComponents() {
    const auto& all = world_.AllComponents();
    // The count is fixed beforehand, so components added during the pass wait for the next frame.
    // The list itself is fetched anew on each turn, as it may grow, and its empty slots are
    // skipped.
    const std::size_t count = all.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = world_.AllComponents()[i];
        if (c && c->lateDone_ && c->Object().ActiveInTree() &&
            !(standstill_ && StandsStill(c->Object())))
            c->OnFrame();
    }
}

// --- Standing still -----------------------------------------------------------------------

void App::StandStillExcept(const std::vector<ObjRef>& awake) {
    awake_.clear();
    for (const ObjRef& r : awake) {
        GameObject* o = r.get();
        if (!o) continue;
        while (GameObject* up = o->Parent().get()) o = up;
        // The root's id is stored, so naming any object keeps the whole tree it belongs to awake.
        awake_.push_back(o->Id());
    }
    standstill_ = true;
    // The tweens ask through this App on each check, so a root added later by NoteBroughtToFront
    // counts for them too.
    tweens_.SetStandstill([this](const GameObject& o) { return StandsStill(o); });
}

void App::EndStandstill() {
    if (!standstill_) return;
    standstill_ = false;
    awake_.clear();
    tweens_.SetStandstill(nullptr);
}

// Judged by the object's root alone: a tree is awake or still as a whole.
bool App::StandsStill(const GameObject& object) const {
    if (!standstill_) return false;
    const GameObject* o = &object;
    while (const GameObject* up = o->Parent().get()) o = up;
    if (o->keepAcrossScreens) return false;
    return std::find(awake_.begin(), awake_.end(), o->Id()) == awake_.end();
}

void App::NoteBroughtToFront(ObjectId root) {
    if (standstill_ && std::find(awake_.begin(), awake_.end(), root) == awake_.end())
        awake_.push_back(root);
}

// --- Idle ---------------------------------------------------------------------------------

double App::QuietFor() const {
    // These need the very next frame. A shake is among them because its offset is worked out anew
    // in each frame.
    if (!input_.empty() || !pendingScreen_.empty() || !pendingLate_.empty() || !shaking_.empty())
        return 0;
    double quiet = tweens_.QuietFor();
    quiet = std::min(quiet, world_.NextDestroyDue() - time_);
    if (keyPressed_ && time_ < keyPressedUntil_) quiet = std::min(quiet, keyPressedUntil_ - time_);
    for (const RoutineEntry& e : routines_) {
        if (!e.handle || e.cancelled) continue;
        if (frame_ < e.notBeforeFrame && e.wakeTime <= time_ + kTimeEpsilon) return 0;
        // The remaining wait: a wake time of 12.5 with the clock at 12.0 allows half a second. The
        // smallest such value wins.
        quiet = std::min(quiet, e.wakeTime - time_);
    }
    // Something already overdue gives a negative difference, which is reported as no time at all.
    return std::max(quiet, 0.0);
}

// The counters are noted before the caller acts on the answer, so if its own updates raise one of
// them, the next call is true again.
bool StoreWatch::Changed(App& app) {
    const std::uint64_t store = app.Store().Generation(), world = app.GetWorld().Generation();
    if (store == store_ && world == world_) return false;
    store_ = store;
    world_ = world;
    return true;
}

// --- Timed sequences ----------------------------------------------------------------------

void App::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return;
    routines_.push_back({&owner, handle, 0, 0, false});
    ResumeRoutine(routines_.size() - 1);
}

void App::ResumeRoutine(std::size_t index) {
    // Copied out of the entry, because a routine that starts another one can move the vector while
    // it runs.
    Routine::Handle handle = routines_[index].handle;
    // A stack, since routines can start others from within. CancelRoutines looks here to learn
    // which ones are executing.
    running_.push_back(handle);
    handle.resume();
    running_.pop_back();
    RoutineEntry& entry = routines_[index];  // the list may have grown meanwhile
    if (entry.cancelled || handle.done()) {
        handle.destroy();
        // Only the handle is cleared. The entry stays, so that indexes held by RunRoutines and by
        // outer resumes remain right; RunRoutines removes it later.
        entry.handle = {};
        return;
    }
    entry.wakeTime = time_ + handle.promise().waitSeconds;
    // Even a wait of zero seconds lasts until the next frame, so a routine cannot take two steps
    // in one.
    entry.notBeforeFrame = frame_ + 1;
}

void App::RunRoutines() {
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineEntry& e = routines_[i];
        if (!e.handle || e.cancelled) continue;
        if (standstill_ && StandsStill(e.owner->Object())) {
            // Both clock and wake time advance: with a wake time of 10.0 and a still frame taking
            // the clock from 9.0 to 9.5, it becomes 10.5 and one second is left, as before.
            e.wakeTime += deltaTime_;  // its wait does not run down
            continue;
        }
        if (frame_ < e.notBeforeFrame || time_ + kTimeEpsilon < e.wakeTime) continue;
        ResumeRoutine(i);
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const RoutineEntry& e) { return !e.handle; }),
                    routines_.end());
}

void App::CancelRoutines(const Component* owner) {
    for (auto& e : routines_) {
        if (e.owner != owner || !e.handle) continue;
        // Destroying a coroutine that is not suspended is undefined behaviour. A running one is
        // therefore only marked, and ResumeRoutine destroys it when control comes back.
        if (std::find(running_.begin(), running_.end(), e.handle) != running_.end()) {
            e.cancelled = true;  // destroyed once it yields
            continue;
        }
        e.handle.destroy();
        e.handle = {};
    }
}

std::size_t App::RoutineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(),
                      [](const RoutineEntry& e) { return e.handle && !e.cancelled; }));
}

// --- Input --------------------------------------------------------------------------------

void App::QueueTap(Vec2 worldPoint) {
    input_.push_back({InputEvent::Tap, worldPoint, {}});
}
void App::QueueKey(std::string key) {
    input_.push_back({InputEvent::Key, {}, std::move(key)});
}
void App::QueueText(std::string utf8) {
    input_.push_back({InputEvent::Text, {}, std::move(utf8)});
}
void App::QueueDrag(Vec2 worldDelta) {
    input_.push_back({InputEvent::Drag, worldDelta, {}});
}
void App::QueuePointerDown(Vec2 worldPoint, PointerKind kind) {
    input_.push_back({InputEvent::Down, worldPoint, {}, kind});
}
// Only the last queued event is merged, and only for the same kind of pointer, so a move never
// changes places with a press or release.
void App::QueuePointerMove(Vec2 worldPoint, PointerKind kind) {
    // Only where the pointer ended up matters between two frames.
    if (!input_.empty() && input_.back().kind == InputEvent::Move &&
        input_.back().pointer == kind) {
        input_.back().point = worldPoint;
        return;
    }
    input_.push_back({InputEvent::Move, worldPoint, {}, kind});
}
void App::QueuePointerUp(Vec2 worldPoint, PointerKind kind) {
    input_.push_back({InputEvent::Up, worldPoint, {}, kind});
}
void App::QueuePointerLeave() {
    input_.push_back({InputEvent::Leave, {}, {}, PointerKind::Mouse});
}

void App::DeliverInput() {
    inputThisFrame_ = !input_.empty();
    std::vector<InputEvent> events;
    // Swapped out first: events queued by the handlers go into the emptied list and wait for the
    // next frame.
    events.swap(input_);
    for (const InputEvent& e : events) {
        switch (e.kind) {
            case InputEvent::Tap:
                DeliverTap(e.point);
                break;
            case InputEvent::Key:
                DeliverKey(e.value);
                break;
            case InputEvent::Text:
                DeliverText(e.value);
                break;
            case InputEvent::Drag:
                DeliverDrag(e.point);
                break;
            case InputEvent::Down:
            case InputEvent::Move:
            case InputEvent::Up:
            case InputEvent::Leave:
                DeliverPointer(e.kind, e.point, e.pointer);
                break;
        }
    }
}

std::optional<Vec2> App::WorldSize(const GameObject& object) {
    // An explicit hit size wins over the picture's. Without either there is no tap area, and
    // HitTest passes the object by.
    if (object.hitSize) return object.hitSize;
    if (object.picture && !object.picture->path.empty()) {
        if (auto px = services_.pictures->PictureSize(object.picture->path))
            return Vec2{px->x / kPixelsPerUnit, px->y / kPixelsPerUnit};
    }
    return std::nullopt;
}

ObjRef App::HitTest(Vec2 point) {
    ObjRef top;
    // Depth first in drawing order: whatever is found later lies on top. World matrices are
    // carried down rather than composed again for each object.
    auto visit = [&](auto&& self, GameObject& o, const Affine* parent) -> void {
        if (!o.ActiveSelf()) return;
        const Affine m = parent ? *parent * o.LocalMatrix() : o.LocalMatrix();
        // Buttons and text fields always take the tap. Other objects marked takesTaps do so only
        // if none of their components lets taps through. Children are visited in any case.
        bool taker = o.button || o.input;
        if (!taker && o.takesTaps)
            taker = std::none_of(o.Components().begin(), o.Components().end(),
                                 [](const auto& c) { return c->LetsTapsThrough(); });
        if (taker) {
            if (auto size = WorldSize(o)) {
                // The point is taken into the object's own space, so rotation and scale need no
                // separate handling: a width of 2 is hit for local x from -1 to 1.
                const Vec2 local = m.Inverse().Apply(point);
                // A determinant near zero means the object is scaled flat and its matrix has no
                // usable inverse; it cannot be hit.
                const bool degenerate = std::fabs(m.a * m.d - m.b * m.c) < 1e-12f;
                if (!degenerate && std::fabs(local.x) <= size->x / 2 &&
                    std::fabs(local.y) <= size->y / 2)
                    top = o.Ref();
            }
        }
        for (ObjectId id : o.ChildIds())
            if (GameObject* c = world_.Get(id)) self(self, *c, &m);
    };
    for (ObjRef root : world_.Roots()) visit(visit, *root, nullptr);
    return top;
}

void App::DeliverTap(Vec2 point) {
    focus_->HideRing();
    DeliverTapTo(HitTest(point));
}

// A press is remembered on Down, then becomes either a drag, once it has moved far enough over a
// draggable object, or a tap, if it is released over the same taker. Leave only ends hovering and
// keeps a held press.
void App::DeliverPointer(int kind, Vec2 point, PointerKind pointer) {
    if (kind == InputEvent::Leave) {
        mouse_.reset();
        return;
    }
    if (pointer == PointerKind::Mouse)
        mouse_ = point;
    else
        mouse_.reset();  // a finger hovers nothing
    if (kind == InputEvent::Down) {
        focus_->HideRing();
        pointerHeld_ = true;
        pressed_ = HitTest(point);
        pressedOver_ = true;
        pressPoint_ = point;
        dragged_ = {};
        dragger_ = nullptr;
        return;
    }
    if (!pointerHeld_) return;
    // A press that moves further than a finger trembles takes a draggable object along.
    constexpr float kDragStart = 0.12f;
    if (!dragged_ && pressed_) {
        // Squared lengths avoid a root. A move of 0.1 both ways gives 0.02, above the limit of
        // 0.0144, and starts a drag; 0.1 one way gives 0.01 and does not.
        const float dx = point.x - pressPoint_.x, dy = point.y - pressPoint_.y;
        if (dx * dx + dy * dy > kDragStart * kDragStart)
            for (const auto& c : pressed_->Components())
                if (c->lateDone_ && c->Draggable()) {
                    dragged_ = pressed_;
                    dragger_ = c.get();
                    dragger_->OnDragBegin(point);
                    break;
                }
    }
    if (dragged_) {
        if (kind == InputEvent::Up) {
            pointerHeld_ = false;
            pressed_ = {};
            // The drag state is cleared before the callback, so code called from OnDragEnd finds
            // no drag going on. dragger_ is a bare pointer and is used only while the reference
            // beside it is alive.
            ObjRef held = dragged_;
            dragged_ = {};
            if (held) dragger_->OnDragEnd(point);  // no tap: the drag decides
            dragger_ = nullptr;
        } else if (dragged_) {
            dragger_->OnDragMove(point);
        }
        pressedOver_ = true;
        return;
    }
    ObjRef over = HitTest(point);
    pressedOver_ = over == pressed_;
    if (kind == InputEvent::Up) {
        pointerHeld_ = false;
        ObjRef pressed = pressed_;
        pressed_ = {};
        // Released where it went down: a tap. Dragged off first: nothing.
        if (over == pressed) DeliverTapTo(over);
    }
}

void App::PressByKey(ObjRef target) {
    keyPressed_ = target;
    // The press has no release of its own, so it is shown for this long. UpdateLook ends it, and
    // QuietFor makes sure a frame comes when it is due.
    keyPressedUntil_ = time_ + 0.12;
    DeliverTapTo(target);
}

void App::DeliverTapTo(ObjRef hit) {
    // A tap anywhere else, on an empty spot too, takes the focus from the text field. This comes
    // before the empty check below for that reason.
    if (GameObject* focused = focusedInput_.get(); focused && hit != focusedInput_) {
        focused->input->focused = false;
        focusedInput_ = {};
    }
    GameObject* o = hit.get();
    if (!o) return;
    if (o->input) {
        o->input->focused = true;
        focusedInput_ = hit;
    }
    if (o->button && o->button->interactable) {
        // A copy, because the operation may change or remove the button whose strings it was
        // given.
        const ButtonBinding binding = *o->button;
        CallOperation(binding.call, binding.argument, o, binding.targetPath);
    }
    if ((o = hit.get())) {
        // Copy: a tap may add components (or destroy the object at frame end).
        std::vector<Component*> components;
        for (const auto& c : o->Components()) components.push_back(c.get());
        // The reference is tested before each call, since an earlier OnTap may have destroyed the
        // object and its components with it.
        for (Component* c : components)
            if (hit && c->lateDone_) c->OnTap();
    }
}

// Keys pass through layers: a focused text field takes them all, then come scrolling lists and
// covering pages, the focus ring, the components, and last Escape's way back.
void App::DeliverKey(const std::string& key) {
    if (GameObject* f = focusedInput_.get()) {
        // Tab leaves the field and is handed on, so that the focus moves in the same key press.
        if (key == "Tab" || key == "Shift+Tab") {
            f->input->focused = false;
            focusedInput_ = {};
            focus_->HandleKey(key);
        } else if (key == "Backspace") {
            PopGrapheme(f->text->text);
        } else if (key == "Return" || key == "Enter" || key == "Escape") {
            f->input->focused = false;
            focusedInput_ = {};
        }
        return;  // typing is not a game key
    }
    // While something covers the whole game (an advertisement, a page), only it hears keys.
    bool modal = false;
    for (Component* c : world_.AllComponents())
        if (c && c->lateDone_ && c->Object().ActiveInTree() && c->Modal()) modal = true;
    auto toComponents = [&] {
        // Every component that may hear the key gets it, even after one has used it. The call
        // stands left of the || in the loop for that reason: the other way round, the rest would
        // be skipped.
        bool used = false;
        const std::size_t count = world_.AllComponents().size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = world_.AllComponents()[i];
            if (c && c->lateDone_ && c->Object().ActiveInTree() && (!modal || c->Modal()))
                used = c->OnKey(key) || used;
        }
        return used;
    };
    // A list that scrolls takes the up and down arrows before the focus ring does.
    if ((key == "Up" || key == "Down") && toComponents()) return;
    // A page that covers the game answers Return itself (it closes), before the focus ring.
    if (modal && (key == "Return" || key == "Enter") && toComponents()) return;
    if (focus_->HandleKey(key)) return;
    const bool used = toComponents();
    // Escape closes the popup on top, else goes back a screen, unless a component did more.
    if (!used && key == "Escape") focus_->Back();
}

// A disabled button does not settle the matter: the object's components may still answer.
bool App::AnswersTaps(const GameObject& o) const {
    if (o.input) return true;
    if (o.button && o.button->interactable) return true;
    for (const auto& c : o.Components())
        if (c->lateDone_ && c->AnswersTaps()) return true;
    return false;
}

void App::Shake(ObjRef object) {
    if (!object) return;
    for (ShakeEntry& s : shaking_)
        if (s.object == object) {
            // A second refusal starts the swing again from the beginning; two entries would shake
            // the same object twice.
            s.start = time_;
            return;
        }
    shaking_.push_back({object, time_});
}

// Components are asked in turn, and the first that holds the window open ends the asking. If none
// does, the app quits.
bool App::RequestClose() {
    const auto& all = world_.AllComponents();
    const std::size_t count = all.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = world_.AllComponents()[i];
        if (c && c->lateDone_ && c->Object().ActiveInTree() && c->OnCloseRequest()) return true;
    }
    Quit();
    return false;
}

// The look is built from nothing each frame, so a mark lasts only as long as its cause.
void App::UpdateLook() {
    constexpr double kShakeSeconds = 0.32;
    look_.hovered = {};
    look_.pressed = {};
    look_.focused = {};
    look_.handCursor = false;
    look_.shakes.clear();
    // Until a window has reported a frame, the picture is taken as changed, which makes the hover
    // test run each time.
    const bool shownChanged = !framesReported_ || shownChanged_;
    shownChanged_ = false;
    if (!mouse_) hover_.valid = false;
    if (mouse_) {
        // The pointer's target changes only when the pointer, the objects or the picture do.
        const bool same = hover_.valid && !inputThisFrame_ && !shownChanged &&
                          hover_.point.x == mouse_->x && hover_.point.y == mouse_->y &&
                          hover_.world == world_.Generation() && tweens_.ActiveCount() == 0;
        // HitTest walks the whole world, so its result is kept while nothing it depends on has
        // changed. Running tweens rule that out, as they move objects.
        if (!same) hover_ = {*mouse_, world_.Generation(), HitTest(*mouse_), true};
        const ObjRef over = hover_.over;
        look_.handCursor = over && AnswersTaps(*over);
        // While a pointer is held the lift is left out and only the pressed look applies; the hand
        // cursor stays.
        if (look_.handCursor && !pointerHeld_) look_.hovered = over.Id();
    }
    // Sliding off the pressed object lifts it again, which shows that letting go there will not
    // count as a tap.
    if (pointerHeld_ && pressedOver_ && pressed_ && AnswersTaps(*pressed_))
        look_.pressed = pressed_.Id();
    if (keyPressed_ && time_ < keyPressedUntil_)
        look_.pressed = keyPressed_.Id();
    else
        keyPressed_ = {};
    if (focus_->RingVisible())
        if (ObjRef f = focus_->Current()) look_.focused = f.Id();
    for (std::size_t i = 0; i < shaking_.size();) {
        const double t = time_ - shaking_[i].start;
        if (!shaking_[i].object || t >= kShakeSeconds) {
            // The index stays where it is, because the next entry has moved into this slot.
            shaking_.erase(shaking_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Three swings that die away.
        const double fade = 1.0 - t / kShakeSeconds;
        // At 0.08 s a quarter of the time is gone: the fade is 0.75 and the sine of one and a half
        // pi is -1, so the offset is -0.0525 units.
        const double x = 0.07 * fade * std::sin(t / kShakeSeconds * 3.0 * 2.0 * 3.14159265358979);
        look_.shakes.push_back({shaking_[i].object.Id(), static_cast<float>(x)});
        ++i;
    }
}

void App::DeliverDrag(Vec2 delta) {
    const auto& all = world_.AllComponents();
    const std::size_t count = all.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = world_.AllComponents()[i];
        if (c && c->lateDone_ && c->Object().ActiveInTree()) c->OnDrag(delta);
    }
}

void App::DeliverText(const std::string& text) {
    GameObject* f = focusedInput_.get();
    // Text typed while no field has the focus is dropped.
    if (!f) return;
    AppendTypedText(f->text->text, text, f->input->characterLimit, DrawableCharacters());
}

const CharacterSet& App::DrawableCharacters() {
    // Read on first use and kept, so later calls do not touch the disk.
    if (!drawable_) {
        std::ifstream file(Pictures().AssetsDir() + "/Fonts/Drawable.ranges");
        std::stringstream text;
        text << file.rdbuf();
        drawable_ = CharacterSet::Parse(text.str());
    }
    return *drawable_;
}

// The target is looked for from near to far: the given path, the same text as a plain name, the
// object that caused the call, then the whole world. True means a target was found and called.
bool App::CallOperation(const std::string& call, const std::string& argument, GameObject* origin,
                        const std::string& targetPath) {
    // The call splits at its first dot into class and operation; without a dot nothing is called
    // or logged.
    const auto dot = call.find('.');
    if (dot == std::string::npos) return false;
    const std::string cls = call.substr(0, dot), op = call.substr(dot + 1);
    Component* target = nullptr;
    if (!targetPath.empty()) {
        ObjRef t = world_.FindPath(targetPath);
        if (!t) t = world_.Find(targetPath);
        if (t) target = t->GetComponentByClass(cls);
    }
    if (!target && origin) target = origin->GetComponentByClass(cls);
    if (!target) target = world_.FindComponentByClass(cls);
    if (!target)
        for (Component* c : world_.AllComponents())
            if (c && c->ClassName() == cls) {
                target = c;
                break;
            }
    if (!target) {
        // Logged once for each call text, so a button pressed repeatedly does not fill the log.
        log_.WarnOnce("op:" + call, "nothing on screen '" + currentScreen_ + "' answers " + call);
        return false;
    }
    registry_.CallOperation(*target, op, argument);
    return true;
}

bool App::CallIfPresent(const std::string& className, const std::string& operation,
                        const std::string& argument) {
    // The registry is asked first, so a class that has no such operation ends here before the
    // world is searched.
    if (!registry_.HasOperation(className, operation)) return false;
    Component* target = world_.FindComponentByClass(className);
    if (!target) return false;
    registry_.CallOperation(*target, operation, argument);
    return true;
}

}  // namespace pisti
