// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/KeyValueStore.h"
#include "platform/Registry.h"
#include "platform/Routine.h"
#include "platform/Services.h"
#include "platform/Tween.h"
#include "platform/Utf8.h"
#include "platform/View.h"
#include "platform/World.h"

namespace pisti {

// Process-wide state of the game that lives across screen loads; the game derives from it.
struct RunStateBase {
    virtual ~RunStateBase() = default;
};

struct AppServices {
    std::unique_ptr<PictureService> pictures;
    std::unique_ptr<SoundService> sound;
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<AdsService> ads;
    std::unique_ptr<SystemService> system;
};

struct AppConfig {
    std::string scenesDir;  // folder of NAME.json screen files
    std::uint64_t seed = 1;
    bool verbose = false;
};

// What mirrors the store into objects it finds by name (labels, pictures) is redone only once
// the store was written or the world's objects changed since it last was.
class StoreWatch {
  public:
    // True the first time, then only when the store or the world changed since the last true.
    bool Changed(App& app);
    void Forget() { store_ = world_ = 0; }

  private:
    std::uint64_t store_ = 0, world_ = 0;
};

class SceneLoader;
class KeyboardFocus;

enum class PointerKind { Mouse, Touch };

// How input shows on screen without touching any object: the hovered taker lifts, the pressed
// one sinks, the keyboard focus wears a ring, a refused card shakes. The draw list applies it.
struct InputLook {
    ObjectId hovered;
    ObjectId pressed;
    ObjectId focused;  // only while the ring shows
    struct Shake {
        ObjectId object;
        float offsetX = 0;  // world units, this frame
    };
    std::vector<Shake> shakes;
    bool handCursor = false;
};

class App {
  public:
    App(AppConfig config, AppServices services, ComponentRegistry registry,
        std::unique_ptr<RunStateBase> runState);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // --- Services -------------------------------------------------------------------------
    World& GetWorld() { return world_; }
    TweenEngine& Tweens() { return tweens_; }
    Log& GetLog() { return log_; }
    Random& GetRandom() { return random_; }
    KeyValueStore& Store() { return *services_.store; }
    PictureService& Pictures() { return *services_.pictures; }
    SoundService& Sound() { return *services_.sound; }
    AdsService& Ads() { return *services_.ads; }
    SystemService& System() { return *services_.system; }
    const ComponentRegistry& Registry() const { return registry_; }
    template <class T>
    T& State() {
        return static_cast<T&>(*runState_);
    }

    // --- Clock ----------------------------------------------------------------------------
    double Time() const { return time_; }
    float DeltaTime() const { return deltaTime_; }
    std::uint64_t FrameCount() const { return frame_; }
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : 60; }

    // --- Screens --------------------------------------------------------------------------
    // Takes effect after the current frame (at once when no frame is running).
    void LoadScreen(const std::string& name);
    const std::string& CurrentScreen() const { return currentScreen_; }
    // Screens loaded so far: changes with every load, the same screen loaded again included.
    std::uint64_t ScreenLoads() const { return screenLoads_; }
    bool ScreenExists(const std::string& name) const;
    // Loads a screen now; false (with a logged message) when the file is missing or malformed,
    // in which case the current screen stays.
    bool LoadScreenNow(const std::string& name);

    // --- View -----------------------------------------------------------------------------
    // The output the world is drawn into (pixels): its proportions decide the view, and the
    // objects that have a place beyond the table world (Placement) move there at once.
    void SetViewSize(int width, int height);
    const ViewArea& View() const { return view_; }
    // Screen files call this for each object with a placement.
    void NotePlacement(ObjRef object) { placed_.push_back(object); }
    // Puts every placed object where the view wants it (also done at the end of each frame,
    // so a picture the code changed gets its wide variant).
    void ArrangeView();

    // --- Objects --------------------------------------------------------------------------
    ObjRef Find(std::string_view name) const { return world_.Find(name); }
    std::vector<ObjRef> FindWithTag(std::string_view tag) const { return world_.FindWithTag(tag); }
    template <class T>
    T* FindComponent() const {
        return world_.FindComponent<T>();
    }
    template <class T>
    std::vector<T*> FindComponents() const {
        return world_.FindComponents<T>();
    }
    // Creates an object from a template of the current screen (or a shared template file).
    ObjRef Instantiate(const std::string& templateName, ObjRef parent = {});
    void Destroy(ObjRef object, double delaySeconds = 0) { world_.Destroy(object, delaySeconds); }
    // Runs the load phases a component missed because it was created or activated later.
    void Awaken(GameObject& object);

    // --- Frame ----------------------------------------------------------------------------
    // One frame: input, late phases due, component updates, timed sequences, tweens,
    // destructions, pending screen load. Drawing is the back end's business afterwards.
    void Step(double dt);
    void RunFrames(int frames, double dt = 1.0 / 60.0);
    void RunFor(double seconds, double dt = 1.0 / 60.0);

    // --- Input ----------------------------------------------------------------------------
    // A tap at world coordinates, delivered at the start of the next frame: a press and its
    // release in one.
    void QueueTap(Vec2 worldPoint);
    // A pointer's press, move and release, delivered in order at the start of the next frame.
    // A release over the taker the press was on is a tap (in that frame); anywhere else it
    // cancels. A mouse also hovers; a touch does not.
    void QueuePointerDown(Vec2 worldPoint, PointerKind kind);
    void QueuePointerMove(Vec2 worldPoint, PointerKind kind);
    void QueuePointerUp(Vec2 worldPoint, PointerKind kind);
    void QueuePointerLeave();  // the mouse left the window
    bool PointerHeld() const { return pointerHeld_; }
    void QueueKey(std::string key);
    void QueueText(std::string utf8);
    // A drag step, given to every active component's OnDrag at the start of the next frame.
    void QueueDrag(Vec2 worldDelta);
    // The object a tap at this point would reach: the topmost active tap taker.
    ObjRef HitTest(Vec2 worldPoint);
    // What the label fonts can all draw (Fonts/Drawable.ranges of the assets; empty: unknown).
    const CharacterSet& DrawableCharacters();
    // Size of the object's tap area in world units (before rotation), or nothing.
    std::optional<Vec2> WorldSize(const GameObject& object);
    // Whether a tap on the object would do something now (a live button, a text field, or a
    // component that says so).
    bool AnswersTaps(const GameObject& object) const;
    // The keyboard focus (Tab, arrows, Return/Space, Escape's back rule).
    KeyboardFocus& Focus() { return *focus_; }
    // A small sideways shake of the object as drawn (a refused move); no object changes.
    void Shake(ObjRef object);
    // The look of the last frame's input, for the draw list and the cursor.
    const InputLook& Look() const { return look_; }

    // The window is asked to close (its close button, Alt+F4, the system's quit): a component
    // may hold it open to ask the player first; otherwise the app quits. True when held.
    bool RequestClose();

    // --- Standing still -------------------------------------------------------------------
    // While the game waits on the player (a question, the in-game settings), everything but
    // the given roots (and those kept across screens, and those brought to the front
    // meanwhile: popups opened over the question) stands still: no frames for their components,
    // their timed sequences and tweens keep the time they had left. A screen load ends it.
    void StandStillExcept(const std::vector<ObjRef>& awake);
    void EndStandstill();
    bool StandingStill() const { return standstill_; }
    bool StandsStill(const GameObject& object) const;
    // Called by the world when a root comes to the front.
    void NoteBroughtToFront(ObjectId root);

    // --- Idle -----------------------------------------------------------------------------
    // Seconds of game time the app can go without a frame and miss nothing it keeps: no input
    // or screen load waiting, no timed sequence, delayed destruction, hidden press or tween
    // start, end or step due sooner (tweens still write to their objects when the next frame
    // comes). Infinity when nothing waits. Whether the picture would change meanwhile is the
    // window's to tell: it sleeps only while the frames look alike.
    double QuietFor() const;
    // The window says whether the frame it just put up looked like the one before. While the
    // picture and the pointer stand still, the pointer's target is not looked for again.
    // Without a window every frame looks for it.
    void NoteFrameShown(bool changed) {
        framesReported_ = true;
        shownChanged_ = shownChanged_ || changed;
    }

    // --- Timed sequences ------------------------------------------------------------------
    void StartRoutine(Component& owner, Routine routine);
    void CancelRoutines(const Component* owner);
    std::size_t RoutineCount() const;

    // --- Quitting -------------------------------------------------------------------------
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Calls a registered operation ("Class.Method") on a component, as a button would.
    bool CallOperation(const std::string& call, const std::string& argument, GameObject* origin,
                       const std::string& targetPath = {});
    // The same for a component that may not be on this screen (or not built yet): nothing
    // happens, and nothing is logged, when it is absent.
    bool CallIfPresent(const std::string& className, const std::string& operation,
                       const std::string& argument = {});

  private:
    friend class KeyboardFocus;
    void DeliverInput();
    void DeliverTap(Vec2 point);
    void DeliverTapTo(ObjRef hit);
    void PressByKey(ObjRef target);
    void DeliverPointer(int kind, Vec2 point, PointerKind pointer);
    void UpdateLook();
    void DeliverKey(const std::string& key);
    void DeliverText(const std::string& text);
    void DeliverDrag(Vec2 delta);
    void RunPendingLatePhases();
    void UpdateComponents();
    void RunRoutines();
    void ResumeRoutine(std::size_t index);

    struct RoutineEntry {
        Component* owner;
        Routine::Handle handle;
        double wakeTime;
        std::uint64_t notBeforeFrame;
        bool cancelled;
    };
    struct PendingLate {
        ObjRef object;
        Component* component;
    };
    struct InputEvent {
        enum Kind { Tap, Key, Text, Drag, Down, Move, Up, Leave } kind;
        Vec2 point;
        std::string value;
        PointerKind pointer = PointerKind::Mouse;
    };
    struct ShakeEntry {
        ObjRef object;
        double start;
    };

    AppConfig config_;
    AppServices services_;
    ComponentRegistry registry_;
    std::unique_ptr<RunStateBase> runState_;
    Log log_;
    Random random_;
    World world_;
    TweenEngine tweens_;
    std::unique_ptr<SceneLoader> loader_;

    double time_ = 0;
    float deltaTime_ = 0;
    std::uint64_t frame_ = 0;
    int targetFrameRate_ = 60;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    std::string currentScreen_;
    std::uint64_t screenLoads_ = 0;
    std::string pendingScreen_;
    std::vector<PendingLate> pendingLate_;
    std::vector<RoutineEntry> routines_;
    std::vector<Routine::Handle> running_;
    bool loading_ = false;
    std::vector<InputEvent> input_;
    ObjRef focusedInput_;

    // Pointer state: what the press went down on, where the mouse is.
    bool pointerHeld_ = false;
    ObjRef pressed_;
    bool pressedOver_ = false;   // the held pointer is over the pressed taker
    Vec2 pressPoint_;            // where the press went down
    ObjRef dragged_;             // the press moved away with a draggable object
    Component* dragger_ = nullptr;
    std::optional<Vec2> mouse_;  // last mouse position inside the window
    std::unique_ptr<KeyboardFocus> focus_;
    std::vector<ShakeEntry> shaking_;
    ObjRef keyPressed_;  // pressed by Return/Space: sinks for a moment
    double keyPressedUntil_ = 0;
    InputLook look_;
    // What the last hover look-up saw; it is done again once any of it changed.
    struct HoverSeen {
        Vec2 point;
        std::uint64_t world = 0;
        ObjRef over;
        bool valid = false;
    } hover_;
    bool inputThisFrame_ = false;
    bool shownChanged_ = false;
    bool framesReported_ = false;  // never told: look every frame
    std::optional<CharacterSet> drawable_;
    ViewArea view_;
    std::vector<ObjRef> placed_;
    void Arrange(GameObject& object);
    bool standstill_ = false;
    std::vector<ObjectId> awake_;
};

}  // namespace pisti
