// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/RunState.h"
#include "opponent/ComputerPlayTurn.h"
#include "profile/UserPrefsContoller.h"
#include "table/Cards.h"
#include "table/DeckManager.h"
#include "table/EndTurnManager.h"
#include "table/PlayerInput.h"
#include "table/Selectable.h"

namespace pisti::testing {

// The real game screen on a fresh headless app.
inline std::unique_ptr<App> MakeGameApp(std::uint64_t seed, bool autoplay) {
    GameOptions options;
    options.scenesDir = PISTI_SOURCE_DIR "/assets/scenes";
    options.assetsDir = PISTI_TEST_ASSETS;
    options.seed = seed;
    options.today = Date{2026, 3, 14};
    auto app = MakeApp(options, MakeHeadlessServices(options, nullptr));
    UserPrefsContoller::SetCardStyle(app->Store(), "Classic");
    UserPrefsContoller::SetGameType(app->Store(), "Normal");
    UserPrefsContoller::SetMasterVolume(app->Store(), 1);
    pisti::Run(*app).shell.autoplay = autoplay;
    return app;
}

inline bool LoadGame(App& app, float autoplayPause = 0) {
    if (!app.LoadScreenNow("Game")) return false;
    for (auto* input : app.GetWorld().FindComponents<PlayerInput>(true)) {
        input->autoplayMinPause = autoplayPause;
        input->autoplayMaxPause = autoplayPause;
    }
    return true;
}

inline std::vector<std::string> Codes(const std::vector<ObjRef>& cards) {
    std::vector<std::string> codes;
    for (const ObjRef& c : cards) codes.push_back(c->Name());
    return codes;
}

// Renames a dealt card so a test can stage a table: the object keeps its place, tag and
// components, only its code changes (its face picture is not redrawn, which no rule reads).
inline void Recode(ObjRef card, const std::string& code) { card->SetName(code); }

}  // namespace pisti::testing
