// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// The popup of the game screen that celebrates a completed daily challenge.
class DailyRewardManager : public Component {
  public:
    ObjRef dailyRewardPopup;
    ObjRef dailyBlackBg;
    ObjRef dailyShine;
    ObjRef dailyTitle;
    ObjRef dailyRewardAmount;  // written by content

    void ShowDailyRewardPopup();
    void HideDailyRewardPopup();
    Routine HideDailyRewardPopupIE();

  private:
    bool shineSpinning_ = false;
};

}  // namespace pisti
