// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>

#include "platform/App.h"

namespace pisti {

// Fades each side's whose-turn pictures by the turn value.
class TurnIndicator : public Component {
  public:
    void PlayerTurnIndicator();

  private:
    void Fade(const char* name, float alpha);
};

}  // namespace pisti
