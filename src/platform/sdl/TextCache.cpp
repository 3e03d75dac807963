// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/TextFit.h"

namespace pisti {

// Turns text labels into textures and keeps every step on the way: descriptors by resource name,
// open fonts by file and point size, line height per point by file, fitted labels and finished
// textures by a composed string. PointSizeFor translates a pixel line height into the point size
// that Text and Cached take. Failures are stored as empty entries too, so a missing font is
// neither reopened nor logged on each frame. Text, Cached and Fitted share the one buffer key_,
// and each fills it anew before its lookup.
TextCache::TextCache(SDL_Renderer* renderer, std::string assetsDir, Log& log,
                     const std::uint64_t& frame)
    : renderer_(renderer), assetsDir_(std::move(assetsDir)), log_(log), frame_(frame) {
    if (const std::string problem = ttf_.Load(); !problem.empty())
        log_.Warn(problem + "; no text is drawn");
}

TextCache::~TextCache() {
    // Textures belong to the renderer, so this cache has to go before the renderer is destroyed.
    for (auto& [key, text] : texts_)
        if (text.texture) SDL_DestroyTexture(text.texture);
    for (auto& [key, font] : openFonts_)
        if (font) ttf_.closeFont(font);
}

const FontDescriptor* TextCache::Font(const std::string& resource) {
    auto it = fonts_.find(resource);
    // An entry without a value records a descriptor that could not be read; it gives null without
    // touching the disk again.
    if (it != fonts_.end()) return it->second ? &*it->second : nullptr;
    std::optional<FontDescriptor> font;
    const std::filesystem::path descriptor = assetsDir_ + "/" + resource + ".json";
    std::ifstream in(descriptor);
    // With exceptions off, a missing or malformed file yields a discarded value, which fails the
    // is_object test below.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (in && doc.is_object() && doc.contains("file") && doc["file"].is_string()) {
        FontDescriptor f;
        // The font file is resolved against the descriptor's own folder; an absolute path would
        // replace that folder.
        f.file = (descriptor.parent_path() / doc["file"].get<std::string>()).string();
        if (doc.contains("size") && doc["size"].is_number()) f.size = doc["size"].get<float>();
        // Size and colour are optional: one with the wrong shape is passed over and the descriptor
        // keeps its default.
        if (doc.contains("color") && doc["color"].is_array() && doc["color"].size() == 4) {
            const auto& c = doc["color"];
            if (std::all_of(c.begin(), c.end(), [](const auto& v) { return v.is_number(); }))
                f.color = Color::Bytes(c[0].get<int>(), c[1].get<int>(), c[2].get<int>(),
                                       c[3].get<int>());
        }
        font = f;
    } else {
        log_.WarnOnce("font:" + resource,
                      "no font descriptor at '" + resource + "' (" + descriptor.string() + ")");
    }
    auto [pos, inserted] = fonts_.emplace(resource, font);
    return pos->second ? &*pos->second : nullptr;
}

TTF_Font* TextCache::OpenFont(const std::string& file, int pointSize) {
    const auto key = std::make_pair(file, pointSize);
    auto it = openFonts_.find(key);
    if (it != openFonts_.end()) return it->second;
    TTF_Font* font = ttf_.Loaded() ? ttf_.openFont(file.c_str(), pointSize) : nullptr;
    // Without the SDL_ttf library the null is stored quietly, since the constructor has already
    // warned.
    if (!font && ttf_.Loaded())
        log_.WarnOnce("ttf:" + file, "cannot open font " + file + ": " + SDL_GetError());
    openFonts_.emplace(key, font);
    return font;
}

// The point size whose line height is closest to the wanted one (line skip grows linearly).
int TextCache::PointSizeFor(const std::string& file, float lineHeightPixels) {
    auto it = lineSkipPerPoint_.find(file);
    if (it == lineSkipPerPoint_.end()) {
        float ratio = 0;
        // Measured once per file at 100 points: a line skip of 120 gives 1.2 pixels per point. The
        // probe font stays in openFonts_ until the cache is destroyed.
        if (TTF_Font* probe = OpenFont(file, 100)) ratio = ttf_.fontLineSkip(probe) / 100.0f;
        it = lineSkipPerPoint_.emplace(file, ratio).first;
    }
    // A ratio of 0 means the font did not open; callers get 0 as "no usable size".
    if (it->second <= 0) return 0;
    // Rounded to the nearest point: 36 pixels at 1.2 per point gives 30. Tiny heights are held at
    // 1, so 0 keeps its meaning of failure.
    return std::max(1, static_cast<int>(std::lround(lineHeightPixels / it->second)));
}

const TextCache::TextTexture* TextCache::Text(const TextLabel& label, const FontDescriptor& font,
                                              int pointSize, int wrapPixels, std::uint32_t rgb) {
    Key(label, font, pointSize, wrapPixels, rgb);
    auto it = texts_.find(key_);
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    TextTexture entry;
    entry.lastUsed = frame_;
    if (TTF_Font* f = OpenFont(font.file, pointSize)) {
        // rgb is packed as 0xRRGGBB and each cast keeps the low byte: 0xFF8000 gives 255, 128, 0.
        // The text is rendered opaque, and no alpha goes into the key.
        const SDL_Color colour{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                               static_cast<Uint8>(rgb), 255};
        SDL_Surface* surface = nullptr;
        if (wrapPixels > 0) {
            // The alignment is a setting of the font, which labels of other alignments share, so
            // it is set before each wrapped render.
            ttf_.setFontWrappedAlign(f, label.align == TextAlign::Left ? TTF_WRAPPED_ALIGN_LEFT
                                        : label.align == TextAlign::Right
                                            ? TTF_WRAPPED_ALIGN_RIGHT
                                            : TTF_WRAPPED_ALIGN_CENTER);
            surface = ttf_.renderBlendedWrapped(f, label.text.c_str(), colour,
                                                static_cast<Uint32>(wrapPixels));
        } else {
            surface = ttf_.renderBlended(f, label.text.c_str(), colour);
        }
        if (surface) {
            entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            entry.width = surface->w;
            entry.height = surface->h;
            SDL_FreeSurface(surface);
            if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            ++renders_;
        }
    }
    // Stored even when rendering failed: the same key then returns null above instead of trying
    // again.
    auto [pos, inserted] = texts_.emplace(key_, entry);
    return pos->second.texture ? &pos->second : nullptr;
}

// Measured once per text, font and size; the canvas keeps the answer.
const TextLabel& TextCache::Fitted(const TextLabel& label, const FontDescriptor& font, float ppu) {
    key_.clear();
    key_.append(font.file).append("|").append(std::to_string(label.size * ppu)).append("|");
    key_.append(std::to_string(label.fitWidth)).append("|").append(std::to_string(label.minSize));
    key_.append("|").append(label.text);
    auto it = fits_.find(key_);
    if (it != fits_.end()) return it->second;
    // The whole map is dropped once it has grown past the limit, so a reference returned earlier
    // may not outlive the next call.
    if (fits_.size() > kMaxFits) fits_.clear();
    // Measures in the label's units: the font is chosen in pixels (size times ppu, capped at
    // kMaxLinePixels) and the width divided back by ppu. A font that cannot be opened measures 0.
    auto measure = [&](const std::string& text, float size) {
        const int points = PointSizeFor(font.file, std::min(size * ppu, kMaxLinePixels));
        TTF_Font* f = points > 0 ? OpenFont(font.file, points) : nullptr;
        int w = 0, h = 0;
        if (!f || ttf_.sizeUtf8(f, text.c_str(), &w, &h) != 0) return 0.0f;
        return w / ppu;
    };
    // Without a minimum of its own, a label may shrink to two thirds: size 30 goes down to 20.
    const float floor = label.minSize > 0 ? label.minSize : label.size * 2.0f / 3.0f;
    const FittedText fitted = FitOneLine(label.text, label.size, floor, label.fitWidth, measure);
    TextLabel copy = label;
    copy.text = fitted.text;
    copy.size = fitted.size;
    copy.wrapWidth = 0;
    // key_ still holds this label's key, because measuring goes only through PointSizeFor and
    // OpenFont, which leave it alone. Anything added there must do the same.
    return fits_.emplace(key_, std::move(copy)).first->second;
}

// Builds the key that Text and Cached must agree on, so whatever changes the rendered pixels
// belongs here. The colour is written in decimal (0xFF8000 as 16744448), and the text comes last,
// so bars inside it cannot shift another field.
void TextCache::Key(const TextLabel& label, const FontDescriptor& font, int pointSize,
                    int wrapPixels, std::uint32_t rgb) {
    key_.clear();
    key_.append(font.file).append("|").append(std::to_string(pointSize)).append("|");
    key_.append(std::to_string(wrapPixels)).append("|");
    key_.push_back(static_cast<char>('0' + static_cast<int>(label.align)));
    key_.append("|").append(std::to_string(rgb));
    key_.append("|").append(label.text);
}

// Looks up without rendering: null means the text was not rendered yet or its rendering failed.
const TextCache::TextTexture* TextCache::Cached(const TextLabel& label, const FontDescriptor& font,
                                                int pointSize, int wrapPixels, std::uint32_t rgb) {
    Key(label, font, pointSize, wrapPixels, rgb);
    auto it = texts_.find(key_);
    if (it == texts_.end() || !it->second.texture) return nullptr;
    it->second.lastUsed = frame_;  // kept while covered, so it stays known as covered
    return &it->second;
}

}  // namespace pisti
