// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/Game.h"
#include "game/RunState.h"
#include "platform/headless/Headless.h"
#include "profile/UserPrefsContoller.h"

namespace pisti::testing {

// The game screen's popups on their own (the popup content of the real screen, a sound
// player, and empty screens to leave to), so the match-end rules can be staged directly.
class ResultScreen : public ::testing::Test {
  protected:
    // Builds a folder of scenes, then an app that reads from it, then the profile that the tests
    // start from.
    void SetUp() override {
        // The process id and the test name keep runs side by side out of each other's files. A
        // parameterised test's name contains a slash, so the path can be two levels deep, which
        // create_directories handles.
        dir_ = std::filesystem::temp_directory_path() /
               ("pisti-result-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::copy_file(PISTI_SOURCE_DIR "/assets/scenes/GamePopups.json",
                                   dir_ / "GamePopups.json");
        // The include is given by file name alone, so the popup scene is copied into the same
        // folder.
        Write("Game", R"({"include": ["GamePopups.json"], "objects": [
            {"name": "SoundManager", "components": [{"class": "SoundManager"}]}]})");
        for (const char* screen : {"LandingPage", "TournamentPage", "MatchMakingPage"})
            Write(screen, R"({"objects": []})");

        GameOptions options;
        options.scenesDir = dir_.string();
        options.assetsDir = PISTI_TEST_ASSETS;
        options.today = Date{2024, 3, 5};
        AppServices services = MakeHeadlessServices(options, nullptr);
        // Taken before the services are moved into the app, because the local pointer is empty
        // afterwards. The cast relies on the headless services supplying a SilentSound.
        sound_ = static_cast<SilentSound*>(services.sound.get());
        app_ = MakeApp(options, std::move(services));

        KeyValueStore& s = store();
        UserPrefsContoller::SetMasterVolume(s, 1);
        UserPrefsContoller::SetGameLanguage(s, "TR");
        UserPrefsContoller::SetGameType(s, "Normal");
        UserPrefsContoller::SetPlayerName(s, "Ayşe");
        UserPrefsContoller::SetCompName(s, "Mehmet");
        UserPrefsContoller::SetPlayerAvatar(s, "F07");
        UserPrefsContoller::SetCompAvatar(s, "M12");
    }
    void TearDown() override {
        // The app goes first, so nothing is using the folder when it is deleted.
        app_.reset();
        std::filesystem::remove_all(dir_);
    }

    void Write(const std::string& screen, const std::string& json) {
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return.
        std::ofstream(dir_ / (screen + ".json")) << json;
    }

    // Loads the game screen and runs its first frame, as a match would start.
    void LoadGame() {
        ASSERT_TRUE(app_->LoadScreenNow("Game"));
        app_->Step(1.0 / 60.0);
    }

    App& app() { return *app_; }
    KeyValueStore& store() { return app_->Store(); }
    RunState& run() { return pisti::Run(*app_); }

    // Hidden objects are found too, which lets tests look at popups that are closed.
    ObjRef Obj(const std::string& name) { return app_->GetWorld().FindIncludingInactive(name); }
    std::string Text(const std::string& name) {
        ObjRef o = Obj(name);
        // A missing label gives this text instead of a crash, and the failed comparison then names
        // it.
        return o && o->text ? o->text->text : "<no label " + name + ">";
    }
    // A missing object counts as not active, so a false result does not prove that the object
    // exists.
    bool Active(const std::string& name) {
        ObjRef o = Obj(name);
        return o && o->ActiveInTree();
    }
    int Played(const std::string& clip) const {
        int n = 0;
        for (const auto& p : sound_->played) n += p.path == clip;
        return n;
    }

    std::filesystem::path dir_;
    std::unique_ptr<App> app_;
    // Not owned: it points into the services held by app_ and is valid only as long as that app.
    SilentSound* sound_ = nullptr;
};

}  // namespace pisti::testing
