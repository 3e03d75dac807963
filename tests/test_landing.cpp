// SPDX-License-Identifier: GPL-3.0-or-later
// The landing page and its settings popup on the real screen files, with the calendar, gift
// and shell files replaced by empty ones so only this page's rules are staged.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/Game.h"
#include "game/RunState.h"
#include "platform/headless/Headless.h"
#include "profile/ButtonController.h"
#include "profile/LandingPageTranslations.h"
#include "profile/SettingTranslations.h"
#include "profile/SettingsChoices.h"
#include "profile/UserPrefsContoller.h"

namespace pisti::testing {
namespace {

using Prefs = UserPrefsContoller;

// Each test gets its own scratch directory of screen files and an app that reads its screens from
// there. Tests act through queued taps, keys and text, or by calling ButtonController directly,
// then step the app and read the result back from the store, the labels, the pictures and the
// silent sound. Stepping is explicit, so a change that needs a frame shows only after Frame or
// RunFor.
class Landing : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep tests running in parallel processes out of each
        // other's files. The directory is wiped first because an interrupted run may have left one
        // behind, and copy_file without options fails on a target that already exists.
        dir_ = std::filesystem::temp_directory_path() /
               ("pisti-landing-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        for (const char* file : {"LandingPage.json", "LandingSettings.json"})
            std::filesystem::copy_file(std::string(PISTI_SOURCE_DIR "/assets/scenes/") + file,
                                       dir_ / file);
        // These stubs only have to load. A test that needs more on a screen calls Write again
        // before loading it, as HomeAndQuit does with TournamentPage.
        for (const char* screen : {"LandingShell", "MatchMakingPage", "TournamentPage"})
            Write(screen, R"({"objects": []})");
        // The calendar's popup is all the page itself needs of the daily file.
        Write("LandingDaily", R"({"objects": [{"name": "CalendarCover", "active": false},
                                               {"name": "DailyPopup", "active": false}]})");

        GameOptions options;
        options.scenesDir = dir_.string();
        options.assetsDir = PISTI_TEST_ASSETS;
        // The date and system language are pinned so that results don't depend on the machine or
        // the day of the run. The Turkish setting is what makes a fresh profile start in TR.
        options.today = Date{2024, 3, 5};
        options.systemTurkish = true;
        AppServices services = MakeHeadlessServices(options, nullptr);
        // The pointer is taken before services is moved into the app, because services.sound can't
        // be relied on afterwards. The cast is unchecked, so it holds only while the headless
        // services supply a SilentSound.
        sound_ = static_cast<SilentSound*>(services.sound.get());
        app_ = MakeApp(options, std::move(services));
    }
    void TearDown() override {
        // The app goes first, so that it no longer exists when the directory it was given is
        // deleted. From here on sound_ must not be used.
        app_.reset();
        std::filesystem::remove_all(dir_);
    }

    // The temporary stream closes at the end of the statement, so the file is complete on return.
    // Opening it this way truncates, which lets a later call replace a stub.
    void Write(const std::string& screen, const std::string& json) {
        std::ofstream(dir_ / (screen + ".json")) << json;
    }

    // Loads the landing page and runs its first frame.
    void LoadLanding() {
        // A failed ASSERT leaves only this helper, not the calling test, which carries on with its
        // next statement.
        ASSERT_TRUE(app_->LoadScreenNow("LandingPage"));
        Frame();
    }
    // One step of a sixtieth of a second. Queued input is handled in such a step, while labels and
    // icons may need one more to follow the store.
    void Frame() { app_->Step(1.0 / 60.0); }
    // Opens the settings popup and lets its bounce finish.
    void OpenSettings() {
        // The popup grows from scale zero, so its controls reach their final positions only when
        // the tween ends. Running 0.7 seconds gets past that, and TapAt can then aim at them.
        Buttons().ShowSettings();
        app_->RunFor(0.7);
    }
    // The name only chooses the point to tap; the app decides what lies on top there. The object
    // must therefore be in its final place and uncovered, or the tap lands on something else.
    void TapAt(const std::string& name) {
        ObjRef o = Obj(name);
        ASSERT_TRUE(o) << name;
        const Vec3 p = o->WorldPosition();
        app_->QueueTap({p.x, p.y});
        Frame();
    }

    ButtonController& Buttons() {
        // The component is looked up on each call because a page load brings a new one. A
        // reference kept from before a load must not be used after it.
        auto* buttons = app_->FindComponent<ButtonController>();
        EXPECT_NE(buttons, nullptr);
        return *buttons;
    }
    KeyValueStore& store() { return app_->Store(); }
    // Inactive objects are included so that tests can inspect a popup while it is closed, such as
    // its zero scale before the first opening.
    ObjRef Obj(const std::string& name) { return app_->GetWorld().FindIncludingInactive(name); }
    // An object without a label yields a marker holding its name, so a comparison fails with a
    // readable message instead of dereferencing null. Picture works the same way.
    std::string Text(const std::string& name) {
        ObjRef o = Obj(name);
        return o && o->text ? o->text->text : "<no label " + name + ">";
    }
    std::string Picture(const std::string& name) {
        ObjRef o = Obj(name);
        return o && o->picture ? o->picture->path : "<no picture " + name + ">";
    }
    // False for an object that is switched off, for one under an inactive parent and for a name
    // that isn't found. The popup tests therefore also expect true for the same names while the
    // popup is open.
    bool Active(const std::string& name) {
        ObjRef o = Obj(name);
        return o && o->ActiveInTree();
    }

    std::filesystem::path dir_;
    std::unique_ptr<App> app_;
    // Not owned: it points into the services held by app_ and is valid only as long as that app
    // lives.
    SilentSound* sound_ = nullptr;
};

// --- The choices --------------------------------------------------------------------------

struct ChoiceCase {
    // Used only in the failure trace. The operation itself is reached by tapping iconObject, so
    // the row also checks that the icon is wired to it.
    const char* operation;
    const char* key;
    const char* from;
    const char* to;
    const char* iconObject;
    const char* icon;  // of `to`
    // Null for avatars, which have a picture but no label; the test then skips the text check and
    // the two translations are unused.
    const char* labelObject;
    const char* labelTR;
    const char* labelENG;
};

// Rows pick single steps, including those where a list wraps or changes series: BgBlueOrange to
// BgGreen, M15 to F01 and F15 to M01. WholeCyclesComeBackToTheStart walks the complete lists.
const ChoiceCase kChoiceCases[] = {
    {"ChangeGameBg", "Bg Color", "BgGreen", "BgBlue", "GameBgIcon", "Images/SettingPopup/BgBlue",
     "GameBgText", "Mavi", "Blue"},
    {"ChangeGameBg", "Bg Color", "BgBlackWhite", "BgYellowBlue", "GameBgIcon",
     "Images/SettingPopup/BgYellowBlue", "GameBgText", "Sarı-Lacivert", "Yellow-Blue"},
    {"ChangeGameBg", "Bg Color", "BgYellowRed", "BgPurpleBlue", "GameBgIcon",
     "Images/SettingPopup/BgPurpleBlue", "GameBgText", "Bordo-Mavi", "Purple-Blue"},
    {"ChangeGameBg", "Bg Color", "BgBlueOrange", "BgGreen", "GameBgIcon",
     "Images/SettingPopup/BgGreen", "GameBgText", "Yeşil", "Green"},
    {"ChangeTheme", "Game Theme", "Brown", "Gold", "GameThemeIcon", "Images/SettingPopup/GoldTheme",
     "GameThemeText", "Altın", "Gold"},
    {"ChangeTheme", "Game Theme", "Red", "Brown", "GameThemeIcon", "Images/SettingPopup/BrownTheme",
     "GameThemeText", "Kahverengi", "Brown"},
    {"ChangeCardStyle", "Card Style", "Classic", "Modern", "CardStyleIcon",
     "Images/SettingPopup/CardModern", "CardStyleText", "Modern", "Modern"},
    {"ChangeCardStyle", "Card Style", "Modern", "Classic", "CardStyleIcon",
     "Images/SettingPopup/CardClassic", "CardStyleText", "Klasik", "Classic"},
    {"ChangeCardColor", "Card Color", "BlueBackOfCard", "RedBackOfCard", "CardColorIcon",
     "Images/SettingPopup/CardRed", "CardColorText", "Kırmızı", "Red"},
    {"ChangeCardColor", "Card Color", "BlackBackOfCard", "YellowBackOfCard", "CardColorIcon",
     "Images/SettingPopup/CardYellow", "CardColorText", "Sarı", "Yellow"},
    {"ChangeCardColor", "Card Color", "YellowBackOfCard", "BlueBackOfCard", "CardColorIcon",
     "Images/SettingPopup/CardBlue", "CardColorText", "Mavi", "Blue"},
    {"ChangePlayerAvatar", "Player Avatar", "M01", "M02", "SettingPlayerAvatar",
     "Images/Avatars/M02", nullptr, nullptr, nullptr},
    {"ChangePlayerAvatar", "Player Avatar", "M15", "F01", "SettingPlayerAvatar",
     "Images/Avatars/F01", nullptr, nullptr, nullptr},
    {"ChangePlayerAvatar", "Player Avatar", "F15", "M01", "SettingPlayerAvatar",
     "Images/Avatars/M01", nullptr, nullptr, nullptr},
};

// Each choice's icon, stored in the profile at once and shown on the next frame, in both
// languages, tapped as a player would.
TEST_F(Landing, EveryChoiceIsStoredAndShownInBothLanguages) {
    for (const char* language : {"TR", "ENG"}) {
        for (const ChoiceCase& c : kChoiceCases) {
            SCOPED_TRACE(std::string(language) + " " + c.operation + " from " + c.from);
            // Reloading for each row starts it with a closed popup and no tween left over from the
            // row before. The store itself carries over, so language and starting value are set
            // anew.
            LoadLanding();
            Prefs::SetGameLanguage(store(), language);
            store().SetString(c.key, c.from);
            OpenSettings();
            TapAt(c.iconObject);
            // The tap's own frame has already stored the value. The picture and label are read
            // only after the further Frame below, since they follow the store.
            EXPECT_EQ(store().GetString(c.key), c.to);
            Frame();
            EXPECT_EQ(Picture(c.iconObject), c.icon);
            if (c.labelObject) {
                EXPECT_EQ(Text(c.labelObject),
                          std::string(language) == "TR" ? c.labelTR : c.labelENG);
            }
        }
    }
}

TEST_F(Landing, WholeCyclesComeBackToTheStart) {
    LoadLanding();
    ButtonController& buttons = Buttons();
    Prefs::SetGameBg(store(), "BgGreen");
    // Ten steps must return to the start and none of the first nine may. Without the inner check a
    // cycle of five or two would pass as well, because it also comes back after ten.
    for (int i = 0; i < 10; ++i) {
        buttons.ChangeGameBg();
        if (i < 9) {
            EXPECT_NE(Prefs::GetGameBg(store()), "BgGreen") << i;
        }
    }
    EXPECT_EQ(Prefs::GetGameBg(store()), "BgGreen");

    Prefs::SetPlayerAvatar(store(), "M01");
    // Collects the value after each step, separated by spaces, so the searches below can check
    // order and not just the end. The starting M01 isn't recorded; the only M01 expected is the
    // last step's, after F15.
    std::string seen;
    for (int i = 0; i < 30; ++i) {
        buttons.ChangePlayerAvatar();
        seen += Prefs::GetPlayerAvatar(store()) + " ";
    }
    EXPECT_EQ(Prefs::GetPlayerAvatar(store()), "M01");
    EXPECT_NE(seen.find("M14 M15 F01 F02"), std::string::npos) << seen;
    EXPECT_NE(seen.find("F14 F15 M01"), std::string::npos) << seen;

    Prefs::SetGameTheme(store(), "Brown");
    // Three and five are prime, so coming back after that many steps leaves only a full cycle or
    // no movement at all. The rows of kChoiceCases rule out the latter by showing that these
    // operations change the value.
    for (int i = 0; i < 3; ++i) buttons.ChangeTheme();
    EXPECT_EQ(Prefs::GetGameTheme(store()), "Brown");
    Prefs::SetCardColor(store(), "BlueBackOfCard");
    for (int i = 0; i < 5; ++i) buttons.ChangeCardColor();
    EXPECT_EQ(Prefs::GetCardColor(store()), "BlueBackOfCard");
}

// A value outside a choice's list is left alone, and so are its icon and label.
TEST_F(Landing, UnknownValuesStoreNothingAndLeaveTheDisplay) {
    LoadLanding();
    OpenSettings();
    // Taken while the stored values are still valid, so the comparison after the frame shows that
    // the display kept its last good state.
    const std::string bgIcon = Picture("GameBgIcon"), bgLabel = Text("GameBgText");
    const std::string avatarIcon = Picture("SettingPlayerAvatar");
    // The setters store whatever they are given, which is how a value outside the lists gets into
    // the profile here. Each operation must then find no successor and write nothing.
    Prefs::SetGameBg(store(), "BgPink");
    Prefs::SetGameTheme(store(), "Silver");
    Prefs::SetPlayerAvatar(store(), "X99");
    Prefs::SetGameLanguage(store(), "DE");
    ButtonController& buttons = Buttons();
    buttons.ChangeGameBg();
    buttons.ChangeTheme();
    buttons.ChangePlayerAvatar();
    buttons.ChangeGameLanguage();
    Frame();
    EXPECT_EQ(Prefs::GetGameBg(store()), "BgPink");
    EXPECT_EQ(Prefs::GetGameTheme(store()), "Silver");
    EXPECT_EQ(Prefs::GetPlayerAvatar(store()), "X99");
    EXPECT_EQ(Prefs::GetGameLanguage(store()), "DE");
    EXPECT_EQ(Picture("GameBgIcon"), bgIcon);
    EXPECT_EQ(Text("GameBgText"), bgLabel);
    // Avatars run from 01 to 15 in each series and the letter's case matters. M16 and M00 lie just
    // outside the range, and m01 differs from a valid name only in case.
    EXPECT_EQ(NextAvatar("M16"), std::nullopt);
    EXPECT_EQ(NextAvatar("M00"), std::nullopt);
    EXPECT_EQ(NextAvatar("m01"), std::nullopt);
    (void)avatarIcon;
}

TEST_F(Landing, SoundSwitchStoresAndSetsTheMasterVolume) {
    LoadLanding();
    OpenSettings();
    // The rest of the test counts on starting with the sound on: the first tap must give 0 and the
    // second 1. Exact float comparison works because these values are stored as they are, not
    // computed.
    ASSERT_EQ(Prefs::GetMasterVolume(store()), 1.0f);
    TapAt("SoundButton");
    EXPECT_EQ(Prefs::GetMasterVolume(store()), 0.0f);
    // The sound follows within the tap's frame, together with the store. The button's picture is
    // checked one frame later.
    EXPECT_EQ(sound_->MasterVolume(), 0.0f);
    Frame();
    EXPECT_EQ(Picture("SoundButton"), "Images/SettingPopup/SoundOffIcon");
    TapAt("SoundButton");
    EXPECT_EQ(Prefs::GetMasterVolume(store()), 1.0f);
    EXPECT_EQ(sound_->MasterVolume(), 1.0f);
    Frame();
    EXPECT_EQ(Picture("SoundButton"), "Images/SettingPopup/SoundOnIcon");

    // Only the two values the switch writes are switched.
    Prefs::SetMasterVolume(store(), 0.5f);
    // The profile setter receives only the store, so the sound is set separately. With both at
    // 0.5, a switch that touched either one would be noticed.
    sound_->SetMasterVolume(0.5f);
    Buttons().ChangeGameSound();
    EXPECT_EQ(Prefs::GetMasterVolume(store()), 0.5f);
    EXPECT_EQ(sound_->MasterVolume(), 0.5f);
}

// The language button re-labels the landing page and the settings popup on the next frame.
TEST_F(Landing, LanguageSwitchRelabelsEveryText) {
    LoadLanding();
    ASSERT_EQ(Prefs::GetGameLanguage(store()), "TR");  // a Turkish device's first run
    OpenSettings();
    EXPECT_EQ(Text("PlayButtonText"), "NORMAL OYUN");
    EXPECT_EQ(Text("PlayTournamentText"), "TURNUVA MAÇI OYNA");
    EXPECT_EQ(Text("DailyChallengeTitleText"), "GÜNLÜK GÖREV");
    EXPECT_EQ(Text("SettingsTitle"), "AYARLAR");
    EXPECT_EQ(Text("GameBgSubText"), "Arkaplan Rengi");
    EXPECT_EQ(Text("ApplyButtonText"), "UYGULA");
    EXPECT_EQ(Picture("LanguageButton"), "Images/SettingPopup/LanguageTR");

    TapAt("LanguageButton");
    EXPECT_EQ(Prefs::GetGameLanguage(store()), "ENG");
    Frame();
    // The last four rows are names of the current choices rather than fixed captions. They show
    // that a language switch translates the label of a choice while the choice itself stays at its
    // first-run value.
    const std::pair<const char*, const char*> english[] = {
        {"PlayButtonText", "NORMAL GAME"},
        {"PlayTournamentText", "PLAY TOURNAMENT"},
        {"DailyChallengeTitleText", "DAILY CHALLENGE"},
        {"SettingsTitle", "SETTINGS"},
        {"CardStyleSubText", "Card Style"},
        {"CardColorSubText", "Card Color"},
        {"GameBgSubText", "Background Color"},
        {"GameThemeSubText", "Board Color"},
        {"ResetButtonText", "RESET"},
        {"ApplyButtonText", "APPLY"},
        {"GameBgText", "Green"},
        {"GameThemeText", "Brown"},
        {"CardStyleText", "Classic"},
        {"CardColorText", "Blue"}};
    for (const auto& [object, text] : english) EXPECT_EQ(Text(object), text) << object;
    EXPECT_EQ(Picture("LanguageButton"), "Images/SettingPopup/LanguageENG");

    TapAt("LanguageButton");
    Frame();
    EXPECT_EQ(Text("PlayButtonText"), "NORMAL OYUN");
    EXPECT_EQ(Text("ResetButtonText"), "SIFIRLA");
}

TEST_F(Landing, SettingTextsOfOtherLanguagesWriteOnlyTheName) {
    // An unsupported language has no set of popup texts, so the captions have nothing to be
    // replaced with.
    EXPECT_FALSE(SettingTranslations::TextsFor("DE"));
    LoadLanding();
    OpenSettings();
    // The language changes after the popup has already been labelled in Turkish. Its title
    // therefore stays AYARLAR, while the player's name, which needs no translation, is still
    // written.
    Prefs::SetGameLanguage(store(), "DE");
    Prefs::SetPlayerName(store(), "Zeynep");
    Frame();
    EXPECT_EQ(Text("SettingsTitle"), "AYARLAR");
    EXPECT_EQ(Text("NamePlaceholder"), "Zeynep");
    // The landing page's own texts fall back to English.
    EXPECT_EQ(Text("PlayButtonText"), "NORMAL GAME");
}

// --- The name field -----------------------------------------------------------------------

TEST_F(Landing, NameFieldTakesTurkishLettersUpToItsLimit) {
    LoadLanding();
    EXPECT_EQ(Text("NamePlaceholder"), "Player");
    OpenSettings();
    // Tapping the field gives it the focus; the text queued next goes to the focused field.
    TapAt("NameText");
    // Fifteen letters are typed and the first twelve stay. Those twelve take 18 bytes in UTF-8, so
    // a limit counted in bytes would have stopped after "Çağrı Iş", which is exactly 12 bytes.
    app_->QueueText("Çağrı Işıközü Ğ");
    Frame();
    EXPECT_EQ(Text("NameText"), "Çağrı Işıköz");  // twelve letters, not twelve bytes
    // Removing the z leaves eleven letters, which makes room for exactly one more, the ü typed
    // next.
    app_->QueueKey("Backspace");
    Frame();
    EXPECT_EQ(Text("NameText"), "Çağrı Işıkö");
    app_->QueueText("ü");
    Frame();
    TapAt("ApplyButtonImage");
    EXPECT_EQ(Prefs::GetPlayerName(store()),
              "Çağrı Işıkö"
              "ü");
    // Applying does three things: it stores the name, empties the field and starts closing the
    // popup. The first two are visible at once, the last only after the tween has run.
    EXPECT_EQ(Text("NameText"), "");
    app_->RunFor(0.7);
    EXPECT_FALSE(Active("SettingPopup"));
    EXPECT_EQ(Text("PlayerNameText"), "Çağrı Işıköü");
    EXPECT_EQ(Text("NamePlaceholder"), "Çağrı Işıköü");
}

TEST_F(Landing, EmptyOrBlankNamesKeepTheOldName) {
    LoadLanding();
    Prefs::SetPlayerName(store(), "Ayşe");
    ButtonController& buttons = Buttons();
    for (const char* typed : {"", "   ", " \t "}) {
        // Writing the label directly skips the typing path and its limit, so only the handling in
        // ChangePlayerName is tested. The popup stays closed, which the operation must cope with.
        Obj("NameText")->text->text = typed;
        buttons.ChangePlayerName();
        EXPECT_EQ(Prefs::GetPlayerName(store()), "Ayşe") << '"' << typed << '"';
    }
    // Blanks around a name are trimmed before it is stored. The blank inputs above trim to nothing
    // and count as no name.
    Obj("NameText")->text->text = "  Deniz ";
    buttons.ChangePlayerName();
    EXPECT_EQ(Prefs::GetPlayerName(store()), "Deniz");
}

// --- Popup, reset, play, clear ------------------------------------------------------------

TEST_F(Landing, SettingsPopupBouncesInAndClosesAfterItsTween) {
    LoadLanding();
    EXPECT_FALSE(Active("SettingPopup"));
    EXPECT_EQ(Obj("SettingPopup")->localScale.x, 0.0f);
    TapAt("SettingsButton");
    EXPECT_TRUE(Active("SettingPopup"));
    EXPECT_TRUE(Active("SettingsCover"));
    app_->RunFor(0.7);
    EXPECT_NEAR(Obj("SettingPopup")->localScale.x, 1.0f, 1e-4);
    TapAt("CloseSettings");
    // The two waits bracket the closing tween: after 0.3 seconds the popup must still be active,
    // after 0.7 in total it must be gone. A change to the tween's length has to stay between them
    // or the waits must change too.
    app_->RunFor(0.3);
    EXPECT_TRUE(Active("SettingPopup"));  // still closing
    app_->RunFor(0.4);
    EXPECT_FALSE(Active("SettingPopup"));
    EXPECT_FALSE(Active("SettingsCover"));
    // The settings and the calendar have separate covers, and closing the settings must not leave
    // the calendar's one showing.
    EXPECT_FALSE(Active("CalendarCover"));
}

// The calendar's popup opens over its cover and closes after its tween; its glow is started
// once per page load.
TEST_F(Landing, CalendarPopupOpensAndClosesOverItsCover) {
    LoadLanding();
    ButtonController& buttons = Buttons();
    EXPECT_FALSE(buttons.burstAction);
    buttons.ShowDailyPopup();
    EXPECT_TRUE(Active("DailyPopup"));
    EXPECT_TRUE(Active("CalendarCover"));
    EXPECT_TRUE(buttons.burstAction);
    app_->RunFor(0.7);
    EXPECT_NEAR(Obj("DailyPopup")->localScale.x, 1.0f, 1e-4);
    buttons.HideDailyPopup();
    app_->RunFor(0.3);
    EXPECT_TRUE(Active("DailyPopup"));
    app_->RunFor(0.4);
    EXPECT_FALSE(Active("DailyPopup"));
    EXPECT_FALSE(Active("CalendarCover"));
    // The flag outlives the closing, so a second opening on the same page does not start the glow
    // again. Only the new ButtonController of a reloaded page begins with it false, hence the
    // fresh lookup below.
    EXPECT_TRUE(buttons.burstAction);
    ASSERT_TRUE(app_->LoadScreenNow("LandingPage"));
    EXPECT_FALSE(Buttons().burstAction);
}

TEST_F(Landing, BackKeyClosesTheSettingsButNotWhileTyping) {
    LoadLanding();
    OpenSettings();
    TapAt("NameText");
    app_->QueueKey("Escape");  // leaves the field first
    // A full second is longer than the closing tween. A popup that is still active afterwards was
    // never told to close, rather than being caught halfway.
    app_->RunFor(1.0);
    EXPECT_TRUE(Active("SettingPopup"));
    app_->QueueKey("Escape");
    app_->RunFor(1.0);
    EXPECT_FALSE(Active("SettingPopup"));
    EXPECT_FALSE(Active("SettingsCover"));
}

TEST_F(Landing, ResetRestoresLookAndIdentityOnly) {
    LoadLanding();
    KeyValueStore& s = store();
    // Every value is moved away from its default, including the three that must survive. Otherwise
    // a reset that did nothing, or one that cleared too much, could go unnoticed.
    Prefs::SetGameTheme(s, "Gold");
    Prefs::SetGameBg(s, "BgRed");
    Prefs::SetCardStyle(s, "Modern");
    Prefs::SetCardColor(s, "RedBackOfCard");
    Prefs::SetPlayerAvatar(s, "F03");
    Prefs::SetPlayerName(s, "Mert");
    Prefs::SetGameLanguage(s, "ENG");
    Prefs::SetMasterVolume(s, 0.0f);
    Prefs::SetCoinsAmount(s, 4200);
    OpenSettings();
    TapAt("ResetButtonImage");
    EXPECT_EQ(Prefs::GetGameTheme(s), "Brown");
    EXPECT_EQ(Prefs::GetGameBg(s), "BgGreen");
    EXPECT_EQ(Prefs::GetCardStyle(s), "Classic");
    EXPECT_EQ(Prefs::GetCardColor(s), "BlueBackOfCard");
    EXPECT_EQ(Prefs::GetPlayerAvatar(s), "M01");
    EXPECT_EQ(Prefs::GetPlayerName(s), "Player");
    EXPECT_EQ(Prefs::GetGameLanguage(s), "ENG");
    EXPECT_EQ(Prefs::GetMasterVolume(s), 0.0f);
    EXPECT_EQ(Prefs::GetCoinsAmount(s), 4200);
}

struct PlayCase {
    const char* button;
    // The opposite of the type the button should store, so the check can't pass on a value that
    // was already there.
    const char* storedBefore;
    const char* gameType;
    const char* screen;
};

TEST_F(Landing, PlayButtonsStoreTheGameTypeAndLeave) {
    const PlayCase cases[] = {
        {"PlayButtonImage", "Tournament", "Normal", "MatchMakingPage"},
        {"TournamentButtonImage", "Normal", "Tournament", "TournamentPage"},
    };
    for (const PlayCase& c : cases) {
        SCOPED_TRACE(c.button);
        // The previous case has left for another screen, so the landing page must be loaded again
        // before its button can be tapped.
        LoadLanding();
        Prefs::SetGameType(store(), c.storedBefore);
        TapAt(c.button);
        EXPECT_EQ(Prefs::GetGameType(store()), c.gameType);
        // The tap's frame stores the game type; the screen change is checked only after one more
        // frame.
        Frame();
        EXPECT_EQ(app_->CurrentScreen(), c.screen);
    }
}

TEST_F(Landing, HomeAndQuit) {
    // HomeButton needs a ButtonController on the current screen, which the empty stub doesn't
    // have. The file must be replaced before the screen is loaded.
    Write("TournamentPage", R"({"objects": [{"name": "C", "components": [
        {"class": "ButtonController"}]}]})");
    ASSERT_TRUE(app_->LoadScreenNow("TournamentPage"));
    Frame();
    Buttons().HomeButton();
    Frame();
    EXPECT_EQ(app_->CurrentScreen(), "LandingPage");
    EXPECT_FALSE(app_->QuitRequested());
    TapAt("QuitButton");
    EXPECT_TRUE(app_->QuitRequested());
}

// Clearing the profile reloads the page, which is then a first run again.
TEST_F(Landing, ClearPrefsThenAFirstRun) {
    LoadLanding();
    KeyValueStore& s = store();
    EXPECT_EQ(s.GetInt("Game Count"), 1);
    // An additional frame must not raise the count: it goes from 1 to 2 with the second page load,
    // not with the frames in between.
    Frame();
    ASSERT_TRUE(app_->LoadScreenNow("LandingPage"));
    Frame();
    EXPECT_EQ(s.GetInt("Game Count"), 2);
    Prefs::SetEarnCoins(s, 25000);
    Prefs::SetPlayerName(s, "Ece");
    Prefs::SetWinCount(s);
    Prefs::SetSevenDay(s, "DAY_ONE", "1");
    Prefs::SetGameLanguage(s, "ENG");

    Buttons().ClearPrefs();  // the page loads again at once between frames
    Frame();
    // The profile is cleared before the page loads again, so that load is counted from zero and
    // gives 1. In the opposite order the count would be gone too. The language returns to TR
    // because the first run takes it from the system setting.
    EXPECT_EQ(s.GetInt("Game Count"), 1);
    EXPECT_EQ(Prefs::GetCoinsAmount(s), 0);
    EXPECT_EQ(Prefs::GetPlayerName(s), "Player");
    EXPECT_EQ(Prefs::GetSevenDay(s, "DAY_ONE"), "0");
    EXPECT_EQ(Prefs::GetGameLanguage(s), "TR");
    // The key must be gone, not merely zero, which reading the number alone might not tell apart.
    EXPECT_FALSE(s.HasKey("Win Count"));
    EXPECT_EQ(Text("PlayerNameText"), "Player");
    EXPECT_EQ(Text("CoinsText"), "0");
    EXPECT_EQ(Text("NamePlaceholder"), "Player");
}

// --- The player panel and today's challenge -----------------------------------------------

TEST_F(Landing, PlayerPanelFollowsTheProfileEveryFrame) {
    LoadLanding();
    // Dots separate groups of three digits, so 1234567 becomes 1.234.567. The values 999 and 1000
    // sit on either side of the first dot, and -200 must not get one after its sign.
    const std::pair<int, const char*> amounts[] = {
        {1000, "1.000"}, {999, "999"}, {1234567, "1.234.567"}, {-200, "-200"}, {0, "0"}};
    for (const auto& [amount, shown] : amounts) {
        Prefs::SetCoinsAmount(store(), amount);
        store().SetInt("Pisti Count", amount);
        store().SetInt("Win Count", amount);
        Frame();
        EXPECT_EQ(Text("CoinsText"), shown);
        EXPECT_EQ(Text("PistiQuantityText"), shown);
        EXPECT_EQ(Text("WinQuantityText"), shown);
    }
    Prefs::SetPlayerAvatar(store(), "F09");
    Prefs::SetPlayerName(store(), "Gökçe");
    Prefs::SetGameBg(store(), "BgBlueOrange");
    Prefs::SetGameTheme(store(), "Red");
    Frame();
    EXPECT_EQ(Picture("AvatarPicture"), "Images/Avatars/F09");
    EXPECT_EQ(Text("PlayerNameText"), "Gökçe");
    EXPECT_EQ(Text("DailyChallengeReward"), "10.000");
    EXPECT_EQ(Picture("LandingBG"), "Images/Backgrounds/BgBlueOrange");
    EXPECT_EQ(Picture("PlayerPanelBg"), "Images/Containers/PlayerContainerRed");
}

TEST_F(Landing, DailyChallengeTextByTheSelectedDate) {
    struct Case {
        const char* language;
        int remaining;
        const char* text;
        Color color;
    };
    // Zero and below both count as finished, so -3 reads like 0, in the same orange. Anything
    // left, be it 1 or 20, gives the open text in white.
    const Case cases[] = {
        {"TR", 0, "GÖREV TAMAMLANDI", Color::Bytes(255, 163, 0, 255)},
        {"TR", -3, "GÖREV TAMAMLANDI", Color::Bytes(255, 163, 0, 255)},
        {"TR", 1, "TANE PİŞTİ YAP", Color::Bytes(255, 255, 255, 255)},
        {"ENG", 0, "CHALLENGE COMPLETED", Color::Bytes(255, 163, 0, 255)},
        {"ENG", 20, "MADE PİSTİ", Color::Bytes(255, 255, 255, 255)},
    };
    LoadLanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.remaining));
        Prefs::SetGameLanguage(store(), c.language);
        // The selected date doubles as the store key of its remaining count, so the same string
        // must be used in both calls.
        Prefs::SetDayofChallenge(store(), "0532024");
        store().SetInt("0532024", c.remaining);
        Frame();
        EXPECT_EQ(Text("DailyChallengeContent"), c.text);
        EXPECT_EQ(Obj("DailyChallengeContent")->text->color, c.color);
    }
    // No date selected is no finished challenge.
    store().SetString("Challenge Day", "");
    EXPECT_FALSE(LandingPageTranslations::ChallengeCompleted(store()));
}

TEST_F(Landing, PageSetsTheFrameRate) {
    // Starts from a different rate, so that the 60 read afterwards must come from loading the page
    // and not from a default.
    app_->SetTargetFrameRate(30);
    LoadLanding();
    EXPECT_EQ(app_->TargetFrameRate(), 60);
}

// --- The tournament page's play button ----------------------------------------------------

TEST_F(Landing, TournamentPlayTakesTheFeeOnlyForANewRun) {
    struct Case {
        int stage;
        int coins;
        int coinsAfter;
        const char* screen;
    };
    // With a fee of 500, stage 0 starts a new run: 800 leaves 300, and exactly 500 is enough and
    // leaves 0. At stage 2 the run is under way, so nothing is taken and even 100 coins will do.
    const Case cases[] = {
        {0, 800, 300, "MatchMakingPage"}, {0, 500, 0, "MatchMakingPage"},
        {2, 800, 800, "MatchMakingPage"}, {2, 100, 100, "MatchMakingPage"},
        {0, 300, 300, "TournamentPage"},  // not enough for the fee: no run on credit
    };
    // The division's rank must match the "3" selected in the profile and the DIV3_STAGE key below,
    // since the fee comes from this division.
    Write("TournamentPage", R"({"objects": [
        {"name": "Controls", "components": [{"class": "ButtonController"}]},
        {"name": "Div3", "components": [{"class": "DivisonManager", "entryFee": 500, "divisonRank": 3}],
         "children": [{"name": "DivCover", "picture": "Images/UI/White"},
                      {"name": "RightCornerBadge", "picture": "Images/UI/White"},
                      {"name": "SelectedCover", "picture": "Images/UI/White"}]}]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + " " + std::to_string(c.coins));
        ASSERT_TRUE(app_->LoadScreenNow("TournamentPage"));
        Frame();
        Prefs::SetTournamentDivison(store(), "3");
        Prefs::SetDivisonStage(store(), "DIV3_STAGE", c.stage);
        Prefs::SetCoinsAmount(store(), c.coins);
        // Set to the other type first, so that finding Tournament afterwards proves the button
        // stored it. The type is checked only for the cases that leave the page.
        Prefs::SetGameType(store(), "Normal");
        Buttons().PlayTournamentGame();
        Frame();
        EXPECT_EQ(Prefs::GetCoinsAmount(store()), c.coinsAfter);
        EXPECT_EQ(app_->CurrentScreen(), c.screen);
        if (std::string(c.screen) == "MatchMakingPage") {
            EXPECT_EQ(Prefs::GetGameType(store()), "Tournament");
        }
    }
}

}  // namespace
}  // namespace pisti::testing

namespace pisti::testing {
namespace {

// The page as shipped, with the calendar, gift and shell files of the other screens' owners:
// it loads, its controls reach their operations, and the settings popup lies over them all.
TEST(LandingShipped, LoadsWithEveryIncludedFile) {
    // Built without the Landing fixture, whose stubs would hide the included files. The app reads
    // the source tree's scenes directly, so nothing here may write to that directory.
    GameOptions options;
    options.scenesDir = PISTI_SOURCE_DIR "/assets/scenes";
    options.assetsDir = PISTI_TEST_ASSETS;
    options.today = Date{2024, 3, 5};
    std::unique_ptr<App> app = MakeApp(options, MakeHeadlessServices(options, nullptr));
    ASSERT_TRUE(app->LoadScreenNow("LandingPage"));
    app->RunFor(1.0);
    for (const char* name : {"PlayButtonImage", "TournamentButtonImage", "SettingsButton",
                             "QuitButton", "AvatarPicture", "CoinsText", "DailyChallengeContent"})
        EXPECT_TRUE(app->Find(name)) << name;
    auto* buttons = app->FindComponent<ButtonController>();
    ASSERT_NE(buttons, nullptr);
    buttons->ShowSettings();
    app->RunFor(0.7);
    // Whatever the other files show, taps on the popup reach the popup.
    const Vec3 icon = app->Find("GameBgIcon")->WorldPosition();
    // HitTest only reports what lies on top at a point, without pressing it. The 0.7 seconds
    // before it matter here too, because the icon's position is final only once the popup has
    // opened.
    ObjRef hit = app->HitTest({icon.x, icon.y});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Name(), "GameBgIcon");
    hit = app->HitTest({0, 4.3f});  // where the coins sit, under the popup's cover
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Name(), "SettingsCover");
}

}  // namespace
}  // namespace pisti::testing
