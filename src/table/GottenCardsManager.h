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

    // What follows a take (a capture or a pişti), when the pile's closing pulse starts or ends:
    // a new hand once both hands are empty and the deck holds one, else the next throw (the
    // computer's after the human's take), else the end of the deal. `deck`: cards in the deck,
    // `hands`: cards in both hands. `self` reaches the other components.
    static void HandOver(const Component& self, Tween& closing, bool byHuman, int deck, int hands);
};

}  // namespace pisti
