// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "platform/Services.h"

namespace pisti {

// The game's own advertisements, for builds without an advertising network: promotions of the
// game's features that the screens draw (HouseAdsView). The service keeps what is on screen and
// for how long; the game clock drives it, so nothing here waits on a wall clock.
class HouseAds : public AdsService {
  public:
    enum class Showing { Nothing, Rewarded, Interstitial };

    static constexpr double kRewardedSeconds = 10.0;
    static constexpr double kInterstitialSeconds = 5.0;

    void LoadBanner(const std::string& unitId) override;
    void DestroyBanner() override;
    void LoadInterstitial(const std::string& unitId) override;
    bool InterstitialReady() const override { return interstitialReady_; }
    void ShowInterstitial() override;
    void LoadRewarded(const std::string& unitId) override;
    bool RewardedReady() const override { return rewardedReady_; }
    void ShowRewarded(std::function<void()> onReward) override;

    // Game time passing while an advertisement is up: the rewarded one pays when its
    // countdown ends, the interstitial closes itself after its time.
    void Advance(double seconds);
    // The player's close button: a rewarded advertisement closed before its end pays nothing,
    // and stays ready to be watched again.
    void Close();
    // While the player is asked whether to give up the reward, its countdown waits.
    void SetPaused(bool paused) { paused_ = paused; }
    bool FullScreenUp() const override { return showing_ != Showing::Nothing; }

    Showing Current() const { return showing_; }
    double Elapsed() const { return elapsed_; }
    // Whole seconds left on the rewarded countdown, as the player reads them (10 .. 0).
    int SecondsLeft() const;
    // 0 .. 1 of the current advertisement's time.
    double Progress() const;
    bool RewardEarned() const { return rewardPaid_; }
    bool BannerShown() const { return bannerShown_; }
    // Which promotion to draw; a new one each time an advertisement or banner comes up.
    int Promotion() const { return promotion_; }

  private:
    Showing showing_ = Showing::Nothing;
    double elapsed_ = 0;
    bool rewardPaid_ = false;
    bool bannerShown_ = false;
    bool interstitialReady_ = false;
    bool rewardedReady_ = false;
    int promotion_ = 0;
    bool paused_ = false;
    std::function<void()> onReward_;
};

}  // namespace pisti
