// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "platform/App.h"

namespace pisti {

// Applies the profile's card back, background and board theme to the game screen when it
// loads, marks tournament matches and writes the stage label.
class UserPreferences : public Component {
  public:
    void OnLoadLate() override;

    void ThemeForBackOfCards();
    void ThemeForBg();
    void ThemeForContainers();
    void StageLabel();

    // "Images/Backgrounds/" + the stored "Bg Color" (the game table and the landing page).
    static std::string BackgroundPicture(KeyValueStore& store);
    // The colour of the board theme pictures: "Gold", "Red", or "Brown" for any other theme.
    static std::string ThemeColour(const std::string& theme);
    static std::string CardContainerPicture(const std::string& theme);
    static std::string PlayerContainerPicture(const std::string& theme);

    struct StageLabelLook {
        std::string text;
        Color color;
    };
    // The label for a game type, tournament stage and language; nothing for a tournament
    // stage outside 0..3.
    static std::optional<StageLabelLook> StageLabelFor(const std::string& gameType, int stage,
                                                       const std::string& language);
};

}  // namespace pisti
