// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "platform/App.h"

namespace pisti {

class PlayerCardHolder;

// The computer opponent: waits a moment, picks a card by a fixed preference with a random
// fallback, throws it and schedules what the throw does. Its counters live in
// Run(*this).opponent.
class ComputerPlayTurn : public Component {
  public:
    PlayerCardHolder* playerCardHolder = nullptr;  // found when the screen loads
    ObjRef deckParent;                             // the deck container, set in content
    ObjRef InitialPos;                             // where the computer's cards land
    ObjRef midContainer;                           // "MidContainer"
    std::vector<ObjRef> computerCards;             // the hand as listed for this choice
    ObjRef pickedCard;                             // the card chosen this turn

    void OnLoadEarly() override;
    void OnFrame() override;  // the expert's memory of the cards shown face up

    void FirstComputerTurn();
    Routine PlayComputerTurn();
    void PickCardsToPlay();
    void GottenActions();
    void AddingPointToMiddle();

    // The expert plays friendly matches when the player chose it; tournaments and the daily
    // challenge keep the usual computer.
    bool ExpertPlays() const;

  private:
    void PickExpertCard();
    void WatchPlayerThrows();
};

}  // namespace pisti
