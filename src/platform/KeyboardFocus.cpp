// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/KeyboardFocus.h"

#include <algorithm>
#include <cmath>

#include "platform/App.h"

namespace pisti {

namespace {
// Works out which object the keys act on, asking the live object tree again instead of trusting a
// stored list. HandleKey takes the focus from Current, which re-checks the remembered object and,
// when that one no longer qualifies, falls back on behind_ or StartingPoint. It then presses that
// object, or moves on from it through InReadingOrder or Nearest. Back ignores the focus and
// searches Reachable for something to press. What lasts between calls is current_, behind_ and
// ringVisible_.
constexpr float kRowTolerance = 0.3f;  // world units: centres this close in height share a row
// Current drops the oldest entry of behind_ at this size, so the list stays bounded.
constexpr std::size_t kMaxBehind = 8;

Vec2 Centre(const GameObject& o) {
    const Vec3 p = o.WorldPosition();
    return {p.x, p.y};
}

// The climb starts at `inner` itself, so an object lies within itself, and a hit on a button's
// child counts for the button.
bool Within(const GameObject& inner, const GameObject& outer) {
    for (const GameObject* o = &inner; o; o = o->Parent().get())
        if (o == &outer) return true;
    return false;
}

// A closer: how popups name the operation of their close button, for popups whose content
// does not mark one with "role": "back".
bool ClosesSomething(const GameObject& o) {
    if (!o.button) return false;
    const std::string& call = o.button->call;
    // Only what follows the first dot is compared: "Shop.HidePanel" gives "HidePanel" and matches,
    // "Hide.Shop" gives "Shop" and does not. Without a dot the whole call is compared.
    const auto dot = call.find('.');
    const std::string_view op =
        dot == std::string::npos ? std::string_view(call) : std::string_view(call).substr(dot + 1);
    for (std::string_view prefix : {"Hide", "Close", "Cancel", "Dismiss"})
        if (op.substr(0, prefix.size()) == prefix) return true;
    return false;
}
}  // namespace

bool TakesFocus(const GameObject& o) {
    if (o.focusRole == FocusRole::Skip) return false;
    if (o.input) return true;
    // A button settles the answer here: one that is not interactable is refused without asking the
    // components.
    if (o.button) return o.button->interactable;
    for (const auto& c : o.Components())
        if (c->LateDone() && c->TakesFocus()) return true;
    return false;
}

bool KeyboardFocus::IsReachable(const GameObject& o) {
    const Affine m = o.WorldMatrix();
    // The determinant is the factor by which the matrix scales area: a scale of 0.5 on both axes
    // gives 0.25, a zero on either axis gives 0 and leaves nothing to press.
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-9f || !app_.WorldSize(o)) return false;
    // Only the centre is probed, so a partly covered object still counts while its centre is free.
    ObjRef hit = app_.HitTest(Centre(o));
    return hit && Within(*hit, o);
}

std::vector<ObjRef> KeyboardFocus::Reachable() {
    std::vector<ObjRef> found;
    World& world = app_.GetWorld();
    // Parents come before their children, which gives the drawing order callers rely on when they
    // search from the back. An object that takes no focus is still searched for children that do.
    // The lambda receives itself as `self` in order to recurse.
    auto visit = [&](auto&& self, GameObject& o) -> void {
        if (!o.ActiveSelf() || o.PendingDestroy()) return;
        if (TakesFocus(o) && IsReachable(o)) found.push_back(o.Ref());
        for (ObjectId id : o.ChildIds())
            if (GameObject* c = world.Get(id)) self(self, *c);
    };
    for (ObjRef root : world.Roots()) visit(visit, *root);
    return found;
}

std::vector<ObjRef> KeyboardFocus::InReadingOrder() {
    std::vector<ObjRef> list = Reachable();
    // Height alone is sorted first, as a tolerance inside the comparison would give no consistent
    // order: heights 1.0, 0.8 and 0.6 would tie pairwise, yet 1.0 and 0.6 would not.
    std::stable_sort(list.begin(), list.end(),
                     [](const ObjRef& l, const ObjRef& r) { return Centre(*l).y > Centre(*r).y; });
    // Rows: a run of centres within the tolerance of the row's first, then left to right.
    for (std::size_t start = 0; start < list.size();) {
        std::size_t end = start + 1;
        // Measured from the row's first, not the previous centre: of 2.0, 1.8 and 1.6 the last is
        // 0.4 below the first and opens a new row.
        const float top = Centre(*list[start]).y;
        while (end < list.size() && top - Centre(*list[end]).y <= kRowTolerance) ++end;
        std::stable_sort(
            list.begin() + static_cast<std::ptrdiff_t>(start),
            list.begin() + static_cast<std::ptrdiff_t>(end),
            [](const ObjRef& l, const ObjRef& r) { return Centre(*l).x < Centre(*r).x; });
        start = end;
    }
    return list;
}

ObjRef KeyboardFocus::StartingPoint(const std::vector<ObjRef>& reachable) const {
    // The main button drawn on top: a popup's over the screen's.
    for (auto it = reachable.rbegin(); it != reachable.rend(); ++it)
        if ((*it)->focusRole == FocusRole::Main) return *it;
    if (reachable.empty()) return {};
    // Otherwise the first in reading order.
    ObjRef first = reachable.front();
    for (const ObjRef& o : reachable) {
        const Vec2 c = Centre(*o), f = Centre(*first);
        if (c.y > f.y + kRowTolerance || (std::fabs(c.y - f.y) <= kRowTolerance && c.x < f.x))
            first = o;
    }
    return first;
}

// More than a getter: it may change current_ and behind_. While the remembered object still
// qualifies, the full walk of the tree is avoided.
ObjRef KeyboardFocus::Current() {
    if (current_ && current_->ActiveInTree() && TakesFocus(*current_) && IsReachable(*current_))
        return current_;
    const std::vector<ObjRef> reachable = Reachable();
    auto isReachable = [&](const ObjRef& o) {
        return o && std::find(reachable.begin(), reachable.end(), o) != reachable.end();
    };
    // A popup closed: back to where focus was before it opened.
    while (!behind_.empty()) {
        ObjRef back = behind_.back();
        if (!back) {
            behind_.pop_back();
            continue;
        }
        // The focus left in the closed popup is overwritten here, not pushed, so it is not
        // returned to.
        if (isReachable(back)) {
            behind_.pop_back();
            current_ = back;
            return current_;
        }
        break;
    }
    if (current_) {
        // Covered, not gone: keep it to come back to.
        if (behind_.size() == kMaxBehind) behind_.erase(behind_.begin());
        behind_.push_back(current_);
    }
    // With nothing reachable this empties current_, which HandleKey has to allow for.
    current_ = StartingPoint(reachable);
    return current_;
}

// Reads current_ unchecked, so it must not be empty; HandleKey returns early in that case.
ObjRef KeyboardFocus::Nearest(std::string_view direction,
                              const std::vector<ObjRef>& reachable) const {
    // An unknown direction leaves the axis at zero, so `along` is 0 for every candidate and none
    // is chosen.
    Vec2 axis{0, 0};
    if (direction == "Up") axis = {0, 1};
    if (direction == "Down") axis = {0, -1};
    if (direction == "Left") axis = {-1, 0};
    if (direction == "Right") axis = {1, 0};
    const Vec2 from = Centre(*current_);
    ObjRef best;
    float bestScore = 0;
    for (const ObjRef& o : reachable) {
        if (o == current_) continue;
        const Vec2 c = Centre(*o);
        const float dx = c.x - from.x, dy = c.y - from.y;
        // Distance along the arrow, then sideways from it. For "Right", an object at (2, 1) from
        // here has along 2 and across 1, scoring 4.5; one straight ahead at (4, 0) scores 4 and
        // wins.
        const float along = dx * axis.x + dy * axis.y;
        const float across = std::fabs(dx * axis.y - dy * axis.x);
        // Only what lies that way, within a wide cone: not a far corner of the screen.
        if (along <= 0.05f || across > 2 * along) continue;
        // Straight on is worth more than close by at a slant.
        const float score = along + 2.5f * across;
        if (!best || score < bestScore) {
            best = o;
            bestScore = score;
        }
    }
    return best;
}

// An empty `next` means nothing lies that way, and focus stays put.
void KeyboardFocus::MoveTo(ObjRef next) {
    if (next) current_ = next;
}

bool KeyboardFocus::HandleKey(std::string_view key) {
    const bool tab = key == "Tab" || key == "Shift+Tab";
    const bool arrow = key == "Up" || key == "Down" || key == "Left" || key == "Right";
    const bool press = key == "Return" || key == "Enter" || key == "Space";
    if (!tab && !arrow && !press) return false;
    // Read before the ring is switched on, since the first Tab or arrow must not move the focus.
    const bool wasVisible = ringVisible_;
    ringVisible_ = true;
    ObjRef now = Current();
    if (press) {
        // A press acts at once, even if the ring was hidden until now.
        if (now) app_.PressByKey(now);
        return true;
    }
    // The first navigation key only shows where focus is.
    if (!wasVisible || !now) return true;
    if (tab) {
        const std::vector<ObjRef> order = InReadingOrder();
        auto it = std::find(order.begin(), order.end(), now);
        if (it == order.end() || order.empty()) return true;
        const auto n = static_cast<std::ptrdiff_t>(order.size());
        std::ptrdiff_t i = it - order.begin();
        // Adding n keeps the remainder from going negative: at i = 0 with n = 5, Shift+Tab gives
        // 4, the last one.
        i = key == "Tab" ? (i + 1) % n : (i + n - 1) % n;
        MoveTo(order[static_cast<std::size_t>(i)]);
        return true;
    }
    MoveTo(Nearest(key, Reachable()));
    return true;
}

// Both passes run from the last drawn to the first, and at most one object is pressed. A marked
// role anywhere in the list goes before a match by call name.
bool KeyboardFocus::Back() {
    const std::vector<ObjRef> reachable = Reachable();
    for (auto it = reachable.rbegin(); it != reachable.rend(); ++it)
        if ((*it)->focusRole == FocusRole::Back) {
            app_.PressByKey(*it);
            return true;
        }
    for (auto it = reachable.rbegin(); it != reachable.rend(); ++it)
        if (ClosesSomething(**it)) {
            app_.PressByKey(*it);
            return true;
        }
    return false;
}

}  // namespace pisti
