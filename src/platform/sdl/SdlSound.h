// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Services.h"

struct Mix_Chunk;
struct SDL_Thread;

namespace pisti {

// One-shot clips through SDL2_mixer, "Sounds/NAME" -> <assets>/Sounds/NAME.wav, chunks cached.
// The device is opened on a thread of its own, so the first frame never waits for it (nor for
// loading SDL2_mixer and the many sound libraries it brings, which happens there too); clips
// asked for meanwhile are played once it answers (unless they are stale by then). Without an
// audio device it stays silent after one attempt and says so once in the developer log.
class SdlSound : public SoundService {
  public:
    // `openNow` false: the device is opened only once StartOpening is called (SDL's video must
    // have started first, as SDL starts one part at a time); clips wait meanwhile as above.
    SdlSound(std::string assetsDir, Log* log, bool openNow = true);
    void StartOpening();
    // The app owns the log; it exists only after the services.
    void SetLog(Log* log);
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    void PlayClip(const std::string& path, float volume) override;
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override { return master_; }
    // Whether the device is open (false while it is still being opened).
    bool Open() const { return open_; }

  private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        std::string path;
        float level = 0;
        Clock::time_point asked;
    };
    struct Mixer;  // SDL2_mixer, loaded when the device is opened
    void OpenDevice();
    void FlushNotes();                                            // under mutex_, main thread
    Mix_Chunk* Chunk(const std::string& path, bool quiet);        // under mutex_
    void Play(const std::string& path, float level, bool quiet);  // under mutex_

    std::string assetsDir_;
    std::mutex mutex_;
    Log* log_;
    std::vector<std::string> notes_;  // said on the opening thread, logged on the main one
    std::atomic<bool> open_{false};
    bool opening_ = true;
    std::atomic<float> master_{1.0f};
    std::vector<Pending> pending_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    bool started_ = false;          // StartOpening was called (main thread)
    SDL_Thread* opener_ = nullptr;  // an SDL thread, so SDL tidies up what it keeps per thread
    std::unique_ptr<Mixer> mix_;    // set by the opening thread before open_
};

// Whether an audio device could answer at all: a sound server's socket, or a sound card.
// An explicit SDL_AUDIODRIVER always counts as yes.
bool AudioDeviceLikely();

}  // namespace pisti
