// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

class HouseAds;

// Draws the house advertisements of the screen it sits on: the full-screen rewarded one with
// its countdown and progress bar, the interstitial that closes itself, and the banner strip.
// The advertisement is a popup over the screen: the game clock runs on beneath it, its cover
// takes every tap, and its close button (or Escape) ends it at any time.
class HouseAdsView : public Component {
  public:
    ObjRef adRoot;  // full-screen piece with its own cover
    ObjRef adRibbon, adTitle, adText, adPicture, adCountdown, adProgressFill, adCloseButton;
    ObjRef bannerRoot;
    ObjRef bannerTitle, bannerText, bannerPicture;
    // "Close and lose the reward?", over the rewarded advertisement while its countdown runs.
    ObjRef askRoot, askText, askCloseText, askStayText;

    struct Promotion {
        const char* picture;
        const char* titleTr;
        const char* titleEn;
        const char* textTr;
        const char* textEn;
        const char* shortTr;  // the banner's one line
        const char* shortEn;
    };
    static const Promotion kPromotions[];
    static const int kPromotionCount;

    void OnLoadLate() override;
    void OnFrame() override;
    bool OnKey(std::string_view key) override;
    bool Modal() const override;

    // The close button: asks first while a reward is still to come.
    void CloseAd();
    void CloseAndLoseReward();
    void KeepWatching();
    bool Asking() const { return askRoot && askRoot->ActiveSelf(); }

  private:
    HouseAds* Service() const;
    void ShowPromotion(int index, bool turkish);
    void Refresh(HouseAds& ads, bool turkish);
    int shownPromotion_ = -1;
    ObjRef throwHint_;  // a new player's pointer to the hand, on the table
    int bannerPromotion_ = -1;
    bool shownTurkish_ = false;
    bool bannerTurkish_ = false;
    float fillWidth_ = 0, fillCentre_ = 0, fillUnits_ = 0;
};

}  // namespace pisti
