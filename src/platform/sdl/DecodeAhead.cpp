// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/DecodeAhead.h"

#include <algorithm>
#include <cmath>

#include "platform/World.h"

namespace pisti {

// Once per screen load, after the screen has settled, walks the whole object tree and asks the
// decoder for pictures not yet drawn, held or asked for. A new load first resets the state and
// forgets the previous requests. Later frames return early, so pictures added after the pass are
// not considered.
void DecodeAhead::Frame(App& app, const DrawList& drawn,
                        const std::function<bool(const std::string&)>& held, float viewScale,
                        std::uint32_t pixelFormat) {
    if (!started_ || app.ScreenLoads() != load_) {
        // What the last screen never showed goes; it may be asked for again later.
        for (const std::string& path : ahead_)
            if (decoder_.Forget(path)) asked_.erase(path);
        ahead_.clear();
        bytes_ = 0;
        started_ = true;
        load_ = app.ScreenLoads();
        screen_ = app.CurrentScreen();
        since_ = app.Time();
        done_ = false;
    }
    if (done_ || app.Time() - since_ < kSettleSeconds) return;
    done_ = true;

    std::unordered_set<std::string> shown;
    for (const DrawItem& item : drawn.Items())
        if (item.picture) shown.insert(item.picture->path);
    const World& world = app.GetWorld();
    std::vector<const GameObject*> todo;
    for (ObjRef root : world.Roots())
        if (const GameObject* o = root.get()) todo.push_back(o);
    // Scene order, parents before children: a popup's panel before what lies on it.
    std::reverse(todo.begin(), todo.end());
    while (!todo.empty()) {
        const GameObject& o = *todo.back();
        todo.pop_back();
        // Its children go with it, so the whole branch is skipped.
        if (o.PendingDestroy()) continue;
        const auto& children = o.ChildIds();
        // Pushed last to first, so that the first child is popped next.
        for (auto c = children.rbegin(); c != children.rend(); ++c)
            if (const GameObject* child = world.Get(*c)) todo.push_back(child);
        if (!o.picture || o.picture->path.empty()) continue;
        const std::string& path = o.picture->path;
        // asked_ grows during the walk, so a picture used by several objects is requested and
        // counted once.
        if (shown.count(path) || asked_.count(path) || held(path)) continue;
        const std::optional<Vec2> size = app.Pictures().PictureSize(path);
        if (!size) continue;
        // At the size the canvas will load it for (see PictureCache::Get).
        const Affine m = o.WorldMatrix();
        const float axis = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
        // An object shrunk below full size counts as full size: a closed popup scaled to 0 still
        // gives viewScale.
        const float scale = std::max(axis, 1.0f) * viewScale;
        const float part = 1.0f / static_cast<float>(1 << PictureLevel(scale));
        // Four bytes a pixel, sides rounded up: at level 1, 301 by 200 becomes 151 by 100, or
        // 60400 bytes.
        const auto bytes = static_cast<std::size_t>(std::ceil(size->x * part)) *
                           static_cast<std::size_t>(std::ceil(size->y * part)) * 4;
        // Goes on instead of stopping, since a smaller picture further on may still fit in the
        // budget.
        if (bytes > kLargest || bytes_ + bytes > kBudget) continue;
        decoder_.Request(path, pixelFormat, scale);
        asked_.insert(path);
        ahead_.push_back(path);
        bytes_ += bytes;
    }
    if (!ahead_.empty())
        app.GetLog().Info("decoding ahead " + std::to_string(ahead_.size()) + " pictures (" +
                          std::to_string(bytes_ >> 10) + " KB) of " + screen_);
}

}  // namespace pisti
