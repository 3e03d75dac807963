// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/Game.h"
#include "game/RunState.h"
#include "platform/headless/Headless.h"
#include "profile/UserPrefsContoller.h"

namespace pisti::testing {

// The real game screens over the built pictures, with a profile as a first run leaves it.
class TableTest : public ::testing::Test {
  protected:
    // Builds the app and fills in its profile but loads no screen, so a test can still change the
    // profile or the table before LoadGame. A second call replaces the app and ends the life of
    // references taken from the first.
    App& MakeGame(std::uint64_t seed = 3) {
        GameOptions options;
        options.scenesDir = PISTI_SOURCE_DIR "/assets/scenes";
        options.assetsDir = PISTI_TEST_ASSETS;
        options.seed = seed;
        // A fixed date keeps the run from depending on the day it is made.
        options.today = Date{2026, 3, 5};
        app_ = MakeApp(options, MakeHeadlessServices(options, nullptr));
        KeyValueStore& store = app_->Store();
        UserPrefsContoller::SetGameCount(store);  // not the first run: keep what is set here
        UserPrefsContoller::SetGameTheme(store, "Brown");
        UserPrefsContoller::SetGameBg(store, "BgGreen");
        UserPrefsContoller::SetCardStyle(store, "Classic");
        UserPrefsContoller::SetCardColor(store, "BlueBackOfCard");
        UserPrefsContoller::SetGameType(store, "Normal");
        UserPrefsContoller::SetGameLanguage(store, "ENG");
        UserPrefsContoller::SetPlayerName(store, "Player");
        UserPrefsContoller::SetCompName(store, "Computer");
        UserPrefsContoller::SetPlayerAvatar(store, "M01");
        UserPrefsContoller::SetCompAvatar(store, "F01");
        UserPrefsContoller::SetMasterVolume(store, 1.0f);
        return *app_;
    }
    // A failed ASSERT leaves only this helper, not the test that called it.
    void LoadGame() { ASSERT_TRUE(app_->LoadScreenNow("Game")); }

    TableState& Table() { return pisti::Run(*app_).table; }
    // The cast throws std::bad_cast if the app runs with any other sound service.
    SilentSound& Sound() { return dynamic_cast<SilentSound&>(app_->Sound()); }
    ObjRef Find(const std::string& name) { return app_->Find(name); }
    std::string Text(const std::string& name) {
        ObjRef o = app_->Find(name);
        return o && o->text ? o->text->text : "<none>";
    }

    // Empty until MakeGame runs; the helpers above all need it set.
    std::unique_ptr<App> app_;
};

}  // namespace pisti::testing
