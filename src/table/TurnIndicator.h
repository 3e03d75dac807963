#pragma once

#include "platform/App.h"

namespace pisti {

// Fades each side's whose-turn pictures by the turn value.
class TurnIndicator : public Component {
  public:
    void PlayerTurnIndicator();
};

}  // namespace pisti
