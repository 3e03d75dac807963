// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Object.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/App.h"
#include "platform/View.h"
#include "platform/World.h"

namespace pisti {

// Implements a tree node whose parent and children are held as ids and looked up in the World,
// whose name and tag indexes and root list are kept in step here. Placement is stored relative to
// the parent; world values are worked out on demand by climbing the chain, and the world setters
// turn them back into local ones. The local matrix and the world inverse are cached, but checked
// against their inputs on each call, so the local fields may be written directly. Activating or
// reparenting an object hands it to the App's Awaken if it ends up active in the tree.
GameObject::GameObject(World& world, ObjectId id, std::uint64_t sequence)
    : world_(&world), id_(id), sequence_(sequence) {}

GameObject::~GameObject() = default;

App& GameObject::GetApp() const {
    return world_->GetApp();
}

void GameObject::SetName(std::string name) {
    if (name == name_) return;
    // The index entry is filed under the old name, so it has to go before name_ is overwritten.
    world_->IndexRemove(world_->byName_, name_, id_);
    name_ = std::move(name);
    world_->IndexAdd(world_->byName_, name_, *this);
}

void GameObject::SetTag(std::string tag) {
    if (tag == tag_) return;
    world_->IndexRemove(world_->byTag_, tag_, id_);
    tag_ = std::move(tag);
    world_->IndexAdd(world_->byTag_, tag_, *this);
}

// One inactive ancestor is enough for false. A parent id that resolves to nothing ends the climb
// like a root.
bool GameObject::ActiveInTree() const {
    const GameObject* o = this;
    while (o) {
        if (!o->active_) return false;
        o = o->parent_ ? world_->Get(o->parent_) : nullptr;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    world_->Changed();
    // Under an inactive ancestor nothing is awakened, although the object's own flag is now set.
    if (active && ActiveInTree()) GetApp().Awaken(*this);
}

namespace {
inline std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}
}  // namespace

const Affine& GameObject::LocalMatrix() const {
    // Bits, not values: -0 and NaN count as changes, so the matrix is the one they make.
    const std::uint32_t key[7] = {
        Bits(localPosition.x), Bits(localPosition.y), Bits(localRotation.x), Bits(localRotation.y),
        Bits(localRotation.z), Bits(localScale.x),    Bits(localScale.y)};
    // Any differing bit makes this nonzero, and version 0 forces the first build. The z of
    // position and scale are not in the key because the matrix does not use them.
    const std::uint32_t changed = (key[0] ^ localKey_[0]) | (key[1] ^ localKey_[1]) |
                                  (key[2] ^ localKey_[2]) | (key[3] ^ localKey_[3]) |
                                  (key[4] ^ localKey_[4]) | (key[5] ^ localKey_[5]) |
                                  (key[6] ^ localKey_[6]) | (localVersion_ == 0);
    if (changed) {
        // cos(±0) is exactly 1: objects not turned about x or y skip the library call.
        auto cosDegrees = [](float degrees) {
            const float radians = degrees * 3.14159265358979f / 180.0f;
            return radians == 0 ? 1.0f : std::cos(radians);
        };
        // A turn about y shows in 2D as a narrower width: 60 degrees halves it, 180 mirrors it. A
        // turn about x does the same to the height.
        const float sx = localScale.x * cosDegrees(localRotation.y);
        const float sy = localScale.y * cosDegrees(localRotation.x);
        localMatrix_ = Affine::Compose(localPosition, localRotation.z, sx, sy);
        std::memcpy(localKey_, key, sizeof key);
        // The number never becomes 0 again, since 0 stands for "not built yet" here and for "made
        // under a parent" in WorldInverse.
        localVersion_ = localVersion_ + 1 == 0 ? 1 : localVersion_ + 1;
    }
    return localMatrix_;
}

Affine GameObject::WorldMatrix() const {
    const Affine& local = LocalMatrix();
    // The parent stands on the left, so the local transform applies first: a child at x = 3 under
    // a parent at x = 10 with scale 2 lands at 3 * 2 + 10 = 16.
    if (GameObject* p = parent_ ? world_->Get(parent_) : nullptr) return p->WorldMatrix() * local;
    return local;
}

const Affine& GameObject::WorldInverse() const {
    GameObject* p = ParentObject();
    if (!p) {
        // A root's world matrix is its local one: its number tells whether it changed.
        LocalMatrix();
        if (inverseFrom_ != localVersion_) {
            inverse_ = localMatrix_.Inverse();
            inverseFrom_ = localVersion_;
        }
        return inverse_;
    }
    const Affine m = p->WorldMatrix() * LocalMatrix();
    // A nonzero inverseFrom_ means the inverse was made while this was a root, so inverseOf_ does
    // not describe it. Otherwise the matrix is compared byte for byte, which notices a change in
    // any ancestor.
    if (inverseFrom_ != 0 || !inverseMade_ || std::memcmp(&m, &inverseOf_, sizeof m) != 0) {
        inverse_ = m.Inverse();
        inverseOf_ = m;
        inverseMade_ = true;
        inverseFrom_ = 0;
    }
    return inverse_;
}

Vec3 GameObject::WorldPosition() const {
    GameObject* p = ParentObject();
    if (!p) return localPosition;
    const Vec2 w = p->WorldMatrix().Apply({localPosition.x, localPosition.y});
    // Depth is only added up along the chain; neither scale nor rotation affects it.
    return {w.x, w.y, p->WorldZ() + localPosition.z};
}

float GameObject::WorldZ() const {
    GameObject* p = ParentObject();
    return p ? p->WorldZ() + localPosition.z : localPosition.z;
}

void GameObject::SetWorldPosition(Vec3 position) {
    GameObject* p = ParentObject();
    if (!p) {
        localPosition = position;
        return;
    }
    // Undoes WorldPosition: under a parent at x = 10 with scale 2, a target of 16 gives a local 3.
    // A parent squashed to zero scale has an all-zero inverse, so local x and y become 0.
    const Vec2 l = p->WorldInverse().Apply({position.x, position.y});
    // A root parent's height is its own (what WorldZ answers, without the call).
    const float z = p->parent_ ? p->WorldZ() : p->localPosition.z;
    localPosition = {l.x, l.y, position.z - z};
}

Vec3 GameObject::WorldRotation() const {
    GameObject* p = ParentObject();
    // Angles are summed axis by axis, which lets SetWorldRotation undo this with a plain
    // subtraction.
    return p ? p->WorldRotation() + localRotation : localRotation;
}

void GameObject::SetWorldRotation(Vec3 rotation) {
    GameObject* p = ParentObject();
    if (!p) {
        localRotation = rotation;
        return;
    }
    localRotation = rotation - (p->parent_ ? p->WorldRotation() : p->localRotation);
}

Vec3 GameObject::WorldScale() const {
    GameObject* p = ParentObject();
    if (!p) return localScale;
    const Vec3 ps = p->WorldScale();
    return {ps.x * localScale.x, ps.y * localScale.y, ps.z * localScale.z};
}

ObjRef GameObject::Parent() const {
    return parent_ ? ObjRef(world_, parent_) : ObjRef();
}

// An empty `parent` makes the object a root. Naming the present parent again is not a no-op: it
// moves the object to the end of its siblings.
void GameObject::SetParent(ObjRef parent, bool keepWorld) {
    GameObject* newParent = parent.get();
    if (newParent == this) return;
    for (GameObject* a = newParent; a; a = a->parent_ ? world_->Get(a->parent_) : nullptr)
        if (a == this) return;  // would make a cycle

    // Taken before the links change, because these calls climb the old parent chain.
    const Vec3 worldPos = WorldPosition();
    const Vec3 worldRot = WorldRotation();
    const Vec3 worldScale = WorldScale();
    world_->Changed();

    if (GameObject* old = parent_ ? world_->Get(parent_) : nullptr) {
        auto& siblings = old->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), id_), siblings.end());
    } else {
        auto& roots = world_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), id_), roots.end());
    }
    if (newParent) {
        parent_ = newParent->id_;
        newParent->children_.push_back(id_);
    } else {
        parent_ = {};
        world_->roots_.push_back(id_);
    }
    // Without keepWorld the local values stay as they are, so the object is placed anew relative
    // to its new parent.
    if (keepWorld) {
        SetWorldPosition(worldPos);
        SetWorldRotation(worldRot);
        const Vec3 ps = newParent ? newParent->WorldScale() : Vec3{1, 1, 1};
        // A world scale of 3 under a parent scale of 2 becomes 1.5. Where the parent's scale is
        // practically zero, the world value is kept to avoid dividing by it.
        auto divide = [](float v, float by) { return std::fabs(by) < 1e-9f ? v : v / by; };
        localScale = {divide(worldScale.x, ps.x), divide(worldScale.y, ps.y),
                      divide(worldScale.z, ps.z)};
    }
    // Comes last, so that the links and the placement are final by then.
    if (ActiveInTree()) GetApp().Awaken(*this);
}

ObjRef GameObject::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return {};
    return {world_, children_[static_cast<std::size_t>(index)]};
}

// Looks at direct children only and returns the first match in sibling order.
ObjRef GameObject::FindChild(std::string_view name) const {
    for (ObjectId id : children_)
        if (GameObject* c = world_->Get(id); c && c->name_ == name) return c->Ref();
    return {};
}

ObjRef GameObject::FindPath(std::string_view path) const {
    const GameObject* o = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        ObjRef next = o->FindChild(part);
        if (!next) return {};
        o = next.get();
        // "A/B" looks for A here, then for B in A. An empty path gives the object itself, and a
        // slash at the end changes nothing.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return o->Ref();
}

// A picture takes precedence over a text, the same order as in SetColor; with neither, the object
// counts as opaque.
float GameObject::Alpha() const {
    if (picture) return picture->color.a;
    if (text) return text->color.a;
    return 1.0f;
}

void GameObject::SetColor(Color color) {
    if (picture)
        picture->color = color;
    else if (text)
        text->color = color;
}

Component* GameObject::GetComponentByClass(std::string_view className) const {
    for (const auto& c : components_)
        if (c->ClassName() == className) return c.get();
    return nullptr;
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    component->object_ = this;
    // A class name set beforehand is kept. The typeid name is implementation-defined, so a lookup
    // by a readable name should not count on it.
    if (component->className_.empty()) {
        const Component& ref = *component;
        component->className_ = typeid(ref).name();
    }
    // Taken before the move below, which leaves `component` empty.
    Component& added = *component;
    components_.push_back(std::move(component));
    world_->RegisterComponent(&added);
    return added;
}

}  // namespace pisti
