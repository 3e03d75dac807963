// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/App.h"

namespace pisti {

// One advertisement as the game sees it: which unit it was created for and whether it has
// been created (and not yet destroyed or used up).
struct AdHandle {
    std::string unitId;
    bool created = false;
};

// What the service reports when the player has earned a reward.
struct AdReward {
    double amount = 0;
    std::string type;
};

// Banner, interstitial and rewarded advertisements through GetApp().Ads(). The first
// instance keeps its object for the whole run; later copies remove themselves. Others reach it
// by name: GetApp().CallIfPresent("AdsManager", "RequestBanner").
class AdsManager : public Component {
  public:
    AdHandle interstitial;
    AdHandle bannerView;
    AdHandle rewardedAd;

    static constexpr int kRewardTokens = 10000;

    void OnLoadLate() override;

    // True when this instance stays (the first one); false when it removed itself.
    bool SetUpSingleton();

    void RewardedRequest();
    void ShowRewardedAd();
    // Whether ShowRewardedAd would show one now.
    bool RewardedAvailable() const;
    // Once watched to its end it is not loaded again before the next start of the game.
    bool RewardedShownThisRun() const { return rewardedShown_; }
    void HandleUserEarnedReward(const AdReward& reward);
    void RequestInterstitial();
    void ShowInterstitial();
    void RequestBanner();
    void DestroyBanner();

    // The build-time unit identifiers.
    static std::string RewardedUnitId();
    static std::string InterstitialUnitId();
    static std::string BannerUnitId();

  private:
    bool removed_ = false;
    bool rewardedShown_ = false;
};

}  // namespace pisti
