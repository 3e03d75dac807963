// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/PictureFiles.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/headless/Headless.h"
#include "platform/sdl/PictureLoad.h"

namespace pisti {

std::optional<Vec2> AssetPictures::PictureSize(const std::string& path) {
    auto it = cache_.find(path);
    if (it != cache_.end()) return it->second;
    std::optional<Vec2> size;
    if (path.find("..") == std::string::npos) size = ReadPngSize(assetsDir_ + "/" + path + ".png");
    if (!size && log_)
        log_->WarnOnce("picture:" + path,
                       "no picture at '" + path + "' (" + assetsDir_ + "/" + path + ".png)");
    cache_.emplace(path, size);
    return size;
}

namespace {
PictureDecoder::Decoded Decode(const std::string& file, std::uint32_t pixelFormat) {
    PictureDecoder::Decoded out;
    if (SDL_Surface* loaded = LoadPictureFile(file)) {
        out.opaque = !SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) && !loaded->format->palette;
        out.surface = SDL_ConvertSurfaceFormat(loaded, pixelFormat, 0);
        SDL_FreeSurface(loaded);
    }
    return out;
}
}  // namespace

PictureDecoder::~PictureDecoder() {
    for (auto& [path, decoded] : pending_)
        if (SDL_Surface* surface = decoded.get().surface) SDL_FreeSurface(surface);
}

void PictureDecoder::Request(const std::string& path, std::uint32_t pixelFormat) {
    if (path.find("..") != std::string::npos) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (pending_.count(path)) return;
    pending_.emplace(path, std::async(std::launch::async, Decode, assetsDir_ + "/" + path + ".png",
                                      pixelFormat));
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
    return decoded.get();
}

}  // namespace pisti
