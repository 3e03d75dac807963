// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

class PlayerCardHolder;

// Deals a new hand of four to each side when both hands are empty and the deck holds cards.
class SmallTurnManager : public Component {
  public:
    PlayerCardHolder* playerCardHolder = nullptr;  // found when the screen loads
    ObjRef compContainer;                          // "CompCardHolder", set in content

    void OnLoadEarly() override;

    void SmallTurn();
};

}  // namespace pisti
