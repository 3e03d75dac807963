#pragma once

#include <vector>

#include "platform/App.h"

namespace pisti {

// The landing page's calendar and gift buttons come from a file included after the page's
// own popup cover, so they would draw and take taps above it: while the cover is up they
// are shaded as the cover would shade them, and taps on them do nothing.
class DailyButtonsShade : public Component {
  public:
    std::vector<ObjRef> buttons;
    void OnFrame() override;
};

}  // namespace pisti
