// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>
#include <vector>

#include "platform/Object.h"

namespace pisti {

class App;

// Keyboard focus over the tap takers a finger could reach right now: whatever a cover blocks
// is out, so focus stays inside the popup on top. Tab / Shift+Tab walk them in reading order,
// the arrows move to the nearest one that way (grids of tiles, the calendar), Return or Space
// presses the focused one as a tap would. Focus starts on the screen's (or popup's) main
// button and comes back to where it was when a popup closes. The ring shows from the first
// navigation key until the pointer is used again.
class KeyboardFocus {
  public:
    explicit KeyboardFocus(App& app) : app_(app) {}

    // Tab, Shift+Tab, Up, Down, Left, Right, Return, Enter, Space; false for other keys.
    bool HandleKey(std::string_view key);
    // Escape nobody else used: presses the back button of the popup on top, or of the screen
    // when no popup is open. False when there is none.
    bool Back();

    // The focused taker (checked against what is reachable now), or nothing.
    ObjRef Current();
    bool RingVisible() const { return ringVisible_; }
    void HideRing() { ringVisible_ = false; }
    // Every focusable taker not blocked by a cover, in drawing order (top last).
    std::vector<ObjRef> Reachable();
    // The same in reading order: rows from the top, left to right in a row.
    std::vector<ObjRef> InReadingOrder();

  private:
    bool IsReachable(const GameObject& object);
    ObjRef StartingPoint(const std::vector<ObjRef>& reachable) const;
    ObjRef Nearest(std::string_view direction, const std::vector<ObjRef>& reachable) const;
    void MoveTo(ObjRef next);

    App& app_;
    ObjRef current_;
    std::vector<ObjRef> behind_;  // focus left under a popup, to come back to
    bool ringVisible_ = false;
};

// Whether keyboard focus may rest on the object: an interactable button, a text field, or a
// component that takes focus; never one marked "skip".
bool TakesFocus(const GameObject& object);

}  // namespace pisti
