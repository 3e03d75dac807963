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

    static constexpr int kGiftTokens = 50000;
    static constexpr int kMinGameCount = 7;

    void OnLoadLate() override;  // ShowSupportUs

    void ShowSupportUs();
    void HideSupportUs();
    Routine HideSupportUsIE();
    void SupportUsButton();
    // The page's own support button: only opens the store page; the gift keeps its own time.
    void OpenStorePage();

    // The build-time address of the app's store page.
    static std::string StorePageAddress();

  private:
    bool closing_ = false;
};

}  // namespace pisti
