// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/SdlCanvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/TextFit.h"
#include "platform/headless/Headless.h"

namespace pisti {

namespace {
// Texts not drawn for this many frames give their texture back.
constexpr std::uint64_t kTextKeepFrames = 120;
// A label's texture never exceeds this line height; larger ones are scaled up when drawn.
constexpr float kMaxLinePixels = 320.0f;
// Pictures smaller than this on screen are not worth checking as covers.
constexpr float kMinCoverPixels = 64.0f;

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

// --- Picture sizes -------------------------------------------------------------------------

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

// --- Decoding ahead ------------------------------------------------------------------------

namespace {
PictureDecoder::Decoded Decode(const std::string& file, std::uint32_t pixelFormat) {
    PictureDecoder::Decoded out;
    if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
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

// --- Canvas --------------------------------------------------------------------------------

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, std::string assetsDir, Log& log,
                     PictureDecoder* decoder)
    : renderer_(renderer), assetsDir_(std::move(assetsDir)), log_(log), decoder_(decoder) {
    if (!TTF_WasInit()) TTF_Init();
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // Pictures in the window surface's own channel order: SDL blends those with its fast
    // blitters, other orders go through a per-pixel conversion.
    pixelFormat_ = SDL_PIXELFORMAT_RGBA32;
    if (SDL_Window* window = software_ ? SDL_RenderGetWindow(renderer_) : nullptr) {
        switch (SDL_GetWindowPixelFormat(window)) {
            case SDL_PIXELFORMAT_RGB888:
            case SDL_PIXELFORMAT_ARGB8888:
                pixelFormat_ = SDL_PIXELFORMAT_ARGB8888;
                break;
            case SDL_PIXELFORMAT_BGR888:
            case SDL_PIXELFORMAT_ABGR8888:
                pixelFormat_ = SDL_PIXELFORMAT_ABGR8888;
                break;
            default:
                break;
        }
    }
}

SdlCanvas::~SdlCanvas() {
    if (caretTexture_) SDL_DestroyTexture(caretTexture_);
    for (auto& [path, entry] : pictures_) {
        for (SizedCopy& c : entry.copies)
            if (c.texture) SDL_DestroyTexture(c.texture);
        for (TurnedCopy& c : entry.turned)
            if (c.texture) SDL_DestroyTexture(c.texture);
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        if (entry.spinSource) SDL_FreeSurface(entry.spinSource);
    }
    for (auto& [key, text] : texts_)
        if (text.texture) SDL_DestroyTexture(text.texture);
    for (auto& [key, font] : openFonts_)
        if (font) TTF_CloseFont(font);
}

namespace {
std::size_t PixelBytes(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}
}  // namespace

SdlCanvas::PictureEntry* SdlCanvas::Picture(const std::string& path) {
    auto it = pictures_.find(path);
    if (it != pictures_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture || it->second.dropped ? &it->second : nullptr;
    }
    PictureEntry entry;
    entry.path = path;
    entry.lastUsed = frame_;
    if (!LoadOriginal(entry, true))
        log_.WarnOnce("texture:" + path, "cannot draw '" + path + "': " + SDL_GetError());
    auto [pos, inserted] = pictures_.emplace(path, std::move(entry));
    return pos->second.texture ? &pos->second : nullptr;
}

namespace {
// Whether every pixel is the same.
bool Uniform(const SDL_Surface* surface) {
    const int bpp = surface->format->BytesPerPixel;
    const auto* base = static_cast<const Uint8*>(surface->pixels);
    for (int x = 1; x < surface->w; ++x)
        if (std::memcmp(base, base + x * bpp, static_cast<std::size_t>(bpp)) != 0) return false;
    const auto rowBytes = static_cast<std::size_t>(surface->w * bpp);
    for (int y = 1; y < surface->h; ++y)
        if (std::memcmp(base, base + y * surface->pitch, rowBytes) != 0) return false;
    return true;
}
}  // namespace

namespace {
// Frames a picture drawn only through its copies keeps its own texture, and the size below
// which it always does (small pictures, like cards, come and go at many sizes and turns: loading
// them back would cost more than they hold).
constexpr std::uint64_t kKeepOriginalFrames = 90;
constexpr std::size_t kDropOriginalBytes = 1u << 20;
}  // namespace

// decoded: take it from the decoder if it was decoded ahead.
bool SdlCanvas::LoadOriginal(PictureEntry& entry, bool decoded) {
    std::optional<PictureDecoder::Decoded> ahead;
    if (decoder_ && decoded) ahead = decoder_->Take(entry.path);
    if (!ahead || !ahead->surface) {
        if (ahead) SDL_ClearError();
        ahead = PictureDecoder::Decoded{};
        const std::string file = assetsDir_ + "/" + entry.path + ".png";
        if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
            ahead->opaque =
                !SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) && !loaded->format->palette;
            ahead->surface = loaded;
        }
    }
    SDL_Surface* surface = ahead->surface;
    if (!surface) return false;
    entry.opaque = ahead->opaque;
    const bool plain = !surface->format->palette && !SDL_HasColorKey(surface);
    if (software_ && plain && PixelBytes(surface->w, surface->h) >= kDropOriginalBytes &&
        Uniform(surface)) {
        // One colour all over (a dimming cover): a few pixels of it draw the same.
        Uint32 colour = 0;
        if (SDL_ConvertPixels(1, 1, surface->format->format, surface->pixels, surface->pitch,
                              pixelFormat_, &colour, 4) == 0) {
            constexpr int kSide = 8;
            entry.texture =
                SDL_CreateTexture(renderer_, pixelFormat_, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
            const std::vector<Uint32> pixels(kSide * kSide, colour);
            if (entry.texture &&
                SDL_UpdateTexture(entry.texture, nullptr, pixels.data(), kSide * 4) == 0) {
                entry.uniform = true;
                entry.colour = colour;
                Loaded(entry, surface, PixelBytes(kSide, kSide));
                return true;
            }
            if (entry.texture) SDL_DestroyTexture(entry.texture);
            entry.texture = nullptr;
        }
    }
    if (software_ && plain && surface->format->format != pixelFormat_) {
        // Converted straight into the texture: no third copy of a large picture on the way.
        entry.texture = SDL_CreateTexture(renderer_, pixelFormat_, SDL_TEXTUREACCESS_STREAMING,
                                          surface->w, surface->h);
        void* pixels = nullptr;
        int pitch = 0;
        bool converted =
            entry.texture && SDL_LockTexture(entry.texture, nullptr, &pixels, &pitch) == 0;
        if (converted) {
            converted =
                SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                                  surface->pitch, pixelFormat_, pixels, pitch) == 0;
            SDL_UnlockTexture(entry.texture);
        }
        if (converted) {
            entry.readable = true;
            Loaded(entry, surface, PixelBytes(surface->w, surface->h));
            return true;
        }
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
    }
    if (surface->format->format != pixelFormat_) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, pixelFormat_, 0);
        SDL_FreeSurface(surface);
        surface = converted;
    }
    if (!surface) return false;
    if (software_) {
        // Streaming: its pixels stay readable for the copies made in advance.
        entry.texture = SDL_CreateTexture(renderer_, pixelFormat_, SDL_TEXTUREACCESS_STREAMING,
                                          surface->w, surface->h);
        if (entry.texture &&
            SDL_UpdateTexture(entry.texture, nullptr, surface->pixels, surface->pitch) != 0) {
            SDL_DestroyTexture(entry.texture);
            entry.texture = nullptr;
        }
        entry.readable = entry.texture != nullptr;
    } else {
        entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    }
    if (!entry.texture) {
        entry.width = surface->w;
        entry.height = surface->h;
        SDL_FreeSurface(surface);
        return false;
    }
    Loaded(entry, surface, PixelBytes(surface->w, surface->h));
    return true;
}

// The picture's texture is in: it takes the size of `surface` (then freed), and `bytes` count.
void SdlCanvas::Loaded(PictureEntry& entry, SDL_Surface* surface, std::size_t bytes) {
    entry.width = surface->w;
    entry.height = surface->h;
    SDL_FreeSurface(surface);
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    entry.ownBytes = bytes;
    pictureBytes_ += bytes;
    entry.originalUsed = ticks_;
    entry.dropped = false;
}

SDL_Texture* SdlCanvas::Original(PictureEntry& entry) {
    if (entry.dropped && !LoadOriginal(entry, false)) {
        log_.WarnOnce("texture:" + entry.path,
                      "cannot draw '" + entry.path + "' again: " + SDL_GetError());
        entry.dropped = false;  // and it stays undrawn
    }
    entry.originalUsed = ticks_;
    return entry.texture;
}

void SdlCanvas::Tick() {
    ++ticks_;
    Housekeeping();
}

void SdlCanvas::Housekeeping() {
    if (ticks_ - housekept_ < 60) return;
    housekept_ = ticks_;
    EvictUnusedTexts();
    DropOriginals();
#if defined(__GLIBC__)
    // Large pictures freed stay in the heap, counted as resident, until given back.
    if (freedSinceTrim_ >= (4u << 20)) malloc_trim(0);
#endif
    freedSinceTrim_ = 0;
}

void SdlCanvas::DropOriginals() {
    for (auto& [path, entry] : pictures_) {
        if (!entry.readable || !entry.texture ||
            ticks_ - entry.originalUsed <= kKeepOriginalFrames ||
            PixelBytes(entry.width, entry.height) < kDropOriginalBytes)
            continue;
        const bool copied = std::any_of(entry.copies.begin(), entry.copies.end(),
                                        [](const SizedCopy& c) { return c.texture != nullptr; }) ||
                            std::any_of(entry.turned.begin(), entry.turned.end(),
                                        [](const TurnedCopy& c) { return c.texture != nullptr; });
        if (!copied) continue;
        DestroyCopy(entry.texture, entry.ownBytes);
        entry.texture = nullptr;
        entry.dropped = true;
    }
}

SDL_Surface* SdlCanvas::LockPixels(PictureEntry& entry) {
    void* pixels = nullptr;
    int pitch = 0;
    if (!entry.readable || !Original(entry) ||
        SDL_LockTexture(entry.texture, nullptr, &pixels, &pitch) != 0)
        return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, entry.width, entry.height, 32,
                                                              pitch, pixelFormat_);
    if (!surface) SDL_UnlockTexture(entry.texture);
    return surface;
}

void SdlCanvas::UnlockPixels(PictureEntry& entry, SDL_Surface* pixels) {
    SDL_FreeSurface(pixels);
    SDL_UnlockTexture(entry.texture);
}

SDL_Texture* SdlCanvas::CopyTexture(SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    pictureBytes_ += PixelBytes(surface->w, surface->h);
    return texture;
}

void SdlCanvas::DestroyCopy(SDL_Texture* texture, int width, int height) {
    DestroyCopy(texture, PixelBytes(width, height));
}

void SdlCanvas::DestroyCopy(SDL_Texture* texture, std::size_t bytes) {
    if (!texture) return;
    Forget(texture);
    if (planning_)  // a blit planned earlier in this frame may still use it
        doomed_.push_back(texture);
    else
        SDL_DestroyTexture(texture);
    freedSinceTrim_ += bytes;
    pictureBytes_ -= std::min(pictureBytes_, bytes);
}

// Over the budget, pictures this frame did not draw go, least recently drawn first (they are
// decoded again when a screen needs them back).
void SdlCanvas::EvictPictures() {
    while (pictureBytes_ > pictureBudget_) {
        auto oldest = pictures_.end();
        for (auto it = pictures_.begin(); it != pictures_.end(); ++it)
            if ((it->second.texture || it->second.dropped) && it->second.lastUsed != frame_ &&
                (oldest == pictures_.end() || it->second.lastUsed < oldest->second.lastUsed))
                oldest = it;
        if (oldest == pictures_.end()) return;
        PictureEntry& entry = oldest->second;
        for (SizedCopy& c : entry.copies) DestroyCopy(c.texture, c.width, c.height);
        for (TurnedCopy& c : entry.turned) DestroyCopy(c.texture, c.textureWidth, c.textureHeight);
        DestroyCopy(entry.texture, entry.ownBytes);
        FreeSpinSource(entry);
        pictures_.erase(oldest);
    }
}

SDL_Texture* SdlCanvas::TextureAt(PictureEntry& entry, float w, float h, bool& exact) {
    exact = false;
    if (!entry.readable && !entry.uniform) return Original(entry);
    const int iw = static_cast<int>(std::lround(w)), ih = static_cast<int>(std::lround(h));
    if (iw == entry.width && ih == entry.height && !entry.uniform) {
        exact = true;
        return Original(entry);
    }
    if (iw <= 0 || ih <= 0 || iw > 4096 || ih > 4096) return Original(entry);
    auto copy = std::find_if(entry.copies.begin(), entry.copies.end(),
                             [&](const SizedCopy& c) { return c.width == iw && c.height == ih; });
    if (copy == entry.copies.end()) {
        if (entry.copies.size() >= 6) {  // forget the least recently used size
            auto oldest = std::min_element(
                entry.copies.begin(), entry.copies.end(),
                [](const SizedCopy& a, const SizedCopy& b) { return a.lastUsed < b.lastUsed; });
            DestroyCopy(oldest->texture, oldest->width, oldest->height);
            entry.copies.erase(oldest);
        }
        entry.copies.push_back({iw, ih, nullptr, 0, 0});
        copy = entry.copies.end() - 1;
    }
    if (copy->lastUsed != frame_) ++copy->hits;
    copy->lastUsed = frame_;
    if (!copy->texture && copy->hits >= 3) {  // steady for three frames: worth a copy
        SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, iw, ih, 32, pixelFormat_);
        if (sized && entry.uniform) {  // what stretching it would give
            if (SDL_FillRect(sized, nullptr, entry.colour) == 0) copy->texture = CopyTexture(sized);
        } else if (SDL_Surface* pixels = sized ? LockPixels(entry) : nullptr) {
            const bool stretched = SDL_SoftStretchLinear(pixels, nullptr, sized, nullptr) == 0;
            UnlockPixels(entry, pixels);
            if (stretched) copy->texture = CopyTexture(sized);
        }
        if (sized) SDL_FreeSurface(sized);
    }
    if (!copy->texture) return Original(entry);
    exact = true;
    return copy->texture;
}

namespace {
// `src` turned by the linear map `turn` (output pixels per source pixel, y down) about its
// centre, into a surface just holding the result. Bilinear, on premultiplied colour so the
// transparent surroundings don't darken the edges, which come out smooth. Any 32-bit format
// with alpha; the three colour bytes are treated alike.
SDL_Surface* Turn(const SDL_Surface* src, const float turn[4]) {
    const float a = turn[0], b = turn[1], c = turn[2], d = turn[3];
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-6f || src->format->BytesPerPixel != 4 || !src->format->Amask)
        return nullptr;
    const int shift = src->format->Ashift / 8;
    const int alphaByte = SDL_BYTEORDER == SDL_LIL_ENDIAN ? shift : 3 - shift;
    int colourBytes[3], n = 0;
    for (int k = 0; k < 4; ++k)
        if (k != alphaByte) colourBytes[n++] = k;
    const float sw = static_cast<float>(src->w), sh = static_cast<float>(src->h);
    const float halfW = 0.5f * (std::fabs(a) * sw + std::fabs(c) * sh);
    const float halfH = 0.5f * (std::fabs(b) * sw + std::fabs(d) * sh);
    const int w = 2 * static_cast<int>(std::ceil(halfW)) + 2;
    const int h = 2 * static_cast<int>(std::ceil(halfH)) + 2;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, src->format->format);
    if (!out) return nullptr;
    // Output offset from the centre -> source pixel coordinates.
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    const auto* pixels = static_cast<const Uint8*>(src->pixels);
    const auto texel = [&](int x, int y, float weight, float acc[4]) {
        if (x < 0 || y < 0 || x >= src->w || y >= src->h) return;  // transparent outside
        const Uint8* p = pixels + y * src->pitch + x * 4;
        const float alpha = p[alphaByte] * weight;
        for (int k = 0; k < 3; ++k) acc[k] += p[colourBytes[k]] * alpha;
        acc[3] += alpha;
    };
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint8*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        const float oy = static_cast<float>(y) + 0.5f - 0.5f * static_cast<float>(h);
        for (int x = 0; x < w; ++x) {
            const float ox = static_cast<float>(x) + 0.5f - 0.5f * static_cast<float>(w);
            // Source position, relative to texel centres.
            const float sx = ia * ox + ic * oy + 0.5f * sw - 0.5f;
            const float sy = ib * ox + id * oy + 0.5f * sh - 0.5f;
            Uint8* q = row + x * 4;
            if (sx <= -1 || sy <= -1 || sx >= sw || sy >= sh) {
                q[0] = q[1] = q[2] = q[3] = 0;
                continue;
            }
            const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            const float fx = sx - static_cast<float>(x0), fy = sy - static_cast<float>(y0);
            float acc[4] = {0, 0, 0, 0};
            texel(x0, y0, (1 - fx) * (1 - fy), acc);
            texel(x0 + 1, y0, fx * (1 - fy), acc);
            texel(x0, y0 + 1, (1 - fx) * fy, acc);
            texel(x0 + 1, y0 + 1, fx * fy, acc);
            if (acc[3] <= 0) {
                q[0] = q[1] = q[2] = q[3] = 0;
                continue;
            }
            for (int k = 0; k < 3; ++k)
                q[colourBytes[k]] =
                    static_cast<Uint8>(std::clamp(std::lround(acc[k] / acc[3]), 0L, 255L));
            q[alphaByte] = static_cast<Uint8>(std::clamp(std::lround(acc[3]), 0L, 255L));
        }
    }
    return out;
}
}  // namespace

const SdlCanvas::TurnedCopy* SdlCanvas::TurnedAt(PictureEntry& entry, int w, int h,
                                                 const float turn[4]) {
    if (!entry.readable || w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
    std::array<int, 4> key{};
    for (int i = 0; i < 4; ++i)
        key[static_cast<std::size_t>(i)] = static_cast<int>(std::lround(turn[i] * 1000));
    auto copy = std::find_if(entry.turned.begin(), entry.turned.end(), [&](const TurnedCopy& c) {
        return c.width == w && c.height == h && c.turn == key;
    });
    if (copy == entry.turned.end()) {
        if (entry.turned.size() >= 8) {  // a turning picture: forget the least recently used
            auto oldest = std::min_element(
                entry.turned.begin(), entry.turned.end(),
                [](const TurnedCopy& a, const TurnedCopy& b) { return a.lastUsed < b.lastUsed; });
            DestroyCopy(oldest->texture, oldest->textureWidth, oldest->textureHeight);
            entry.turned.erase(oldest);
        }
        entry.turned.push_back({w, h, key, nullptr, 0, 0, 0, 0});
        copy = entry.turned.end() - 1;
    }
    if (copy->lastUsed != frame_) ++copy->hits;
    copy->lastUsed = frame_;
    if (!copy->texture && copy->hits >= 3) {  // steady for three frames: worth a copy
        SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, pixelFormat_);
        bool stretched = false;
        if (SDL_Surface* pixels = sized ? LockPixels(entry) : nullptr) {
            stretched = SDL_SoftStretchLinear(pixels, nullptr, sized, nullptr) == 0;
            UnlockPixels(entry, pixels);
        }
        if (stretched) {
            const float unit[4] = {turn[0] * static_cast<float>(entry.width) / w,
                                   turn[1] * static_cast<float>(entry.width) / w,
                                   turn[2] * static_cast<float>(entry.height) / h,
                                   turn[3] * static_cast<float>(entry.height) / h};
            if (SDL_Surface* turned = Turn(sized, unit)) {
                copy->texture = CopyTexture(turned);
                copy->textureWidth = turned->w;
                copy->textureHeight = turned->h;
                SDL_FreeSurface(turned);
            }
        }
        if (sized) SDL_FreeSurface(sized);
    }
    return copy->texture ? &*copy : nullptr;
}

const FontDescriptor* SdlCanvas::Font(const std::string& resource) {
    auto it = fonts_.find(resource);
    if (it != fonts_.end()) return it->second ? &*it->second : nullptr;
    std::optional<FontDescriptor> font;
    const std::filesystem::path descriptor = assetsDir_ + "/" + resource + ".json";
    std::ifstream in(descriptor);
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (in && doc.is_object() && doc.contains("file") && doc["file"].is_string()) {
        FontDescriptor f;
        f.file = (descriptor.parent_path() / doc["file"].get<std::string>()).string();
        if (doc.contains("size") && doc["size"].is_number()) f.size = doc["size"].get<float>();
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

TTF_Font* SdlCanvas::OpenFont(const std::string& file, int pointSize) {
    const auto key = std::make_pair(file, pointSize);
    auto it = openFonts_.find(key);
    if (it != openFonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(file.c_str(), pointSize);
    if (!font) log_.WarnOnce("ttf:" + file, "cannot open font " + file + ": " + TTF_GetError());
    openFonts_.emplace(key, font);
    return font;
}

// The point size whose line height is closest to the wanted one (line skip grows linearly).
int SdlCanvas::PointSizeFor(const std::string& file, float lineHeightPixels) {
    auto it = lineSkipPerPoint_.find(file);
    if (it == lineSkipPerPoint_.end()) {
        float ratio = 0;
        if (TTF_Font* probe = OpenFont(file, 100)) ratio = TTF_FontLineSkip(probe) / 100.0f;
        it = lineSkipPerPoint_.emplace(file, ratio).first;
    }
    if (it->second <= 0) return 0;
    return std::max(1, static_cast<int>(std::lround(lineHeightPixels / it->second)));
}

const SdlCanvas::TextTexture* SdlCanvas::Text(const TextLabel& label, const FontDescriptor& font,
                                              int pointSize, int wrapPixels) {
    TextKey(label, font, pointSize, wrapPixels);
    auto it = texts_.find(key_);
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    TextTexture entry;
    entry.lastUsed = frame_;
    if (TTF_Font* f = OpenFont(font.file, pointSize)) {
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* surface = nullptr;
        if (wrapPixels > 0) {
            TTF_SetFontWrappedAlign(f, label.align == TextAlign::Left ? TTF_WRAPPED_ALIGN_LEFT
                                       : label.align == TextAlign::Right
                                           ? TTF_WRAPPED_ALIGN_RIGHT
                                           : TTF_WRAPPED_ALIGN_CENTER);
            surface = TTF_RenderUTF8_Blended_Wrapped(f, label.text.c_str(), white,
                                                     static_cast<Uint32>(wrapPixels));
        } else {
            surface = TTF_RenderUTF8_Blended(f, label.text.c_str(), white);
        }
        if (surface) {
            entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            entry.width = surface->w;
            entry.height = surface->h;
            SDL_FreeSurface(surface);
            if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            ++textRenders_;
        }
    }
    auto [pos, inserted] = texts_.emplace(key_, entry);
    return pos->second.texture ? &pos->second : nullptr;
}

// Measured once per text, font and size; the canvas keeps the answer.
const TextLabel& SdlCanvas::Fitted(const TextLabel& label, const FontDescriptor& font, float ppu) {
    key_.clear();
    key_.append(font.file).append("|").append(std::to_string(label.size * ppu)).append("|");
    key_.append(std::to_string(label.fitWidth)).append("|").append(std::to_string(label.minSize));
    key_.append("|").append(label.text);
    auto it = fits_.find(key_);
    if (it != fits_.end()) return it->second;
    if (fits_.size() > kMaxFits) fits_.clear();
    auto measure = [&](const std::string& text, float size) {
        const int points = PointSizeFor(font.file, std::min(size * ppu, kMaxLinePixels));
        TTF_Font* f = points > 0 ? OpenFont(font.file, points) : nullptr;
        int w = 0, h = 0;
        if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0.0f;
        return w / ppu;
    };
    const float floor = label.minSize > 0 ? label.minSize : label.size * 2.0f / 3.0f;
    const FittedText fitted = FitOneLine(label.text, label.size, floor, label.fitWidth, measure);
    TextLabel copy = label;
    copy.text = fitted.text;
    copy.size = fitted.size;
    copy.wrapWidth = 0;
    return fits_.emplace(key_, std::move(copy)).first->second;
}

void SdlCanvas::TextKey(const TextLabel& label, const FontDescriptor& font, int pointSize,
                        int wrapPixels) {
    key_.clear();
    key_.append(font.file).append("|").append(std::to_string(pointSize)).append("|");
    key_.append(std::to_string(wrapPixels)).append("|");
    key_.push_back(static_cast<char>('0' + static_cast<int>(label.align)));
    key_.append("|").append(label.text);
}

const SdlCanvas::TextTexture* SdlCanvas::CachedText(const TextLabel& label,
                                                    const FontDescriptor& font, int pointSize,
                                                    int wrapPixels) {
    TextKey(label, font, pointSize, wrapPixels);
    auto it = texts_.find(key_);
    if (it == texts_.end() || !it->second.texture) return nullptr;
    it->second.lastUsed = frame_;  // kept while covered, so it stays known as covered
    return &it->second;
}

void SdlCanvas::EvictUnusedTexts() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kTextKeepFrames) {
            Forget(it->second.texture);
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {
// Pictures at least this large on screen (both ways) that keep turning are turned by the
// canvas itself.
constexpr int kSpinPixels = 256;
}  // namespace

// Places a texture of `size` local units centred at local point `centre` under matrix m.
void SdlCanvas::DrawQuad(SDL_Texture* texture, const Affine& m, Vec2 centre, Vec2 size, Color color,
                         PictureEntry* picture, bool bookkeepingOnly) {
    const float ppu = view_.PixelsPerUnit();
    const float axisX = std::hypot(m.a, m.b), axisY = std::hypot(m.c, m.d);
    const float w = axisX * size.x * ppu, h = axisY * size.y * ppu;
    if (w < 0.25f || h < 0.25f) return;
    const Vec2 at = WorldToOutput(view_, m.Apply(centre));
    // Cheap cull: the rotated quad lies inside its bounding circle.
    const float reach = 0.5f * std::hypot(w, h);
    if (at.x + reach < 0 || at.x - reach > view_.w + 2 * view_.x || at.y + reach < 0 ||
        at.y - reach > view_.h + 2 * view_.y)
        return;
    const double degrees = std::atan2(m.b, m.a) * 180.0 / 3.14159265358979;
    const bool mirrored = m.a * m.d - m.b * m.c < 0;
    const bool turned = std::fabs(degrees) >= 0.01 || mirrored;
    if (picture && picture->readable && turned) {
        // Output pixels per picture pixel (original size), y down.
        const float sx = size.x * ppu / static_cast<float>(picture->width);
        const float sy = size.y * ppu / static_cast<float>(picture->height);
        const float turn[4] = {m.a * sx, -m.b * sx, -m.c * sy, m.d * sy};
        const int iw = static_cast<int>(std::lround(w)), ih = static_cast<int>(std::lround(h));
        if (const TurnedCopy* copy = TurnedAt(*picture, iw, ih, turn)) {
            if (bookkeepingOnly) return;
            Blit& blit = NewBlit(color);
            blit.texture = copy->texture;
            blit.x = static_cast<float>(std::lround(at.x - copy->textureWidth / 2.0f));
            blit.y = static_cast<float>(std::lround(at.y - copy->textureHeight / 2.0f));
            blit.w = static_cast<float>(copy->textureWidth);
            blit.h = static_cast<float>(copy->textureHeight);
            blit.x0 = static_cast<int>(blit.x) - 1;
            blit.y0 = static_cast<int>(blit.y) - 1;
            blit.x1 = static_cast<int>(blit.x + blit.w) + 1;
            blit.y1 = static_cast<int>(blit.y + blit.h) + 1;
            return;
        }
        // Still turning: a large one is turned here, straight onto the output.
        SDL_Surface* source =
            iw >= kSpinPixels && ih >= kSpinPixels && Target()
                ? (bookkeepingOnly ? picture->spinSource : SpinSource(*picture, iw, ih))
                : nullptr;
        if (source) {
            if (bookkeepingOnly) return;
            Blit& blit = NewBlit(color);
            blit.mode = Blit::Mode::Spun;
            blit.source = source;
            blit.x = at.x - iw / 2.0f, blit.y = at.y - ih / 2.0f;
            blit.w = static_cast<float>(iw), blit.h = static_cast<float>(ih);
            blit.angle = -degrees;
            blit.flip = mirrored;
            // Its visible pixels lie within a circle, however it turns (a burst's fade).
            if (!picture->contentKnown) FindContent(*picture);
            const float scale = std::max(static_cast<float>(iw) / picture->width,
                                         static_cast<float>(ih) / picture->height);
            blit.Around(
                at,
                std::min(0.5f * std::hypot(blit.w, blit.h), picture->contentRadius * scale) + 2);
            return;
        }
    }
    bool exact = false;
    if (picture) texture = TextureAt(*picture, w, h, exact);
    if (bookkeepingOnly || !texture) return;
    Blit& blit = NewBlit(color);
    blit.texture = texture;
    // e.g. backgrounds: a plain copy is several times faster
    blit.blend = !(picture && picture->opaque && color.a >= 1);
    SDL_FRect dst{at.x - w / 2, at.y - h / 2, w, h};
    if (exact) {  // whole pixels, so the copy lands 1:1
        dst.w = std::round(w);
        dst.h = std::round(h);
        dst.x = std::round(at.x - dst.w / 2);
        dst.y = std::round(at.y - dst.h / 2);
    }
    blit.x = dst.x, blit.y = dst.y, blit.w = dst.w, blit.h = dst.h;
    if (std::fabs(degrees) < 0.01 && !mirrored) {
        blit.mode = exact ? Blit::Mode::Pixels : Blit::Mode::Sized;
        blit.x0 = static_cast<int>(std::floor(dst.x)) - 1;
        blit.y0 = static_cast<int>(std::floor(dst.y)) - 1;
        blit.x1 = static_cast<int>(std::ceil(dst.x + dst.w)) + 1;
        blit.y1 = static_cast<int>(std::ceil(dst.y + dst.h)) + 1;
        if (exact && picture && picture->readable && blit.a == 255 && dst.w >= kMinCoverPixels &&
            dst.h >= kMinCoverPixels) {
            if (!picture->interiorKnown) FindInterior(*picture);
            if (picture->interiorX1 > picture->interiorX0) {
                // As for leaving out what is covered: filtering blends a picture pixel's width.
                const float sx = dst.w / static_cast<float>(picture->width);
                const float sy = dst.h / static_cast<float>(picture->height);
                const float mx = 1 + std::max(sx, 1.0f), my = 1 + std::max(sy, 1.0f);
                blit.coverX0 = static_cast<int>(std::ceil(dst.x + picture->interiorX0 * sx + mx));
                blit.coverY0 = static_cast<int>(std::ceil(dst.y + picture->interiorY0 * sy + my));
                blit.coverX1 = static_cast<int>(std::floor(dst.x + picture->interiorX1 * sx - mx));
                blit.coverY1 = static_cast<int>(std::floor(dst.y + picture->interiorY1 * sy - my));
            }
        }
    } else {
        // World angles turn counter-clockwise with y up; SDL's turn clockwise with y down.
        blit.mode = Blit::Mode::Turned;
        blit.angle = -degrees;
        blit.flip = mirrored;
        blit.Around(at, 0.5f * std::hypot(dst.w, dst.h) + 2);
    }
}

SdlCanvas::Blit& SdlCanvas::NewBlit(Color color) {
    Blit& blit = blits_.emplace_back();
    blit.r = Channel(color.r), blit.g = Channel(color.g), blit.b = Channel(color.b);
    blit.a = Channel(color.a);
    blit.owner = owner_;
    blit.part = part_++;
    return blit;
}

void SdlCanvas::Run(const Blit& blit) {
    if (!blit.texture) {
        if (blit.mode == Blit::Mode::Spun) Spin(blit);
        return;
    }
    SDL_SetTextureColorMod(blit.texture, blit.r, blit.g, blit.b);
    SDL_SetTextureAlphaMod(blit.texture, blit.a);
    SDL_SetTextureBlendMode(blit.texture, blit.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    const SDL_FRect dst{blit.x, blit.y, blit.w, blit.h};
    if (blit.mode == Blit::Mode::Turned)
        SDL_RenderCopyExF(renderer_, blit.texture, nullptr, &dst, blit.angle, nullptr,
                          blit.flip ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    else
        SDL_RenderCopyF(renderer_, blit.texture, nullptr, &dst);  // the software fast path
}

void SdlCanvas::Forget(const void* pixels) {
    for (Blit& blit : shown_) {
        if (blit.texture == pixels) blit.texture = nullptr;
        if (blit.source == pixels) blit.source = nullptr;
    }
}

SDL_Surface* SdlCanvas::Target() {
    if (target_) return target_;
    SDL_Window* window = software_ ? SDL_RenderGetWindow(renderer_) : nullptr;
    return window ? SDL_GetWindowSurface(window) : nullptr;
}

SDL_Surface* SdlCanvas::SpinSource(PictureEntry& entry, int w, int h) {
    if (entry.spinSource && entry.spinSource->w == w && entry.spinSource->h == h)
        return entry.spinSource;
    FreeSpinSource(entry);
    SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, pixelFormat_);
    if (SDL_Surface* pixels = sized ? LockPixels(entry) : nullptr) {
        const bool stretched = SDL_SoftStretchLinear(pixels, nullptr, sized, nullptr) == 0;
        UnlockPixels(entry, pixels);
        if (stretched) {
            entry.spinSource = sized;
            pictureBytes_ += PixelBytes(w, h);
            return sized;
        }
    }
    if (sized) SDL_FreeSurface(sized);
    return nullptr;
}

void SdlCanvas::FreeSpinSource(PictureEntry& entry) {
    SDL_Surface* old = entry.spinSource;
    if (!old) return;
    entry.spinSource = nullptr;
    Forget(old);
    pictureBytes_ -= std::min(pictureBytes_, PixelBytes(old->w, old->h));
    freedSinceTrim_ += PixelBytes(old->w, old->h);
    if (planning_)
        doomedSurfaces_.push_back(old);
    else
        SDL_FreeSurface(old);
}

// Bilinear on premultiplied colour, like the copies turned in advance, blended as SDL blends
// (colour and alpha modulated), only within the clip. Much cheaper than SDL's turning, which
// makes a whole turned surface first.
void SdlCanvas::Spin(const Blit& blit) {
    SDL_Surface* out = Target();
    const SDL_Surface* src = blit.source;
    if (!out || !src) return;
    SDL_RenderFlush(renderer_);  // what was queued lies below
    const int sw = src->w, sh = src->h;
    const double radians = blit.angle * 3.14159265358979 / 180.0;
    const float cs = static_cast<float>(std::cos(radians)),
                sn = static_cast<float>(std::sin(radians));
    const float cx = blit.x + 0.5f * blit.w, cy = blit.y + 0.5f * blit.h;
    const int x0 = std::max({blit.x0, clip_.x, 0}), y0 = std::max({blit.y0, clip_.y, 0});
    const int x1 = std::min({blit.x1, clip_.x + clip_.w, out->w});
    const int y1 = std::min({blit.y1, clip_.y + clip_.h, out->h});
    if (x0 >= x1 || y0 >= y1) return;
    if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return;
    const Uint32 amask = src->format->Amask;
    const int ashift = src->format->Ashift;
    const int shift0 = src->format->Rshift, shift1 = src->format->Gshift;
    const int shift2 = src->format->Bshift;
    const Uint32 others = ~(0xFFu << shift0 | 0xFFu << shift1 | 0xFFu << shift2);
    const Uint32 mod0 = blit.r, mod1 = blit.g, mod2 = blit.b, alphaMod = blit.a;
    const auto* pixels = static_cast<const Uint8*>(src->pixels);
    const int pitch = src->pitch;
    const float flipY = blit.flip ? -1.0f : 1.0f;
    const float fw = static_cast<float>(sw), fh = static_cast<float>(sh);
    const float halfW = 0.5f * fw - 0.5f, halfH = 0.5f * fh - 0.5f;
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        const float dy = static_cast<float>(y) + 0.5f - cy;
        // Only across the circle holding its visible pixels.
        const float half = std::sqrt(std::max(0.0f, blit.reach * blit.reach - dy * dy));
        const int from = std::max(x0, static_cast<int>(std::floor(cx - half)));
        const int to = std::min(x1, static_cast<int>(std::ceil(cx + half)));
        // Turned back (SDL turns clockwise, y down), then flipped: the picture pixel is
        // (u, v) = row + x * step, computed afresh for each pixel (the same wherever a clip
        // starts the row).
        const float rowU = sn * dy + halfW, rowV = flipY * cs * dy + halfH;
        const float stepU = cs, stepV = -flipY * sn;
        for (int x = from; x < to; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float u = stepU * dx + rowU, v = stepV * dx + rowV;
            if (!(u > -1 && v > -1 && u < fw && v < fh)) continue;
            // Truncation is the floor here: both are above -1.
            const int iu = static_cast<int>(u + 1) - 1, iv = static_cast<int>(v + 1) - 1;
            const Uint32 fu = static_cast<Uint32>((u - static_cast<float>(iu)) * 128);
            const Uint32 fv = static_cast<Uint32>((v - static_cast<float>(iv)) * 128);
            Uint32 texels[4];
            if (iu >= 0 && iv >= 0 && iu + 1 < sw && iv + 1 < sh) {
                const auto* top = reinterpret_cast<const Uint32*>(pixels + iv * pitch) + iu;
                const auto* bottom =
                    reinterpret_cast<const Uint32*>(pixels + (iv + 1) * pitch) + iu;
                texels[0] = top[0], texels[1] = top[1], texels[2] = bottom[0];
                texels[3] = bottom[1];
            } else {  // at the edge: outside is transparent
                for (int k = 0; k < 4; ++k) {
                    const int tx = iu + (k & 1), ty = iv + (k >> 1);
                    texels[k] = tx < 0 || ty < 0 || tx >= sw || ty >= sh
                                    ? 0
                                    : reinterpret_cast<const Uint32*>(pixels + ty * pitch)[tx];
                }
            }
            if (!((texels[0] | texels[1] | texels[2] | texels[3]) & amask)) continue;
            const Uint32 weights[4] = {(128 - fu) * (128 - fv), fu * (128 - fv), (128 - fu) * fv,
                                       fu * fv};
            Uint32 accA = 0, acc0 = 0, acc1 = 0, acc2 = 0;
            for (int k = 0; k < 4; ++k) {
                const Uint32 t = texels[k];
                const Uint32 wa = weights[k] * ((t & amask) >> ashift);  // < 2^22
                accA += wa;
                const Uint32 w8 = wa >> 8;
                acc0 += w8 * ((t >> shift0) & 0xFF);
                acc1 += w8 * ((t >> shift1) & 0xFF);
                acc2 += w8 * ((t >> shift2) & 0xFF);
            }
            // accA / 2^14: alpha 0..255; acc / 2^6 / 255: premultiplied colour 0..255.
            const Uint32 alpha = std::min<Uint32>(255, (accA + 8192) >> 14);
            const Uint32 srcA = (alpha * alphaMod + 127) / 255;
            if (!srcA) continue;
            Uint32& d = row[x];
            const Uint32 keep = 255 - srcA;
            const auto channel = [&](Uint32 sum, Uint32 mod, int shift) {
                const Uint32 premul = std::min<Uint32>(255, ((sum >> 6) + 127) / 255);
                const Uint32 put = premul * mod * alphaMod / 65025;
                const Uint32 below = (d >> shift) & 0xFF;
                return std::min<Uint32>(255, put + (below * keep + 127) / 255) << shift;
            };
            d = (d & others) | channel(acc0, mod0, shift0) | channel(acc1, mod1, shift1) |
                channel(acc2, mod2, shift2);
        }
    }
    if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
}

// A thin bar in the text's colour, the height of a capital letter.
void SdlCanvas::DrawCaret(const Affine& m, Vec2 at, float lineHeight, Color color) {
    if (!WhiteTexture()) return;
    DrawQuad(caretTexture_, m, at, {lineHeight * 0.07f, lineHeight * 0.75f}, color);
}

bool SdlCanvas::WhiteTexture() {
    if (!caretTexture_) {
        const Uint32 white = 0xFFFFFFFF;
        SDL_Surface* pixel = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Uint32*>(&white), 1, 1,
                                                                32, 4, SDL_PIXELFORMAT_RGBA32);
        if (pixel) caretTexture_ = SDL_CreateTextureFromSurface(renderer_, pixel);
        if (pixel) SDL_FreeSurface(pixel);
        if (!caretTexture_) return false;
        SDL_SetTextureBlendMode(caretTexture_, SDL_BLENDMODE_BLEND);
    }
    return true;
}

// The focus ring: a bright frame with a dark edge outside it, readable on any background.
void SdlCanvas::DrawRing(const Affine& m, Vec2 size, Color color) {
    if (!WhiteTexture()) return;
    const float pad = 0.04f;
    const float w = size.x + 2 * pad, h = size.y + 2 * pad;
    auto frame = [&](float thickness, float grow, Color c) {
        const float fw = w + 2 * grow, fh = h + 2 * grow;
        DrawQuad(caretTexture_, m, {0, fh / 2 - thickness / 2}, {fw, thickness}, c);
        DrawQuad(caretTexture_, m, {0, -fh / 2 + thickness / 2}, {fw, thickness}, c);
        DrawQuad(caretTexture_, m, {-fw / 2 + thickness / 2, 0}, {thickness, fh - 2 * thickness},
                 c);
        DrawQuad(caretTexture_, m, {fw / 2 - thickness / 2, 0}, {thickness, fh - 2 * thickness}, c);
    };
    frame(0.1f, 0.025f, Color::Bytes(20, 20, 20, 190));
    frame(0.05f, 0, color);
}

// --- Leaving out what is covered ------------------------------------------------------------

namespace {
// Bleed of filtering and rounding around a covered item's edge, in output pixels.
constexpr float kEdgePixels = 1.5f;
}  // namespace

void SdlCanvas::FindInterior(PictureEntry& entry) {
    entry.interiorKnown = true;
    entry.interiorX0 = entry.interiorY0 = entry.interiorX1 = entry.interiorY1 = 0;
    if (entry.opaque) {
        entry.interiorX1 = entry.width;
        entry.interiorY1 = entry.height;
        return;
    }
    SDL_Surface* pixels = LockPixels(entry);
    if (!pixels) return;
    const Uint32 amask = pixels->format->Amask;
    const auto solid = [&](int x, int y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch);
        return (row[x] & amask) == amask;
    };
    const int w = entry.width, h = entry.height, cx = w / 2, cy = h / 2;
    if (amask && w > 0 && h > 0 && solid(cx, cy)) {
        // Opaque runs through the centre, then shrunk until the corners are opaque too
        // (rounded corners, a ribbon's tails): across, down, or both alike, whichever keeps
        // the most; each candidate checked whole.
        int x0 = cx, x1 = cx + 1, y0 = cy, y1 = cy + 1;
        while (x0 > 0 && solid(x0 - 1, cy)) --x0;
        while (x1 < w && solid(x1, cy)) ++x1;
        while (y0 > 0 && solid(cx, y0 - 1)) --y0;
        while (y1 < h && solid(cx, y1)) ++y1;
        const auto corners = [&](int a0, int b0, int a1, int b1) {
            return solid(a0, b0) && solid(a1 - 1, b0) && solid(a0, b1 - 1) && solid(a1 - 1, b1 - 1);
        };
        const auto whole = [&](int a0, int b0, int a1, int b1) {
            for (int y = b0; y < b1; ++y)
                for (int x = a0; x < a1; ++x)
                    if (!solid(x, y)) return false;
            return true;
        };
        long best = 0;
        for (const auto& [stepX, stepY] : {std::pair{1, 1}, std::pair{1, 0}, std::pair{0, 1}}) {
            int a0 = x0, b0 = y0, a1 = x1, b1 = y1;
            while (a1 - a0 > 2 && b1 - b0 > 2 && !corners(a0, b0, a1, b1)) {
                a0 += stepX, a1 -= stepX, b0 += stepY, b1 -= stepY;
            }
            const long area = static_cast<long>(a1 - a0) * (b1 - b0);
            if (area > best && corners(a0, b0, a1, b1) && whole(a0, b0, a1, b1)) {
                best = area;
                entry.interiorX0 = a0;
                entry.interiorY0 = b0;
                entry.interiorX1 = a1;
                entry.interiorY1 = b1;
            }
        }
    }
    UnlockPixels(entry, pixels);
}

void SdlCanvas::FindContent(PictureEntry& entry) {
    entry.contentKnown = true;
    const int w = entry.width, h = entry.height;
    // Unknown stays the whole picture.
    entry.contentX0 = entry.contentY0 = 0;
    entry.contentX1 = w;
    entry.contentY1 = h;
    entry.contentRadius = 0.5f * std::hypot(static_cast<float>(w), static_cast<float>(h));
    if (entry.opaque) return;
    SDL_Surface* pixels = LockPixels(entry);
    if (!pixels) return;
    const Uint32 amask = pixels->format->Amask;
    if (amask) {
        int x0 = w, y0 = h, x1 = 0, y1 = 0;
        float far2 = 0;
        const float cx = 0.5f * static_cast<float>(w), cy = 0.5f * static_cast<float>(h);
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch);
            for (int x = 0; x < w; ++x) {
                if (!(row[x] & amask)) continue;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x + 1);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y + 1);
                // The pixel's farthest corner from the centre.
                const float dx = std::max(std::fabs(x - cx), std::fabs(x + 1 - cx));
                const float dy = std::max(std::fabs(y - cy), std::fabs(y + 1 - cy));
                far2 = std::max(far2, dx * dx + dy * dy);
            }
        }
        if (x1 <= x0) x0 = y0 = x1 = y1 = 0;  // wholly transparent
        entry.contentX0 = x0;
        entry.contentY0 = y0;
        entry.contentX1 = x1;
        entry.contentY1 = y1;
        entry.contentRadius = std::sqrt(far2);
    }
    UnlockPixels(entry, pixels);
}

bool SdlCanvas::Bounds(const DrawItem& item, float ppu, float box[4], float& radius) {
    radius = 0;
    Vec2 centre{0, 0}, size = item.size;
    if (item.kind == DrawItem::Kind::Picture) {
        PictureEntry* picture = Picture(item.picture->path);
        if (picture && picture->readable && picture->width > 0 && picture->height > 0) {
            if (!picture->contentKnown) FindContent(*picture);
            const Affine& m = item.world;
            const Vec2 at = WorldToOutput(view_, m.Apply({0, 0}));
            // Output pixels per picture pixel along each axis of the picture.
            const float sx =
                std::hypot(m.a, m.b) * size.x * ppu / static_cast<float>(picture->width);
            const float sy =
                std::hypot(m.c, m.d) * size.y * ppu / static_cast<float>(picture->height);
            if (std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f) {
                // Upright (perhaps mirrored): the content rectangle itself.
                const float left = at.x - 0.5f * sx * static_cast<float>(picture->width);
                const float top = at.y - 0.5f * sy * static_cast<float>(picture->height);
                float x0 = left + sx * static_cast<float>(picture->contentX0);
                float x1 = left + sx * static_cast<float>(picture->contentX1);
                float y0 = top + sy * static_cast<float>(picture->contentY0);
                float y1 = top + sy * static_cast<float>(picture->contentY1);
                if (m.a < 0) {  // mirrored left to right about the centre
                    x0 = 2 * at.x - x0;
                    x1 = 2 * at.x - x1;
                    std::swap(x0, x1);
                }
                if (m.d < 0) {
                    y0 = 2 * at.y - y0;
                    y1 = 2 * at.y - y1;
                    std::swap(y0, y1);
                }
                box[0] = x0;
                box[1] = y0;
                box[2] = x1;
                box[3] = y1;
            } else {
                const float r = picture->contentRadius * std::max(sx, sy);
                radius = r;
                box[0] = at.x - r;
                box[1] = at.y - r;
                box[2] = at.x + r;
                box[3] = at.y + r;
            }
            return true;
        }
    }
    if (item.kind == DrawItem::Kind::Text) {
        if (item.caret) return false;
        const FontDescriptor* font = Font(item.label->font);
        if (!font) return false;
        // Bounded as drawn: a label that fits its plate is measured in its fitted form.
        const TextLabel* shown = item.label;
        if (shown->fitWidth > 0 && !shown->text.empty()) shown = &Fitted(*shown, *font, ppu);
        const TextLabel& label = *shown;
        const float linePixels = std::min(label.size * ppu, kMaxLinePixels);
        const float textScale = label.size * ppu / linePixels;
        const int points = PointSizeFor(font->file, linePixels);
        if (points <= 0) return false;
        const int wrap = label.wrapWidth > 0
                             ? static_cast<int>(std::lround(label.wrapWidth * ppu / textScale))
                             : 0;
        const TextTexture* t = CachedText(label, *font, points, wrap);
        if (!t) return false;  // not drawn yet: its size is not known
        size = {t->width * textScale / ppu, t->height * textScale / ppu};
        const float boxWidth = label.wrapWidth;
        if (label.align == TextAlign::Left)
            centre.x = boxWidth > 0 ? -boxWidth / 2 + size.x / 2 : size.x / 2;
        if (label.align == TextAlign::Right)
            centre.x = boxWidth > 0 ? boxWidth / 2 - size.x / 2 : -size.x / 2;
    }
    box[0] = box[1] = 1e30f;
    box[2] = box[3] = -1e30f;
    for (const Vec2 corner :
         {Vec2{-0.5f, -0.5f}, Vec2{0.5f, -0.5f}, Vec2{-0.5f, 0.5f}, Vec2{0.5f, 0.5f}}) {
        const Vec2 local{centre.x + corner.x * size.x, centre.y + corner.y * size.y};
        const Vec2 at = WorldToOutput(view_, item.world.Apply(local));
        box[0] = std::min(box[0], at.x);
        box[1] = std::min(box[1], at.y);
        box[2] = std::max(box[2], at.x);
        box[3] = std::max(box[3], at.y);
    }
    return true;
}

namespace {
// Whether the rectangle lies within the union of the covers from `first` on: what the first
// cover it meets leaves of it must lie within the others.
bool Covered(const std::array<float, 4>& r, const std::vector<std::array<float, 4>>& covers,
             std::size_t first, int depth = 0) {
    if (r[0] >= r[2] || r[1] >= r[3]) return true;
    if (depth > 8) return false;
    for (std::size_t k = first; k < covers.size(); ++k) {
        const auto& c = covers[k];
        if (c[0] >= r[2] || c[2] <= r[0] || c[1] >= r[3] || c[3] <= r[1]) continue;
        // The parts of r outside c: above, below, left, right.
        const float top = std::max(r[1], c[1]), bottom = std::min(r[3], c[3]);
        return Covered({r[0], r[1], r[2], top}, covers, k + 1, depth + 1) &&
               Covered({r[0], bottom, r[2], r[3]}, covers, k + 1, depth + 1) &&
               Covered({r[0], top, std::max(r[0], c[0]), bottom}, covers, k + 1, depth + 1) &&
               Covered({std::min(r[2], c[2]), top, r[2], bottom}, covers, k + 1, depth + 1);
    }
    return false;
}

// A turned picture is held by a circle: it is hidden when each band of the circle is.
bool Hidden(const float box[4], float radius, const std::vector<std::array<float, 4>>& covers) {
    if (radius <= 0)
        return Covered({box[0] - kEdgePixels, box[1] - kEdgePixels, box[2] + kEdgePixels,
                        box[3] + kEdgePixels},
                       covers, 0);
    constexpr int kBands = 8;
    const float cx = 0.5f * (box[0] + box[2]), cy = 0.5f * (box[1] + box[3]);
    const float r = radius + kEdgePixels;
    for (int k = 0; k < kBands; ++k) {
        const float y0 = -r + 2 * r * static_cast<float>(k) / kBands, y1 = y0 + 2 * r / kBands;
        const float nearest = y0 <= 0 && y1 >= 0 ? 0 : std::min(std::fabs(y0), std::fabs(y1));
        const float half = std::sqrt(std::max(0.0f, r * r - nearest * nearest));
        if (!Covered({cx - half, cy + y0, cx + half, cy + y1}, covers, 0)) return false;
    }
    return true;
}
}  // namespace

void SdlCanvas::Cull(DrawList& list, int outputWidth, int outputHeight) {
    if (!software_) return;
    ++frame_;  // the frame Draw then draws, if it is drawn
    frameBegun_ = true;
    view_ = FitView(outputWidth, outputHeight);
    const float ppu = view_.PixelsPerUnit();
    const auto& items = list.Items();
    std::vector<bool> keep(items.size(), true);
    std::vector<std::array<float, 4>> covers;  // opaque output rectangles over the current item
    bool any = false;
    for (std::size_t i = items.size(); i-- > 0;) {
        const DrawItem& item = items[i];
        float box[4];
        float radius = 0;
        if (!covers.empty() && Bounds(item, ppu, box, radius) && Hidden(box, radius, covers)) {
            keep[i] = false;
            any = true;
        }
        if (!keep[i] && item.kind == DrawItem::Kind::Picture) {
            // Its copies age as if it were drawn, so it looks the same when uncovered.
            if (PictureEntry* p = Picture(item.picture->path))
                DrawQuad(p->texture, item.world, {0, 0}, item.size, item.color, p, true);
        }
        if (!keep[i] || item.kind != DrawItem::Kind::Picture || item.color.a < 1) continue;
        // A cover: upright, not mirrored, large enough, with an opaque inside.
        const Affine& m = item.world;
        if (std::fabs(m.b) > 1e-6f || std::fabs(m.c) > 1e-6f || m.a <= 0 || m.d <= 0) continue;
        const float w = m.a * item.size.x * ppu, h = m.d * item.size.y * ppu;
        if (w < kMinCoverPixels || h < kMinCoverPixels) continue;
        PictureEntry* picture = Picture(item.picture->path);
        if (!picture || !picture->readable) continue;
        if (!picture->interiorKnown) FindInterior(*picture);
        if (picture->interiorX1 <= picture->interiorX0) continue;
        const Vec2 at = WorldToOutput(view_, m.Apply({0, 0}));
        const float sx = w / static_cast<float>(picture->width);
        const float sy = h / static_cast<float>(picture->height);
        const float left = at.x - w / 2, top = at.y - h / 2;
        // Filtering blends at most a picture pixel's width across the edge; placing rounds.
        const float mx = 1 + std::max(sx, 1.0f), my = 1 + std::max(sy, 1.0f);
        covers.push_back({left + picture->interiorX0 * sx + mx, top + picture->interiorY0 * sy + my,
                          left + picture->interiorX1 * sx - mx,
                          top + picture->interiorY1 * sy - my});
    }
    if (any) list.Keep(keep);
}

void SdlCanvas::Plan(const DrawList& list) {
    blits_.clear();
    planning_ = true;
    const float ppu = view_.PixelsPerUnit();
    for (const DrawItem& item : list.Items()) {
        owner_ = item.object;
        part_ = static_cast<int>(item.kind) * 64;
        if (item.kind == DrawItem::Kind::Ring) {
            DrawRing(item.world, item.size, item.color);
            continue;
        }
        if (item.kind == DrawItem::Kind::Picture) {
            if (PictureEntry* p = Picture(item.picture->path))
                DrawQuad(p->texture, item.world, {0, 0}, item.size, item.color, p);
            continue;
        }
        const TextLabel* shown = item.label;
        const FontDescriptor* font = Font(shown->font);
        if (!font) continue;
        if (shown->fitWidth > 0 && !shown->text.empty()) shown = &Fitted(*shown, *font, ppu);
        const TextLabel& label = *shown;
        // The texture is made at the label's own size; the object's scale stretches it, so a
        // pulsing label keeps one texture.
        const float linePixels = std::min(label.size * ppu, kMaxLinePixels);
        const float textScale = label.size * ppu / linePixels;  // > 1 only for huge labels
        const int points = PointSizeFor(font->file, linePixels);
        if (points <= 0) continue;
        const int wrap = label.wrapWidth > 0
                             ? static_cast<int>(std::lround(label.wrapWidth * ppu / textScale))
                             : 0;
        const TextTexture* t = label.text.empty() ? nullptr : Text(label, *font, points, wrap);
        if (!t && !item.caret) continue;
        const Vec2 size =
            t ? Vec2{t->width * textScale / ppu, t->height * textScale / ppu} : Vec2{0, label.size};
        float cx = 0;
        const float box = label.wrapWidth;
        if (label.align == TextAlign::Left) cx = box > 0 ? -box / 2 + size.x / 2 : size.x / 2;
        if (label.align == TextAlign::Right) cx = box > 0 ? box / 2 - size.x / 2 : -size.x / 2;
        // The descriptor's colour stands unless the label has a colour of its own (not white).
        Color color = item.color;
        if (color.r == 1 && color.g == 1 && color.b == 1) {
            color.r = font->color.r;
            color.g = font->color.g;
            color.b = font->color.b;
        }
        color.a *= font->color.a;
        if (t) DrawQuad(t->texture, item.world, {cx, 0}, size, color);
        if (item.caret)
            DrawCaret(item.world, {cx + size.x / 2 + label.size * 0.06f, 0}, label.size, color);
    }
    planning_ = false;
}

void SdlCanvas::EndFrame() {
    shown_.swap(blits_);
    for (SDL_Texture* texture : doomed_) {
        Forget(texture);
        SDL_DestroyTexture(texture);
    }
    doomed_.clear();
    for (SDL_Surface* surface : doomedSurfaces_) {
        Forget(surface);
        SDL_FreeSurface(surface);
    }
    doomedSurfaces_.clear();
    EvictPictures();
}

namespace {
constexpr Uint8 kBars[3] = {12, 20, 16};  // where nothing is drawn

// The whole output: the world beyond the table shows too (screens fill it with their
// background), not only the view of the table world.
SDL_Rect ViewClip(const ViewRect& view) {
    return {0, 0, static_cast<int>(std::lround(view.w + 2 * view.x)),
            static_cast<int>(std::lround(view.h + 2 * view.y))};
}
}  // namespace

void SdlCanvas::RunAll() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, kBars[0], kBars[1], kBars[2], 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect clip = ViewClip(view_);
    SDL_RenderSetClipRect(renderer_, &clip);
    clip_ = {clip.x, clip.y, clip.w, clip.h};
    for (const Blit& blit : blits_) Run(blit);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlCanvas::Draw(const DrawList& list, int outputWidth, int outputHeight) {
    if (!frameBegun_) ++frame_;
    frameBegun_ = false;
    view_ = FitView(outputWidth, outputHeight);
    Plan(list);
    RunAll();
    shownValid_ = software_;
    shownView_ = view_;
    EndFrame();
}

namespace {
using Box = std::array<int, 4>;  // x0, y0, x1, y1

bool Meets(const Box& a, const Box& b) {
    return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}
long Area(const Box& a) {
    return static_cast<long>(a[2] - a[0]) * (a[3] - a[1]);
}
Box Union(const Box& a, const Box& b) {
    return {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[2], b[2]), std::max(a[3], b[3])};
}

// Indices of a longest strictly increasing run within `seq` (entries < 0 take no part).
std::vector<bool> LongestRising(const std::vector<int>& seq) {
    std::vector<int> tails, tailAt, before(seq.size(), -1);
    for (std::size_t i = 0; i < seq.size(); ++i) {
        if (seq[i] < 0) continue;
        const auto pos = std::lower_bound(tails.begin(), tails.end(), seq[i]) - tails.begin();
        if (pos > 0) before[i] = tailAt[static_cast<std::size_t>(pos - 1)];
        if (static_cast<std::size_t>(pos) == tails.size()) {
            tails.push_back(seq[i]);
            tailAt.push_back(static_cast<int>(i));
        } else {
            tails[static_cast<std::size_t>(pos)] = seq[i];
            tailAt[static_cast<std::size_t>(pos)] = static_cast<int>(i);
        }
    }
    std::vector<bool> in(seq.size(), false);
    for (int i = tailAt.empty() ? -1 : tailAt.back(); i >= 0;
         i = before[static_cast<std::size_t>(i)])
        in[static_cast<std::size_t>(i)] = true;
    return in;
}
}  // namespace

bool SdlCanvas::DrawChanges(const DrawList& list, int outputWidth, int outputHeight,
                            std::vector<PixelRect>& areas) {
    areas.clear();
    const ViewRect view = FitView(outputWidth, outputHeight);
    if (!software_ || !shownValid_ || view.x != shownView_.x || view.y != shownView_.y ||
        view.w != shownView_.w || view.h != shownView_.h) {
        Draw(list, outputWidth, outputHeight);
        return false;
    }
    if (!frameBegun_) ++frame_;
    frameBegun_ = false;
    view_ = view;
    Plan(list);

    // Pair this frame's blits with the last one's by what they draw; a pixel no unpaired or
    // changed blit touches is put down by the same blits in the same order as last time.
    struct KeyHash {
        std::size_t operator()(const std::pair<const void*, int>& k) const {
            return std::hash<const void*>()(k.first) * 31 + static_cast<std::size_t>(k.second);
        }
    };
    std::unordered_map<std::pair<const void*, int>, int, KeyHash> before;
    before.reserve(shown_.size() * 2);
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        auto [it, fresh] = before.emplace(std::pair{shown_[i].owner, shown_[i].part}, int(i));
        if (!fresh) it->second = -1;  // the same key twice: pairs with nothing
    }
    std::vector<int> paired(blits_.size(), -1);
    for (std::size_t j = 0; j < blits_.size(); ++j) {
        auto it = before.find({blits_[j].owner, blits_[j].part});
        if (it == before.end() || it->second < 0) continue;
        paired[j] = it->second;
        it->second = -1;  // a repeated key in this frame pairs once
    }
    const std::vector<bool> steady = LongestRising(paired);
    std::vector<bool> oldKept(shown_.size(), false);
    std::vector<Box> dirty;
    for (std::size_t j = 0; j < blits_.size(); ++j) {
        const Blit& now = blits_[j];
        const int i = paired[j];
        if (i >= 0 && steady[j] && now.Alike(shown_[static_cast<std::size_t>(i)])) {
            oldKept[static_cast<std::size_t>(i)] = true;
            continue;
        }
        dirty.push_back({now.x0, now.y0, now.x1, now.y1});
    }
    for (std::size_t i = 0; i < shown_.size(); ++i)
        if (!oldKept[i]) dirty.push_back({shown_[i].x0, shown_[i].y0, shown_[i].x1, shown_[i].y1});

    const SDL_Rect clip = ViewClip(view_);
    const Box viewBox{clip.x, clip.y, clip.x + clip.w, clip.y + clip.h};
    const auto clipped = [&](Box b) {
        b = {std::max(b[0], viewBox[0]), std::max(b[1], viewBox[1]), std::min(b[2], viewBox[2]),
             std::min(b[3], viewBox[3])};
        return b;
    };
    std::vector<Box> boxes;
    for (const Box& d : dirty) {
        const Box b = clipped(d);
        if (b[0] < b[2] && b[1] < b[3]) boxes.push_back(b);
    }
    // A sized blit is drawn whole or not at all: grow the areas over every one they cut.
    const auto merge = [&] {
        for (bool again = true; again;) {
            again = false;
            for (std::size_t a = 0; a < boxes.size() && !again; ++a)
                for (std::size_t b = a + 1; b < boxes.size() && !again; ++b) {
                    const Box u = Union(boxes[a], boxes[b]);
                    // Overlapping, or so near that one rectangle costs little more.
                    if (Meets(boxes[a], boxes[b]) ||
                        Area(u) <= Area(boxes[a]) + Area(boxes[b]) + 64 * 64) {
                        boxes[a] = u;
                        boxes.erase(boxes.begin() + static_cast<long>(b));
                        again = true;
                    }
                }
        }
    };
    for (bool grown = true; grown;) {
        merge();
        grown = false;
        for (Box& box : boxes)
            for (const Blit& blit : blits_) {
                if (blit.mode != Blit::Mode::Sized) continue;
                const Box b = clipped({blit.x0, blit.y0, blit.x1, blit.y1});
                if (!Meets(box, b) ||
                    (b[0] >= box[0] && b[1] >= box[1] && b[2] <= box[2] && b[3] <= box[3]))
                    continue;
                box = Union(box, b);
                grown = true;
            }
    }
    long total = 0;
    for (const Box& box : boxes) total += Area(box);
    if (total * 10 > Area(viewBox) * 7) {  // most of the view: one whole frame is cheaper
        RunAll();
        EndFrame();
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, kBars[0], kBars[1], kBars[2], 255);
    for (const Box& box : boxes) {
        DrawArea(box, 0, true);
        areas.push_back({box[0], box[1], box[2] - box[0], box[3] - box[1]});
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    EndFrame();
    return true;
}

void SdlCanvas::DrawArea(const std::array<int, 4>& area, std::size_t floor, bool fill) {
    const SDL_Rect clip = ViewClip(view_);
    const Box view{clip.x, clip.y, clip.x + clip.w, clip.y + clip.h};
    const auto inside = [](const Box& b, const Box& in) {
        return b[0] >= in[0] && b[1] >= in[1] && b[2] <= in[2] && b[3] <= in[3];
    };
    // The topmost cover over part of the area whose cut no sized blit straddles (SDL samples
    // a clipped sized blit differently).
    for (std::size_t k = blits_.size(); k-- > floor;) {
        const Blit& cover = blits_[k];
        Box c{std::max(cover.coverX0, area[0]), std::max(cover.coverY0, area[1]),
              std::min(cover.coverX1, area[2]), std::min(cover.coverY1, area[3])};
        if (c[0] >= c[2] || c[1] >= c[3]) continue;
        if (inside(area, c)) {  // wholly under it: nothing below shows
            if (k > floor) {
                DrawArea(area, k, false);
                return;
            }
            break;
        }
        // A sized blit must lie wholly in one part: shrink the covered part until each does.
        Box in = c;
        const auto parts = [&](const Box& i) {
            return std::array<Box, 5>{
                i, Box{area[0], area[1], area[2], i[1]}, Box{area[0], i[3], area[2], area[3]},
                Box{area[0], i[1], i[0], i[3]}, Box{i[2], i[1], area[2], i[3]}};
        };
        for (bool shrunk = true; shrunk && in[0] < in[2] && in[1] < in[3];) {
            shrunk = false;
            const std::array<Box, 5> now = parts(in);
            for (std::size_t j = floor; j < blits_.size() && !shrunk; ++j) {
                const Blit& b = blits_[j];
                if (b.mode != Blit::Mode::Sized) continue;
                // Beyond the view nothing is drawn anyway.
                const Box bb{std::max(b.x0, view[0]), std::max(b.y0, view[1]),
                             std::min(b.x1, view[2]), std::min(b.y1, view[3])};
                if (!Meets(bb, area) || std::any_of(now.begin(), now.end(), [&](const Box& p) {
                        return p[0] < p[2] && p[1] < p[3] && inside(bb, p);
                    }))
                    continue;
                // Into the part above, below, left or right: whichever keeps the most.
                const std::array<Box, 4> options{Box{in[0], std::max(in[1], bb[3]), in[2], in[3]},
                                                 Box{in[0], in[1], in[2], std::min(in[3], bb[1])},
                                                 Box{std::max(in[0], bb[2]), in[1], in[2], in[3]},
                                                 Box{in[0], in[1], std::min(in[2], bb[0]), in[3]}};
                Box best{0, 0, 0, 0};
                for (const Box& o : options)
                    if (o[0] < o[2] && o[1] < o[3] && Area(o) > Area(best)) best = o;
                if (best == in) best = {0, 0, 0, 0};  // no way round it
                in = best;
                shrunk = true;
            }
        }
        if (in[0] >= in[2] || in[1] >= in[3]) continue;
        const std::array<Box, 5> pieces = parts(in);
        c = in;
        DrawArea(c, k, false);
        for (std::size_t p = 1; p < pieces.size(); ++p)
            if (pieces[p][0] < pieces[p][2] && pieces[p][1] < pieces[p][3])
                DrawArea(pieces[p], floor, fill);
        return;
    }
    const SDL_Rect r{area[0], area[1], area[2] - area[0], area[3] - area[1]};
    SDL_RenderSetClipRect(renderer_, &r);
    if (fill) SDL_RenderFillRect(renderer_, &r);
    clip_ = {r.x, r.y, r.w, r.h};
    for (std::size_t j = floor; j < blits_.size(); ++j) {
        const Blit& blit = blits_[j];
        if (Meets(area, {blit.x0, blit.y0, blit.x1, blit.y1})) Run(blit);
    }
}

// --- Saving --------------------------------------------------------------------------------

bool SaveRendererPng(SDL_Renderer* renderer, int width, int height, const std::string& file,
                     std::string& error) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) {
        error = SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                   shot->pitch) == 0;
    if (ok) ok = IMG_SavePNG(shot, file.c_str()) == 0;
    if (!ok) error = SDL_GetError();
    SDL_FreeSurface(shot);
    return ok;
}

OffscreenCanvas::OffscreenCanvas(int width, int height, std::string assetsDir, Log& log)
    : width_(width), height_(height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (renderer_) canvas_ = std::make_unique<SdlCanvas>(renderer_, std::move(assetsDir), log);
    if (canvas_) canvas_->SetTarget(surface_);
}

OffscreenCanvas::~OffscreenCanvas() {
    canvas_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

bool OffscreenCanvas::Shoot(DrawList& list, const std::string& file, std::string& error) {
    if (!canvas_) {
        error = "no offscreen renderer";
        return false;
    }
    canvas_->Tick();
    canvas_->Cull(list, width_, height_);
    canvas_->Draw(list, width_, height_);
    return SaveRendererPng(renderer_, width_, height_, file, error);
}

}  // namespace pisti
