// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/App.h"

namespace pisti {

// The matchmaking page: draws the opponent, shows both players, the kind of match and the
// stage, counts down 3-2-1 and loads the game.
class MatchMakingManager : public Component {
  public:
    ObjRef playerAvatar, compAvatar;
    ObjRef playerNameText, compNameText, gameType, stageText;
    ObjRef friendlyMatch, tournamentStage;
    ObjRef amaCoins, proCoins, masterCoins;
    ObjRef amaTrophy, proTrophy, masterTrophy;
    ObjRef numberThree, numberTwo, numberOne;
    // The game screen waits while the player is asked whether to leave.
    bool holdCountdown = false;

    // PickOpponent, UserInformationCheck, GeneralInformationCheck, the countdown, banner removed.
    void OnLoadLate() override;
    void UserInformationCheck();
    void TableOthers();
    void GeneralInformationCheck();
    void CountDown();

    // The stage label of the coming match; `grandFinal` for the last division of a group.
    static std::string StageLabel(bool tournament, int stage, bool grandFinal, bool turkish);

  private:
    void ConclusionCheck();
    Routine CountDownIE();
};

}  // namespace pisti
