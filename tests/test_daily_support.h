// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "daily/DailyChallengeManager.h"
#include "daily/DailyTokenManager.h"
#include "daily/DaysManager.h"
#include "game/Game.h"
#include "game/RunState.h"
#include "platform/headless/Headless.h"
#include "platform/sqlite/SqliteStore.h"
#include "profile/UserPrefsContoller.h"

namespace pisti::testing {

// The landing page's daily content (the real LandingDaily.json) on a small landing page of
// its own: a profile component, the popup cover and the landing page's button component.
class DailyScreen : public ::testing::Test {
  protected:
    // Gives each test a scene folder of its own. Process id and test name are in the folder's
    // name, so tests running at the same time do not share files, and what an earlier run left
    // under the same name is removed first.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("pisti-daily-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::copy_file(PISTI_SOURCE_DIR "/assets/scenes/LandingDaily.json",
                                   dir_ / "LandingDaily.json");
        Write("LandingPage", R"({"include": ["LandingDaily.json"], "objects": [
            {"name": "Prefs", "components": [{"class": "UserPrefsContoller"}]},
            {"name": "DailyChallengePanel", "children": [
              {"name": "DailyChallengeCount", "text": {"text": "20"}},
              {"name": "DailyChallengeTick", "active": false, "picture": "Images/UI/Check"}]},
            {"name": "PopupCover", "active": false, "taps": true,
             "picture": {"path": "Images/UI/Cover", "color": [0, 0, 0, 170]}},
            {"name": "Controls", "components": [{"class": "ButtonController",
             "popupCover": "CalendarCover", "dailyPopup": "DailyPopup"}]}]})");
        // Empty pages, so that a switch to one of these screens has a file to load.
        for (const char* screen : {"MatchMakingPage", "Empty"}) Write(screen, R"({"objects": []})");
    }
    void TearDown() override {
        // The app goes first: it may still hold profile.db open in the folder removed next.
        app_.reset();
        std::filesystem::remove_all(dir_);
    }

    void Write(const std::string& screen, const std::string& json) {
        std::ofstream(dir_ / (screen + ".json")) << json;
    }

    // A fresh app (a restart); with `profileFile` the profile is a file that outlives it.
    void Start(Date today, bool profileFile = false) {
        // The old app must let go of its store before the same profile.db is opened again below.
        app_.reset();
        GameOptions options;
        options.scenesDir = dir_.string();
        options.assetsDir = PISTI_TEST_ASSETS;
        options.today = today;
        AppServices services = MakeHeadlessServices(options, nullptr);
        // Swaps the store in before the services move into the app. The file stays in dir_ from
        // one Start to the next within a test.
        if (profileFile) services.store = SqliteStore::Open((dir_ / "profile.db").string());
        // Taken before the move, since services.system is empty afterwards. The app owns the
        // object, so the pointer holds only until the next Start or TearDown.
        system_ = static_cast<FixedSystem*>(services.system.get());
        app_ = MakeApp(options, std::move(services));
    }
    // A profile past its first run with today's gift already taken, so no popup opens.
    void SeedPlayedProfile(Date giftDay) {
        KeyValueStore& s = store();
        s.SetInt("Game Count", 5);
        UserPrefsContoller::SetGameLanguage(s, "ENG");
        // All seven flags set means the series is over; a test that needs it running sets one back
        // to "0" afterwards.
        for (const char* day : UserPrefsContoller::kSevenDays)
            UserPrefsContoller::SetSevenDay(s, day, "1");
        UserPrefsContoller::SetRegStatement(s, "REG_DAY", giftDay.day);
        UserPrefsContoller::SetRegStatement(s, "REG_MONTH", giftDay.month);
        UserPrefsContoller::SetRegStatement(s, "REG_YEAR", giftDay.year);
    }
    void LoadLanding() {
        ASSERT_TRUE(app_->LoadScreenNow("LandingPage"));
        app_->Step(1.0 / 60.0);
    }
    void Frames(int n = 1) { app_->RunFrames(n); }
    void Seconds(double s) { app_->RunFor(s); }

    // The calendar popup up, as its button leaves it once the bounce is over.
    void OpenCalendar() {
        ObjRef popup = Obj("DailyPopup");
        ASSERT_TRUE(popup);
        popup->SetActive(true);
        popup->localScale = {1, 1, 1};
        calendar().SelectTodayHighlight();
        calendar().TrophyAnimation();
        Frames(2);
    }

    App& app() { return *app_; }
    KeyValueStore& store() { return app_->Store(); }
    // Qualified because gtest's Test has a member named Run, which would hide the function.
    DailyState& daily() { return pisti::Run(*app_).daily; }
    DailyChallengeManager& calendar() {
        auto* c = app_->FindComponent<DailyChallengeManager>();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    DailyTokenManager& gift() {
        auto* g = app_->FindComponent<DailyTokenManager>();
        EXPECT_NE(g, nullptr);
        return *g;
    }
    ObjRef Obj(const std::string& name) { return app_->GetWorld().FindIncludingInactive(name); }
    // An object without a label gives a text naming it, so a failed comparison says which object
    // was meant and a null is not followed.
    std::string Text(const std::string& name) {
        ObjRef o = Obj(name);
        return o && o->text ? o->text->text : "<no label " + name + ">";
    }
    // True only if the object's parents are active too; an absent object counts as not active.
    bool Active(const std::string& name) {
        ObjRef o = Obj(name);
        return o && o->ActiveInTree();
    }
    // The tap goes to the object's place on the screen, not to the object itself, so a cover lying
    // over it can take the tap. Only one frame runs: a closing popup needs Seconds afterwards.
    void Tap(const std::string& name) {
        ObjRef o = Obj(name);
        ASSERT_TRUE(o && o->ActiveInTree()) << name;
        const Vec3 p = o->WorldPosition();
        app_->QueueTap({p.x, p.y});
        Frames(1);
    }
    int Coins() { return UserPrefsContoller::GetCoinsAmount(store()); }

    std::filesystem::path dir_;
    std::unique_ptr<App> app_;
    FixedSystem* system_ = nullptr;
};

}  // namespace pisti::testing
