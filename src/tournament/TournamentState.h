// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace pisti {

// Class-level fields of this subsystem's components that live for the whole run.
struct TournamentState {
    // GameEndManager
    int realStage = 0;      // stage of the current division when this match started (0..3)
    bool gameLost = false;  // the lost popup opened; play again then leads to the tournament page
    // CoinsManager: the coins credited by the last payout case
    int payoutAmount = 0;
    // PayoutManager: the value the payout counter has reached
    int rewardAmount = 0;
    // GameButtonController: what the decision popup asks, "QuitGame", "NewGame" or, for the
    // window's close, "CloseGame"
    std::string popupCase;
    // ButtonController: the entry fee paid by the last start of a tournament run (0 when the
    // run went on); leaving matchmaking before the first round throws it away
    int entryFeePaid = 0;
    // OpponentPicker: the ids of the last drawn opponents as decimal text, oldest first, at
    // most six; kept for the whole run, never stored in the profile
    std::vector<std::string> lastSixOpponent;
};

}  // namespace pisti
