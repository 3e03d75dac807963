// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "platform/App.h"

namespace pisti {

// A small label naming what an icon-only button does: it shows after the pointer has rested
// on the button for a moment, at once when the keyboard focus comes to it, and goes when the
// pointer leaves, the button is pressed or the focus moves on. A popup's cover takes the hover
// and the focus away from what lies beneath, so no tip ever shows under a popup.
class Tooltips : public Component {
  public:
    ObjRef tip;                  // the root drawn over the screen: plate, rim and label
    ObjRef plate, rim;           // White pictures: the plate's middle, sized to the text
    ObjRef endLeft, endRight;    // its rounded ends
    ObjRef notchRim, notchFill;  // White squares turned into the notch towards the button
    ObjRef label;                // the text
    float delay = 0.5f;          // seconds of rest under the pointer before the tip shows

    void OnLoadEarly() override;
    void OnFrame() override;

    // The tip of an object by its name, in the profile's language; empty when it has none.
    static std::string TextFor(std::string_view objectName, KeyValueStore& store);
    // The object whose tip shows now, or nothing.
    ObjRef ShownFor() const { return shownFor_; }

  private:
    Routine ShowLaterIE(ObjRef target);
    void Show(ObjRef target);
    // Sizes the tip to its text and puts it beside the button; false when it has no text.
    bool Place(ObjRef target);
    void Hide();
    bool HasTip(const GameObject* object) const;

    ObjRef wanted_;  // under the pointer or the focus, with a tip
    ObjRef shownFor_;
    ObjRef pressed_;  // pressed: no tip for it until the pointer and focus leave it
    Vec3 shownAt_;    // where the object stood when its tip was placed
};

}  // namespace pisti
