#include "platform/sdl/SdlSound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace pisti {

namespace {
// Clips asked for while the device is being opened, and how late one may still start.
constexpr std::size_t kMaxPending = 8;
constexpr auto kStaleAfter = std::chrono::milliseconds(400);

#if defined(__linux__)
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints its probing failures on stderr; a player without a sound card needs none of it.
void QuietAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(IgnoreAlsaError);
    // Left loaded: SDL opens the same library.
}
#endif
}  // namespace

bool AudioDeviceLikely() {
    namespace fs = std::filesystem;
    if (const char* driver = std::getenv("SDL_AUDIODRIVER"); driver && *driver) return true;
    if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return true;
    std::error_code ec;
    std::string runtime;
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir)
        runtime = dir;
    else
        runtime = "/run/user/" + std::to_string(getuid());
    for (const char* socket : {"/pulse/native", "/pipewire-0"})
        if (fs::exists(runtime + socket, ec)) return true;
    if (fs::exists("/run/pulse/native", ec) || fs::exists("/dev/dsp", ec)) return true;
    for (const auto& entry : fs::directory_iterator("/dev/snd", ec))
        if (entry.path().filename().string().rfind("pcm", 0) == 0) return true;
    return false;
}

SdlSound::SdlSound(std::string assetsDir, Log* log) : assetsDir_(std::move(assetsDir)), log_(log) {
    const auto open = [](void* self) {
        static_cast<SdlSound*>(self)->OpenDevice();
        return 0;
    };
    opener_ = SDL_CreateThread(open, "sound", this);
    if (!opener_) OpenDevice();  // no thread to spare: open it here, once
}

void SdlSound::OpenDevice() {
    std::string failure;
    if (!AudioDeviceLikely()) {
        failure = "no audio device";
    } else {
#if defined(__linux__)
        QuietAlsa();
#endif
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = SDL_GetError();
        } else if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            failure = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            Mix_AllocateChannels(16);
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    opening_ = false;
    if (!failure.empty()) {
        notes_.push_back("sound off: " + failure);
        pending_.clear();
        return;
    }
    open_ = true;
    const auto now = Clock::now();
    for (const Pending& clip : pending_)
        if (now - clip.asked <= kStaleAfter) Play(clip.path, clip.level * master_, true);
    pending_.clear();
}

SdlSound::~SdlSound() {
    if (opener_) SDL_WaitThread(opener_, nullptr);
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSound::SetLog(Log* log) {
    std::lock_guard<std::mutex> lock(mutex_);
    log_ = log;
    FlushNotes();
}

void SdlSound::FlushNotes() {
    if (!log_) return;
    for (const std::string& note : notes_) log_->Info(note);
    notes_.clear();
}

// `quiet`: on the opening thread, which must not write to the log.
Mix_Chunk* SdlSound::Chunk(const std::string& path, bool quiet) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (path.find("..") == std::string::npos)
        chunk = Mix_LoadWAV((assetsDir_ + "/" + path + ".wav").c_str());
    if (!chunk && quiet) {
        notes_.push_back("no sound at '" + path + "': " + Mix_GetError());
    } else if (!chunk && log_) {
        log_->WarnOnce("sound:" + path, "no sound at '" + path + "': " + Mix_GetError());
    }
    chunks_.emplace(path, chunk);
    return chunk;
}

void SdlSound::Play(const std::string& path, float level, bool quiet) {
    if (level <= 0) return;
    Mix_Chunk* chunk = Chunk(path, quiet);
    if (!chunk) return;
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel >= 0) Mix_Volume(channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
}

void SdlSound::PlayClip(const std::string& path, float volume) {
    const float level = std::clamp(volume, 0.0f, 1.0f);
    std::lock_guard<std::mutex> lock(mutex_);
    FlushNotes();
    if (open_) {
        Play(path, level * master_, false);
    } else if (opening_ && pending_.size() < kMaxPending && level * master_ > 0) {
        pending_.push_back({path, level, Clock::now()});
    }
}

void SdlSound::SetMasterVolume(float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    FlushNotes();
    master_ = std::clamp(volume, 0.0f, 1.0f);
    // Clips already playing follow the master too (0 silences them at once).
    if (open_ && master_ <= 0) Mix_HaltChannel(-1);
}

}  // namespace pisti
