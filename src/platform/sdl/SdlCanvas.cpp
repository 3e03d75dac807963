#include "platform/sdl/SdlCanvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/headless/Headless.h"

namespace pisti {

namespace {
// Texts not drawn for this many frames give their texture back.
constexpr std::uint64_t kTextKeepFrames = 120;
// A label's texture never exceeds this line height; larger ones are scaled up when drawn.
constexpr float kMaxLinePixels = 320.0f;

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
        return it->second.texture ? &it->second : nullptr;
    }
    PictureEntry entry;
    entry.lastUsed = frame_;
    std::optional<PictureDecoder::Decoded> decoded;
    if (decoder_) decoded = decoder_->Take(path);
    if (!decoded || !decoded->surface) {
        if (decoded) SDL_ClearError();
        decoded = PictureDecoder::Decoded{};
        const std::string file = assetsDir_ + "/" + path + ".png";
        if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
            decoded->opaque =
                !SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) && !loaded->format->palette;
            decoded->surface = loaded;
        }
    }
    SDL_Surface* surface = decoded->surface;
    if (surface && surface->format->format != pixelFormat_) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, pixelFormat_, 0);
        SDL_FreeSurface(surface);
        surface = converted;
    }
    entry.opaque = decoded->opaque;
    if (surface && software_) {
        // Streaming: its pixels stay readable for the copies made in advance.
        entry.texture = SDL_CreateTexture(renderer_, pixelFormat_, SDL_TEXTUREACCESS_STREAMING,
                                          surface->w, surface->h);
        if (entry.texture &&
            SDL_UpdateTexture(entry.texture, nullptr, surface->pixels, surface->pitch) != 0) {
            SDL_DestroyTexture(entry.texture);
            entry.texture = nullptr;
        }
        entry.readable = entry.texture != nullptr;
    } else if (surface) {
        entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    }
    if (surface) {
        entry.width = surface->w;
        entry.height = surface->h;
        SDL_FreeSurface(surface);
    }
    if (entry.texture) {
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        pictureBytes_ += PixelBytes(entry.width, entry.height);
    } else {
        log_.WarnOnce("texture:" + path, "cannot draw '" + path + "': " + SDL_GetError());
    }
    auto [pos, inserted] = pictures_.emplace(path, std::move(entry));
    return pos->second.texture ? &pos->second : nullptr;
}

SDL_Surface* SdlCanvas::LockPixels(PictureEntry& entry) {
    void* pixels = nullptr;
    int pitch = 0;
    if (!entry.readable || SDL_LockTexture(entry.texture, nullptr, &pixels, &pitch) != 0)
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
    if (!texture) return;
    SDL_DestroyTexture(texture);
    pictureBytes_ -= std::min(pictureBytes_, PixelBytes(width, height));
}

// Over the budget, pictures this frame did not draw go, least recently drawn first (they are
// decoded again when a screen needs them back).
void SdlCanvas::EvictPictures() {
    while (pictureBytes_ > pictureBudget_) {
        auto oldest = pictures_.end();
        for (auto it = pictures_.begin(); it != pictures_.end(); ++it)
            if (it->second.texture && it->second.lastUsed != frame_ &&
                (oldest == pictures_.end() || it->second.lastUsed < oldest->second.lastUsed))
                oldest = it;
        if (oldest == pictures_.end()) return;
        PictureEntry& entry = oldest->second;
        for (SizedCopy& c : entry.copies) DestroyCopy(c.texture, c.width, c.height);
        for (TurnedCopy& c : entry.turned) DestroyCopy(c.texture, c.textureWidth, c.textureHeight);
        DestroyCopy(entry.texture, entry.width, entry.height);
        pictures_.erase(oldest);
    }
}

SDL_Texture* SdlCanvas::TextureAt(PictureEntry& entry, float w, float h, bool& exact) {
    exact = false;
    if (!entry.readable) return entry.texture;
    const int iw = static_cast<int>(std::lround(w)), ih = static_cast<int>(std::lround(h));
    if (iw == entry.width && ih == entry.height) {
        exact = true;
        return entry.texture;
    }
    if (iw <= 0 || ih <= 0 || iw > 4096 || ih > 4096) return entry.texture;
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
        if (SDL_Surface* pixels = sized ? LockPixels(entry) : nullptr) {
            const bool stretched = SDL_SoftStretchLinear(pixels, nullptr, sized, nullptr) == 0;
            UnlockPixels(entry, pixels);
            if (stretched) copy->texture = CopyTexture(sized);
        }
        if (sized) SDL_FreeSurface(sized);
    }
    if (!copy->texture) return entry.texture;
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
    key_.clear();
    key_.append(font.file).append("|").append(std::to_string(pointSize)).append("|");
    key_.append(std::to_string(wrapPixels)).append("|");
    key_.push_back(static_cast<char>('0' + static_cast<int>(label.align)));
    key_.append("|").append(label.text);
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

void SdlCanvas::EvictUnusedTexts() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kTextKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

// Places a texture of `size` local units centred at local point `centre` under matrix m.
void SdlCanvas::DrawQuad(SDL_Texture* texture, const Affine& m, Vec2 centre, Vec2 size, Color color,
                         PictureEntry* picture) {
    const float ppu = view_.PixelsPerUnit();
    const float axisX = std::hypot(m.a, m.b), axisY = std::hypot(m.c, m.d);
    const float w = axisX * size.x * ppu, h = axisY * size.y * ppu;
    if (w < 0.25f || h < 0.25f) return;
    const Vec2 at = WorldToOutput(view_, m.Apply(centre));
    // Cheap cull: the rotated quad lies inside its bounding circle.
    const float reach = 0.5f * std::hypot(w, h);
    if (at.x + reach < view_.x || at.x - reach > view_.x + view_.w || at.y + reach < view_.y ||
        at.y - reach > view_.y + view_.h)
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
            SDL_SetTextureColorMod(copy->texture, Channel(color.r), Channel(color.g),
                                   Channel(color.b));
            SDL_SetTextureAlphaMod(copy->texture, Channel(color.a));
            const SDL_Rect dst{static_cast<int>(std::lround(at.x - copy->textureWidth / 2.0f)),
                               static_cast<int>(std::lround(at.y - copy->textureHeight / 2.0f)),
                               copy->textureWidth, copy->textureHeight};
            SDL_RenderCopy(renderer_, copy->texture, nullptr, &dst);
            return;
        }
    }
    bool exact = false;
    if (picture) texture = TextureAt(*picture, w, h, exact);
    SDL_SetTextureColorMod(texture, Channel(color.r), Channel(color.g), Channel(color.b));
    SDL_SetTextureAlphaMod(texture, Channel(color.a));
    if (picture && picture->opaque)  // e.g. backgrounds: a plain copy is several times faster
        SDL_SetTextureBlendMode(texture, color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_FRect dst{at.x - w / 2, at.y - h / 2, w, h};
    if (exact) {  // whole pixels, so the copy lands 1:1
        dst.w = std::round(w);
        dst.h = std::round(h);
        dst.x = std::round(at.x - dst.w / 2);
        dst.y = std::round(at.y - dst.h / 2);
    }
    // World angles turn counter-clockwise with y up; SDL's turn clockwise with y down.
    if (std::fabs(degrees) < 0.01 && !mirrored)
        SDL_RenderCopyF(renderer_, texture, nullptr, &dst);  // the software renderer's fast path
    else
        SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, -degrees, nullptr,
                          mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

// A thin bar in the text's colour, the height of a capital letter.
void SdlCanvas::DrawCaret(const Affine& m, Vec2 at, float lineHeight, Color color) {
    if (!caretTexture_) {
        const Uint32 white = 0xFFFFFFFF;
        SDL_Surface* pixel = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Uint32*>(&white), 1, 1,
                                                                32, 4, SDL_PIXELFORMAT_RGBA32);
        if (pixel) caretTexture_ = SDL_CreateTextureFromSurface(renderer_, pixel);
        if (pixel) SDL_FreeSurface(pixel);
        if (!caretTexture_) return;
        SDL_SetTextureBlendMode(caretTexture_, SDL_BLENDMODE_BLEND);
    }
    DrawQuad(caretTexture_, m, at, {lineHeight * 0.07f, lineHeight * 0.75f}, color);
}

void SdlCanvas::Draw(const DrawList& list, int outputWidth, int outputHeight) {
    ++frame_;
    view_ = FitView(outputWidth, outputHeight);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 12, 20, 16, 255);  // the bars around the view
    SDL_RenderClear(renderer_);
    const SDL_Rect clip{
        static_cast<int>(std::lround(view_.x)), static_cast<int>(std::lround(view_.y)),
        static_cast<int>(std::lround(view_.w)), static_cast<int>(std::lround(view_.h))};
    SDL_RenderSetClipRect(renderer_, &clip);

    const float ppu = view_.PixelsPerUnit();
    for (const DrawItem& item : list.Items()) {
        if (item.kind == DrawItem::Kind::Picture) {
            if (PictureEntry* p = Picture(item.picture->path))
                DrawQuad(p->texture, item.world, {0, 0}, item.size, item.color, p);
            continue;
        }
        const TextLabel& label = *item.label;
        const FontDescriptor* font = Font(label.font);
        if (!font) continue;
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
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (frame_ % 60 == 0) EvictUnusedTexts();
    EvictPictures();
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
}

OffscreenCanvas::~OffscreenCanvas() {
    canvas_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

bool OffscreenCanvas::Shoot(const DrawList& list, const std::string& file, std::string& error) {
    if (!canvas_) {
        error = "no offscreen renderer";
        return false;
    }
    canvas_->Draw(list, width_, height_);
    return SaveRendererPng(renderer_, width_, height_, file, error);
}

}  // namespace pisti
