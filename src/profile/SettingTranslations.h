// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "platform/App.h"

namespace pisti {

// The settings popup's fixed texts in the stored language, and the player's name, every frame.
class SettingTranslations : public Component {
  public:
    ObjRef namePlace;  // plain text label that shows the player's name

    void OnFrame() override;

    struct SettingTexts {
        std::string title, cardStyle, cardColor, gameBg, gameTheme, reset, apply;
    };
    // Nothing for a language other than "TR" and "ENG": only the name is written then.
    static std::optional<SettingTexts> TextsFor(const std::string& language);

  private:
    StoreWatch watch_;  // what the store held when the page last showed it
};

}  // namespace pisti
