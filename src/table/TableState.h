// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "rules/Rules.h"

namespace pisti {

// The table state shared by every component of the game screen; it outlives a reload of the
// screen. Field names follow the game's vocabulary (see docs/engine.md for the turn values).
struct TableState {
    int playerTurn = 0;    // 0 nobody may throw, 1 the human, 2 the computer
    int turnEndNum = 0;    // 1 when the computer leads the next deal (set at the end of a deal)
    int lastThrower = -1;  // this deal's last throw: 0 the human, 1 the computer
    bool lastThrowTook = false;  // and whether it took the pile
    int deckCardCount = 52;
    bool firstTurn = true;
    bool firstFourCondition = true;
    bool fourCardsPointAdded = false;
    bool pistiWithJ = false;
    std::string gottenBy;        // "Player" or "Comp"
    std::string lastThrownCard;  // top card of the middle pile; "F00" after a capture
    std::string lastGottenBy;    // "CardsGotByPlayer" or "CardsGotByComp"
    int hasGotbyCompNum = 0;
    int hasGotbyPlayerNum = 0;
    int pistiCompCount = 0;
    int pistiPlayerCount = 0;
    int pointsInTheMiddle = 0;
    int compScore = 0;
    int playerScore = 0;
    std::array<int, 2> dealPistiPoints{};  // this deal's pişti points: the human's, the computer's
    ObjRef directionForGotten;
    // How the classic table's last deal ended, as the rules core has it (side 0 the human,
    // 1 the computer): the last pile, the majority bonus, the cards each side took, the next
    // leader and the winner (-1 another deal).
    rules::DealEnd dealEnd;
    std::vector<std::string> fourCardNames;
    std::array<std::string, 4> suits{"C", "D", "H", "S"};
    std::array<std::string, 12> values{"01", "02", "03", "04", "05", "06",
                                       "07", "08", "09", "11", "12", "13"};
    std::string cardBack;  // picture of every face-down card, from the profile's card colour

    // The computers a table of three or four adds beside the matchmaking's opponent, drawn
    // with it: the seat to the human's right first, then the left.
    struct SeatOpponent {
        std::string name, avatar;
    };
    std::vector<SeatOpponent> seatOpponents;
};

}  // namespace pisti
