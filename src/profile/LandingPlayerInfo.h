// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// The landing page's player panel, kept equal to the store every frame; removes the banner
// advertisement when the page loads.
class LandingPlayerInfo : public Component {
  public:
    void OnLoadLate() override;
    void OnFrame() override;
    void GetPlayerInformation();
    // The chosen table background on "LandingBG" and board theme on "PlayerPanelBg".
    void ApplyTheme();
};

}  // namespace pisti
