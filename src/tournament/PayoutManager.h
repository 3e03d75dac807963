// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// The payout popup: counts the credited coins up from 0 with a coin sound and a pulse, while
// six sparkles grow in turn and a shine sweeps across. The coins are already credited.
class PayoutManager : public Component {
  public:
    ObjRef payoutPopup;
    ObjRef payoutBlackBg;
    ObjRef rewardAmountText;
    ObjRef claimText;
    ObjRef sparkleA, sparkleB, sparkleC, sparkleD, sparkleE, sparkleF;
    ObjRef solidShine;

    static constexpr int kCountingSteps = 200;
    static constexpr double kStepInterval = 0.1;

    void OnLoadEarly() override;  // rewardAmount <- 0, sparkles shrunk to nothing

    void ShowPayoutPopup();
    void HidePayoutPopup();
    Routine HidePayoutPopupIE();

    // What one counting step adds to the counter's current value (0 once 10.000.000 is reached).
    static int StepSize(int rewardAmount);

  private:
    void RewardAnim();
    Routine RewardAnimIE(int step);
    void SparkleAnim();
    Routine SparkleAnimIE();
    void ShineAnim();
    Routine ShineAnimIE();
    void ShineAlpha();
    void ShineSize();
};

}  // namespace pisti
