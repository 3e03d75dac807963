#pragma once

#include <string>
#include <unordered_map>

#include "platform/Services.h"

struct Mix_Chunk;

namespace pisti {

// One-shot clips through SDL2_mixer, "Sounds/NAME" -> <assets>/Sounds/NAME.wav, chunks cached.
// Without an audio device it stays silent and says so once in the developer log.
class SdlSound : public SoundService {
  public:
    SdlSound(std::string assetsDir, Log* log);
    // The app owns the log; it exists only after the services.
    void SetLog(Log* log) { log_ = log; }
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    void PlayClip(const std::string& path, float volume) override;
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override { return master_; }
    bool Open() const { return open_; }

  private:
    Mix_Chunk* Chunk(const std::string& path);

    std::string assetsDir_;
    Log* log_;
    bool open_ = false;
    float master_ = 1.0f;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace pisti
