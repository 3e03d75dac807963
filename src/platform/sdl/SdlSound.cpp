#include "platform/sdl/SdlSound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace pisti {

SdlSound::SdlSound(std::string assetsDir, Log* log) : assetsDir_(std::move(assetsDir)), log_(log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (log_) log_->Info(std::string("sound off: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (log_) log_->Info(std::string("sound off: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(16);
    open_ = true;
}

SdlSound::~SdlSound() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlSound::Chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (path.find("..") == std::string::npos)
        chunk = Mix_LoadWAV((assetsDir_ + "/" + path + ".wav").c_str());
    if (!chunk && log_)
        log_->WarnOnce("sound:" + path, "no sound at '" + path + "': " + Mix_GetError());
    chunks_.emplace(path, chunk);
    return chunk;
}

void SdlSound::PlayClip(const std::string& path, float volume) {
    if (!open_) return;
    const float level = std::clamp(volume, 0.0f, 1.0f) * master_;
    if (level <= 0) return;
    Mix_Chunk* chunk = Chunk(path);
    if (!chunk) return;
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel >= 0) Mix_Volume(channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
}

void SdlSound::SetMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    // Clips already playing follow the master too (0 silences them at once).
    if (open_ && master_ <= 0) Mix_HaltChannel(-1);
}

}  // namespace pisti
