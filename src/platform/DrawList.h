// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Services.h"

namespace pisti {

class World;
struct InputLook;

// One thing to draw: a picture or a text label, placed by its object's world matrix. The
// window and the offscreen screenshot draw the same list, back to front.
struct DrawItem {
    // Ring: the keyboard focus, a frame of `size` around the local origin (world units).
    enum class Kind { Picture, Text, Ring } kind = Kind::Picture;
    const GameObject* object = nullptr;
    Affine world;  // local unit square -> world units
    Vec2 size;     // picture size in local world units (pixels / kPixelsPerUnit)
    Color color;   // picture colour, or text colour as the label has it
    const Picture* picture = nullptr;
    const TextLabel* label = nullptr;
    bool caret = false;  // a focused text field: draw the caret after the text
    float radius = 0;    // a ring's corner radius (world units), to follow the button's shape
};

// Walks the world depth first (roots in order, later siblings over earlier ones), skipping
// inactive subtrees, zero scale, fully transparent items and empty texts. A text field's
// placeholder is left out while the field holds text. The app's input look is applied as
// drawn: a hovered taker lifts, a pressed one sinks, a shaking one swings sideways (its
// children with it), the focused one gets a ring over it.
class DrawList {
  public:
    void Build(const World& world, PictureService& pictures);
    const std::vector<DrawItem>& Items() const { return items_; }
    // Keeps only the items whose flag is set (one flag per item); for leaving out what would
    // not show anyway.
    void Keep(const std::vector<bool>& keep);
    // A hash of everything that decides how the list looks (pictures, placements, colours,
    // texts and their fonts, carets), so a window can skip drawing a frame like the last.
    std::uint64_t Fingerprint() const;

  private:
    void Visit(const World& world, PictureService& pictures, const GameObject& object,
               const Affine& parent);
    Affine Decorate(const GameObject& object, Affine m) const;
    void AddRing(PictureService& pictures, const GameObject& object, const Affine& m);
    const InputLook* look_ = nullptr;
    std::vector<DrawItem> items_;   // reused frame to frame
    std::vector<ObjectId> hidden_;  // placeholders of fields that hold text
};

// The object's own transform, the way GameObject::WorldMatrix composes it.
Affine LocalMatrix(const GameObject& object);

// Where the 9:16 view sits in an output of outW x outH pixels: centred, as large as fits, the
// rest left as bars.
struct ViewRect {
    float x = 0, y = 0, w = 0, h = 0;  // output pixels
    float PixelsPerUnit() const { return h / kWorldHeight; }
};
ViewRect FitView(int outputWidth, int outputHeight);
// World units -> output pixels (y down), and back.
Vec2 WorldToOutput(const ViewRect& view, Vec2 world);
Vec2 OutputToWorld(const ViewRect& view, Vec2 output);
// A window point (in window coordinates, which HiDPI outputs scale by output/window size)
// -> world units.
Vec2 WindowToWorld(int windowWidth, int windowHeight, int outputWidth, int outputHeight,
                   Vec2 windowPoint);

}  // namespace pisti
