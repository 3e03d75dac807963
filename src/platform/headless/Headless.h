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

// Plays nothing, but remembers what it was asked, for tests.
class SilentSound : public SoundService {
  public:
    void PlayClip(const std::string& path, float volume) override {
        played.push_back({path, volume * master_});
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
    void LoadBanner(const std::string& unitId) override { requests.push_back("banner:" + unitId); }
    void LoadInterstitial(const std::string& unitId) override {
        requests.push_back("interstitial:" + unitId);
        interstitialReady_ = true;
    }
    bool InterstitialReady() const override { return interstitialReady_; }
    void ShowInterstitial() override {
        if (interstitialReady_) requests.push_back("show:interstitial");
        interstitialReady_ = false;
    }
    void LoadRewarded(const std::string& unitId) override {
        requests.push_back("rewarded:" + unitId);
        rewardedReady_ = true;
    }
    bool RewardedReady() const override { return rewardedReady_; }
    void ShowRewarded(std::function<void()> onReward) override {
        if (!rewardedReady_) return;
        rewardedReady_ = false;
        requests.push_back("show:rewarded");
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
    void OpenAddress(const std::string& url) override { opened.push_back(url); }
    void SetToday(Date today) { today_ = today; }
    std::vector<std::string> opened;

  private:
    Date today_;
    bool turkish_;
};

}  // namespace pisti
