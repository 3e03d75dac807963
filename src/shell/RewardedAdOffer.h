// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// The landing page's offer of the rewarded advertisement: a round button that opens a small
// popup ("WATCH & EARN", 10.000 tokens); the popup's button asks the one AdsManager to show
// the advertisement, whose reward event pays. Without an advertisement ready the button is
// dimmed and the popup says so.
class RewardedAdOffer : public Component {
  public:
    ObjRef offerButton;  // the round button on the page
    ObjRef offerPopup;
    ObjRef offerBlack;
    ObjRef offerTitle;
    ObjRef offerText;
    ObjRef watchButton;
    ObjRef watchButtonText;
    ObjRef laterButton;  // moves to the middle when it is the only button
    ObjRef closeButtonText;

    void OnFrame() override;

    void ShowOffer();
    void HideOffer();
    Routine HideOfferIE();
    void WatchAd();

    bool AdAvailable() const;

  private:
    bool closing_ = false;
};

}  // namespace pisti
