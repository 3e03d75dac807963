// SPDX-License-Identifier: GPL-3.0-or-later
// The support buttons: the store page when the build names a safe one, else the About popup.
#include "game/RunState.h"
#include "shell/SupportUsManager.h"
#include "test_shell_support.h"

namespace pisti::testing {
namespace {

// Checks the link between the address rule and the buttons: an address that passes goes to the
// system unchanged, and a refused one leads to the About popup. The fixture starts the app, sets
// the address and the language, and loads the landing page last. Popup tests then call an
// operation by name and let the app run for over half a second before they read the screen. The
// About text is also built directly, for both languages and for a short and a long profile path.
TEST(SupportPageAddress, OnlyPlainWebAddressesAreOpened) {
    // A web scheme alone is not enough. Quotes, blanks, line breaks, $( and backticks refuse an
    // https address too, and leading blanks are not trimmed away.
    const struct {
        const char* address;
        bool openable;
    } cases[] = {
        {"https://play.example.org/store/apps/details?id=pisti", true},
        {"http://example.org/pisti", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.org/a b", false},
        {"https://example.org/\";rm -rf ~;\"", false},
        {"https://example.org/$(reboot)`id`", false},
        {"https://example.org/\nsecond", false},
        {"  https://example.org", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SupportUsManager::IsOpenableAddress(c.address), c.openable) << c.address;
}

class SupportPage : public ShellScreens {
  protected:
    // Load comes last so that the landing page starts with the address and the language already in
    // place.
    void StartWith(const std::string& storePage, const std::string& language = "ENG") {
        Start();
        pisti::Run(app()).shell.storePage = storePage;
        UserPrefsContoller::SetGameLanguage(store(), language);
        Load("LandingPage");
    }
};

TEST_F(SupportPage, WithoutAnAddressBothButtonsOpenTheAboutPopup) {
    // The third address has an accepted scheme and fails only on its blank. StartWith runs again
    // for each address.
    for (const char* address : {"", "ftp://not.a.page", "https://bad address"}) {
        SCOPED_TRACE(address);
        StartWith(address);
        app().CallOperation("SupportUsManager.OpenStorePage", "", nullptr);
        app().RunFor(0.7);
        EXPECT_TRUE(Active("AboutPopup"));
        EXPECT_TRUE(Active("AboutBlack"));
        // An empty list shows that the refused address was not handed to the system as well.
        EXPECT_TRUE(system_->opened.empty());
        EXPECT_EQ(Text("AboutTitle"), "ABOUT");
        // The expected text is built from GameVersion, so a new version number does not break the
        // test.
        EXPECT_EQ(Text("AboutName"), "PİŞTİ " + SupportUsManager::GameVersion());
        EXPECT_NE(Text("AboutText").find("Licence: " + SupportUsManager::Licence()),
                  std::string::npos);
        EXPECT_NE(Text("AboutText").find("Bebas Neue"), std::string::npos);
        EXPECT_NE(Text("AboutText").find("in memory only"), std::string::npos);
        EXPECT_NE(Text("AboutSupport").find("tell your friends"), std::string::npos);
        // Escape closes it.
        app().QueueKey("Escape");
        app().RunFor(0.6);
        EXPECT_FALSE(Active("AboutPopup"));
        EXPECT_FALSE(Active("AboutBlack"));
    }
}

TEST_F(SupportPage, TheGiftsSupportButtonClosesItAndOpensAboutInTurkish) {
    Start();
    pisti::Run(app()).shell.storePage = "";
    for (int i = 0; i < 6; ++i) Load("Game");
    UserPrefsContoller::SetGameLanguage(store(), "TR");
    Load("LandingPage");
    app().RunFor(0.7);
    // The button under test belongs to this popup, so the test stops here if the six game loads
    // did not bring it up.
    ASSERT_TRUE(Active("SupportUsPopup"));
    app().CallOperation("SupportUsManager.SupportUsButton", "", nullptr);
    app().RunFor(0.7);
    EXPECT_FALSE(Active("SupportUsPopup"));
    EXPECT_TRUE(Active("AboutPopup"));
    EXPECT_EQ(Text("AboutTitle"), "HAKKINDA");
    EXPECT_NE(Text("AboutText").find("Lisans: "), std::string::npos);
    EXPECT_NE(Text("AboutSupport").find("arkadaşlarına anlat"), std::string::npos);
    EXPECT_TRUE(system_->opened.empty());
    EXPECT_EQ(Coins(), 50000);
    app().CallOperation("SupportUsManager.HideAbout", "", nullptr);
    app().RunFor(0.6);
    EXPECT_FALSE(Active("AboutPopup"));
}

TEST_F(SupportPage, AboutNamesWhereTheProfileIsKept) {
    // This path of 40 characters, one of them outside ASCII, must appear whole.
    EXPECT_NE(SupportUsManager::AboutText(false, "/home/ayşe/.local/share/pisti/profile.db")
                  .find("/home/ayşe/.local/share/pisti/profile.db"),
              std::string::npos);
    // At 92 characters this path is too long to show. The text must hold an ellipsis and the file
    // name at the end, but not the full path.
    const std::string deep = "/" + std::string(80, 'd') + "/profile.db";
    const std::string text = SupportUsManager::AboutText(true, deep);
    EXPECT_NE(text.find("…"), std::string::npos);
    EXPECT_NE(text.find("/profile.db"), std::string::npos);
    EXPECT_EQ(text.find(deep), std::string::npos);
}

TEST_F(SupportPage, WithASafeAddressTheButtonOpensItAndNoPopup) {
    StartWith("https://store.example.org/pisti");
    app().CallOperation("SupportUsManager.OpenStorePage", "", nullptr);
    app().RunFor(0.7);
    // Comparing the whole list also proves that the page was opened once, not twice.
    EXPECT_EQ(system_->opened, std::vector<std::string>{"https://store.example.org/pisti"});
    EXPECT_FALSE(Active("AboutPopup"));
}

TEST(AboutLicence, NamesTheGplAndNoWarrantyInBothLanguages) {
    const std::string en = SupportUsManager::AboutText(false, "");
    const std::string tr = SupportUsManager::AboutText(true, "");
    EXPECT_NE(en.find("Licence: GNU General Public License, version 3 or later. Free software, "
                      "with no warranty."),
              std::string::npos)
        << en;
    EXPECT_NE(tr.find("Lisans: GNU Genel Kamu Lisansı, sürüm 3 ya da sonrası. Özgür "
                      "yazılımdır, hiçbir garantisi yoktur."),
              std::string::npos)
        << tr;
    for (const std::string& text : {en, tr}) {
        EXPECT_EQ(text.find("All rights reserved"), std::string::npos);
        EXPECT_EQ(text.find("Tüm hakları saklıdır"), std::string::npos);
    }
}

}  // namespace
}  // namespace pisti::testing
