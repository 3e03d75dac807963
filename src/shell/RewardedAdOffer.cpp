// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/RewardedAdOffer.h"

#include "game/PopupBounce.h"
#include "profile/UserPrefsContoller.h"
#include "shell/AdsManager.h"

namespace pisti {

namespace {

// Shows the state of the rewarded advertisement on the offer button and in the popup, and passes
// the player's wish to watch on to AdsManager. Availability is asked afresh on each frame and
// again when the popup opens. Closing runs as a routine, and closing_ blocks a second close or
// watch until it ends.
void SetLabel(const ObjRef& label, const std::string& text) {
    if (label && label->text) label->text->text = text;
}

}  // namespace

bool RewardedAdOffer::AdAvailable() const {
    // A missing AdsManager counts as no advertisement.
    const AdsManager* ads = GetApp().FindComponent<AdsManager>();
    return ads && ads->RewardedAvailable();
}

// Dimmed while there is nothing to watch, so the player is not invited to an empty popup.
void RewardedAdOffer::OnFrame() {
    if (offerButton) offerButton->SetAlpha(AdAvailable() ? 1.0f : 0.45f);
}

void RewardedAdOffer::ShowOffer() {
    // Tested before anything is changed, so a missing popup cannot leave the dark cover up alone.
    if (!offerPopup) {
        GetApp().GetLog().WarnOnce("RewardedAdOffer.offerPopup", "RewardedAdOffer: no offerPopup");
        return;
    }
    const bool tr = UserPrefsContoller::GetGameLanguage(Store()) == "TR";
    const bool available = AdAvailable();
    SetLabel(offerTitle, tr ? "İZLE KAZAN" : "WATCH & EARN");
    const AdsManager* ads = GetApp().FindComponent<AdsManager>();
    // Matters only when nothing is available: it separates an advertisement already watched in
    // this run from one that is not there yet.
    const bool watched = ads && ads->RewardedShownThisRun();
    SetLabel(offerText, available ? (tr ? "Kısa bir reklam izle, 10.000 jeton kazan!"
                                        : "Watch a short advertisement and earn 10.000 tokens!")
                        : watched
                            ? (tr ? "Bu açılışın reklamını izledin. Sıradaki, oyunu bir dahaki "
                                    "açışında seni bekliyor."
                                  : "You have watched this run's advertisement. The next one comes "
                                    "with the next start of the game.")
                            : (tr ? "Şu an izlenecek reklam yok. Daha sonra tekrar dene."
                                  : "No advertisement right now. Please try again later."));
    SetLabel(watchButtonText, tr ? "İZLE" : "WATCH");
    SetLabel(closeButtonText, tr ? "TAMAM" : "OK");
    if (watchButton) watchButton->SetActive(available);
    // The two buttons stand mirrored about the middle: with watchButton at x 1.5, this one goes to
    // -1.5. Alone, it takes 0.
    if (laterButton && watchButton)
        laterButton->localPosition.x = available ? -watchButton->localPosition.x : 0.0f;
    if (offerBlack) offerBlack->SetActive(true);
    offerPopup->SetActive(true);
    // Starts the bounce from nothing, whatever scale the popup had before.
    offerPopup->localScale = {0, 0, 0};
    PlayPopupBounce(GetApp(), offerPopup);
}

void RewardedAdOffer::HideOffer() {
    if (closing_ || !offerPopup || !offerPopup->ActiveSelf()) return;
    closing_ = true;
    StartRoutine(HideOfferIE());
}

Routine RewardedAdOffer::HideOfferIE() {
    co_await Wait(0.1);
    if (offerPopup) {
        Sequence close;
        close.Append(ScaleTo(offerPopup, 1.8f, 0.2f)).Append(ScaleTo(offerPopup, 0.0f, 0.2f));
        GetApp().Tweens().Play(std::move(close));
    }
    // The two closing tweens last 0.2 s each, so the objects are hidden only when both have had
    // their time.
    co_await Wait(0.4);
    if (offerBlack) offerBlack->SetActive(false);
    if (offerPopup) offerPopup->SetActive(false);
    closing_ = false;
}

// The reward is paid by the advertisement's reward event only, never here.
void RewardedAdOffer::WatchAd() {
    // A second tap during the closing would otherwise ask for another advertisement.
    if (closing_) return;
    GetApp().CallIfPresent("AdsManager", "ShowRewardedAd");
    HideOffer();
}

}  // namespace pisti
