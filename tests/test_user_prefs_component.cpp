// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixture.h"
#include "profile/UserPrefsContoller.h"

namespace pisti::testing {
namespace {

// Loads one small scene twice and compares the stored preferences after each load. A probe
// component copies values while the load phases run, because the store read afterwards shows only
// the end state. The store keeps its values across loads, so the second load starts from what the
// test wrote in between.
class UserPrefsComponentTest : public EngineFixture {};

TEST_F(UserPrefsComponentTest, EachLoadCountsAndTheFirstWritesTheFirstRunValuesBeforeLatePhases) {
    // A component that reads the profile in its own early phase sees the early values only;
    // in its late phase it sees them all.
    struct Reader : Component {
        std::string earlyTheme, lateTheme;
        // Starts at -1, so an early phase that never ran can't pass for a count of 1.
        float earlyCount = -1;
        void OnLoadEarly() override {
            earlyTheme = UserPrefsContoller::GetGameTheme(Store());
            earlyCount = UserPrefsContoller::GetGameCount(Store());
        }
        void OnLoadLate() override { lateTheme = UserPrefsContoller::GetGameTheme(Store()); }
    };
    MakeTestApp([](ComponentRegistry& r) { r.Register<Reader>("Reader"); });
    WriteScene("Home", R"({"objects": [
        {"name": "Prefs", "components": [{"class": "UserPrefsContoller"}]},
        {"name": "Reader", "components": [{"class": "Reader"}]},
        {"name": "SettingPopup", "active": false, "children": [
            {"name": "NameField", "children": [{"name": "NamePlaceholder", "text": "Name"}]}]}]})");
    ASSERT_TRUE(app().LoadScreenNow("Home"));
    KeyValueStore& store = app().Store();
    auto* reader = app().FindComponent<Reader>();
    // The count was already raised when the probe read it early, while "Brown" is there only by
    // its late phase.
    EXPECT_EQ(reader->earlyCount, 1);
    EXPECT_EQ(reader->earlyTheme, "");
    EXPECT_EQ(reader->lateTheme, "Brown");
    EXPECT_EQ(UserPrefsContoller::GetGameLanguage(store), "ENG");
    EXPECT_EQ(app().GetWorld().FindPath("SettingPopup/NameField/NamePlaceholder")->text->text,
              "Player");

    // Both values differ from the first-run "Player" and "Brown", so a second load that wrote
    // those again would fail below.
    UserPrefsContoller::SetPlayerName(store, "Ayşe");
    UserPrefsContoller::SetGameTheme(store, "Red");
    ASSERT_TRUE(app().LoadScreenNow("Home"));
    EXPECT_EQ(UserPrefsContoller::GetGameCount(store), 2);
    EXPECT_EQ(UserPrefsContoller::GetGameTheme(store), "Red") << "a later load changes nothing";
    EXPECT_EQ(app().GetWorld().FindPath("SettingPopup/NameField/NamePlaceholder")->text->text,
              "Ayşe");
}

}  // namespace
}  // namespace pisti::testing
