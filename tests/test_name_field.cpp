// SPDX-License-Identifier: GPL-3.0-or-later
// The settings popup's name field on the real landing page: what a typed name becomes.
#include <gtest/gtest.h>

#include "game/Game.h"
#include "platform/headless/Headless.h"
#include "profile/UserPrefsContoller.h"

namespace pisti::testing {
namespace {

using Prefs = UserPrefsContoller;

// Each test starts with its own app, already on the landing page and one frame in. Input is queued
// and takes effect only when the app steps, so the helpers step after queuing it.
class NameField : public ::testing::Test {
  protected:
    void SetUp() override {
        GameOptions options;
        options.scenesDir = PISTI_SOURCE_DIR "/assets/scenes";
        options.assetsDir = PISTI_TEST_ASSETS;
        options.today = Date{2026, 12, 22};
        app_ = MakeApp(options, MakeHeadlessServices(options, nullptr));
        ASSERT_TRUE(app_->LoadScreenNow("LandingPage"));
        app_->Step(1.0 / 60.0);
    }
    // Also finds hidden objects, so the text of a closed popup can still be read.
    ObjRef Obj(const std::string& name) { return app_->GetWorld().FindIncludingInactive(name); }
    // A missing object counts as inactive, so a false result doesn't prove that the object exists.
    bool Active(const std::string& name) {
        ObjRef o = Obj(name);
        return o && o->ActiveInTree();
    }
    // The tap goes to a position, not to the object, so the target must be showing first. A failed
    // ASSERT here returns from Tap only; the calling test carries on.
    void Tap(const std::string& name) {
        ObjRef o = Obj(name);
        ASSERT_TRUE(o && o->ActiveInTree()) << name;
        app_->QueueTap({o->WorldPosition().x, o->WorldPosition().y});
        app_->Step(1.0 / 60.0);
    }
    // The popup needs its 0.7 seconds to open before the field is tapped, and the tap must come
    // before the text, which goes to the field being edited.
    void OpenAndType(const std::string& typed) {
        app_->CallOperation("ButtonController.ShowSettings", "", nullptr, "LandingControls");
        app_->RunFor(0.7);
        Tap("NameText");
        app_->QueueText(typed);
        app_->Step(1.0 / 60.0);
    }
    std::unique_ptr<App> app_;
};

TEST_F(NameField, WhatATypedNameBecomes) {
    const struct {
        const char* what;
        std::string typed;
        std::string stored;  // "Player": refused, the old name stays
        // Empty when no message is due. No-break spaces enter the field and are trimmed away on
        // applying, which brings the message; a zero-width space never enters it, so the old name
        // stays silently.
        std::string message;
    } cases[] = {
        {"Turkish letters", "Çağrı Işıközü", "Çağrı Işıköz", ""},
        {"twelve wide letters", "WWWWWWWWWWWWW", "WWWWWWWWWWWW", ""},
        {"no-break spaces", "\u00A0\u00A0\u00A0", "Player", "The name can't be blank"},
        {"spaces around", "\u00A0 Ali \u00A0", "Ali", ""},
        {"a zero-width space", "\u200B", "Player", ""},
        {"emoji", "Ali\U0001F600\U0001F44D", "Ali", ""},
        {"right-to-left letters", "\u05E9\u05DC\u05D5\u05DD", "Player", ""},
        {"a control character",
         "Ali\x07"
         "Can",
         "AliCan", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one app, so the name left by the row before must be reset for "Player" to
        // mean refused.
        Prefs::SetPlayerName(app_->Store(), "Player");
        OpenAndType(c.typed);
        app_->CallOperation("ButtonController.ApplySettings", "", nullptr, "LandingControls");
        app_->RunFor(0.7);
        EXPECT_EQ(Prefs::GetPlayerName(app_->Store()), c.stored);
        EXPECT_EQ(Active("NameMessage"), !c.message.empty());
        if (!c.message.empty()) {
            EXPECT_EQ(Obj("NameMessage")->text->text, c.message);
            EXPECT_TRUE(Active("SettingPopup"));  // stays open to say so
            EXPECT_EQ(Obj("NameText")->text->text, "");
            // A refusal leaves the popup open; closing it lets the checks below hold for every row
            // and the next row start afresh.
            Tap("CloseSettings");
            app_->RunFor(0.7);
        }
        EXPECT_FALSE(Active("SettingPopup"));
        EXPECT_FALSE(Active("NameMessage"));
        EXPECT_EQ(Obj("PlayerNameText")->text->text, c.stored);
    }
}

TEST_F(NameField, TheRefusalSpeaksTheFieldsLanguage) {
    Prefs::SetGameLanguage(app_->Store(), "TR");
    // U+2003, the em space, counts as blank just like the no-break space.
    OpenAndType("\u00A0\u2003\u00A0");
    app_->CallOperation("ButtonController.ApplySettings", "", nullptr, "LandingControls");
    app_->Step(1.0 / 60.0);
    EXPECT_EQ(Obj("NameMessage")->text->text, "İsim boş olamaz");
}

TEST_F(NameField, ANameAbandonedWithTheCloseButtonIsForgotten) {
    for (const char* close : {"button", "Escape"}) {
        SCOPED_TRACE(close);
        OpenAndType("Deniz");
        EXPECT_EQ(Obj("NameText")->text->text, "Deniz");
        if (std::string(close) == "button") {
            Tap("CloseSettings");
        } else {
            app_->QueueKey("Escape");  // leaves the field
            app_->Step(1.0 / 60.0);
            app_->QueueKey("Escape");  // closes the popup
            app_->Step(1.0 / 60.0);
        }
        app_->RunFor(0.7);
        EXPECT_FALSE(Active("SettingPopup"));
        EXPECT_EQ(Obj("NameText")->text->text, "");
        // Applying again without typing would store "Deniz" if the abandoned text were still held
        // somewhere.
        app_->CallOperation("ButtonController.ShowSettings", "", nullptr, "LandingControls");
        app_->RunFor(0.7);
        app_->CallOperation("ButtonController.ApplySettings", "", nullptr, "LandingControls");
        app_->RunFor(0.7);
        EXPECT_EQ(Prefs::GetPlayerName(app_->Store()), "Player");
    }
}

}  // namespace
}  // namespace pisti::testing
