// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Picture files: their sizes from the PNG headers, the smaller drawings of each picture, and
// decoding them on threads of their own ahead of their first draw.

#include <cstdint>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Services.h"
#include "platform/sdl/PictureLoad.h"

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

// Each picture is also drawn at half and quarter size (Half/ and Quarter/ beside Images/ in the
// assets): level 0, 1, 2. The level for a picture drawn at `scale` times its full size: the
// smallest drawing at least that large (a tenth smaller at most, which never shows).
int PictureLevel(float scale);
// The file of a picture's drawing at `level`.
std::string PictureFile(const std::string& assetsDir, const std::string& path, int level);

// The pictures of one colour all over, from the list the content build writes beside them
// (one-colour.list: a path and its colour as RRGGBBAA a line): they are drawn from that colour,
// never decoded. No list, no such pictures.
class OneColourPictures {
  public:
    OneColourPictures(const std::string& assetsDir, Log& log);
    // 0xRRGGBBAA, for each drawing of the picture alike.
    std::optional<std::uint32_t> Colour(const std::string& path) const;

  private:
    std::unordered_map<std::string, std::uint32_t> colours_;
};

// Opens the drawing at `level`, or the next larger one there is (`level` says which).
bool OpenPicture(const std::string& assetsDir, const std::string& path, int& level, PngFile& png);
// Decodes it into a new surface in `pixelFormat`; `opaque` says whether it has no transparency.
SDL_Surface* LoadPicture(const std::string& assetsDir, const std::string& path, int& level,
                         std::uint32_t pixelFormat, bool& opaque);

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
        int level = 0;                   // the drawing decoded (see PictureLevel)
        int asked = 0;                   // the drawing asked for (the next larger one if none)
    };
    // Starts decoding the picture's drawing for `scale` (or the next larger one there is) into
    // `pixelFormat`, unless it was asked for already.
    void Request(const std::string& path, std::uint32_t pixelFormat, float scale = 1);
    // The picture decoded for `path` (the caller frees it), waiting for it if need be; nothing
    // when it was never asked for or already taken.
    std::optional<Decoded> Take(const std::string& path);
    // Whether the picture asked for at `path` is done (decoded or failed) and not taken yet.
    bool Ready(const std::string& path);
    // Lets go of the picture asked for at `path` and not taken; whether there was one. One
    // still decoding goes once it is done (nothing here waits for it).
    bool Forget(const std::string& path);

  private:
    void Sweep();  // frees what was forgotten and is done; under the lock

    std::string assetsDir_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::future<Decoded>> pending_;
    std::vector<std::future<Decoded>> forgotten_;
};

}  // namespace pisti
