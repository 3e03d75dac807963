// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// A simpler opponent draw over the same table: avoids only the player's own avatar and keeps
// no recent-opponent list.
class ComponentPicker : public Component {
  public:
    int componentId = 0;

    void PickComponent();
    void PickNumber();
};

}  // namespace pisti
