// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/PictureCache.h"

#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sdl/PictureLoad.h"
#include "platform/sdl/Turning.h"

namespace pisti {

PictureCache::PictureCache(SDL_Renderer* renderer, bool software, std::uint32_t pixelFormat,
                           std::string assetsDir, Log& log, PictureDecoder* decoder,
                           const std::uint64_t& frame, const std::uint64_t& ticks,
                           PixelsRelease& release)
    : renderer_(renderer),
      software_(software),
      pixelFormat_(pixelFormat),
      assetsDir_(std::move(assetsDir)),
      log_(log),
      decoder_(decoder),
      frame_(frame),
      ticks_(ticks),
      release_(release),
      oneColour_(assetsDir_, log) {}

PictureCache::~PictureCache() {
    for (auto& [path, entry] : entries_) {
        for (SizedCopy& c : entry.copies)
            if (c.texture) SDL_DestroyTexture(c.texture);
        for (TurnedCopy& c : entry.turned)
            if (c.texture) SDL_DestroyTexture(c.texture);
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        for (SpinCopy& c : entry.spins)
            if (c.surface) SDL_FreeSurface(c.surface);
    }
}

namespace {
std::size_t PixelBytes(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}
}  // namespace

namespace {
// Rows of a one-colour picture's copies.
constexpr int kUniformRows = 16;
// Frames a picture is drawn larger than its drawing before the larger one is loaded.
constexpr std::uint64_t kLargerFrames = 30;
// Frames a source for turning is kept unused (a card that came to rest is drawn from a copy
// turned in advance).
constexpr std::uint64_t kSpinKeepFrames = 30;
}  // namespace

PictureCache::Entry* PictureCache::Get(const std::string& path, float scale) {
    const int level = PictureLevel(std::max(scale, viewScale_));
    auto it = entries_.find(path);
    if (it != entries_.end()) {
        Entry& entry = it->second;
        entry.lastUsed = frame_;
        if (level >= entry.level) entry.largerFrom = 0;
        if (level < entry.level && !entry.largerFrom) entry.largerFrom = frame_;
        // Drawn larger than its drawing for a while (the window grew, not a popup's bounce as
        // it opens): the larger one, from the file.
        if (level < entry.level && frame_ - entry.largerFrom >= kLargerFrames &&
            (entry.texture || entry.dropped) && !entry.uniform) {
            LetGo(entry);
            entry = Entry{};
            entry.path = path;
            entry.lastUsed = frame_;
            entry.level = level;
            if (!LoadOriginal(entry))
                log_.WarnOnce("texture:" + path, "cannot draw '" + path + "': " + SDL_GetError());
        }
        return entry.texture || entry.dropped ? &entry : nullptr;
    }
    Entry entry;
    entry.path = path;
    entry.lastUsed = frame_;
    entry.level = level;
    if (!LoadOriginal(entry))
        log_.WarnOnce("texture:" + path, "cannot draw '" + path + "': " + SDL_GetError());
    auto [pos, inserted] = entries_.emplace(path, std::move(entry));
    return pos->second.texture ? &pos->second : nullptr;
}

void PictureCache::LetGo(Entry& entry) {
    LetGoCopies(entry);
    DestroyCopy(entry.texture, entry.ownBytes);
    entry.texture = nullptr;
}

void PictureCache::LetGoCopies(Entry& entry) {
    for (SizedCopy& c : entry.copies) DestroyCopy(c.texture, c.width, c.Rows());
    for (TurnedCopy& c : entry.turned) DestroyCopy(c.texture, c.textureWidth, c.textureHeight);
    for (SpinCopy& c : entry.spins) FreeSpinSource(c);
    entry.copies.clear();
    entry.turned.clear();
    entry.spins.clear();
}

namespace {
// Whether every pixel of w x h 32-bit pixels is the same.
bool Uniform(const void* pixels, int pitch, int w, int h) {
    const auto* base = static_cast<const Uint8*>(pixels);
    for (int x = 1; x < w; ++x)
        if (std::memcmp(base, base + x * 4, 4) != 0) return false;
    const auto rowBytes = static_cast<std::size_t>(w) * 4;
    for (int y = 1; y < h; ++y)
        if (std::memcmp(base, base + static_cast<std::ptrdiff_t>(y) * pitch, rowBytes) != 0)
            return false;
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

namespace {
// The most a picture decoded side by side holds (besides its texture, while it is put in).
constexpr std::size_t kSoonBytes = 3u << 19;
}  // namespace

std::size_t PictureCache::BackBytes(const std::string& path) const {
    auto it = entries_.find(path);
    if (it == entries_.end() || it->second.texture || !it->second.dropped) return 0;
    return PixelBytes(it->second.width, it->second.height);
}

void PictureCache::DecodeSoon(const std::string& path, float scale, float pixels, bool back) {
    if (!decoder_ || !software_) return;
    int level = PictureLevel(std::max(scale, viewScale_));
    std::size_t bytes = static_cast<std::size_t>(pixels * 4) >> (2 * level);
    auto it = entries_.find(path);
    if (it != entries_.end()) {
        const Entry& entry = it->second;
        if (!back || entry.texture || !entry.dropped || entry.uniform) return;
        level = entry.level;
        bytes = PixelBytes(entry.width, entry.height);
    } else if (oneColour_.Colour(path)) {
        return;
    }
    if (bytes > kSoonBytes) return;
    decoder_->Request(path, pixelFormat_, 1.0f / static_cast<float>(1 << level));
}

// Taken from the decoder when it was decoded ahead (for the level wanted).
bool PictureCache::LoadOriginal(Entry& entry) {
    std::optional<PictureDecoder::Decoded> ahead;
    if (decoder_) ahead = decoder_->Take(entry.path);
    if (const auto rgba = oneColour_.Colour(entry.path)) {
        if (ahead && ahead->surface) SDL_FreeSurface(ahead->surface);
        if (LoadOneColour(entry, *rgba)) return true;
        ahead.reset();
    }
    if (ahead && (!ahead->surface || ahead->asked != entry.level)) {
        // Decoded for another size, or it failed there: read here.
        if (ahead->surface) SDL_FreeSurface(ahead->surface);
        SDL_ClearError();
        ahead.reset();
    }
    if (ahead) return FromSurface(entry, *ahead);
    if (!software_) {
        PictureDecoder::Decoded loaded;
        loaded.level = entry.level;
        loaded.surface =
            LoadPicture(assetsDir_, entry.path, loaded.level, pixelFormat_, loaded.opaque);
        return loaded.surface && FromSurface(entry, loaded);
    }
    // Straight into the streaming texture that keeps its pixels: no decoded copy on the way.
    PngFile png;
    int level = entry.level;
    if (!OpenPicture(assetsDir_, entry.path, level, png)) return false;
    entry.level = level;
    entry.opaque = png.Opaque();
    const int w = png.Width(), h = png.Height();
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, pixelFormat_, SDL_TEXTUREACCESS_STREAMING, w, h);
    void* pixels = nullptr;
    int pitch = 0;
    bool read = texture && SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0;
    if (read) {
        read = png.Read(pixels, pitch, pixelFormat_);
        Uint32 colour = 0;
        const bool uniform =
            read && PixelBytes(w, h) >= kDropOriginalBytes && Uniform(pixels, pitch, w, h);
        if (uniform) std::memcpy(&colour, pixels, 4);
        SDL_UnlockTexture(texture);
        if (uniform && MakeUniform(entry, colour, w, h)) {
            SDL_DestroyTexture(texture);
            return true;
        }
    }
    if (!read) {
        if (texture) SDL_DestroyTexture(texture);
        entry.width = w;
        entry.height = h;
        return false;
    }
    entry.texture = texture;
    entry.readable = true;
    Loaded(entry, w, h, PixelBytes(w, h));
    return true;
}

bool PictureCache::LoadOneColour(Entry& entry, std::uint32_t rgba) {
    PngFile png;
    int level = entry.level;
    if (!OpenPicture(assetsDir_, entry.path, level, png)) return false;
    SDL_PixelFormat* format = SDL_AllocFormat(pixelFormat_);
    if (!format) return false;
    const Uint32 colour =
        SDL_MapRGBA(format, static_cast<Uint8>(rgba >> 24), static_cast<Uint8>(rgba >> 16),
                    static_cast<Uint8>(rgba >> 8), static_cast<Uint8>(rgba));
    SDL_FreeFormat(format);
    entry.level = level;
    entry.opaque = png.Opaque();
    return MakeUniform(entry, colour, png.Width(), png.Height());
}

// One colour all over (a dimming cover): a few pixels of it draw the same.
bool PictureCache::MakeUniform(Entry& entry, std::uint32_t colour, int w, int h) {
    constexpr int kSide = 8;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, pixelFormat_, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
    const std::vector<Uint32> pixels(kSide * kSide, colour);
    if (!texture || SDL_UpdateTexture(texture, nullptr, pixels.data(), kSide * 4) != 0) {
        if (texture) SDL_DestroyTexture(texture);
        return false;
    }
    entry.texture = texture;
    entry.uniform = true;
    entry.colour = colour;
    Loaded(entry, w, h, PixelBytes(kSide, kSide));
    return true;
}

// A picture decoded into a surface of the canvas's format (ahead of time, or for the
// accelerated renderer); the surface is freed.
bool PictureCache::FromSurface(Entry& entry, const PictureDecoder::Decoded& decoded) {
    SDL_Surface* surface = decoded.surface;
    entry.opaque = decoded.opaque;
    entry.level = decoded.level;
    const int w = surface->w, h = surface->h;
    if (surface->format->format != pixelFormat_) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, pixelFormat_, 0);
        SDL_FreeSurface(surface);
        surface = converted;
        if (!surface) return false;
    }
    if (PixelBytes(w, h) >= kDropOriginalBytes && Uniform(surface->pixels, surface->pitch, w, h)) {
        Uint32 colour = 0;
        std::memcpy(&colour, surface->pixels, 4);
        if (MakeUniform(entry, colour, w, h)) {
            SDL_FreeSurface(surface);
            return true;
        }
    }
    if (software_) {
        // Streaming: its pixels stay readable for the copies made in advance.
        entry.texture =
            SDL_CreateTexture(renderer_, pixelFormat_, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (entry.texture &&
            SDL_UpdateTexture(entry.texture, nullptr, surface->pixels, surface->pitch) != 0) {
            SDL_DestroyTexture(entry.texture);
            entry.texture = nullptr;
        }
        entry.readable = entry.texture != nullptr;
    } else {
        // Its pixels can't be read back once uploaded: what it can cover is found now.
        entry.width = w;
        entry.height = h;
        if (entry.opaque) {
            FindInterior(entry);
            FindContent(entry);
        } else if (!entry.interiorKnown) {  // known already when loaded back
            FindInterior(entry, surface);
            FindContent(entry, surface);
        }
        entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    }
    SDL_FreeSurface(surface);
    if (!entry.texture) {
        entry.width = w;
        entry.height = h;
        return false;
    }
    Loaded(entry, w, h, PixelBytes(w, h));
    return true;
}

// The picture's texture is in, w x h pixels, holding `bytes`.
void PictureCache::Loaded(Entry& entry, int w, int h, std::size_t bytes) {
    entry.width = w;
    entry.height = h;
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    entry.ownBytes = bytes;
    bytes_ += bytes;
    entry.originalUsed = ticks_;
    entry.dropped = false;
}

SDL_Texture* PictureCache::Original(Entry& entry) {
    if (entry.dropped && !LoadOriginal(entry)) {
        log_.WarnOnce("texture:" + entry.path,
                      "cannot draw '" + entry.path + "' again: " + SDL_GetError());
        entry.dropped = false;  // and it stays undrawn
    }
    entry.originalUsed = ticks_;
    return entry.texture;
}

namespace {
// Frames a picture stays hidden under covers before its pixels go, and the least it must hold
// for that (a card's copies are worth keeping).
constexpr std::uint64_t kHiddenFrames = 30;
constexpr std::size_t kLetGoBytes = 256u << 10;

std::size_t HeldBytes(const PictureCache::Entry& entry) {
    std::size_t bytes = entry.texture ? entry.ownBytes : 0;
    for (const auto& c : entry.copies)
        if (c.texture) bytes += PixelBytes(c.width, c.Rows());
    for (const auto& c : entry.turned)
        if (c.texture) bytes += PixelBytes(c.textureWidth, c.textureHeight);
    for (const auto& c : entry.spins)
        if (c.surface) bytes += PixelBytes(c.width + 2, c.height + 2);
    return bytes;
}
}  // namespace

// What a cover hides is still in the frame's list, but not drawn: the interstitial or the
// payout over the table need not hold the table's pictures too. They come back from the file
// when uncovered.
void PictureCache::LetGoHidden() {
    for (auto& [path, entry] : entries_) {
        if (frame_ - entry.lastUsed > 2 || frame_ - entry.drawn <= kHiddenFrames) continue;
        LetGoHidden(entry);
    }
}

bool PictureCache::LetGoHidden(Entry& entry) {
    if (entry.hidden || entry.uniform || (software_ && !entry.readable) ||
        HeldBytes(entry) < kLetGoBytes)
        return false;
    LetGo(entry);
    entry.dropped = true;
    entry.hidden = true;
    return true;
}

void PictureCache::DropOriginals() {
    for (auto& [path, entry] : entries_) {
        for (auto c = entry.spins.begin(); c != entry.spins.end();) {
            if (frame_ - c->lastUsed <= kSpinKeepFrames) {
                ++c;
                continue;
            }
            FreeSpinSource(*c);
            c = entry.spins.erase(c);
        }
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

SDL_Surface* PictureCache::LockPixels(Entry& entry) {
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

void PictureCache::UnlockPixels(Entry& entry, SDL_Surface* pixels) {
    SDL_FreeSurface(pixels);
    SDL_UnlockTexture(entry.texture);
}

SDL_Texture* PictureCache::CopyTexture(SDL_Surface* surface) {
    // Software renderers: a streaming texture, whose pixels the canvas can read to blend it
    // with a fade itself (the same pixels as a static one, in the same place).
    SDL_Texture* texture = nullptr;
    if (software_ && surface->format->format == pixelFormat_) {
        texture = SDL_CreateTexture(renderer_, pixelFormat_, SDL_TEXTUREACCESS_STREAMING,
                                    surface->w, surface->h);
        if (texture && SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch) != 0) {
            SDL_DestroyTexture(texture);
            texture = nullptr;
        }
    }
    if (!texture) texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    bytes_ += PixelBytes(surface->w, surface->h);
    return texture;
}

void PictureCache::DestroyCopy(SDL_Texture* texture, int width, int height) {
    DestroyCopy(texture, PixelBytes(width, height));
}

void PictureCache::DestroyCopy(SDL_Texture* texture, std::size_t bytes) {
    if (!texture) return;
    release_.Release(texture);
    freedSinceTrim_ += bytes;
    bytes_ -= std::min(bytes_, bytes);
}

// Over the budget, pictures this frame did not draw go, least recently drawn first (they are
// decoded again when a screen needs them back).
std::size_t PictureCache::Touch(const std::string& path) {
    auto it = entries_.find(path);
    if (it == entries_.end()) return 0;
    Entry& entry = it->second;
    entry.lastUsed = frame_;
    return entry.dropped && !entry.texture ? PixelBytes(entry.width, entry.height) : 0;
}

void PictureCache::Evict(std::size_t incoming) {
    if (bytes_ + incoming <= budget_) return;
    // A picture of one colour holds a few pixels of it: it keeps them and lets only its copies
    // go, so the dimming cover is not decoded again each time a popup opens.
    const auto bare = [](const Entry& e) {
        return e.uniform && e.copies.empty() && e.turned.empty() && e.spins.empty();
    };
    while (bytes_ + incoming > budget_) {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if ((it->second.texture || it->second.dropped) && !bare(it->second) &&
                it->second.lastUsed != frame_ &&
                (oldest == entries_.end() || it->second.lastUsed < oldest->second.lastUsed))
                oldest = it;
        if (oldest == entries_.end()) break;
        Entry& entry = oldest->second;
        if (entry.uniform) {
            LetGoCopies(entry);
            continue;
        }
        LetGo(entry);
        entries_.erase(oldest);
    }
    // The previous screen's pictures, as a new one comes: out of the heap before its copies.
    Trim();
}

namespace {
// Each channel times its part of `tint` (0xRRGGBBAA) / 255, by tables: the same sums as
// working each pixel out, without a division apiece.
struct TintTables {
    Uint8 t[4][256];
    Uint32 masks[4];
    int shifts[4];
    TintTables(const SDL_PixelFormat* f, std::uint32_t tint)
        : masks{f->Rmask, f->Gmask, f->Bmask, f->Amask},
          shifts{f->Rshift, f->Gshift, f->Bshift, f->Ashift} {
        const Uint32 mods[4] = {tint >> 24, (tint >> 16) & 0xFF, (tint >> 8) & 0xFF, tint & 0xFF};
        for (int k = 0; k < 4; ++k)
            for (Uint32 v = 0; v < 256; ++v) t[k][v] = static_cast<Uint8>(v * mods[k] / 255);
    }
    Uint32 operator()(Uint32 p) const {
        Uint32 q = 0;
        for (int k = 0; k < 4; ++k)
            if (masks[k]) q |= static_cast<Uint32>(t[k][(p & masks[k]) >> shifts[k]]) << shifts[k];
        return q;
    }
};

// What SDL's colour and alpha mods would make of each pixel, baked in.
void Tint(SDL_Surface* surface, std::uint32_t tint) {
    const TintTables tinted(surface->format, tint);
    for (int y = 0; y < surface->h; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) row[x] = tinted(row[x]);
    }
}
}  // namespace

PictureCache::SizedCopy* PictureCache::CopyAt(Entry& entry, int iw, int ih, std::uint32_t tint) {
    auto copy = std::find_if(entry.copies.begin(), entry.copies.end(), [&](const SizedCopy& c) {
        return c.width == iw && c.height == ih && c.tint == tint;
    });
    if (copy == entry.copies.end()) {
        if (entry.copies.size() >= 6) {  // forget the least recently used size
            auto oldest = std::min_element(
                entry.copies.begin(), entry.copies.end(),
                [](const SizedCopy& a, const SizedCopy& b) { return a.lastUsed < b.lastUsed; });
            DestroyCopy(oldest->texture, oldest->width, oldest->Rows());
            entry.copies.erase(oldest);
        }
        entry.copies.push_back({iw, ih, tint, nullptr, 0, 0, 0});
        copy = entry.copies.end() - 1;
    }
    if (copy->lastUsed != frame_) ++copy->hits;
    copy->lastUsed = frame_;
    // Steady for three frames: worth a copy. One colour: at once, since its copy is a strip
    // cheap to make, and SDL would otherwise stretch and tint it over every pixel it covers.
    if (!copy->texture && copy->hits >= (entry.uniform ? 1 : 3)) {
        // One colour all over: a strip of rows, put down row after row, lands the same pixels
        // as a whole copy would (a dimming cover over the whole window holds a few kilobytes).
        const int rows = entry.uniform ? std::min(ih, kUniformRows) : ih;
        SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, iw, rows, 32, pixelFormat_);
        bool made = false;
        if (sized && entry.uniform) {  // what stretching it would give
            made = SDL_FillRect(sized, nullptr, entry.colour) == 0;
            copy->rows = rows;
        } else if (SDL_Surface* pixels = sized ? LockPixels(entry) : nullptr) {
            made = SDL_SoftStretchLinear(pixels, nullptr, sized, nullptr) == 0;
            UnlockPixels(entry, pixels);
        }
        if (made && tint != kUntinted) Tint(sized, tint);
        if (made) copy->texture = CopyTexture(sized);
        if (sized) SDL_FreeSurface(sized);
        // A large opaque picture (a background) is drawn at one size: once its copy is made,
        // the picture itself would only be a second copy of the same screenful.
        if (copy->texture && entry.opaque && !entry.uniform && entry.texture &&
            entry.ownBytes >= kDropOriginalBytes) {
            DestroyCopy(entry.texture, entry.ownBytes);
            entry.texture = nullptr;
            entry.dropped = true;
        }
    }
    return &*copy;
}

SDL_Texture* PictureCache::TextureAt(Entry& entry, float w, float h, std::uint32_t& tint,
                                     bool& exact, int* rows) {
    exact = false;
    if (rows) *rows = 0;
    // Accelerated renderers scale and tint as they draw: no copies.
    if (!software_ || (!entry.readable && !entry.uniform)) return Original(entry);
    const int iw = static_cast<int>(std::lround(w)), ih = static_cast<int>(std::lround(h));
    if (iw <= 0 || ih <= 0 || iw > 4096 || ih > 4096) return Original(entry);
    if (tint != kUntinted) {
        // A steady tint or fade gets a copy with it baked in: SDL then blends without mods,
        // on its fast path.
        const SizedCopy* baked = CopyAt(entry, iw, ih, tint);
        if (baked->texture) {
            // The untinted copy it replaces, if nothing else draws it.
            auto plain =
                std::find_if(entry.copies.begin(), entry.copies.end(), [&](const SizedCopy& c) {
                    return c.width == iw && c.height == ih && c.tint == kUntinted;
                });
            if (plain != entry.copies.end() && plain->texture && frame_ - plain->lastUsed > 3) {
                DestroyCopy(plain->texture, plain->width, plain->Rows());
                entry.copies.erase(plain);
                baked = CopyAt(entry, iw, ih, tint);  // the vector moved
            }
            tint = kUntinted;
            exact = true;
            if (rows) *rows = baked->rows;
            return baked->texture;
        }
    }
    if (iw == entry.width && ih == entry.height && !entry.uniform) {
        exact = true;
        return Original(entry);
    }
    const SizedCopy* copy = CopyAt(entry, iw, ih, kUntinted);
    if (!copy->texture) return Original(entry);
    exact = true;
    if (rows) *rows = copy->rows;
    return copy->texture;
}

const PictureCache::TurnedCopy* PictureCache::TurnedAt(Entry& entry, int w, int h,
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
            if (SDL_Surface* turned = TurnSurface(sized, unit)) {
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

namespace {
// Sources kept per picture for turning: the card back is drawn at a few sizes at once.
constexpr std::size_t kMaxSpins = 4;
}  // namespace

SDL_Surface* PictureCache::FindSpinSource(Entry& entry, int w, int h, std::uint32_t tint) {
    // The one at the size drawn; else one a little larger (or a hair smaller), which turning
    // scales: a card growing or shrinking in flight then makes a source every few frames, not
    // every frame.
    SpinCopy* best = nullptr;
    for (SpinCopy& c : entry.spins) {
        if (c.tint != tint) continue;
        if (c.width == w && c.height == h) {
            best = &c;
            break;
        }
        const bool near = c.width * 4 <= w * 5 && c.height * 4 <= h * 5 && c.width * 11 >= w * 10 &&
                          c.height * 11 >= h * 10;
        if (!near) continue;
        const bool larger = c.width >= w && c.height >= h;
        const bool bestLarger = best && best->width >= w && best->height >= h;
        if (!best || (larger && !bestLarger) ||
            (larger == bestLarger && (larger ? c.width < best->width : c.width > best->width)))
            best = &c;
    }
    if (!best) return nullptr;
    best->lastUsed = frame_;
    return best->surface;
}

bool PictureCache::SteadySpinAlpha(Entry& entry, std::uint8_t alpha) {
    if (alpha == 255) return false;
    if (entry.spinAlphaFrame != frame_) {
        const bool running = entry.spinAlpha == alpha && entry.spinAlphaFrame + 1 == frame_;
        entry.spinAlphaFrames = running ? entry.spinAlphaFrames + 1 : 1;
        entry.spinAlpha = alpha;
        entry.spinAlphaFrame = frame_;
    } else if (entry.spinAlpha != alpha) {  // two alphas in one frame: not steady
        entry.spinAlphaFrames = 0;
    }
    return entry.spinAlphaFrames >= 3;
}

SDL_Surface* PictureCache::SpinSource(Entry& entry, int w, int h, std::uint32_t tint) {
    if (SDL_Surface* known = FindSpinSource(entry, w, h, tint)) return known;
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
    // A large one keeps one source: it is drawn at one size at a time.
    const std::size_t most = PixelBytes(w, h) >= kDropOriginalBytes / 4 ? 1 : kMaxSpins;
    while (entry.spins.size() >= most) {
        auto oldest = std::min_element(
            entry.spins.begin(), entry.spins.end(),
            [](const SpinCopy& a, const SpinCopy& b) { return a.lastUsed < b.lastUsed; });
        FreeSpinSource(*oldest);
        entry.spins.erase(oldest);
    }
    SDL_Surface* pixels = LockPixels(entry);
    if (!pixels) return nullptr;
    const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(tint >> 16),
                                 static_cast<std::uint8_t>(tint >> 8),
                                 static_cast<std::uint8_t>(tint)};
    SDL_Surface* made =
        MakeSpinSource(pixels, w, h, rgb, static_cast<std::uint8_t>(255 - (tint >> 24)));
    UnlockPixels(entry, pixels);
    if (!made) return nullptr;
    entry.spins.push_back({w, h, tint, made, frame_});
    bytes_ += PixelBytes(made->w, made->h);
    return made;
}

void PictureCache::FreeSpinSource(SpinCopy& copy) {
    SDL_Surface* old = copy.surface;
    if (!old) return;
    copy.surface = nullptr;
    bytes_ -= std::min(bytes_, PixelBytes(old->w, old->h));
    freedSinceTrim_ += PixelBytes(old->w, old->h);
    release_.Release(old);
}

namespace {
// The largest centred rectangle of wholly opaque pixels of `pixels` (empty if none), into
// interior[4] as x0, y0, x1, y1.
void OpaqueInterior(const SDL_Surface* pixels, int interior[4]) {
    interior[0] = interior[1] = interior[2] = interior[3] = 0;
    const Uint32 amask = pixels->format->Amask;
    const auto solid = [&](int x, int y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch);
        return (row[x] & amask) == amask;
    };
    const int w = pixels->w, h = pixels->h, cx = w / 2, cy = h / 2;
    if (!amask || w <= 0 || h <= 0 || !solid(cx, cy)) return;
    // Opaque runs through the centre, then shrunk until the corners are opaque too (rounded
    // corners, a ribbon's tails): across, down, or both alike, whichever keeps the most; each
    // candidate checked whole.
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
            interior[0] = a0;
            interior[1] = b0;
            interior[2] = a1;
            interior[3] = b1;
        }
    }
}
}  // namespace

void PictureCache::FindInterior(Entry& entry) {
    entry.interiorKnown = true;
    entry.interiorX0 = entry.interiorY0 = entry.interiorX1 = entry.interiorY1 = 0;
    if (entry.opaque) {
        entry.interiorX1 = entry.width;
        entry.interiorY1 = entry.height;
        return;
    }
    SDL_Surface* pixels = LockPixels(entry);
    if (!pixels) return;
    FindInterior(entry, pixels);
    UnlockPixels(entry, pixels);
}

void PictureCache::FindInterior(Entry& entry, const SDL_Surface* pixels) {
    int interior[4];
    OpaqueInterior(pixels, interior);
    entry.interiorKnown = true;
    entry.interiorX0 = interior[0];
    entry.interiorY0 = interior[1];
    entry.interiorX1 = interior[2];
    entry.interiorY1 = interior[3];
}

void PictureCache::FindContent(Entry& entry) {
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
    FindContent(entry, pixels);
    UnlockPixels(entry, pixels);
}

void PictureCache::FindContent(Entry& entry, const SDL_Surface* pixels) {
    entry.contentKnown = true;
    const int w = pixels->w, h = pixels->h;
    entry.contentX0 = entry.contentY0 = 0;
    entry.contentX1 = w;
    entry.contentY1 = h;
    entry.contentRadius = 0.5f * std::hypot(static_cast<float>(w), static_cast<float>(h));
    const Uint32 amask = pixels->format->Amask;
    if (entry.opaque || !amask) return;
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

void PictureCache::Trim() {
#if defined(__GLIBC__)
    // Pictures freed stay in the heap, counted as resident, until given back.
    if (freedSinceTrim_ < (1u << 20)) return;
    malloc_trim(0);
#endif
    freedSinceTrim_ = 0;
}

}  // namespace pisti
