// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// Dims each side's capture pile and counter until that side has captured something.
class AlphaController : public Component {
  public:
    void gottenCardsAlpha();
    // Alpha of the picture's / the text's colour; red, green and blue stay.
    void alphaControllerImage(ObjRef pathOfIt, float alphaOfIt);
    void alphaControllerText(ObjRef pathOfIt, float alphaOfIt);
};

}  // namespace pisti
