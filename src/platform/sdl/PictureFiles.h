// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Picture files: their sizes from the PNG headers, and decoding them on threads of their own
// ahead of their first draw.

#include <cstdint>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/Services.h"

struct SDL_Surface;

namespace pisti {

// Picture sizes from the PNG headers, warning once in the developer log about a path that
// names no file. The log can be attached after the app (which owns it) exists.
class AssetPictures : public PictureService {
  public:
    explicit AssetPictures(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}
    std::optional<Vec2> PictureSize(const std::string& path) override;
    std::string AssetsDir() const override { return assetsDir_; }
    void SetLog(Log* log) { log_ = log; }

  private:
    std::string assetsDir_;
    Log* log_ = nullptr;
    std::unordered_map<std::string, std::optional<Vec2>> cache_;
};

// Decodes picture files on threads of their own ahead of their first draw (the first screen's
// while the window opens). A picture is decoded here once, taken once, then forgotten.
class PictureDecoder {
  public:
    explicit PictureDecoder(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    struct Decoded {
        SDL_Surface* surface = nullptr;  // in the format asked for; null if the file failed
        bool opaque = false;             // the file has no alpha channel
    };
    // Starts decoding the picture into `pixelFormat`, unless it was asked for already.
    void Request(const std::string& path, std::uint32_t pixelFormat);
    // The picture decoded for `path` (the caller frees it), waiting for it if need be; nothing
    // when it was never asked for or already taken.
    std::optional<Decoded> Take(const std::string& path);

  private:
    std::string assetsDir_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::future<Decoded>> pending_;
};

}  // namespace pisti
