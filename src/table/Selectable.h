// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// A card's face-up flag; UpdateSprite draws by it.
class Selectable : public Component {
  public:
    bool faceUp = false;
};

}  // namespace pisti
