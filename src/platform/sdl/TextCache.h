// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Fonts and rendered texts: font descriptors read once, fonts opened once per file and size,
// each text rendered once in its colour (so it blends without a colour mod; alpha stays a
// texture mod) and kept while drawn, one-line fits measured once.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/DrawList.h"
#include "platform/Services.h"
#include "platform/sdl/TtfLoad.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace pisti {

// A font resource "Fonts/NAME": <assets>/Fonts/NAME.json naming a TTF/OTF file beside it.
struct FontDescriptor {
    std::string file;  // full path of the font file
    float size = 40;   // pixels of the 200 px/unit canvas
    Color color;
};

// A label's texture never exceeds this line height; larger ones are scaled up when drawn.
constexpr float kMaxLinePixels = 320.0f;

class TextCache {
  public:
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };
    // frame: the canvas's frame count, which marks what was drawn when.
    TextCache(SDL_Renderer* renderer, std::string assetsDir, Log& log, const std::uint64_t& frame);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    const FontDescriptor* Font(const std::string& resource);
    // The point size whose line height is closest to the wanted one; 0 if the font won't open.
    int PointSizeFor(const std::string& file, float lineHeightPixels);
    // The label rendered (once) in colour `rgb` (0xRRGGBB), or null if it can't be.
    const TextTexture* Text(const TextLabel& label, const FontDescriptor& font, int pointSize,
                            int wrapPixels, std::uint32_t rgb);
    // The label's texture if it was rendered already.
    const TextTexture* Cached(const TextLabel& label, const FontDescriptor& font, int pointSize,
                              int wrapPixels, std::uint32_t rgb);
    // The label as it fits its one line (see TextLabel::fitWidth).
    const TextLabel& Fitted(const TextLabel& label, const FontDescriptor& font, float ppu);
    // Texts not drawn for a while give their texture to `release` (which frees it).
    template <typename Release>
    void EvictUnused(Release&& release) {
        for (auto it = texts_.begin(); it != texts_.end();) {
            if (frame_ - it->second.lastUsed > kKeepFrames) {
                release(it->second.texture);
                it = texts_.erase(it);
            } else {
                ++it;
            }
        }
    }
    std::size_t Renders() const { return renders_; }

  private:
    // Texts not drawn for this many frames give their texture back.
    static constexpr std::uint64_t kKeepFrames = 120;
    static constexpr std::size_t kMaxFits = 512;
    TTF_Font* OpenFont(const std::string& file, int pointSize);
    void Key(const TextLabel& label, const FontDescriptor& font, int pointSize, int wrapPixels,
             std::uint32_t rgb);

    TtfCalls ttf_;  // first: the fonts below close before it quits
    SDL_Renderer* renderer_;
    std::string assetsDir_;
    Log& log_;
    const std::uint64_t& frame_;
    std::size_t renders_ = 0;
    std::unordered_map<std::string, std::optional<FontDescriptor>> fonts_;
    std::map<std::pair<std::string, int>, TTF_Font*> openFonts_;
    std::unordered_map<std::string, float> lineSkipPerPoint_;
    std::unordered_map<std::string, TextTexture> texts_;
    std::string key_;  // reused to build cache keys
    std::unordered_map<std::string, TextLabel> fits_;
};

}  // namespace pisti
