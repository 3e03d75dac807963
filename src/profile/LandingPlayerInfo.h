// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// The landing page's player panel, kept equal to the store (redone whenever the store or the
// page's objects change); removes the banner advertisement when the page loads.
class LandingPlayerInfo : public Component {
  public:
    void OnLoadLate() override;
    void OnFrame() override;
    void GetPlayerInformation();
    // The chosen table background on "LandingBG" and board theme on "PlayerPanelBg".
    void ApplyTheme();

  private:
    StoreWatch watch_;  // what the store held when the page last showed it
};

}  // namespace pisti
