// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/App.h"

namespace pisti {

// Once in the life of the profile (from the seventh screen load on), a popup that gives
// 50000 tokens and invites the player to the app's store page.
class SupportUsManager : public Component {
  public:
    ObjRef supportUsPopup;
    ObjRef supportUsBlack;
    ObjRef popupTitle;
    ObjRef upperText;
    ObjRef lowerText;
    ObjRef buttonText;
    ObjRef coinsAmount;
    ObjRef aboutPopup, aboutBlack, aboutTitle, aboutName, aboutText, aboutSupport;

    static constexpr int kGiftTokens = 50000;
    static constexpr int kMinGameCount = 7;
    static constexpr int kQueueRank = 3;  // after the seven-day (1) and daily token (2) popups

    void OnLoadLate() override;  // ShowSupportUs

    void ShowSupportUs();
    void HideSupportUs();
    Routine HideSupportUsIE();
    void SupportUsButton();
    // The page's own support button: only opens the store page; the gift keeps its own time.
    void OpenStorePage();
    // The store page when the build names one, else the About popup.
    void OpenSupportPage();
    void ShowAbout();
    void HideAbout();
    Routine HideAboutIE();
    bool OnKey(std::string_view key) override;

    // The build-time address of the app's store page (empty: none) and the game's version.
    static std::string StorePageAddress();
    static std::string GameVersion();
    static std::string Licence();
    // An address the platform may be asked to open: http(s), nothing that could be read as
    // more than one argument or a command.
    static bool IsOpenableAddress(const std::string& address);
    // The About popup's text in the language chosen.
    static std::string AboutText(bool turkish, const std::string& profilePath);

  private:
    bool closing_ = false;
    bool aboutClosing_ = false;
};

}  // namespace pisti
