// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/App.h"

namespace pisti {

// The landing page's calendar and gift buttons come from a file included after the page's
// own popup cover and the shell's popups, so they would draw and take taps above those
// covers: while any of them is up the buttons are shaded as the cover would shade them, and
// taps on them do nothing.
class DailyButtonsShade : public Component {
  public:
    std::vector<ObjRef> buttons;
    std::vector<std::string> covers{"PopupCover"};  // by name: the first one active counts
    void OnFrame() override;
};

}  // namespace pisti
