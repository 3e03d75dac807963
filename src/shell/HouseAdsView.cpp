// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/HouseAdsView.h"

#include <algorithm>

#include "profile/UserPrefsContoller.h"
#include "shell/HouseAds.h"

namespace pisti {

namespace {

// Each frame hands the game time to the HouseAds service and then copies the service's state onto
// the screen objects: the full-screen piece, its countdown and bar, and the banner. Closing goes
// the other way: a button or Escape changes the service, and the objects follow. The last drawn
// promotion and language are remembered, so titles, texts and pictures are rewritten only when one
// of them changes. Objects that content leaves out are skipped.
void SetLabel(const ObjRef& label, const std::string& text) {
    if (label && label->text) label->text->text = text;
}

}  // namespace

// What the game has to show for itself: the daily challenge, the tournament, the looks, the
// rules. A number keeps its unit on its line (no-break spaces).
const HouseAdsView::Promotion HouseAdsView::kPromotions[] = {
    {"Images/DailyChallenge/TrophyOn", "GÜNLÜK GÖREV", "DAILY CHALLENGE",
     "Takvimden bir gün seç, o gün 20\u00A0pişti yap ve 10.000\u00A0jeton kazan!",
     "Pick a day on the calendar, make 20\u00A0pistis on it and win 10.000\u00A0tokens!",
     "Günlük görev: her gün 10.000\u00A0jeton", "Daily challenge: 10.000\u00A0tokens a day"},
    {"Images/TournamentPage/MasterTrophyOn", "TURNUVA", "TOURNAMENT",
     "On iki ligi tırman, finalleri kazan, kupaları rafına diz!",
     "Climb the twelve divisions, win the finals and put the trophies on your shelf!",
     "Turnuva: on iki lig, üç kupa", "Tournament: twelve divisions, three trophies"},
    {"Images/SettingPopup/CardModern", "TEMALAR VE KARTLAR", "THEMES AND CARDS",
     "Ayarlardan masanı, temanı, kart stilini ve kart arkasını seç.",
     "Choose your table, board theme, card style and card back in the settings.",
     "Ayarlardan masanı ve kartlarını seç", "Make the table yours in the settings"},
    {"Images/UI/PistiIcon", "PİŞTİ YAP!", "MAKE A PİŞTİ!",
     "Ortadaki tek kartı aynı değerle al: 10\u00A0puan. Vale üstüne vale: 20\u00A0puan!",
     "Take a single middle card with one of the same value: 10\u00A0points. Jack on jack: 20!",
     "Tek karta aynı kart: pişti, 10\u00A0puan",
     "Same card on a single card: pişti, 10\u00A0points"},
};
// Has to follow the array: the header declares it without a size, and sizeof needs the complete
// type. Both index calculations in Refresh wrap by this count, so a new entry above joins the
// rotation by itself.
const int HouseAdsView::kPromotionCount =
    static_cast<int>(sizeof(HouseAdsView::kPromotions) / sizeof(HouseAdsView::kPromotions[0]));

// Null when the app runs another advertising service, so callers test the result before use.
HouseAds* HouseAdsView::Service() const {
    return dynamic_cast<HouseAds*>(&GetApp().Ads());
}

void HouseAdsView::OnLoadLate() {
    if (adProgressFill) {
        // The full width and centre are read once, before Refresh first changes them. Every later
        // size is worked out from these values, so rounding does not build up from frame to frame.
        fillWidth_ = adProgressFill->localScale.x;
        fillCentre_ = adProgressFill->localPosition.x;
        // The bar's drawn width: picture pixels times scale, over pixels per unit. If the
        // picture's size is not known it stays 0, and the bar then shrinks without being shifted.
        if (adProgressFill->picture)
            if (auto px = GetApp().Pictures().PictureSize(adProgressFill->picture->path))
                fillUnits_ = fillWidth_ * px->x / kPixelsPerUnit;
    }
    // All three pieces start hidden, whatever content says; Refresh turns on what the service
    // reports.
    if (adRoot) adRoot->SetActive(false);
    if (askRoot) askRoot->SetActive(false);
    if (bannerRoot) bannerRoot->SetActive(false);
    // The hint may be hidden at this moment, so inactive objects are searched too. On a screen
    // without one the banner has nothing to wait for.
    throwHint_ = GetApp().GetWorld().FindIncludingInactive("ThrowHint");
}

void HouseAdsView::OnFrame() {
    HouseAds* ads = Service();
    if (!ads) return;  // another service draws its own advertisements, or none
    // Time moves first, so the labels drawn below already show a reward paid or an interstitial
    // closed in this frame.
    ads->Advance(GetApp().DeltaTime());
    Refresh(*ads, UserPrefsContoller::GetGameLanguage(Store()) == "TR");
}

bool HouseAdsView::OnKey(std::string_view key) {
    if (key != "Escape" || !Modal()) return false;
    if (Asking())
        KeepWatching();  // Escape takes back the question, the top of the two
    else
        CloseAd();
    return true;
}

bool HouseAdsView::Modal() const {
    return adRoot && adRoot->ActiveSelf();
}

void HouseAdsView::CloseAd() {
    HouseAds* ads = Service();
    // The question is asked only while there is a reward to lose. An interstitial, a reward
    // already paid or a missing askRoot goes straight to closing.
    if (ads && ads->Current() == HouseAds::Showing::Rewarded && !ads->RewardEarned() && askRoot) {
        if (Asking()) return;
        const bool turkish = UserPrefsContoller::GetGameLanguage(Store()) == "TR";
        SetLabel(askText,
                 turkish ? "Kapatıp ödülü kaybetmek istiyor musun?" : "Close and lose the reward?");
        SetLabel(askCloseText, turkish ? "KAPAT" : "CLOSE");
        SetLabel(askStayText, turkish ? "İZLE" : "WATCH");
        // Without the pause the countdown could run out behind the question. KeepWatching lifts
        // it, and so does the service's Close.
        ads->SetPaused(true);
        askRoot->SetActive(true);
        return;
    }
    CloseAndLoseReward();
}

// Also the plain way out for interstitials and paid rewards, where nothing is lost. The pieces are
// hidden here at once rather than by the next Refresh.
void HouseAdsView::CloseAndLoseReward() {
    if (HouseAds* ads = Service()) ads->Close();
    if (askRoot) askRoot->SetActive(false);
    if (adRoot) adRoot->SetActive(false);
}

void HouseAdsView::KeepWatching() {
    if (HouseAds* ads = Service()) ads->SetPaused(false);
    if (askRoot) askRoot->SetActive(false);
}

void HouseAdsView::ShowPromotion(int index, bool turkish) {
    const Promotion& p = kPromotions[index];
    SetLabel(adTitle, turkish ? p.titleTr : p.titleEn);
    SetLabel(adText, turkish ? p.textTr : p.textEn);
    if (adPicture && adPicture->picture) adPicture->picture->path = p.picture;
    SetLabel(adRibbon, turkish ? "REKLAM" : "ADVERTISEMENT");
}

void HouseAdsView::Refresh(HouseAds& ads, bool turkish) {
    const bool up = ads.Current() != HouseAds::Showing::Nothing;
    if (!up && Asking()) askRoot->SetActive(false);
    // Acts only on a change, so the piece is brought to the front once per advertisement and not
    // on each frame.
    if (adRoot && adRoot->ActiveSelf() != up) {
        adRoot->SetActive(up);
        // Over every popup and the banner, whatever the screen opened before it.
        if (up) GetApp().GetWorld().BringToFront(adRoot);
    }
    if (up) {
        // The counter keeps growing and wraps here: with four promotions, 5 gives index 1, the
        // tournament. The remembered index starts at -1, which no promotion has, so the first one
        // is always drawn.
        const int index = ads.Promotion() % kPromotionCount;
        if (index != shownPromotion_ || turkish != shownTurkish_) ShowPromotion(index, turkish);
        shownPromotion_ = index;
        shownTurkish_ = turkish;
        std::string countdown;
        if (ads.Current() == HouseAds::Showing::Rewarded) {
            const std::string left = std::to_string(ads.SecondsLeft());
            countdown =
                ads.RewardEarned()
                    ? (turkish ? "10.000\u00A0jeton kazandın!" : "You earned 10.000\u00A0tokens!")
                    : (turkish ? "Ödülün " + left + " sn sonra" : "Your reward in " + left + " s");
        } else {
            // Adding 0.999 before the cut to int rounds up: 4.2 s left becomes 5.199 and reads 5.
            // The max keeps the label from going below 0.
            const std::string left = std::to_string(std::max(
                0, static_cast<int>(HouseAds::kInterstitialSeconds - ads.Elapsed() + 0.999)));
            countdown = turkish ? left + " sn sonra kapanır" : "Closes in " + left + " s";
        }
        SetLabel(adCountdown, countdown);
        // The bar grows from its left end.
        if (adProgressFill) {
            const float share = static_cast<float>(ads.Progress());
            adProgressFill->localScale.x = fillWidth_ * share;
            // Scaling works about the centre, so the centre moves left by half of the missing
            // width: a bar 4 units wide at a share of 0.25 moves 1.5 units.
            adProgressFill->localPosition.x = fillCentre_ - fillUnits_ * (1 - share) / 2;
            adProgressFill->SetActive(share > 0);
        }
    }

    // A new player's pointer to the hand sits where the banner goes: the banner waits for it.
    const bool banner = ads.BannerShown() && !(throwHint_ && throwHint_->ActiveInTree());
    if (bannerRoot && bannerRoot->ActiveSelf() != banner) bannerRoot->SetActive(banner);
    if (banner) {
        // One ahead of the full-screen index, so the two never show the same promotion together: a
        // counter of 3 gives 3 up there and 0 here.
        const int index = (ads.Promotion() + 1) % kPromotionCount;
        if (index != bannerPromotion_ || turkish != bannerTurkish_) {
            const Promotion& p = kPromotions[index];
            SetLabel(bannerTitle, turkish ? p.titleTr : p.titleEn);
            SetLabel(bannerText, turkish ? p.shortTr : p.shortEn);
            if (bannerPicture && bannerPicture->picture) bannerPicture->picture->path = p.picture;
            bannerPromotion_ = index;
            bannerTurkish_ = turkish;
        }
    }
}

}  // namespace pisti
