// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/HouseAds.h"

#include <algorithm>
#include <cmath>

namespace pisti {

// Runs the advertisements as a small state machine: a load call marks a kind ready, a show call
// uses up that mark and restarts the clock, and Advance moves the clock until the interstitial
// closes or the reward is paid. A show call without its load, or while another advertisement is
// up, does nothing. The banner and both full-screen kinds share one promotion counter.
void HouseAds::LoadBanner(const std::string&) {
    if (!bannerShown_) ++promotion_;
    bannerShown_ = true;
}

void HouseAds::DestroyBanner() {
    bannerShown_ = false;
}

void HouseAds::LoadInterstitial(const std::string&) {
    interstitialReady_ = true;
}

void HouseAds::ShowInterstitial() {
    if (!interstitialReady_ || showing_ != Showing::Nothing) return;
    interstitialReady_ = false;
    showing_ = Showing::Interstitial;
    elapsed_ = 0;
    ++promotion_;
}

void HouseAds::LoadRewarded(const std::string&) {
    rewardedReady_ = true;
}

void HouseAds::ShowRewarded(std::function<void()> onReward) {
    if (!rewardedReady_ || showing_ != Showing::Nothing) return;
    rewardedReady_ = false;
    showing_ = Showing::Rewarded;
    elapsed_ = 0;
    rewardPaid_ = false;
    onReward_ = std::move(onReward);
    ++promotion_;
}

void HouseAds::Advance(double seconds) {
    if (showing_ == Showing::Nothing || seconds <= 0 || paused_) return;
    elapsed_ += seconds;
    if (showing_ == Showing::Interstitial && elapsed_ >= kInterstitialSeconds) {
        Close();
    } else if (showing_ == Showing::Rewarded && elapsed_ >= kRewardedSeconds && !rewardPaid_) {
        // The rewarded advertisement stays up after paying, until Close; this flag stops later
        // frames from paying again.
        rewardPaid_ = true;
        // Taken out first: the reward runs once even if it closes the advertisement itself.
        std::function<void()> reward = std::move(onReward_);
        onReward_ = nullptr;
        if (reward) reward();
    }
}

void HouseAds::Close() {
    // Tested before showing_ is reset below, which would hide which kind was closed.
    if (showing_ == Showing::Rewarded && !rewardPaid_) rewardedReady_ = true;
    showing_ = Showing::Nothing;
    paused_ = false;
    onReward_ = nullptr;
    elapsed_ = 0;
}

int HouseAds::SecondsLeft() const {
    if (showing_ != Showing::Rewarded) return 0;
    // Rounds up, so 6.2 s reads 7; the tiny subtraction keeps 7.0000000001 from reading 8.
    return static_cast<int>(std::ceil(std::max(0.0, kRewardedSeconds - elapsed_) - 1e-9));
}

double HouseAds::Progress() const {
    const double total = showing_ == Showing::Rewarded       ? kRewardedSeconds
                         : showing_ == Showing::Interstitial ? kInterstitialSeconds
                                                             : 0.0;
    return total > 0 ? std::clamp(elapsed_ / total, 0.0, 1.0) : 0.0;
}

}  // namespace pisti
