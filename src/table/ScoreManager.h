// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// The three-point majority bonus at the end of a deal.
class ScoreManager : public Component {
  public:
    ObjRef playerScoreContainer;  // "PlayerScore", found when the screen loads
    ObjRef compScoreContainer;    // "CompScore", found when the screen loads

    void OnLoadEarly() override;

    // The 3 points join the score at once; the label follows 0.2 s later.
    void AddThreeToPlayer();
    void AddThreeToComp();
    Routine AddThreeToPlayerIE();
    Routine AddThreeToCompIE();
};

}  // namespace pisti
