// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/SdlCanvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <unordered_set>

#include "platform/sdl/Fading.h"
#include "platform/sdl/PictureLoad.h"
#include "platform/sdl/Turning.h"

namespace pisti {

namespace {
// Pictures smaller than this on screen are not worth checking as covers.
constexpr float kMinCoverPixels = 64.0f;

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

std::uint32_t Rgb(Color c) {
    return static_cast<std::uint32_t>(Channel(c.r)) << 16 |
           static_cast<std::uint32_t>(Channel(c.g)) << 8 | Channel(c.b);
}

// The descriptor's colour stands unless the label has a colour of its own (not white).
Color TextColour(const DrawItem& item, const FontDescriptor& font) {
    Color color = item.color;
    if (color.r == 1 && color.g == 1 && color.b == 1) {
        color.r = font.color.r;
        color.g = font.color.g;
        color.b = font.color.b;
    }
    color.a *= font.color.a;
    return color;
}

// Output pixels per pixel of the item's full-size picture, along its longer axis.
float DrawnScale(const DrawItem& item, const ViewRect& view) {
    const Affine& m = item.world;
    return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)) * view.PixelsPerUnit() /
           kPixelsPerUnit;
}

bool IsSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// Pictures in the window surface's own channel order: SDL blends those with its fast
// blitters, other orders go through a per-pixel conversion.
std::uint32_t PictureFormat(SDL_Renderer* renderer, bool software) {
    if (SDL_Window* window = software ? SDL_RenderGetWindow(renderer) : nullptr) {
        switch (SDL_GetWindowPixelFormat(window)) {
            case SDL_PIXELFORMAT_RGB888:
            case SDL_PIXELFORMAT_ARGB8888:
                return SDL_PIXELFORMAT_ARGB8888;
            case SDL_PIXELFORMAT_BGR888:
            case SDL_PIXELFORMAT_ABGR8888:
                return SDL_PIXELFORMAT_ABGR8888;
            default:
                break;
        }
    }
    // An accelerated renderer: the first of its own orders, so a picture decoded ahead (in the
    // window's usual order) goes up without being converted on the way.
    SDL_RendererInfo info{};
    if (!software && SDL_GetRendererInfo(renderer, &info) == 0)
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            if (info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888 ||
                info.texture_formats[i] == SDL_PIXELFORMAT_ABGR8888)
                return info.texture_formats[i];
    return SDL_PIXELFORMAT_RGBA32;
}
}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, std::string assetsDir, Log& log,
                     PictureDecoder* decoder, Pictures pictures)
    : renderer_(renderer),
      software_(pictures == Pictures::ByRenderer && IsSoftware(renderer)),
      pixelFormat_(PictureFormat(renderer, software_)),
      pictures_(renderer, software_, pixelFormat_, assetsDir, log, decoder, frame_, ticks_, *this),
      texts_(renderer, assetsDir, log, frame_) {}

SdlCanvas::~SdlCanvas() {
    if (caretTexture_) SDL_DestroyTexture(caretTexture_);
    for (const Ring& ring : rings_) SDL_DestroyTexture(ring.texture);
}

void SdlCanvas::Release(SDL_Texture* texture) {
    Forget(texture);
    if (planning_)  // a blit planned earlier in this frame may still use it
        doomed_.push_back(texture);
    else
        SDL_DestroyTexture(texture);
}

void SdlCanvas::Release(SDL_Surface* surface) {
    Forget(surface);
    if (planning_)
        doomedSurfaces_.push_back(surface);
    else
        SDL_FreeSurface(surface);
}

void SdlCanvas::Tick() {
    ++ticks_;
    Housekeeping();
}

void SdlCanvas::Housekeeping() {
    if (ticks_ - housekept_ < 60) return;
    housekept_ = ticks_;
    texts_.EvictUnused([this](SDL_Texture* texture) {
        Forget(texture);
        if (texture) SDL_DestroyTexture(texture);
    });
    pictures_.DropOriginals();
    pictures_.LetGoHidden();
    pictures_.Trim();
}

namespace {
// Pictures that keep turning are turned by the canvas itself, but for slivers.
constexpr int kSpinPixels = 2;
}  // namespace

// Places a texture of `size` local units centred at local point `centre` under matrix m.
void SdlCanvas::DrawQuad(SDL_Texture* texture, const Affine& m, Vec2 centre, Vec2 size, Color color,
                         PictureEntry* picture, bool bookkeepingOnly) {
    if (bookkeepingOnly && !software_) return;  // no copies to age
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
        if (const PictureCache::TurnedCopy* copy = pictures_.TurnedAt(*picture, iw, ih, turn)) {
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
        // Still turning: turned here, straight onto the output, from its pixels at the size
        // drawn with the tint in.
        // A steady fade (the gift's rays) is baked into the source too.
        const bool baked = pictures_.SteadySpinAlpha(*picture, Channel(color.a));
        const std::uint32_t tint =
            Rgb(color) | (baked ? static_cast<std::uint32_t>(255 - Channel(color.a)) << 24 : 0);
        SDL_Surface* source =
            iw >= kSpinPixels && ih >= kSpinPixels && Target()
                ? (bookkeepingOnly ? pictures_.FindSpinSource(*picture, iw, ih, tint)
                                   : pictures_.SpinSource(*picture, iw, ih, tint))
                : nullptr;
        if (source) {
            if (bookkeepingOnly) return;
            Blit& blit = NewBlit(baked ? Color{color.r, color.g, color.b, 1} : color);
            blit.mode = Blit::Mode::Spun;
            blit.source = source;
            blit.x = at.x - iw / 2.0f, blit.y = at.y - ih / 2.0f;
            blit.w = static_cast<float>(iw), blit.h = static_cast<float>(ih);
            blit.angle = -degrees;
            blit.flip = mirrored;
            // Its visible pixels lie within a circle, however it turns (a burst's fade).
            if (!picture->contentKnown) pictures_.FindContent(*picture);
            const float scale = std::max(static_cast<float>(iw) / picture->width,
                                         static_cast<float>(ih) / picture->height);
            blit.Around(
                at,
                std::min(0.5f * std::hypot(blit.w, blit.h), picture->contentRadius * scale) + 2);
            return;
        }
    }
    bool exact = false;
    int rows = 0;
    std::uint32_t tint = Rgb(color) << 8 | Channel(color.a);
    if (picture) texture = pictures_.TextureAt(*picture, w, h, tint, exact, &rows);
    if (bookkeepingOnly || !texture) return;
    const bool solid = Channel(color.a) == 255;
    Blit& blit = NewBlit(tint == PictureCache::kUntinted ? Color{1, 1, 1, 1} : color);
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
        if (exact) blit.rows = rows;
        blit.x0 = static_cast<int>(std::floor(dst.x)) - 1;
        blit.y0 = static_cast<int>(std::floor(dst.y)) - 1;
        blit.x1 = static_cast<int>(std::ceil(dst.x + dst.w)) + 1;
        blit.y1 = static_cast<int>(std::ceil(dst.y + dst.h)) + 1;
        if (exact && picture && picture->readable && solid && dst.w >= kMinCoverPixels &&
            dst.h >= kMinCoverPixels) {
            if (!picture->interiorKnown) pictures_.FindInterior(*picture);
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

Blit& SdlCanvas::NewBlit(Color color) {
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
    if (blit.mode == Blit::Mode::Pixels && blit.rows == 0 && blit.blend &&
        (blit.r & blit.g & blit.b & blit.a) != 255 && Fade(blit))
        return;
    SDL_SetTextureColorMod(blit.texture, blit.r, blit.g, blit.b);
    SDL_SetTextureAlphaMod(blit.texture, blit.a);
    SDL_SetTextureBlendMode(blit.texture, blit.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    const SDL_FRect dst{blit.x, blit.y, blit.w, blit.h};
    if (blit.mode == Blit::Mode::Pixels && blit.rows > 0) {
        // A strip of one colour, put down row after row where the clip lets it show.
        const float top = std::max(blit.y, static_cast<float>(clip_.y));
        const float bottom = std::min(blit.y + blit.h, static_cast<float>(clip_.y + clip_.h));
        const float step = static_cast<float>(blit.rows);
        for (float y = blit.y + std::floor((top - blit.y) / step) * step; y < bottom; y += step) {
            const float n = std::min(step, blit.y + blit.h - y);
            const SDL_Rect src{0, 0, static_cast<int>(blit.w), static_cast<int>(n)};
            const SDL_FRect part{blit.x, y, blit.w, n};
            SDL_RenderCopyF(renderer_, blit.texture, &src, &part);
        }
        return;
    }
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

namespace {
// A 1:1 blit whose texture's pixels the canvas can put onto `out` itself; w, h: its size.
bool PutDownHere(const Blit& blit, SDL_Surface* out, int& w, int& h) {
    Uint32 format = 0;
    return out && SDL_QueryTexture(blit.texture, &format, nullptr, &w, &h) == 0 &&
           w == static_cast<int>(blit.w) && h == static_cast<int>(blit.h) &&
           CanFadeOnto(out, format);
}
}  // namespace

// SDL blends a picture with a colour or alpha mod one channel at a time, with divisions: the
// same sums done here, several pixels at once, where the picture's pixels can be read.
bool SdlCanvas::Fade(const Blit& blit) {
    SDL_Surface* out = Target();
    int w = 0, h = 0;
    if (!PutDownHere(blit, out, w, h)) return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(blit.texture, nullptr, &pixels, &pitch) != 0) return false;
    SDL_RenderFlush(renderer_);  // what was queued lies below
    const int clip[4] = {clip_.x, clip_.y, clip_.w, clip_.h};
    const std::uint8_t mod[4] = {blit.r, blit.g, blit.b, blit.a};
    FadeOnto(out, pixels, pitch, w, h, static_cast<int>(blit.x), static_cast<int>(blit.y), clip,
             mod);
    SDL_UnlockTexture(blit.texture);
    return true;
}

// SDL blending a wholly opaque pixel puts down the picture's own pixel, but goes through the
// blend to find that out: inside a cover's opaque part the rows are copied instead.
bool SdlCanvas::CopyOpaque(const Blit& blit, const Box& area) {
    if (blit.mode != Blit::Mode::Pixels || blit.rows > 0 || !blit.texture ||
        (blit.r & blit.g & blit.b & blit.a) != 255 || area[0] < blit.coverX0 ||
        area[1] < blit.coverY0 || area[2] > blit.coverX1 || area[3] > blit.coverY1)
        return false;
    SDL_Surface* out = Target();
    int w = 0, h = 0;
    if (!PutDownHere(blit, out, w, h)) return false;
    const int x = static_cast<int>(blit.x), y = static_cast<int>(blit.y);
    const int x0 = std::max({area[0], x, 0}), y0 = std::max({area[1], y, 0});
    const int x1 = std::min({area[2], x + w, out->w}), y1 = std::min({area[3], y + h, out->h});
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(blit.texture, nullptr, &pixels, &pitch) != 0) return false;
    SDL_RenderFlush(renderer_);
    if (x0 < x1 && (!SDL_MUSTLOCK(out) || SDL_LockSurface(out) == 0)) {
        for (int row = y0; row < y1; ++row)
            std::memcpy(static_cast<Uint8*>(out->pixels) + row * out->pitch + x0 * 4,
                        static_cast<const Uint8*>(pixels) + (row - y) * pitch + (x0 - x) * 4,
                        static_cast<std::size_t>(x1 - x0) * 4);
        if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
    }
    SDL_UnlockTexture(blit.texture);
    return true;
}

void SdlCanvas::Spin(const Blit& blit) {
    SDL_Surface* out = Target();
    if (!out || !blit.source) return;
    SDL_RenderFlush(renderer_);  // what was queued lies below
    const int clip[4] = {clip_.x, clip_.y, clip_.w, clip_.h};
    SpinOnto(out, blit, clip);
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

// The focus ring: a bright frame with a dark edge outside it, readable on any background,
// following the button's rounded shape.
namespace {
constexpr float kRingPad = 0.04f, kRingBright = 0.05f, kRingDark = 0.1f, kRingGrow = 0.025f;
}

SDL_Texture* SdlCanvas::RingTexture(int width, int height, float radius, float ppu) {
    const int r = static_cast<int>(std::lround(radius));
    for (std::size_t i = 0; i < rings_.size(); ++i)
        if (rings_[i].width == width && rings_[i].height == height && rings_[i].radius == r)
            return rings_[i].texture;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    // Signed distance to the rounded frame's line (inside negative), in pixels.
    const float grow = kRingGrow * ppu;
    const float hw = width / 2.0f - grow, hh = height / 2.0f - grow;
    const float rr = std::min({static_cast<float>(r), hw, hh});
    const auto cover = [](float d, float from, float to) {
        return std::clamp(std::min(d - from, to - d) + 0.5f, 0.0f, 1.0f);
    };
    auto* pixels = static_cast<Uint8*>(surface->pixels);
    for (int y = 0; y < height; ++y) {
        Uint8* row = pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < width; ++x) {
            const float px = std::fabs(x + 0.5f - width / 2.0f) - (hw - rr);
            const float py = std::fabs(y + 0.5f - height / 2.0f) - (hh - rr);
            const float out = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f));
            const float d = out + std::min(std::max(px, py), 0.0f) - rr;
            const float bright = cover(d, -kRingBright * ppu, 0);
            const float dark = cover(d, -(kRingDark - kRingGrow) * ppu, grow) * (190 / 255.0f);
            const float a = bright + dark * (1 - bright);
            const float v = a > 0 ? (bright * 255 + dark * (1 - bright) * 20) / a : 0;
            Uint8* p = row + x * 4;
            p[0] = p[1] = p[2] = static_cast<Uint8>(std::lround(v));
            p[3] = static_cast<Uint8>(std::lround(a * 255));
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    if (rings_.size() >= 8) {
        doomed_.push_back(rings_.front().texture);
        rings_.erase(rings_.begin());
    }
    rings_.push_back({width, height, r, texture});
    return texture;
}

void SdlCanvas::DrawRing(const Affine& m, Vec2 size, float radius, Color color) {
    const float ppu = view_.PixelsPerUnit();
    const float w = size.x + 2 * (kRingPad + kRingGrow), h = size.y + 2 * (kRingPad + kRingGrow);
    const int pw = static_cast<int>(std::lround(w * ppu)),
              ph = static_cast<int>(std::lround(h * ppu));
    if (pw < 4 || ph < 4 || pw > 4096 || ph > 4096) return;
    SDL_Texture* ring = RingTexture(pw, ph, (radius + kRingPad) * ppu, ppu);
    // The bright part takes the ring's colour; its dark edge stays dark.
    if (ring) DrawQuad(ring, m, {0, 0}, {pw / ppu, ph / ppu}, color);
}

bool SdlCanvas::Bounds(const DrawItem& item, float ppu, float box[4], float& radius) {
    radius = 0;
    Vec2 centre{0, 0}, size = item.size;
    if (item.kind == DrawItem::Kind::Picture) {
        PictureEntry* picture = pictures_.Get(item.picture->path, DrawnScale(item, view_));
        if (picture && (picture->readable || picture->contentKnown) && picture->width > 0 &&
            picture->height > 0) {
            if (!picture->contentKnown) pictures_.FindContent(*picture);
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
        const FontDescriptor* font = texts_.Font(item.label->font);
        if (!font) return false;
        // Bounded as drawn: a label that fits its plate is measured in its fitted form.
        const TextLabel* shown = item.label;
        if (shown->fitWidth > 0 && !shown->text.empty()) shown = &texts_.Fitted(*shown, *font, ppu);
        const TextLabel& label = *shown;
        const float linePixels = std::min(label.size * ppu, kMaxLinePixels);
        const float textScale = label.size * ppu / linePixels;
        const int points = texts_.PointSizeFor(font->file, linePixels);
        if (points <= 0) return false;
        const int wrap = label.wrapWidth > 0
                             ? static_cast<int>(std::lround(label.wrapWidth * ppu / textScale))
                             : 0;
        const TextCache::TextTexture* t =
            texts_.Cached(label, *font, points, wrap, Rgb(TextColour(item, *font)));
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

void SdlCanvas::Cull(DrawList& list, int outputWidth, int outputHeight) {
    ++frame_;  // the frame Draw then draws, if it is drawn
    frameBegun_ = true;
    view_ = FitView(outputWidth, outputHeight);
    pictures_.SetViewScale(view_.PixelsPerUnit() / kPixelsPerUnit);
    const float ppu = view_.PixelsPerUnit();
    const auto& items = list.Items();
    std::vector<bool> keep(items.size(), true);
    std::vector<std::array<float, 4>> covers;  // opaque output rectangles over the current item
    bool any = false;
    // Under a cover of the whole output (an advertisement, a page over the table) nothing can
    // show for a while: what it hides, shown until now, lets go of its pixels at once, before
    // that cover's own copies are made, so the two are not held together.
    bool wholeCovered = false;
    const float outW = view_.w + 2 * view_.x, outH = view_.h + 2 * view_.y;
    std::vector<std::pair<std::size_t, PictureEntry*>> wholeHidden;
    // What this frame loads back (a screen shown again after a cover): the pictures the last
    // screen drew go first, so the two are not held together.
    std::size_t incoming = 0;
    // The frame's new pictures, and what it loads back (a glow let go under a popup's cover),
    // decode side by side; but a whole screen loading back waits for the last one's pictures
    // to go first (below), or both would be held at once.
    std::size_t back = 0;
    for (const DrawItem& item : items)
        if (item.kind == DrawItem::Kind::Picture) back += pictures_.BackBytes(item.picture->path);
    constexpr std::size_t kScreenBack = 2u << 20;
    for (const DrawItem& item : items)
        if (item.kind == DrawItem::Kind::Picture)
            pictures_.DecodeSoon(item.picture->path, DrawnScale(item, view_),
                                 item.size.x * item.size.y * kPixelsPerUnit * kPixelsPerUnit,
                                 back <= kScreenBack);
    for (std::size_t i = items.size(); i-- > 0;) {
        const DrawItem& item = items[i];
        float box[4];
        float radius = 0;
        if (wholeCovered ||
            (!covers.empty() && Bounds(item, ppu, box, radius) && Hidden(box, radius, covers))) {
            keep[i] = false;
            any = true;
        }
        if (!keep[i] && item.kind == DrawItem::Kind::Picture) {
            // Its copies age as if it were drawn, so it looks the same when uncovered.
            PictureEntry* p = pictures_.Get(item.picture->path, DrawnScale(item, view_));
            if (p && !p->hidden && wholeCovered)
                wholeHidden.push_back({i, p});
            else if (p && !p->hidden)
                DrawQuad(p->texture, item.world, {0, 0}, item.size, item.color, p, true);
        }
        if (keep[i] && item.kind == DrawItem::Kind::Picture)
            incoming += pictures_.Touch(item.picture->path);
        if (!keep[i] || item.kind != DrawItem::Kind::Picture || item.color.a < 1) continue;
        // A cover: upright, not mirrored, large enough, with an opaque inside.
        const Affine& m = item.world;
        if (std::fabs(m.b) > 1e-6f || std::fabs(m.c) > 1e-6f || m.a <= 0 || m.d <= 0) continue;
        const float w = m.a * item.size.x * ppu, h = m.d * item.size.y * ppu;
        if (w < kMinCoverPixels || h < kMinCoverPixels) continue;
        PictureEntry* picture = pictures_.Get(item.picture->path, DrawnScale(item, view_));
        // Readable pixels, or (accelerated renderers) found before they were uploaded.
        if (!picture || (!picture->readable && !picture->interiorKnown)) continue;
        if (!picture->interiorKnown) pictures_.FindInterior(*picture);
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
        // Opaque to its edges and over every output pixel: nothing below it shows at all.
        constexpr float kEdge = 0.05f;
        if (left + picture->interiorX0 * sx <= kEdge && top + picture->interiorY0 * sy <= kEdge &&
            left + picture->interiorX1 * sx >= outW - kEdge &&
            top + picture->interiorY1 * sy >= outH - kEdge)
            wholeCovered = true;
    }
    if (!wholeHidden.empty()) {
        // Not a picture that also shows above the cover (its logo, its buttons).
        std::unordered_set<const PictureEntry*> shown;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (keep[i] && items[i].kind == DrawItem::Kind::Picture)
                shown.insert(pictures_.Get(items[i].picture->path, DrawnScale(items[i], view_)));
        for (const auto& [i, p] : wholeHidden) {
            // Only what was shown before the cover came: a picture never shown yet is kept
            // for the while a cover normally takes, in case the cover is brief.
            if (p->hidden || (p->drawn && !shown.count(p) && pictures_.LetGoHidden(*p))) continue;
            const DrawItem& item = items[i];
            DrawQuad(p->texture, item.world, {0, 0}, item.size, item.color, p, true);
        }
        pictures_.Trim();  // what was let go leaves the heap before the cover's copies come
    }
    if (incoming) pictures_.Evict(incoming);
    if (any) list.Keep(keep);
}

std::vector<SdlCanvas::DrawnBox> SdlCanvas::Drawn() const {
    std::vector<DrawnBox> out;
    out.reserve(shown_.size());
    for (const Blit& b : shown_) {
        const bool text = b.part >= 64 && b.part < 128;
        out.push_back(
            {static_cast<const GameObject*>(b.owner), b.part, text, b.x0, b.y0, b.x1, b.y1});
    }
    return out;
}

void SdlCanvas::Plan(const DrawList& list) {
    blits_.clear();
    labels_.clear();
    planning_ = true;
    const float ppu = view_.PixelsPerUnit();
    for (const DrawItem& item : list.Items()) {
        owner_ = item.object;
        part_ = static_cast<int>(item.kind) * 64;
        if (item.kind == DrawItem::Kind::Ring) {
            DrawRing(item.world, item.size, item.radius, item.color);
            continue;
        }
        if (item.kind == DrawItem::Kind::Picture) {
            if (PictureEntry* p = pictures_.Get(item.picture->path, DrawnScale(item, view_))) {
                pictures_.MarkDrawn(*p);
                DrawQuad(p->texture, item.world, {0, 0}, item.size, item.color, p);
            }
            continue;
        }
        const TextLabel* shown = item.label;
        const FontDescriptor* font = texts_.Font(shown->font);
        if (!font) continue;
        if (shown->fitWidth > 0 && !shown->text.empty()) shown = &texts_.Fitted(*shown, *font, ppu);
        const TextLabel& label = *shown;
        // The texture is made at the label's own size; the object's scale stretches it, so a
        // pulsing label keeps one texture.
        const float linePixels = std::min(label.size * ppu, kMaxLinePixels);
        const float textScale = label.size * ppu / linePixels;  // > 1 only for huge labels
        const int points = texts_.PointSizeFor(font->file, linePixels);
        if (points <= 0) continue;
        const int wrap = label.wrapWidth > 0
                             ? static_cast<int>(std::lround(label.wrapWidth * ppu / textScale))
                             : 0;
        const Color color = TextColour(item, *font);
        const TextCache::TextTexture* t =
            label.text.empty() ? nullptr : texts_.Text(label, *font, points, wrap, Rgb(color));
        if (!t && !item.caret) continue;
        const Vec2 size =
            t ? Vec2{t->width * textScale / ppu, t->height * textScale / ppu} : Vec2{0, label.size};
        float cx = 0;
        const float box = label.wrapWidth;
        if (label.align == TextAlign::Left) cx = box > 0 ? -box / 2 + size.x / 2 : size.x / 2;
        if (label.align == TextAlign::Right) cx = box > 0 ? box / 2 - size.x / 2 : -size.x / 2;
        if (t) {
            DrawQuad(t->texture, item.world, {cx, 0}, size, {1, 1, 1, color.a});
            labels_.push_back(
                {item.object, label.size * ppu * std::hypot(item.world.c, item.world.d)});
        }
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
    pictures_.Evict();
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
    pictures_.SetViewScale(view_.PixelsPerUnit() / kPixelsPerUnit);
    Plan(list);
    RunAll();
    shownValid_ = software_;
    shownView_ = view_;
    EndFrame();
}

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
    pictures_.SetViewScale(view_.PixelsPerUnit() / kPixelsPerUnit);
    Plan(list);

    const SDL_Rect clip = ViewClip(view_);
    const Box viewBox{clip.x, clip.y, clip.x + clip.w, clip.y + clip.h};
    const std::vector<Box> boxes = ChangedAreas(blits_, shown_, viewBox);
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
        DrawArea(box);
        areas.push_back({box[0], box[1], box[2] - box[0], box[3] - box[1]});
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    EndFrame();
    return true;
}

void SdlCanvas::DrawArea(const Box& area) {
    const SDL_Rect clip = ViewClip(view_);
    steps_.clear();
    PlanArea(blits_, area, {clip.x, clip.y, clip.x + clip.w, clip.y + clip.h}, 0, true, steps_);
    for (const AreaStep& step : steps_) {
        const Box& a = step.area;
        const SDL_Rect r{a[0], a[1], a[2] - a[0], a[3] - a[1]};
        SDL_RenderSetClipRect(renderer_, &r);
        if (step.fill) SDL_RenderFillRect(renderer_, &r);
        clip_ = {r.x, r.y, r.w, r.h};
        std::size_t from = step.floor;
        // Under a cover's opaque inside its pixels are put down as they are: copied.
        if (!step.fill && from < blits_.size() && CopyOpaque(blits_[from], a)) ++from;
        for (std::size_t j = from; j < blits_.size(); ++j) {
            const Blit& blit = blits_[j];
            if (Meets(a, {blit.x0, blit.y0, blit.x1, blit.y1})) Run(blit);
        }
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
    if (!ok)
        error = SDL_GetError();
    else
        ok = SavePngFile(file, shot->pixels, width, height, shot->pitch, error);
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

void OffscreenCanvas::Render(DrawList& list) {
    if (!canvas_) return;
    canvas_->Tick();
    canvas_->Cull(list, width_, height_);
    canvas_->Draw(list, width_, height_);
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
