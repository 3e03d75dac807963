// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/Game.h"
#include "game/RunState.h"
#include "profile/UserPrefsContoller.h"

namespace pisti::testing {

// The real screens of the tournament flow on the simulated clock, with a profile that has
// passed its first run.
class TournamentScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        GameOptions options;
        options.scenesDir = PISTI_SOURCE_DIR "/assets/scenes";
        options.assetsDir = PISTI_TEST_ASSETS;
        options.today = Date{2024, 3, 5};
        options.seed = 11;
        app_ = MakeApp(options, MakeHeadlessServices(options, &pictureLog_));
        KeyValueStore& s = store();
        s.SetInt(UserPrefsContoller::kGameCount, 4);
        UserPrefsContoller::FirstRunLate(s);
        UserPrefsContoller::SetGameLanguage(s, "TR");
        UserPrefsContoller::SetPlayerName(s, "Ayşe");
        UserPrefsContoller::SetPlayerAvatar(s, "F07");
    }

    // Loads a screen and runs its first frame.
    void Load(const std::string& screen) {
        ASSERT_TRUE(app_->LoadScreenNow(screen));
        Frame();
    }
    void Frame() { app_->Step(1.0 / 60.0); }
    // Taps an object's centre as a finger would, and runs that frame.
    void Tap(const std::string& name) {
        ObjRef o = Obj(name);
        ASSERT_TRUE(o) << name;
        const Vec3 p = o->WorldPosition();
        app_->QueueTap({p.x, p.y});
        Frame();
    }

    App& app() { return *app_; }
    KeyValueStore& store() { return app_->Store(); }
    RunState& run() { return pisti::Run(*app_); }
    int Coins() { return UserPrefsContoller::GetCoinsAmount(store()); }
    void SetStage(int division, int stage) {
        UserPrefsContoller::SetDivisonStage(store(), "DIV" + std::to_string(division) + "_STAGE",
                                            stage);
    }

    ObjRef Obj(const std::string& path) {
        ObjRef o = app_->GetWorld().FindPath(path);
        return o ? o : app_->GetWorld().FindIncludingInactive(path);
    }
    std::string Text(const std::string& path) {
        ObjRef o = Obj(path);
        return o && o->text ? o->text->text : "<no label " + path + ">";
    }
    bool Active(const std::string& path) {
        ObjRef o = Obj(path);
        return o && o->ActiveInTree();
    }
    std::string Picture(const std::string& path) {
        ObjRef o = Obj(path);
        return o && o->picture ? o->picture->path : "<no picture " + path + ">";
    }
    // Colour as 8-bit channels, "r,g,b,a".
    std::string ColorOf(const std::string& path) {
        ObjRef o = Obj(path);
        if (!o) return "<none " + path + ">";
        const Color c = o->picture ? o->picture->color : o->text ? o->text->color : Color{};
        auto byte = [](float v) { return std::to_string(static_cast<int>(v * 255.0f + 0.5f)); };
        return byte(c.r) + "," + byte(c.g) + "," + byte(c.b) + "," + byte(c.a);
    }

    Log pictureLog_;  // pictures the screens ask for that are not there
    std::unique_ptr<App> app_;
};

}  // namespace pisti::testing
