// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace pisti {

class App;
class Component;
class GameObject;
class World;
struct Placement;

// Generational handle: a destroyed object's handle turns empty instead of dangling.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 means none
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

class ObjRef {
  public:
    ObjRef() = default;
    ObjRef(World* world, ObjectId id) : world_(world), id_(id) {}

    GameObject* get() const;
    GameObject* operator->() const { return get(); }
    GameObject& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId Id() const { return id_; }
    friend bool operator==(const ObjRef& l, const ObjRef& r) { return l.id_ == r.id_; }

  private:
    friend class TweenEngine;  // resolves its targets without a call per tween
    World* world_ = nullptr;
    ObjectId id_;
};

enum class TextAlign { Left, Center, Right };

struct Picture {
    std::string path;  // resource path without extension, e.g. "Images/Cards/Classic/C01"
    Color color;
};

struct TextLabel {
    std::string text;
    Color color;
    std::string font = "Fonts/Regular";
    float size = 0.4f;  // line height in world units
    TextAlign align = TextAlign::Center;
    float wrapWidth = 0;  // world units; 0 means one line
    // One line no wider than this (world units; 0: any width): the text shrinks down to
    // `minSize` (0: two thirds of `size`), then is cut with "…".
    float fitWidth = 0;
    float minSize = 0;
};

// A text entry field on an object: typed text goes into the object's own text label.
struct TextInput {
    std::string placeholderPath;  // child path of the placeholder label, shown while empty
    int characterLimit = 0;       // 0 means no limit; counted in characters, not bytes
    bool focused = false;
};

// What a tap on the object calls: a registered operation "Class.Method" with an optional argument.
struct ButtonBinding {
    std::string call;
    std::string argument;
    std::string targetPath;  // object holding the component; empty: this object, then the screen
    bool interactable = true;
};

// What the keyboard makes of a tap taker: the button a screen or popup starts its focus on,
// the one Escape presses (close, back, "no"), or one that focus passes over.
enum class FocusRole { Plain, Main, Back, Skip };

// Laid out for the frame's writes: an object starts a cache line, and what a fade writes (the
// text label's presence, the picture's colour and presence) shares its third line.
class alignas(64) GameObject {
  public:
    // Local transform; rotation is three angles in degrees.
    Vec3 localPosition;
    Vec3 localRotation;
    std::optional<TextLabel> text;
    std::optional<Picture> picture;
    Vec3 localScale{1, 1, 1};

  private:
    // The local matrix last made and the values it was made from (their bits): children
    // placed in world units ask their parent for it, mostly unchanged since the last time.
    mutable std::uint32_t localKey_[7] = {};
    mutable std::uint32_t localVersion_ = 0;  // counts the matrices made; 0: none yet
    mutable Affine localMatrix_;
    // Likewise the inverse of the world matrix, which children placed in world units need:
    // for a root, of local matrix number `inverseFrom_`; below a root, of `inverseOf_`.
    mutable std::uint32_t inverseFrom_ = 0;
    mutable bool inverseMade_ = false;
    mutable Affine inverseOf_;
    mutable Affine inverse_;
    World* world_;
    ObjectId parent_;

  public:
    GameObject(World& world, ObjectId id, std::uint64_t sequence);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    ObjRef Ref() const { return {world_, id_}; }
    ObjectId Id() const { return id_; }
    World& GetWorld() const { return *world_; }
    App& GetApp() const;
    std::uint64_t Sequence() const { return sequence_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name);
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag);

    bool ActiveSelf() const { return active_; }
    bool ActiveInTree() const;
    void SetActive(bool active);

    Vec3 WorldPosition() const;
    float WorldZ() const;  // WorldPosition().z without the plane's arithmetic
    void SetWorldPosition(Vec3 position);
    Vec3 WorldRotation() const;
    void SetWorldRotation(Vec3 rotation);
    Vec3 WorldScale() const;
    Affine WorldMatrix() const;
    // The object's own transform (remembered while its position, turn and scale stay).
    const Affine& LocalMatrix() const;

    ObjRef Parent() const;
    // keepWorld: the object stays where it is on screen; otherwise its local values are kept.
    void SetParent(ObjRef parent, bool keepWorld = true);
    const std::vector<ObjectId>& ChildIds() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    ObjRef Child(int index) const;
    ObjRef FindChild(std::string_view name) const;  // direct children, inactive ones included
    ObjRef FindPath(std::string_view path) const;   // "A/B/C" below this object

    std::optional<TextInput> input;
    std::optional<ButtonBinding> button;
    bool takesTaps = false;       // covers and other tap catchers without a button
    std::optional<Vec2> hitSize;  // tap area in local units; default: the picture's size
    FocusRole focusRole = FocusRole::Plain;
    // Where it stands in a view beyond the table world (platform/View.h); mostly none.
    std::unique_ptr<Placement> placement;

    // Alpha of the picture and the text label, whichever the object has.
    float Alpha() const;
    void SetAlpha(float alpha) {  // inline: fades write it every frame
        if (picture) picture->color.a = alpha;
        if (text) text->color.a = alpha;
    }
    void SetColor(Color color);  // picture colour, or text colour for a text-only object

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren() const;
    Component* GetComponentByClass(std::string_view className) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    template <class T>
    T& AddComponent();
    Component& AddComponent(std::unique_ptr<Component> component);

    bool PendingDestroy() const { return pendingDestroy_; }
    bool keepAcrossScreens = false;

  private:
    friend class World;
    ObjectId id_;
    std::uint64_t sequence_;
    std::string name_;
    std::string tag_;
    bool active_ = true;
    bool pendingDestroy_ = false;
    std::vector<ObjectId> children_;
    std::vector<std::unique_ptr<Component>> components_;

    GameObject* ParentObject() const;  // inline, in World.h
    // The inverse of the world matrix, remembered while it stays.
    const Affine& WorldInverse() const;
};

}  // namespace pisti

#include "platform/Component.h"

namespace pisti {

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
    return nullptr;
}

template <class T>
T& GameObject::AddComponent() {
    return static_cast<T&>(AddComponent(std::make_unique<T>()));
}

}  // namespace pisti
