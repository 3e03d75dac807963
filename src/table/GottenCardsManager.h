// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

class PlayerCardHolder;

// Carries out a capture of the middle pile: points to the capturer, cards into its capture
// pile, the hidden three at the deal's first capture, and the hand-over of the turn.
class GottenCardsManager : public Component {
  public:
    ObjRef deckParent;                             // the deck container, set in content
    PlayerCardHolder* playerCardHolder = nullptr;  // found when the screen loads

    void OnLoadEarly() override;

    void CardsGottenBy();
    Routine CardsGottenByIE();
};

}  // namespace pisti
