// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/View.h"

#include <algorithm>
#include <map>

namespace pisti {

namespace {
// Rounding of window sizes must not flip an exact 9:16 window into "beyond the table".
constexpr float kSlack = 1e-3f;
}  // namespace

// Starts from the table world and enlarges one half only, so the other side fits exactly. An
// output twice as wide as high gets halfWidth = kWorldHeight / 2 * 2, with halfHeight unchanged.
ViewArea ViewArea::ForOutput(int width, int height) {
    ViewArea v;
    // Keeps the table view and avoids dividing by zero.
    if (width <= 0 || height <= 0) return v;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float table = kWorldWidth / kWorldHeight;
    if (aspect > table) {
        v.halfWidth = kWorldHeight / 2 * aspect;
    } else {
        v.halfHeight = kWorldWidth / 2 / aspect;
    }
    return v;
}

bool ViewArea::Wide() const {
    // Exactly 4:3 is not wide; the aspect must pass about 1.3343.
    return Aspect() > 4.0f / 3.0f + kSlack;
}

bool ViewArea::BeyondTable() const {
    // The slack is a proportion here, a thousandth of each half size.
    return halfWidth > kWorldWidth / 2 * (1 + kSlack) ||
           halfHeight > kWorldHeight / 2 * (1 + kSlack);
}

float ViewArea::SideWidth() const {
    return std::max(0.0f, halfWidth - kWorldWidth / 2);
}

Vec2 AnchorPoint(const ViewArea& view, Anchor anchor) {
    // Side content stays near the table on very wide windows.
    constexpr float kFarthest = 2.6f;
    // The midpoint between the table's edge and the view's edge, capped. With no side space both
    // edges coincide and the result is the table's edge itself. A view twice the table's width
    // gives 1.5 times the table's half width, unless the cap is nearer.
    const float side =
        std::min((view.halfWidth + kWorldWidth / 2) / 2, kWorldWidth / 2 + kFarthest);
    switch (anchor) {
        case Anchor::Center:
            return {0, 0};
        case Anchor::Left:
            return {-side, 0};
        case Anchor::Right:
            return {side, 0};
        case Anchor::Top:
            return {0, view.halfHeight};
        case Anchor::Bottom:
            return {0, -view.halfHeight};
        case Anchor::TopLeft:
            return {-view.halfWidth, view.halfHeight};
        case Anchor::TopRight:
            return {view.halfWidth, view.halfHeight};
        case Anchor::BottomLeft:
            return {-view.halfWidth, -view.halfHeight};
        case Anchor::BottomRight:
            return {view.halfWidth, -view.halfHeight};
    }
    // Reached only by a value outside the enum.
    return {0, 0};
}

std::optional<Anchor> ReadAnchor(const std::string& name) {
    // Built on the first call and kept. Names match by exact case, so "topleft" gives no anchor.
    static const std::map<std::string, Anchor> names = {{"center", Anchor::Center},
                                                        {"left", Anchor::Left},
                                                        {"right", Anchor::Right},
                                                        {"top", Anchor::Top},
                                                        {"bottom", Anchor::Bottom},
                                                        {"topLeft", Anchor::TopLeft},
                                                        {"topRight", Anchor::TopRight},
                                                        {"bottomLeft", Anchor::BottomLeft},
                                                        {"bottomRight", Anchor::BottomRight}};
    const auto it = names.find(name);
    if (it == names.end()) return std::nullopt;
    return it->second;
}

}  // namespace pisti
