#include "shell/SupportUsManager.h"

#include "game/PopupBounce.h"
#include "profile/UserPrefsContoller.h"

namespace pisti {

namespace {

void SetLabel(const ObjRef& label, const std::string& text) {
    if (label && label->text) label->text->text = text;
}

}  // namespace

void SupportUsManager::OnLoadLate() {
    ShowSupportUs();
}

// Paid when shown, so that closing the popup without supporting still keeps the gift.
void SupportUsManager::ShowSupportUs() {
    KeyValueStore& store = Store();
    if (UserPrefsContoller::GetSupportUs(store) != "0" ||
        UserPrefsContoller::GetGameCount(store) < kMinGameCount)
        return;
    UserPrefsContoller::SetSupportUs(store, "1");
    if (supportUsBlack) supportUsBlack->SetActive(true);
    if (supportUsPopup) {
        supportUsPopup->SetActive(true);
        PlayPopupBounce(GetApp(), supportUsPopup);
    } else {
        GetApp().GetLog().WarnOnce("SupportUsManager.supportUsPopup",
                                   "SupportUsManager: no supportUsPopup");
    }
    SetLabel(coinsAmount, "50.000");
    UserPrefsContoller::SetEarnCoins(store, kGiftTokens);
    store.Flush();
    GetApp().GetLog().Info("SupportUsManager: gift of 50000 tokens paid");

    const bool tr = UserPrefsContoller::GetGameLanguage(store) == "TR";
    SetLabel(popupTitle, tr ? "HEDİYE JETON" : "TOKEN GIFT");
    SetLabel(upperText, tr ? "Hediye Jetonların Hesabına Çoktan Yüklendi!"
                           : "Your Tokens are already in your Wallet!");
    SetLabel(lowerText, tr ? "Sen de Bizi Desteklemek İster misin?"
                           : "We need you! Would You Like To Support Us?");
    SetLabel(buttonText, tr ? "DESTEKLE" : "SUPPORT US");
}

void SupportUsManager::HideSupportUs() {
    // A second tap while closing would only replay the closing tweens.
    if (closing_) return;
    closing_ = true;
    StartRoutine(HideSupportUsIE());
}

Routine SupportUsManager::HideSupportUsIE() {
    UserPrefsContoller::SetSupportUs(Store(), "1");
    Store().Flush();
    co_await Wait(0.1);
    if (supportUsPopup) {
        Sequence close;
        close.Append(ScaleTo(supportUsPopup, 1.8f, 0.2f))
            .Append(ScaleTo(supportUsPopup, 0.0f, 0.2f));
        GetApp().Tweens().Play(std::move(close));
    }
    co_await Wait(0.4);
    if (supportUsBlack) supportUsBlack->SetActive(false);
    if (supportUsPopup) supportUsPopup->SetActive(false);
    closing_ = false;
}

void SupportUsManager::SupportUsButton() {
    const bool wasClosing = closing_;
    HideSupportUs();
    if (!wasClosing) GetApp().System().OpenAddress(StorePageAddress());
    UserPrefsContoller::SetSupportUs(Store(), "1");
    Store().Flush();
}

void SupportUsManager::OpenStorePage() {
    GetApp().System().OpenAddress(StorePageAddress());
}

}  // namespace pisti
