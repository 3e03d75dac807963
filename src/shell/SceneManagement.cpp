// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SceneManagement.h"

namespace pisti {

// Changes screens by name in two checks: the name must be made of plain characters, and then a
// screen of that name must exist. The order matters, since ScreenExists is given only names that
// passed the first check. A failed check logs and leaves the current screen up.
bool SceneManagement::IsScreenName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Content names the screen; a name that could reach outside the screens folder is refused.
void SceneManagement::ChangeTheScene(const std::string& sceneName) {
    if (!IsScreenName(sceneName)) {
        // The name is part of the key, so each different bad name gets its own warning, once.
        GetApp().GetLog().WarnOnce("SceneManagement.name:" + sceneName,
                                   "SceneManagement: '" + sceneName +
                                       "' is not a screen name; staying on '" +
                                       GetApp().CurrentScreen() + "'");
        return;
    }
    if (!GetApp().ScreenExists(sceneName)) {
        GetApp().GetLog().WarnOnce("SceneManagement.missing:" + sceneName,
                                   "SceneManagement: no screen '" + sceneName + "'; staying on '" +
                                       GetApp().CurrentScreen() + "'");
        return;
    }
    GetApp().LoadScreen(sceneName);
}

void SceneManagement::RestartTheGame() {
    // Goes through the same checks as a name from content.
    ChangeTheScene("Game");
}

}  // namespace pisti
