// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/Object.h"

namespace pisti {

// Owns every screen object. Look-ups by name and tag find only objects active in the tree, in
// creation order (which is scene order for a loaded screen).
class World {
  public:
    explicit World(App& app);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    App& GetApp() const { return app_; }

    ObjRef Create(std::string name, ObjRef parent = {});
    GameObject* Get(ObjectId id) const;

    // Destruction happens at the end of the frame (delay 0) or on the first frame end at which
    // the delay has passed. Children go with their parent.
    void Destroy(ObjRef object, double delaySeconds = 0);
    // Runs the destructions that are due at `now`.
    void CollectDestroyed(double now);
    // Destroys every object not kept across screen loads, at once.
    void DestroyAllExceptKept();
    void DestroyEverything();

    ObjRef Find(std::string_view name) const;
    std::vector<ObjRef> FindAll(std::string_view name) const;
    // The first object with this name, active or not (e.g. a label inside a closed popup).
    ObjRef FindIncludingInactive(std::string_view name) const;
    std::vector<ObjRef> FindWithTag(std::string_view tag) const;
    ObjRef FindWithTagFirst(std::string_view tag) const;
    // "A/B/C": a root object named A (active or not), then children by name.
    ObjRef FindPath(std::string_view path) const;
    std::vector<ObjRef> Roots() const;
    // Moves the object's root to the end of the roots: drawn over, and tapped before, every
    // other root (a popup coming up over the screen). Roots brought up in one frame keep their
    // screen-file order among themselves.
    void BringToFront(ObjRef object);
    // Brings a popup to the front, over the screen's other roots, with the cover made for it:
    // the root created just before the popup's own, when it is active and takes taps.
    void BringPopupToFront(ObjRef popup);

    template <class T>
    T* FindComponent() const;  // the first one on an object active in the tree
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const;
    Component* FindComponentByClass(std::string_view className) const;

    // Every component, in creation order; entries of destroyed components are null.
    const std::vector<Component*>& AllComponents() const { return components_; }
    void CompactComponents();

    std::size_t ObjectCount() const { return liveCount_; }

    // Changes whenever what the look-ups by name and tag can find may have changed: an object
    // made, destroyed, renamed, retagged, moved to another parent, activated or deactivated.
    // Whoever holds what a look-up found may keep it while this stays the same.
    std::uint64_t Generation() const { return generation_; }
    // The game time of the next delayed destruction, or infinity when none waits.
    double NextDestroyDue() const;

  private:
    friend class GameObject;
    friend class TweenEngine;  // reads the slots in place in its frame loop
    struct Slot {
        std::uint32_t generation = 1;
        std::unique_ptr<GameObject> object;
    };
    // Looked up by any string type without making a std::string of it.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    using NameIndex =
        std::unordered_map<std::string, std::vector<ObjectId>, NameHash, std::equal_to<>>;
    struct PendingDestroy {
        ObjectId id;
        double dueTime;
    };

    void IndexAdd(NameIndex& index, const std::string& key, GameObject& object);
    void IndexRemove(NameIndex& index, const std::string& key, ObjectId id);
    void Changed() { ++generation_; }
    void DestroyNow(ObjectId id);
    void RegisterComponent(Component* component);
    void UnregisterComponent(Component* component);

    App& app_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<ObjectId> roots_;
    std::vector<ObjectId> raisedThisFrame_;
    std::uint64_t raisedFrame_ = 0;
    NameIndex byName_;
    NameIndex byTag_;
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<Component*> components_;
    std::unordered_map<std::type_index, std::vector<Component*>> byClass_;
    std::uint64_t nextSequence_ = 1;
    std::size_t liveCount_ = 0;
    std::uint64_t generation_ = 1;
};

inline GameObject* World::Get(ObjectId id) const {
    if (id.generation == 0 || id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.object.get() : nullptr;
}

inline GameObject* GameObject::ParentObject() const {
    return parent_ ? world_->Get(parent_) : nullptr;
}

template <class T>
T* World::FindComponent() const {
    auto it = byClass_.find(std::type_index(typeid(T)));
    if (it == byClass_.end()) return nullptr;
    for (Component* c : it->second)
        if (c->Object().ActiveInTree()) return static_cast<T*>(c);
    return nullptr;
}

template <class T>
std::vector<T*> World::FindComponents(bool includeInactive) const {
    std::vector<T*> found;
    auto it = byClass_.find(std::type_index(typeid(T)));
    if (it == byClass_.end()) return found;
    for (Component* c : it->second)
        if (includeInactive || c->Object().ActiveInTree()) found.push_back(static_cast<T*>(c));
    return found;
}

template <class T>
T* GameObject::GetComponentInChildren() const {
    if (auto* own = GetComponent<T>()) return own;
    for (ObjectId child : children_)
        if (GameObject* c = world_->Get(child))
            if (auto* found = c->GetComponentInChildren<T>()) return found;
    return nullptr;
}

}  // namespace pisti
