// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// Ends a deal: the last pile to the last capturer, the majority bonus, then the end of the
// match or the next deal with the scores carried over.
class EndTurnManager : public Component {
  public:
    ObjRef deckPlaceHolder;  // the face-down deck picture, set in content
    int matchWinner = 0;     // how the match ended: 0 not yet, 1 the human won, 2 the computer

    void EndofTurn();
    Routine EndOfTurnIE();
    void DealWithLastCards(ObjRef placementObject);
    void NewGameSetup();

    // The match is decided at the end of a deal: a score above 50 and the scores unequal.
    // 1 the human wins, 2 the computer wins, 0 another deal.
    static int MatchWinner(int playerScore, int compScore);
};

}  // namespace pisti
