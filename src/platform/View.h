// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "platform/Math.h"
#include "platform/Services.h"

namespace pisti {

// What of the world the window shows. The table world (kWorldWidth x kWorldHeight about the
// origin) always shows whole and as large as fits; a window of other proportions shows more
// of the world beside it (or above and below it). World units, centred on the origin.
struct ViewArea {
    float halfWidth = kWorldWidth / 2;
    float halfHeight = kWorldHeight / 2;

    // The view of an output of that many pixels (any positive size; nothing: the table world).
    static ViewArea ForOutput(int width, int height);
    float Aspect() const { return halfWidth / halfHeight; }
    // Wider than 4:3: screens lay out their side content beside the table world.
    bool Wide() const;
    // Shows more than the table world (bars would be there if nothing were drawn).
    bool BeyondTable() const;
    // Half the width of each side space beside the table world (0 when there is none).
    float SideWidth() const;
    friend bool operator==(const ViewArea&, const ViewArea&) = default;
};

// Where an object stands in the view beyond the table world, from its screen file:
//   "fill": "cover" | "stretch"   its picture covers the whole view (backgrounds, covers), keeping
//                                 its proportions or not; "width": only across (headers, strips)
//   "wide": {"anchor": A, "pos": [x, y], "scale": s}   its place in the wide arrangement
enum class FillMode { None, Cover, Stretch, Width };
enum class Anchor { Center, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

struct Placement {
    FillMode fill = FillMode::None;
    bool hasWide = false;
    Anchor anchor = Anchor::Center;
    Vec3 widePosition;              // from the anchor, world units
    std::optional<Vec3> wideScale;  // local scale in the wide arrangement
    Vec3 portraitPosition;          // as the screen file has them
    Vec3 portraitScale{1, 1, 1};
    bool wideApplied = false;  // the object stands in its wide place now
    ViewArea placedFor;        // the view it was last placed for
    // The picture the object showed before a wide variant took its place, and the variant.
    std::string pictureBefore, pictureShown;
    ViewArea filledFor;  // the view the fill scale was last made for
    std::string filledPicture;
    bool filled = false;
};

// The point of the view an anchor names: "left" and "right" are the middles of the side
// spaces beside the table world (the table's edge when there is none; never more than 2.6
// units beyond it, so side content stays with the table on very wide windows), the corners
// and edges those of the view, "center" the origin.
Vec2 AnchorPoint(const ViewArea& view, Anchor anchor);
std::optional<Anchor> ReadAnchor(const std::string& name);
// The name of a picture's variant for views wider than the table world.
inline std::string WidePicture(const std::string& path) {
    return path + "Wide";
}

}  // namespace pisti
