// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace pisti {

class App;
class KeyValueStore;

// A behaviour attached to a screen object. Phases: OnLoadEarly for every component of a screen
// before any OnLoadLate; OnLoadLate before the screen's first frame; OnFrame every frame while
// the object is active in the tree. Components on objects that are inactive at load get both
// phases when first activated.
class Component {
  public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void OnLoadEarly() {}
    virtual void OnLoadLate() {}
    virtual void OnFrame() {}
    // The object (or the popup it belongs to) was tapped; return true when the tap was used.
    virtual bool OnTap() { return false; }
    // A key press: names like "1", "Escape", "Backspace", "A"; true when the key was used
    // (an Escape nobody used falls to the engine's back rule).
    virtual bool OnKey(std::string_view /*key*/) { return false; }
    // Whether a tap on the object would do something now: the pointer's highlight and hand
    // cursor follow it.
    virtual bool AnswersTaps() const { return false; }
    // Whether keyboard focus may rest on the object (by default: whenever it answers taps).
    virtual bool TakesFocus() const { return AnswersTaps(); }
    // Whether a tap catcher lets taps fall through to what lies beneath it for now (a card
    // that is not the player's, drawn over the hand while it is dealt).
    virtual bool LetsTapsThrough() const { return false; }
    // The window is asked to close; true holds it open (the component asks the player first).
    virtual bool OnCloseRequest() { return false; }
    // True while the component shows something over the whole game (an advertisement, a full
    // page) that alone takes keys.
    virtual bool Modal() const { return false; }
    // A finger or the held mouse button moved by this much (world units, y up).
    virtual void OnDrag(Vec2 /*worldDelta*/) {}
    // Whether a press on this object that moves away carries the object along (a card of the
    // hand): the pointer then drags it, and its release is no tap. World points, y up.
    virtual bool Draggable() const { return false; }
    virtual void OnDragBegin(Vec2 /*worldPoint*/) {}
    virtual void OnDragMove(Vec2 /*worldPoint*/) {}
    virtual void OnDragEnd(Vec2 /*worldPoint*/) {}

    GameObject& Object() const { return *object_; }
    ObjRef Self() const { return object_->Ref(); }
    App& GetApp() const { return object_->GetApp(); }
    KeyValueStore& Store() const;
    const std::string& ClassName() const { return className_; }

    // Starts a timed sequence owned by this component; it runs at once up to its first wait.
    void StartRoutine(Routine routine);
    void StopAllRoutines();

    bool EarlyDone() const { return earlyDone_; }
    bool LateDone() const { return lateDone_; }

  private:
    friend class GameObject;
    friend class World;
    friend class App;
    friend class ComponentRegistry;
    GameObject* object_ = nullptr;
    std::string className_;
    bool earlyDone_ = false;
    bool lateDone_ = false;
};

}  // namespace pisti
