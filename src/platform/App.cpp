#include "platform/App.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/Scene.h"

namespace pisti {

namespace {
constexpr double kTimeEpsilon = 1e-6;
}

App::App(AppConfig config, AppServices services, ComponentRegistry registry,
         std::unique_ptr<RunStateBase> runState)
    : config_(std::move(config)),
      services_(std::move(services)),
      registry_(std::move(registry)),
      runState_(std::move(runState)),
      log_(config_.verbose),
      random_(config_.seed),
      world_(*this),
      loader_(std::make_unique<SceneLoader>(*this)) {
    if (!runState_) runState_ = std::make_unique<RunStateBase>();
}

App::~App() {
    // Components (and their routines) go before the services they may use.
    world_.DestroyEverything();
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    tweens_.KillAll();
    if (services_.store) services_.store->Flush();
}

// --- Screens ------------------------------------------------------------------------------

bool App::ScreenExists(const std::string& name) const {
    std::error_code ec;
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find("..") == std::string::npos &&
           std::filesystem::is_regular_file(config_.scenesDir + "/" + name + ".json", ec);
}

void App::LoadScreen(const std::string& name) {
    if (inFrame_)
        pendingScreen_ = name;
    else
        LoadScreenNow(name);
}

bool App::LoadScreenNow(const std::string& name) {
    if (!ScreenExists(name)) {
        const std::string line = "screen '" + name + "' does not exist (no " + config_.scenesDir +
                                 "/" + name + ".json); staying on '" + currentScreen_ + "'";
        log_.Warn(line);
        std::cerr << "pisti: " << line << '\n';
        return false;
    }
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
        if (std::find(result.roots.begin(), result.roots.end(), root) != result.roots.end())
            continue;
        world_.Destroy(root);
    }
    world_.CollectDestroyed(1e300);
    pendingLate_.erase(std::remove_if(pendingLate_.begin(), pendingLate_.end(),
                                      [](const PendingLate& p) { return !p.object; }),
                       pendingLate_.end());
    currentScreen_ = name;
    log_.Info("screen " + name);

    std::vector<std::pair<ObjRef, Component*>> awake;
    for (Component* c : result.components) {
        if (!c->Object().ActiveInTree()) continue;
        awake.emplace_back(c->Self(), c);
    }
    for (auto& [object, c] : awake) {
        if (!object || c->earlyDone_) continue;
        c->earlyDone_ = true;
        c->OnLoadEarly();
    }
    loading_ = false;
    for (auto& [object, c] : awake) {
        if (!object || c->lateDone_) continue;
        c->lateDone_ = true;
        c->OnLoadLate();
    }
    return true;
}

// --- Objects ------------------------------------------------------------------------------

ObjRef App::Instantiate(const std::string& templateName, ObjRef parent) {
    const bool wasLoading = loading_;
    loading_ = true;
    SceneLoader::Result result = loader_->Instantiate(templateName, parent);
    loading_ = wasLoading;
    if (!result.ok) {
        log_.WarnOnce("template:" + templateName, result.error);
        return {};
    }
    ObjRef root = result.roots.empty() ? ObjRef() : result.roots.front();
    if (root && root->ActiveInTree()) Awaken(*root);
    return root;
}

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
    for (std::size_t i = 0; i < pendingLate_.size(); ++i) {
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
    RunPendingLatePhases();
    UpdateComponents();
    RunRoutines();
    tweens_.Update(deltaTime_);
    world_.CollectDestroyed(time_);
    inFrame_ = false;
    if (!pendingScreen_.empty()) {
        const std::string next = std::move(pendingScreen_);
        pendingScreen_.clear();
        LoadScreenNow(next);
    }
}

void App::RunFrames(int frames, double dt) {
    for (int i = 0; i < frames && !quitRequested_; ++i) Step(dt);
}

void App::RunFor(double seconds, double dt) {
    const double end = time_ + seconds - kTimeEpsilon;
    while (time_ < end && !quitRequested_) Step(dt);
}

void App::UpdateComponents() {
    const auto& all = world_.AllComponents();
    const std::size_t count = all.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = world_.AllComponents()[i];
        if (c && c->lateDone_ && c->Object().ActiveInTree()) c->OnFrame();
    }
}

// --- Timed sequences ----------------------------------------------------------------------

void App::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return;
    routines_.push_back({&owner, handle, 0, 0, false});
    ResumeRoutine(routines_.size() - 1);
}

void App::ResumeRoutine(std::size_t index) {
    Routine::Handle handle = routines_[index].handle;
    running_.push_back(handle);
    handle.resume();
    running_.pop_back();
    RoutineEntry& entry = routines_[index];  // the list may have grown meanwhile
    if (entry.cancelled || handle.done()) {
        handle.destroy();
        entry.handle = {};
        return;
    }
    entry.wakeTime = time_ + handle.promise().waitSeconds;
    entry.notBeforeFrame = frame_ + 1;
}

void App::RunRoutines() {
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const RoutineEntry& e = routines_[i];
        if (!e.handle || e.cancelled) continue;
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

void App::DeliverInput() {
    std::vector<InputEvent> events;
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
        }
    }
}

std::optional<Vec2> App::WorldSize(const GameObject& object) {
    if (object.hitSize) return object.hitSize;
    if (object.picture && !object.picture->path.empty()) {
        if (auto px = services_.pictures->PictureSize(object.picture->path))
            return Vec2{px->x / kPixelsPerUnit, px->y / kPixelsPerUnit};
    }
    return std::nullopt;
}

ObjRef App::HitTest(Vec2 point) {
    ObjRef top;
    // Depth first in drawing order: whatever is found later lies on top.
    auto visit = [&](auto&& self, GameObject& o) -> void {
        if (!o.ActiveSelf()) return;
        const bool taker = o.button || o.takesTaps || o.input;
        if (taker) {
            if (auto size = WorldSize(o)) {
                const Vec2 local = o.WorldMatrix().Inverse().Apply(point);
                const Affine m = o.WorldMatrix();
                const bool degenerate = std::fabs(m.a * m.d - m.b * m.c) < 1e-12f;
                if (!degenerate && std::fabs(local.x) <= size->x / 2 &&
                    std::fabs(local.y) <= size->y / 2)
                    top = o.Ref();
            }
        }
        for (ObjectId id : o.ChildIds())
            if (GameObject* c = world_.Get(id)) self(self, *c);
    };
    for (ObjRef root : world_.Roots()) visit(visit, *root);
    return top;
}

void App::DeliverTap(Vec2 point) {
    ObjRef hit = HitTest(point);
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
        const ButtonBinding binding = *o->button;
        CallOperation(binding.call, binding.argument, o, binding.targetPath);
    }
    if ((o = hit.get())) {
        // Copy: a tap may add components (or destroy the object at frame end).
        std::vector<Component*> components;
        for (const auto& c : o->Components()) components.push_back(c.get());
        for (Component* c : components)
            if (hit && c->lateDone_) c->OnTap();
    }
}

void App::DeliverKey(const std::string& key) {
    if (GameObject* f = focusedInput_.get()) {
        if (key == "Backspace") {
            PopGrapheme(f->text->text);
        } else if (key == "Return" || key == "Enter" || key == "Escape") {
            f->input->focused = false;
            focusedInput_ = {};
        }
        return;  // typing is not a game key
    }
    const auto& all = world_.AllComponents();
    const std::size_t count = all.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = world_.AllComponents()[i];
        if (c && c->lateDone_ && c->Object().ActiveInTree()) c->OnKey(key);
    }
}

void App::DeliverText(const std::string& text) {
    GameObject* f = focusedInput_.get();
    if (!f) return;
    AppendTypedText(f->text->text, text, f->input->characterLimit, DrawableCharacters());
}

const CharacterSet& App::DrawableCharacters() {
    if (!drawable_) {
        std::ifstream file(Pictures().AssetsDir() + "/Fonts/Drawable.txt");
        std::stringstream text;
        text << file.rdbuf();
        drawable_ = CharacterSet::Parse(text.str());
    }
    return *drawable_;
}

bool App::CallOperation(const std::string& call, const std::string& argument, GameObject* origin,
                        const std::string& targetPath) {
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
        log_.WarnOnce("op:" + call, "nothing on screen '" + currentScreen_ + "' answers " + call);
        return false;
    }
    registry_.CallOperation(*target, op, argument);
    return true;
}

bool App::CallIfPresent(const std::string& className, const std::string& operation,
                        const std::string& argument) {
    if (!registry_.HasOperation(className, operation)) return false;
    Component* target = world_.FindComponentByClass(className);
    if (!target) return false;
    registry_.CallOperation(*target, operation, argument);
    return true;
}

}  // namespace pisti
