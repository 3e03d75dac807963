// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>

#include "opponent/ExpertChoice.h"

namespace pisti {

// Class-level fields of this subsystem's components that live for the whole run.
struct OpponentState {
    // ComputerPlayTurn: the random candidate of the current choice, and the re-draw counters,
    // back at 0 after every choice (ChooseDefaultCard counts its own re-draws).
    int randomCard = 0;
    int jackControl = 0;   // re-draws away from a jack on a pile without points
    int jackControlB = 0;  // re-draws away from a jack on an empty pile
    // PistiManager: the player's pistis of this match worth 20 (a jack on a jack).
    int playerJackPistis = 0;
    // The expert computer's memory of the cards seen face up this deal.
    ExpertMemory expertMemory;
    int expertDeckSeen = 0;  // deck count at the last look, to notice a new deal
    // Values the player showed it lacks (it left a pile of that value on top untaken) since its
    // hand last grew, and what the table looked like at the last look.
    std::array<bool, 14> expertPlayerLacks{};
    int expertPlayerHand = 0;
    int expertPileBefore = 0;
    std::string expertTopBefore;
    // Who took the face-down three this deal: 0 nobody yet, 1 the player, 2 the computer.
    int expertHiddenTaker = 0;
};

}  // namespace pisti
