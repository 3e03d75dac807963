// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/App.h"

namespace pisti {

// The landing page's texts in the stored language, every frame; selects today's daily
// challenge date when the page loads.
class LandingPageTranslations : public Component {
  public:
    void OnLoadLate() override;
    void OnFrame() override;

    struct LandingTexts {
        std::string playButton;
        std::string playTournament;
        std::string dailyTitle;
        std::string dailyContent;
        Color dailyContentColor;
    };
    static LandingTexts TextsFor(const std::string& language, bool challengeCompleted);
    // Whether the date in "Challenge Day" has 0 or fewer pistis left to make.
    static bool ChallengeCompleted(KeyValueStore& store);

  private:
    StoreWatch watch_;  // what the store held when the page last showed it
};

}  // namespace pisti
