// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Services.h"

namespace pisti {

// Reads picture sizes straight from the PNG headers, so that layout and taps work without a
// window.
class FilePictures : public PictureService {
  public:
    FilePictures(std::string assetsDir, Log* log) : assetsDir_(std::move(assetsDir)), log_(log) {}
    std::optional<Vec2> PictureSize(const std::string& path) override;
    std::string AssetsDir() const override { return assetsDir_; }

  private:
    std::string assetsDir_;
    Log* log_;
    std::map<std::string, std::optional<Vec2>> cache_;
};

// Width and height from a PNG file's header, or nothing if it is not a readable PNG.
std::optional<Vec2> ReadPngSize(const std::string& file);

// What the headless services remember for tests: the recent part only, so that a long run
// holds steady instead of growing with every sound and advertisement.
template <class T>
void KeepRecent(std::vector<T>& list, T entry) {
    constexpr std::size_t kKeep = 1024, kDrop = 64;
    if (list.capacity() < kKeep) list.reserve(kKeep);
    if (list.size() >= kKeep) list.erase(list.begin(), list.begin() + kDrop);
    list.push_back(std::move(entry));
}

// Plays nothing, but remembers what it was asked, for tests.
class SilentSound : public SoundService {
  public:
    void PlayClip(const std::string& path, float volume) override {
        KeepRecent(played, Played{path, volume * master_});
    }
    void SetMasterVolume(float volume) override { master_ = volume; }
    float MasterVolume() const override { return master_; }

    struct Played {
        std::string path;
        float volume;
    };
    std::vector<Played> played;

  private:
    float master_ = 1.0f;
};

// Advertisements that load at once and reward at once: what a test or a machine without a
// network gets.
class OfflineAds : public AdsService {
  public:
    void LoadBanner(const std::string& unitId) override {
        KeepRecent(requests, "banner:" + unitId);
    }
    void LoadInterstitial(const std::string& unitId) override {
        KeepRecent(requests, "interstitial:" + unitId);
        interstitialReady_ = true;
    }
    bool InterstitialReady() const override { return interstitialReady_; }
    void ShowInterstitial() override {
        if (interstitialReady_) KeepRecent(requests, std::string("show:interstitial"));
        interstitialReady_ = false;
    }
    void LoadRewarded(const std::string& unitId) override {
        KeepRecent(requests, "rewarded:" + unitId);
        rewardedReady_ = true;
    }
    bool RewardedReady() const override { return rewardedReady_; }
    void ShowRewarded(std::function<void()> onReward) override {
        if (!rewardedReady_) return;
        rewardedReady_ = false;
        KeepRecent(requests, std::string("show:rewarded"));
        if (onReward) onReward();
    }
    std::vector<std::string> requests;

  private:
    bool interstitialReady_ = false;
    bool rewardedReady_ = false;
};

class FixedSystem : public SystemService {
  public:
    FixedSystem(Date today, bool turkish) : today_(today), turkish_(turkish) {}
    Date Today() const override { return today_; }
    bool SystemLanguageIsTurkish() const override { return turkish_; }
    void OpenAddress(const std::string& url) override { KeepRecent(opened, url); }
    void SetToday(Date today) { today_ = today; }
    std::vector<std::string> opened;

  private:
    Date today_;
    bool turkish_;
};

}  // namespace pisti
