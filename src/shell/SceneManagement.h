// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/App.h"

namespace pisti {

// Screen changes for content controls ("button": {"call": "SceneManagement.ChangeTheScene",
// "arg": "LandingPage"}).
class SceneManagement : public Component {
  public:
    // Loads the screen by name; a name that is not a plain screen name, or names no screen
    // file, is logged and the current screen stays.
    void ChangeTheScene(const std::string& sceneName);
    // A new match with the stored settings.
    void RestartTheGame();

    // True for names made only of letters, digits, '_' and '-' (no folders, no dots).
    static bool IsScreenName(const std::string& name);
};

}  // namespace pisti
