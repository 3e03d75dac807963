// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/App.h"

namespace pisti {

// The game's sound effects. One instance lives for the whole run: the first one kept across
// screens, later copies destroy themselves. A stored master volume of 0 silences everything.
class SoundManager : public Component {
  public:
    // Clip resource paths, set in content.
    std::string throwingCard = "Sounds/ThrowingCard";
    std::string madePisti = "Sounds/MadePisti";
    std::string winGame = "Sounds/WinGame";
    std::string applause = "Sounds/Applause";
    std::string cardLanded = "Sounds/CardLanded";
    std::string tokenSound = "Sounds/TokenSound";

    void OnLoadLate() override;  // SetUpSingleton
    void SetUpSingleton();

    void ThrowingCard();
    void MadePisti();
    void GottenBySound();
    void TokenSound();
    void WinGameSound();
    void YouLoseSound();

  private:
    void PlayOneShot(const std::string& clip, float volume);
};

}  // namespace pisti
