// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// The splash screen: the logo fades and bounces in, cracks, and after 4 s the landing page
// replaces the splash whatever happens meanwhile.
class SplashScreenManager : public Component {
  public:
    ObjRef gameLogo;   // hidden and transparent in content
    ObjRef logoCrack;  // drawn over the logo, hidden in content
    ObjRef logoShine;  // optional: a glow behind the logo, transparent in content

    // Seconds from the splash screen's load.
    static constexpr double kLogoDelay = 1.0;
    static constexpr double kHandOverDelay = 3.0;  // after the logo animation starts
    static constexpr const char* kNextScreen = "LandingPage";

    void OnLoadLate() override;

    void SplashSequence();
    Routine SplashSequenceIE();
    void LogoAnimation();
    void ShowCrack();
};

}  // namespace pisti
