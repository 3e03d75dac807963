// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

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

  private:
    // The deal's figures for the summary over the middle: the human's side, then the computer's.
    void ShowDealSummary(const std::array<int, 2>& lastPile, const std::array<int, 2>& bonus);

    std::array<int, 2> scoreBefore_{};  // the scores when the deal began
    int deals_ = 0;
};

}  // namespace pisti
