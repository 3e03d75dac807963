// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/World.h"

#include <algorithm>
#include <limits>

#include "platform/App.h"

namespace pisti {

// Keeps the game objects in reusable slots and names each by slot index and generation, so Get
// answers null for an id whose object has gone. Create and DestroyNow keep the slots, the child
// lists or roots, and the name and tag indexes in step, and the look-ups read those. Destroy only
// schedules: CollectDestroyed later passes what is due to DestroyNow, then squeezes the emptied
// entries out of the component list. The order of the roots is shared state as well, which
// FindPath follows and the raising methods rearrange.
World::World(App& app) : app_(app) {}

World::~World() {
    // Done in the destructor's body, while the indexes and lists that DestroyNow updates still
    // exist.
    DestroyEverything();
}

ObjRef World::Create(std::string name, ObjRef parent) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    const ObjectId id{index, slot.generation};
    // Slot indexes are reused, so they say nothing about age; the sequence only grows, and the
    // indexes and the raising of roots order objects by it.
    slot.object = std::make_unique<GameObject>(*this, id, nextSequence_++);
    GameObject& object = *slot.object;
    ++liveCount_;
    object.name_ = std::move(name);
    IndexAdd(byName_, object.name_, object);
    IndexAdd(byTag_, object.tag_, object);
    // An empty handle, or one whose object has gone, makes the new object a root.
    if (GameObject* p = parent.get()) {
        object.parent_ = p->id_;
        p->children_.push_back(id);
    } else {
        roots_.push_back(id);
    }
    return object.Ref();
}

GameObject* ObjRef::get() const {
    return world_ ? world_->Get(id_) : nullptr;
}

void World::IndexAdd(NameIndex& index, const std::string& key, GameObject& object) {
    Changed();
    auto& list = index[key];
    // Keep creation order so that look-ups are stable whatever the renames.
    auto at = std::upper_bound(list.begin(), list.end(), object.sequence_,
                               [this](std::uint64_t seq, ObjectId id) {
                                   const GameObject* o = Get(id);
                                   return o && seq < o->sequence_;
                               });
    // With sequences 3 and 9 listed, an object of sequence 5 lands between them.
    list.insert(at, object.id_);
}

void World::IndexRemove(NameIndex& index, const std::string& key, ObjectId id) {
    Changed();
    auto it = index.find(key);
    if (it == index.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
    // Dropping the empty list keeps the index from growing with names no longer in use.
    if (list.empty()) index.erase(it);
}

void World::RegisterComponent(Component* component) {
    components_.push_back(component);
    // Filed under its exact dynamic class, so FindComponent for a base class does not find
    // components of a derived one.
    byClass_[std::type_index(typeid(*component))].push_back(component);
}

void World::UnregisterComponent(Component* component) {
    auto it = std::find(components_.begin(), components_.end(), component);
    // Nulled instead of erased, so positions in the list hold until CompactComponents runs.
    // Readers of components_ have to skip nulls until then.
    if (it != components_.end()) *it = nullptr;
    // The class is read from the live component, so this must run before its destructor does.
    auto& list = byClass_[std::type_index(typeid(*component))];
    list.erase(std::remove(list.begin(), list.end(), component), list.end());
}

void World::CompactComponents() {
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr),
                      components_.end());
}

void World::Destroy(ObjRef object, double delaySeconds) {
    GameObject* o = object.get();
    if (!o) return;
    const double due = app_.Time() + (delaySeconds > 0 ? delaySeconds : 0);
    // An object has one entry at most, and the earlier time wins: asked at time 10 with a delay of
    // 5 and then of 2, it is due at 12.
    for (auto& p : pendingDestroy_)
        if (p.id == o->id_) {
            p.dueTime = std::min(p.dueTime, due);
            return;
        }
    o->pendingDestroy_ = true;
    pendingDestroy_.push_back({o->id_, due});
}

double World::NextDestroyDue() const {
    double due = std::numeric_limits<double>::infinity();
    for (const PendingDestroy& p : pendingDestroy_) due = std::min(due, p.dueTime);
    return due;
}

void World::CollectDestroyed(double now) {
    // Destroying may schedule more; take the due ones first.
    std::vector<ObjectId> due;
    for (auto it = pendingDestroy_.begin(); it != pendingDestroy_.end();) {
        // The small allowance lets a due time that rounding left just above `now` still count as
        // reached.
        if (it->dueTime <= now + 1e-9) {
            due.push_back(it->id);
            it = pendingDestroy_.erase(it);
        } else {
            ++it;
        }
    }
    // An id may already be gone here, when its parent was due too and came first; DestroyNow then
    // returns without doing anything.
    for (ObjectId id : due) DestroyNow(id);
    if (!due.empty()) CompactComponents();
}

void World::DestroyNow(ObjectId id) {
    GameObject* o = Get(id);
    if (!o) return;
    // Children first, last child first, so that nobody sees a half-destroyed parent.
    while (!o->children_.empty()) {
        const ObjectId child = o->children_.back();
        if (!Get(child)) {
            o->children_.pop_back();
            continue;
        }
        // The call takes the child out of this object's children_ itself, which is what brings the
        // loop to its end.
        DestroyNow(child);
    }
    if (GameObject* p = Get(o->parent_)) {
        auto& siblings = p->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), id), roots_.end());
    }
    IndexRemove(byName_, o->name_, id);
    IndexRemove(byTag_, o->tag_, id);
    // While the components are still whole, since UnregisterComponent asks for their class.
    for (auto& c : o->components_) UnregisterComponent(c.get());
    Slot& slot = slots_[id.index];
    // Bump the generation before the components go, so handles held by them already read empty.
    auto owned = std::move(slot.object);
    // Zero is skipped on wrapping round, because Get treats generation 0 as no object.
    slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    freeSlots_.push_back(id.index);
    --liveCount_;
    // The slot is free by now and a component's destructor may create objects, which can refill it
    // or move slots_; `owned` keeps this object alive apart from it, and `slot` is not used again.
    owned->components_.clear();
    owned.reset();
}

void World::DestroyAllExceptKept() {
    // Gathered first because DestroyNow edits roots_. Only a root's own flag counts: a child
    // marked as kept still goes with its root.
    std::vector<ObjectId> doomed;
    for (ObjectId id : roots_)
        if (GameObject* o = Get(id); o && !o->keepAcrossScreens) doomed.push_back(id);
    for (ObjectId id : doomed) DestroyNow(id);
    // Entries of kept objects stay, so their delayed destruction still happens on the next screen.
    pendingDestroy_.erase(std::remove_if(pendingDestroy_.begin(), pendingDestroy_.end(),
                                         [this](const PendingDestroy& p) { return !Get(p.id); }),
                          pendingDestroy_.end());
    CompactComponents();
}

void World::DestroyEverything() {
    while (!roots_.empty()) DestroyNow(roots_.back());
    pendingDestroy_.clear();
    CompactComponents();
}

ObjRef World::Find(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return {};
    // Inactive namesakes are passed over: if the oldest is inactive and the second active, the
    // second is returned.
    for (ObjectId id : it->second)
        if (GameObject* o = Get(id); o && o->ActiveInTree()) return o->Ref();
    return {};
}

ObjRef World::FindIncludingInactive(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return {};
    for (ObjectId id : it->second)
        if (GameObject* o = Get(id)) return o->Ref();
    return {};
}

std::vector<ObjRef> World::FindAll(std::string_view name) const {
    std::vector<ObjRef> found;
    auto it = byName_.find(name);
    if (it == byName_.end()) return found;
    for (ObjectId id : it->second)
        if (GameObject* o = Get(id); o && o->ActiveInTree()) found.push_back(o->Ref());
    return found;
}

std::vector<ObjRef> World::FindWithTag(std::string_view tag) const {
    std::vector<ObjRef> found;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return found;
    for (ObjectId id : it->second)
        if (GameObject* o = Get(id); o && o->ActiveInTree()) found.push_back(o->Ref());
    return found;
}

ObjRef World::FindWithTagFirst(std::string_view tag) const {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return {};
    for (ObjectId id : it->second)
        if (GameObject* o = Get(id); o && o->ActiveInTree()) return o->Ref();
    return {};
}

ObjRef World::FindPath(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (ObjectId id : roots_) {
        GameObject* o = Get(id);
        if (!o || o->name_ != first) continue;
        if (slash == std::string_view::npos) return o->Ref();
        // When the rest of the path is not under this root, the search goes on to the next root of
        // the same name.
        if (ObjRef found = o->FindPath(path.substr(slash + 1))) return found;
    }
    return {};
}

namespace {
GameObject* RootOf(GameObject* o) {
    while (o)
        if (GameObject* up = o->Parent().get())
            o = up;
        else
            break;
    return o;
}
}  // namespace

void World::BringToFront(ObjRef object) {
    GameObject* root = RootOf(object.get());
    if (!root) return;
    const ObjectId id = root->Id();
    auto at = std::find(roots_.begin(), roots_.end(), id);
    if (at == roots_.end()) return;
    roots_.erase(at);
    // The list of raised roots holds for one frame, so the first raise in a new frame starts it
    // afresh.
    if (raisedFrame_ != app_.FrameCount()) {
        raisedFrame_ = app_.FrameCount();
        raisedThisFrame_.clear();
    }
    // Walks back from the end past roots raised this frame that were created later. If 5 was
    // raised and now 3 is, 3 goes in just before 5; raised the other way round, 5 stops at 3 and
    // stays last. A root not raised this frame ends the walk.
    auto place = roots_.end();
    while (place != roots_.begin()) {
        const ObjectId before = *(place - 1);
        const GameObject* b = Get(before);
        const bool raisedNow = std::find(raisedThisFrame_.begin(), raisedThisFrame_.end(),
                                         before) != raisedThisFrame_.end();
        if (!raisedNow || !b || b->Sequence() < root->Sequence()) break;
        --place;
    }
    roots_.insert(place, id);
    // Root order decides which of two namesakes FindPath meets first, so results held from before
    // may be out of date.
    Changed();
    if (std::find(raisedThisFrame_.begin(), raisedThisFrame_.end(), id) == raisedThisFrame_.end())
        raisedThisFrame_.push_back(id);
    app_.NoteBroughtToFront(id);
}

void World::BringPopupToFront(ObjRef popup) {
    GameObject* root = RootOf(popup.get());
    if (!root) return;
    GameObject* cover = nullptr;
    // Picks the root with the highest sequence below the popup's own: among 2, 4 and 7, a popup of
    // sequence 7 gets 4. Creation order is used since earlier raises may have changed the order in
    // roots_.
    for (ObjectId id : roots_) {
        GameObject* r = Get(id);
        if (r && r->Sequence() < root->Sequence() && (!cover || r->Sequence() > cover->Sequence()))
            cover = r;
    }
    if (cover && cover->ActiveSelf() && cover->takesTaps) BringToFront(cover->Ref());
    BringToFront(root->Ref());
}

std::vector<ObjRef> World::Roots() const {
    std::vector<ObjRef> roots;
    for (ObjectId id : roots_)
        if (GameObject* o = Get(id)) roots.push_back(o->Ref());
    return roots;
}

Component* World::FindComponentByClass(std::string_view className) const {
    // Unlike the templates, this compares the name the component reports, over the whole list in
    // creation order, nulls included.
    for (Component* c : components_)
        if (c && c->ClassName() == className && c->Object().ActiveInTree()) return c;
    return nullptr;
}

}  // namespace pisti
