// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/PictureFiles.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>

#include "platform/headless/Headless.h"

namespace pisti {

// Turns a picture's path into a file, a size, a listed colour or decoded pixels. Loading opens the
// drawing at the level asked for, falls back to larger ones, and reads it into a new SDL surface.
// PictureDecoder runs that same load in one std::async task per path: Request keeps the future in
// pending_, then Take moves it out to the caller, or Forget moves it to forgotten_ until Sweep
// finds it done and frees its surface. One mutex guards both containers, and no decode is waited
// for while it is held.
std::optional<Vec2> AssetPictures::PictureSize(const std::string& path) {
    auto it = cache_.find(path);
    if (it != cache_.end()) return it->second;
    std::optional<Vec2> size;
    if (path.find("..") == std::string::npos) size = ReadPngSize(assetsDir_ + "/" + path + ".png");
    if (!size && log_)
        log_->WarnOnce("picture:" + path,
                       "no picture at '" + path + "' (" + assetsDir_ + "/" + path + ".png)");
    // A size that could not be read is kept too, so asking again does not open the file again.
    cache_.emplace(path, size);
    return size;
}

int PictureLevel(float scale) {
    // The limits become 0.275 and 0.55: 0.27 still takes the quarter drawing (enlarged 1.08
    // times), 0.3 the half one and 0.6 the full one. A scale of 0 gives level 2.
    constexpr float kSlack = 1.1f;
    if (scale <= 0.25f * kSlack) return 2;
    if (scale <= 0.5f * kSlack) return 1;
    return 0;
}

std::string PictureFile(const std::string& assetsDir, const std::string& path, int level) {
    static const char* const kFolders[] = {"/", "/Half/", "/Quarter/"};
    return assetsDir + kFolders[std::clamp(level, 0, 2)] + path + ".png";
}

OneColourPictures::OneColourPictures(const std::string& assetsDir, Log& log) {
    const std::string file = assetsDir + "/one-colour.list";
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty()) continue;
        // Splitting at the last space lets a path hold spaces itself: "a b FF0000FF" is the
        // picture "a b" in 0xFF0000FF. Without a space the colour stays empty and fails the length
        // check below.
        const std::size_t space = line.rfind(' ');
        const std::string_view hex = space == std::string::npos
                                         ? std::string_view{}
                                         : std::string_view(line).substr(space + 1);
        std::uint32_t colour = 0;
        const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), colour, 16);
        if (space == 0 || hex.size() != 8 || error != std::errc{} ||
            end != hex.data() + hex.size()) {
            log.WarnOnce("one-colour:" + file, file + ":" + std::to_string(number) +
                                                   ": not a picture and its colour (RRGGBBAA)");
            continue;
        }
        // A path listed twice keeps its last colour.
        colours_[line.substr(0, space)] = colour;
    }
}

std::optional<std::uint32_t> OneColourPictures::Colour(const std::string& path) const {
    auto it = colours_.find(path);
    if (it == colours_.end()) return std::nullopt;
    return it->second;
}

bool OpenPicture(const std::string& assetsDir, const std::string& path, int& level, PngFile& png) {
    for (; level > 0; --level)
        if (png.Open(PictureFile(assetsDir, path, level))) return true;
    // The missing smaller drawings left their errors behind. If the full drawing fails too, its
    // own error is the one reported, with `level` at 0.
    SDL_ClearError();
    return png.Open(PictureFile(assetsDir, path, 0));
}

SDL_Surface* LoadPicture(const std::string& assetsDir, const std::string& path, int& level,
                         std::uint32_t pixelFormat, bool& opaque) {
    PngFile png;
    if (!OpenPicture(assetsDir, path, level, png)) return nullptr;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, png.Width(), png.Height(), 32, pixelFormat);
    if (!surface) return nullptr;
    if (!png.Read(surface->pixels, surface->pitch, pixelFormat)) {
        // Copied before anything else calls SDL, since SDL_GetError points into a buffer that
        // later errors overwrite.
        const std::string error = PictureFile(assetsDir, path, level) + ": " + SDL_GetError();
        SDL_FreeSurface(surface);
        SDL_SetError("%s", error.c_str());
        return nullptr;
    }
    opaque = png.Opaque();
    return surface;
}

namespace {
PictureDecoder::Decoded Decode(const std::string& assetsDir, const std::string& path,
                               std::uint32_t pixelFormat, int level) {
    PictureDecoder::Decoded out;
    // LoadPicture lowers `level` when a drawing is missing, while `asked` stays: with only the
    // full drawing there, asking for 2 gives asked 2, level 0.
    out.level = out.asked = level;
    out.surface = LoadPicture(assetsDir, path, out.level, pixelFormat, out.opaque);
    // A thread of its own (launched as such): SDL's error text kept for it would outlive it.
    SDL_TLSCleanup();
    return out;
}
}  // namespace

PictureDecoder::~PictureDecoder() {
    // get() waits for decodes still running, so no surface is left without an owner.
    for (auto& [path, decoded] : pending_)
        if (SDL_Surface* surface = decoded.get().surface) SDL_FreeSurface(surface);
    for (auto& decoded : forgotten_)
        if (SDL_Surface* surface = decoded.get().surface) SDL_FreeSurface(surface);
}

void PictureDecoder::Sweep() {
    for (auto it = forgotten_.begin(); it != forgotten_.end();) {
        if (it->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        if (SDL_Surface* surface = it->get().surface) SDL_FreeSurface(surface);
        it = forgotten_.erase(it);
    }
}

bool PictureDecoder::Forget(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = pending_.find(path);
    const bool found = it != pending_.end();
    if (found) {
        // The future is moved rather than destroyed, because destroying one from std::async waits
        // for its task to end.
        forgotten_.push_back(std::move(it->second));
        pending_.erase(it);
    }
    Sweep();
    return found;
}

void PictureDecoder::Request(const std::string& path, std::uint32_t pixelFormat, float scale) {
    if (path.find("..") != std::string::npos) return;
    std::lock_guard<std::mutex> lock(mutex_);
    Sweep();
    // A picture decoded but not taken yet counts as well, so a second request at another scale
    // changes nothing.
    if (pending_.count(path)) return;
    pending_.emplace(path, std::async(std::launch::async, Decode, assetsDir_, path, pixelFormat,
                                      PictureLevel(scale)));
}

std::optional<PictureDecoder::Decoded> PictureDecoder::Take(const std::string& path) {
    std::future<Decoded> decoded;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = pending_.find(path);
        if (it == pending_.end()) return std::nullopt;
        decoded = std::move(it->second);
        pending_.erase(it);
    }
    // Waits outside the lock, so other threads can request or take pictures meanwhile.
    return decoded.get();
}

bool PictureDecoder::Ready(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = pending_.find(path);
    return it != pending_.end() &&
           it->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace pisti
