// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/SdlSound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <type_traits>

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace pisti {

// The few SDL2_mixer calls the game makes, found in the library once it is loaded.
struct SdlSound::Mixer {
    // Owned: the pointers below lead into this library and are dead once it is unloaded, so chunks
    // and device must be let go of first.
    void* library = nullptr;
    int (*openAudio)(int, Uint16, int, int) = nullptr;
    int (*allocateChannels)(int) = nullptr;
    Mix_Chunk* (*loadWavRw)(SDL_RWops*, int) = nullptr;
    int (*playChannel)(int, Mix_Chunk*, int) = nullptr;
    int (*volume)(int, int) = nullptr;
    int (*haltChannel)(int) = nullptr;
    void (*freeChunk)(Mix_Chunk*) = nullptr;
    void (*closeAudio)() = nullptr;

    ~Mixer() {
        if (library) SDL_UnloadObject(library);
    }
    // Empty when all is found; else what is missing.
    std::string Load() {
        library = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
        if (!library) return std::string("no SDL2_mixer: ") + SDL_GetError();
        std::string missing;
        // Each call's pointer type is taken from the member passed in, so the cast fits its
        // declaration. Missing names are gathered rather than stopping at the first, giving for
        // instance "Mix_Volume, Mix_HaltChannel".
        const auto find = [&](auto& call, const char* name) {
            call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(
                SDL_LoadFunction(library, name));
            if (!call) missing += std::string(missing.empty() ? "" : ", ") + name;
        };
        find(openAudio, "Mix_OpenAudio");
        find(allocateChannels, "Mix_AllocateChannels");
        find(loadWavRw, "Mix_LoadWAV_RW");
        find(playChannel, "Mix_PlayChannel");
        find(volume, "Mix_Volume");
        find(haltChannel, "Mix_HaltChannel");
        find(freeChunk, "Mix_FreeChunk");
        find(closeAudio, "Mix_CloseAudio");
        return missing.empty() ? "" : "SDL2_mixer lacks " + missing;
    }
};

namespace {
// Clips asked for while the device is being opened, and how late one may still start.
constexpr std::size_t kMaxPending = 8;
// Counted from the PlayClip call: with the device answering after 300 ms the clip is still played,
// after 500 ms it is dropped.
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
    // A named driver settles it first, so one that needs no hardware is not ruled out on a machine
    // without a sound card.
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
    // With the error code given, a missing folder yields no entries instead of throwing. The rfind
    // at 0 tests the start of the name: pcmC0D0p counts, controlC0 does not.
    for (const auto& entry : fs::directory_iterator("/dev/snd", ec))
        if (entry.path().filename().string().rfind("pcm", 0) == 0) return true;
    return false;
}

SdlSound::SdlSound(std::string assetsDir, Log* log, bool openNow)
    : assetsDir_(std::move(assetsDir)), log_(log) {
    if (openNow) StartOpening();
}

void SdlSound::StartOpening() {
    if (opener_ || started_) return;
    started_ = true;
    const auto open = [](void* self) {
        static_cast<SdlSound*>(self)->OpenDevice();
        return 0;
    };
    // The thread works on this object, which is why the destructor waits for it before touching
    // anything.
    opener_ = SDL_CreateThread(open, "sound", this);
    if (!opener_) OpenDevice();  // no thread to spare: open it here, once
}

// The slow steps run without mutex_, so PlayClip on the main thread is not held up; the outcome is
// then published under the lock in one go. On failure the local mixer goes out of scope, unloading
// its library, and mix_ stays null.
void SdlSound::OpenDevice() {
    std::string failure;
    if (!AudioDeviceLikely()) {
        failure = "no audio device";
    } else {
#if defined(__linux__)
        QuietAlsa();
#endif
        auto mixer = std::make_unique<Mixer>();
        failure = mixer->Load();
        if (failure.empty() && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) failure = SDL_GetError();
        if (failure.empty()) {
            if (mixer->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
                failure = Mix_GetError();
                // Undone here because the destructor returns early when the device never opened.
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            } else {
                mixer->allocateChannels(16);
                mix_ = std::move(mixer);
            }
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
    // The level was kept without the master volume, so a change made while waiting counts: 0.5
    // asked for, with the master now at 0.4, plays at 0.2.
    for (const Pending& clip : pending_)
        if (now - clip.asked <= kStaleAfter) Play(clip.path, clip.level * master_, true);
    pending_.clear();
}

SdlSound::~SdlSound() {
    if (opener_) SDL_WaitThread(opener_, nullptr);
    if (!open_) return;
    // Playback stops before the chunks are freed, as the mixer may still be reading them. mix_
    // itself is destroyed after this body, so its calls stay usable to the end.
    mix_->haltChannel(-1);
    for (auto& [path, chunk] : chunks_)
        if (chunk) mix_->freeChunk(chunk);
    mix_->closeAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSound::SetLog(Log* log) {
    std::lock_guard<std::mutex> lock(mutex_);
    log_ = log;
    FlushNotes();
}

void SdlSound::FlushNotes() {
    // Without a log the notes are kept, to be written once SetLog supplies one.
    if (!log_) return;
    for (const std::string& note : notes_) log_->Info(note);
    notes_.clear();
}

// `quiet`: on the opening thread, which must not write to the log.
Mix_Chunk* SdlSound::Chunk(const std::string& path, bool quiet) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    // A path containing ".." is not opened and ends as a null chunk. The final 1 makes the loader
    // close the file itself.
    if (path.find("..") == std::string::npos)
        chunk =
            mix_->loadWavRw(SDL_RWFromFile((assetsDir_ + "/" + path + ".wav").c_str(), "rb"), 1);
    if (!chunk && quiet) {
        notes_.push_back("no sound at '" + path + "': " + Mix_GetError());
    } else if (!chunk && log_) {
        log_->WarnOnce("sound:" + path, "no sound at '" + path + "': " + Mix_GetError());
    }
    // Failures are cached as null too, so a missing file is tried and reported once.
    chunks_.emplace(path, chunk);
    return chunk;
}

void SdlSound::Play(const std::string& path, float level, bool quiet) {
    if (level <= 0) return;
    Mix_Chunk* chunk = Chunk(path, quiet);
    if (!chunk) return;
    const int channel = mix_->playChannel(-1, chunk, 0);
    // A channel of -1, as when all 16 are busy, drops the clip. The volume belongs to the channel
    // and outlasts a clip, so it is set for each one: a level of 0.5 gives 64 of 128.
    if (channel >= 0) mix_->volume(channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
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
    if (open_ && master_ <= 0) mix_->haltChannel(-1);
}

}  // namespace pisti
