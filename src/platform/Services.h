// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/Date.h"
#include "platform/Math.h"

namespace pisti {

// Pixels of a picture per world unit; the world is 10 units high.
inline constexpr float kPixelsPerUnit = 200.0f;
inline constexpr float kWorldHeight = 10.0f;
inline constexpr float kWorldWidth = kWorldHeight * 9.0f / 16.0f;

class Log {
  public:
    explicit Log(bool verbose = false) : verbose_(verbose) {}
    void SetVerbose(bool verbose) { verbose_ = verbose; }
    void Info(const std::string& line);
    void Warn(const std::string& line);
    // Warns once per distinct key (e.g. a missing picture path), so content faults don't flood.
    void WarnOnce(const std::string& key, const std::string& line);
    // The recent lines (a few thousand), oldest first.
    const std::deque<std::string>& Lines() const { return lines_; }
    bool Contains(const std::string& fragment) const;

  private:
    void Keep(std::string line);
    bool verbose_;
    std::deque<std::string> lines_;
    std::vector<std::string> warnedKeys_;
};

// Sizes of pictures by resource path ("Images/Cards/Classic/C01" -> assets/Images/.../C01.png).
class PictureService {
  public:
    virtual ~PictureService() = default;
    // Pixel size, or nothing when no file has that path.
    virtual std::optional<Vec2> PictureSize(const std::string& path) = 0;
    virtual std::string AssetsDir() const = 0;
};

class SoundService {
  public:
    virtual ~SoundService() = default;
    virtual void PlayClip(const std::string& path, float volume) = 0;
    virtual void SetMasterVolume(float volume) = 0;
    virtual float MasterVolume() const = 0;
};

// Advertisements: the game asks; the back end decides whether one is ever shown.
class AdsService {
  public:
    virtual ~AdsService() = default;
    virtual void LoadBanner(const std::string& unitId) = 0;
    // Removes the banner shown, if any.
    virtual void DestroyBanner() {}
    virtual void LoadInterstitial(const std::string& unitId) = 0;
    virtual bool InterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;
    virtual void LoadRewarded(const std::string& unitId) = 0;
    virtual bool RewardedReady() const = 0;
    // onReward runs when the player has earned the reward.
    virtual void ShowRewarded(std::function<void()> onReward) = 0;
    // Whether a full-screen advertisement is up now.
    virtual bool FullScreenUp() const { return false; }
};

// The seeded random source of the whole run.
class Random {
  public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    // minInclusive <= n < maxExclusive; an empty range gives minInclusive.
    int Range(int minInclusive, int maxExclusive);
    // min <= x <= max
    float Range(float min, float max);
    std::mt19937_64& Engine() { return engine_; }

  private:
    std::mt19937_64 engine_;
};

// The rest of the platform: date, language, addresses, quitting.
class SystemService {
  public:
    virtual ~SystemService() = default;
    virtual Date Today() const = 0;
    virtual bool SystemLanguageIsTurkish() const = 0;
    virtual void OpenAddress(const std::string& url) = 0;
};

}  // namespace pisti
