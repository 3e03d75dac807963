// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// The background the player chose, on a screen that has no other theming to do.
class ScreenBackground : public Component {
  public:
    ObjRef background;

    void OnLoadLate() override;
};

}  // namespace pisti
