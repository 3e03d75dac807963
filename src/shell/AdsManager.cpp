// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/AdsManager.h"

#include <sstream>

#include "profile/BalanceCountUp.h"
#include "profile/UserPrefsContoller.h"

namespace pisti {

void AdsManager::OnLoadLate() {
    if (!SetUpSingleton()) return;
    RewardedRequest();
}

bool AdsManager::SetUpSingleton() {
    int alive = 0;
    for (AdsManager* ads : GetApp().GetWorld().FindComponents<AdsManager>(true))
        if (!ads->Object().PendingDestroy() && !ads->removed_) ++alive;
    if (alive < 2) {
        Object().keepAcrossScreens = true;
        return true;
    }
    removed_ = true;
    GetApp().Destroy(Self());
    return false;
}

void AdsManager::RewardedRequest() {
    if (removed_) return;
    rewardedAd = {RewardedUnitId(), true};
    GetApp().Ads().LoadRewarded(rewardedAd.unitId);
}

bool AdsManager::RewardedAvailable() const {
    return !removed_ && rewardedAd.created && GetApp().Ads().RewardedReady();
}

// Loaded once per run: once watched to its end it is used up; closed early, it stays.
void AdsManager::ShowRewardedAd() {
    if (!RewardedAvailable()) return;
    // The service reports no amount or type of its own: the reward is the fixed one.
    GetApp().Ads().ShowRewarded([ref = Self()] {
        if (!ref) return;
        if (auto* ads = ref->GetComponent<AdsManager>())
            ads->HandleUserEarnedReward(AdReward{kRewardTokens, "tokens"});
    });
}

void AdsManager::HandleUserEarnedReward(const AdReward& reward) {
    rewardedAd.created = false;
    rewardedShown_ = true;
    std::ostringstream amount;
    amount << reward.amount;
    GetApp().GetLog().Info("HandleRewardedAdRewarded event received for " + amount.str() + " " +
                           reward.type);
    UserPrefsContoller::SetEarnCoins(Store(), kRewardTokens);
    // The coins come from the landing page's watch-and-earn button, where it is offered.
    BalanceCountUp::Paid(GetApp(), kRewardTokens, GetApp().Find("RewardedAdButton"));
    Store().Flush();
}

void AdsManager::RequestInterstitial() {
    if (removed_) return;
    interstitial = {InterstitialUnitId(), true};
    GetApp().Ads().LoadInterstitial(interstitial.unitId);
}

void AdsManager::ShowInterstitial() {
    if (removed_ || !interstitial.created || !GetApp().Ads().InterstitialReady()) return;
    GetApp().Ads().ShowInterstitial();
}

void AdsManager::RequestBanner() {
    if (removed_) return;
    // A second request replaces the banner instead of stacking another one.
    if (bannerView.created) GetApp().Ads().DestroyBanner();
    bannerView = {BannerUnitId(), true};
    GetApp().Ads().LoadBanner(bannerView.unitId);
}

void AdsManager::DestroyBanner() {
    if (removed_ || !bannerView.created) return;
    bannerView.created = false;
    GetApp().Ads().DestroyBanner();
}

}  // namespace pisti
