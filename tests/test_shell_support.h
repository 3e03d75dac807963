// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/RunState.h"
#include "platform/headless/Headless.h"
#include "platform/sqlite/SqliteStore.h"
#include "profile/UserPrefsContoller.h"

namespace pisti::testing {

// Headless advertisements that also record banner removals.
class RecordingAds : public OfflineAds {
  public:
    void DestroyBanner() override { requests.push_back("destroy:banner"); }
};

// Advertisements that are shown but never report a reward (the player closed them early).
class UnrewardedAds : public OfflineAds {
  public:
    void ShowRewarded(std::function<void()>) override { requests.push_back("show:rewarded"); }
};

// The shell's real screen files (the splash and the landing page's shell popups) in a scratch
// folder, beside stand-ins for the other screens, over a profile that can be a file.
class ShellScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("pisti-shell-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        for (const char* file : {"Splash.json", "LandingShell.json"})
            std::filesystem::copy_file(std::string(PISTI_SOURCE_DIR "/assets/scenes/") + file,
                                       dir_ / file);
        Write("LandingPage", R"({"include": ["LandingShell.json"], "objects": [
            {"name": "Profile", "components": [{"class": "UserPrefsContoller"}]},
            {"name": "Controls", "components": [{"class": "SceneManagement"}]},
            {"name": "Wipe", "picture": "Images/UI/ButtonRed", "pos": [0, -4], "taps": true,
             "components": [{"class": "DeletePrefs"}]}]})");
        for (const char* screen : {"Game", "TournamentPage", "MatchMakingPage"})
            Write(screen, R"({"objects": [
                {"name": "Profile", "components": [{"class": "UserPrefsContoller"}]}]})");
    }
    void TearDown() override {
        app_.reset();
        std::filesystem::remove_all(dir_);
    }

    void Write(const std::string& screen, const std::string& json) {
        std::ofstream(dir_ / (screen + ".json")) << json;
    }

    // A fresh app (a new start of the game); with `profileFile` the profile is that file.
    App& Start(bool profileFile = false, std::unique_ptr<AdsService> ads = nullptr) {
        app_.reset();
        GameOptions options;
        options.scenesDir = dir_.string();
        options.assetsDir = PISTI_TEST_ASSETS;
        options.today = Date{2026, 12, 22};
        AppServices services = MakeHeadlessServices(options, nullptr);
        if (profileFile) services.store = SqliteStore::Open((dir_ / "profile.db").string());
        if (!ads) ads = std::make_unique<RecordingAds>();
        ads_ = static_cast<OfflineAds*>(ads.get());
        services.ads = std::move(ads);
        system_ = static_cast<FixedSystem*>(services.system.get());
        app_ = MakeApp(options, std::move(services));
        return *app_;
    }

    // Loads a screen as the game would and runs its first frame.
    void Load(const std::string& screen) {
        ASSERT_TRUE(app_->LoadScreenNow(screen)) << screen;
        app_->Step(1.0 / 60.0);
    }

    App& app() { return *app_; }
    KeyValueStore& store() { return app_->Store(); }
    int Coins() { return UserPrefsContoller::GetCoinsAmount(store()); }
    ObjRef Obj(const std::string& name) { return app_->GetWorld().FindIncludingInactive(name); }
    bool Active(const std::string& name) {
        ObjRef o = Obj(name);
        return o && o->ActiveInTree();
    }
    std::string Text(const std::string& name) {
        ObjRef o = Obj(name);
        return o && o->text ? o->text->text : "<no label " + name + ">";
    }

    std::filesystem::path dir_;
    std::unique_ptr<App> app_;
    OfflineAds* ads_ = nullptr;
    FixedSystem* system_ = nullptr;
};

}  // namespace pisti::testing
