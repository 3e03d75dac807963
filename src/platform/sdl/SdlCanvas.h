// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Services.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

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

// A font resource "Fonts/NAME": <assets>/Fonts/NAME.json naming a TTF/OTF file beside it.
struct FontDescriptor {
    std::string file;  // full path of the font file
    float size = 40;   // pixels of the 200 px/unit canvas
    Color color;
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

// Draws a draw list with an SDL renderer into a 9:16 view of its output (letterboxed).
// Pictures and rendered texts are cached as textures; a text is rendered again only when its
// text, font, pixel size, wrap or alignment change (colour and alpha are texture mods).
class SdlCanvas {
  public:
    // decoder: pictures decoded ahead of time, taken from there before loading them here.
    SdlCanvas(SDL_Renderer* renderer, std::string assetsDir, Log& log,
              PictureDecoder* decoder = nullptr);
    ~SdlCanvas();
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    // Once a frame of the window, drawn or not: old texts and pictures' unneeded own pixels go
    // every 60 of them.
    void Tick();
    // Leaves out of the list what is wholly hidden under an opaque picture drawn after it, so
    // it is neither drawn nor a reason to draw a frame (software renderers only; what shows
    // stays exactly the same).
    void Cull(DrawList& list, int outputWidth, int outputHeight);
    // Clears the whole output, draws the list into the view and leaves it unpresented.
    void Draw(const DrawList& list, int outputWidth, int outputHeight);
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    // Software renderers whose output keeps its pixels between frames: redraws only where the
    // list looks different from the frame drawn last, pixel for pixel as a whole frame would
    // be. False when the whole frame was drawn instead; otherwise `areas` holds the output
    // rectangles redrawn (none when nothing changed).
    bool DrawChanges(const DrawList& list, int outputWidth, int outputHeight,
                     std::vector<PixelRect>& areas);
    // The output no longer holds the frame drawn last (exposed, reset): the next one is whole.
    void ForgetShown() { shownValid_ = false; }
    // The surface a software renderer made with SDL_CreateSoftwareRenderer draws into (a
    // window's is found by itself): large spinning pictures are then turned straight onto it.
    void SetTarget(SDL_Surface* surface) { target_ = surface; }
    std::size_t TextRenders() const { return textRenders_; }
    // Bytes of picture pixels held (pictures, sized and turned copies), and the most the cache
    // keeps before it forgets pictures the current frame did not draw.
    std::size_t PictureBytes() const { return pictureBytes_; }
    void SetPictureBudget(std::size_t bytes) { pictureBudget_ = bytes; }
    // The pixel format pictures are kept in.
    std::uint32_t PixelFormat() const { return pixelFormat_; }

  private:
    // A picture drawn at a fixed pixel size for a few frames gets a copy made at that size:
    // the software renderer then copies pixels 1:1 instead of filtering every frame.
    struct SizedCopy {
        int width = 0, height = 0;
        SDL_Texture* texture = nullptr;  // null while only a candidate
        int hits = 0;
        std::uint64_t lastUsed = 0;
    };
    // Likewise a picture drawn turned (or mirrored) the same way for a few frames gets a copy
    // turned in advance, which the software renderer then just blends, instead of rotating
    // the picture through a scratch surface every frame.
    struct TurnedCopy {
        int width = 0, height = 0;       // the picture's size on screen
        std::array<int, 4> turn{};       // its output pixels per picture pixel, in thousandths
        SDL_Texture* texture = nullptr;  // null while only a candidate
        int textureWidth = 0, textureHeight = 0;
        int hits = 0;
        std::uint64_t lastUsed = 0;
    };
    struct PictureEntry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        // Software renderers: a streaming texture whose pixels sized and turned copies are
        // made from (so the picture is not held twice, as a surface and as a texture).
        bool readable = false;
        bool opaque = false;       // no alpha channel: copied without blending
        std::size_t ownBytes = 0;  // of its texture
        // One colour all over: its texture is a few pixels of it, its copies are filled.
        bool uniform = false;
        std::uint32_t colour = 0;
        // Software renderers: once only its copies have been drawn for a while, the picture's
        // own texture goes, and comes back from the file when wanted again.
        std::string path;
        bool dropped = false;
        std::uint64_t originalUsed = 0;
        // The largest centred rectangle of wholly opaque pixels (picture pixels; empty if none),
        // found when the picture is first asked to cover something.
        bool interiorKnown = false;
        int interiorX0 = 0, interiorY0 = 0, interiorX1 = 0, interiorY1 = 0;
        // Where its not wholly transparent pixels lie: a rectangle, and the radius of the
        // circle about its centre holding them (for bounds that hold however it turns).
        bool contentKnown = false;
        int contentX0 = 0, contentY0 = 0, contentX1 = 0, contentY1 = 0;
        float contentRadius = 0;
        std::uint64_t lastUsed = 0;
        std::vector<SizedCopy> copies;
        std::vector<TurnedCopy> turned;
        // A large picture that keeps turning: its pixels at the size it is drawn, turned
        // afresh each frame (copies turned in advance would never be used twice).
        SDL_Surface* spinSource = nullptr;
    };
    // One texture put on the output, as the frame will do it. Two alike put down the same
    // pixels over the same pixels.
    struct Blit {
        SDL_Texture* texture = nullptr;
        const void* owner = nullptr;  // the object drawn, and which of its blits this is
        int part = 0;
        // Whole pixels, 1:1 (clipping cuts it exactly); sized by SDL, whose clipping shifts
        // what it samples, so it is only ever drawn whole; turned by SDL, then copied 1:1.
        // Spun: a large picture turning all the time, turned here from `source` (its pixels at
        // the size drawn) straight onto the output, clipped exactly.
        enum class Mode : std::uint8_t { Pixels, Sized, Turned, Spun } mode = Mode::Pixels;
        const SDL_Surface* source = nullptr;
        bool blend = true;
        bool flip = false;
        std::uint8_t r = 255, g = 255, b = 255, a = 255;
        float x = 0, y = 0, w = 0, h = 0;
        double angle = 0;
        float reach = 0;  // the radius about its centre holding its visible pixels (spun)
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the output pixels it may touch
        // Output pixels it sets whatever lies below (its opaque inside); empty if none.
        int coverX0 = 0, coverY0 = 0, coverX1 = 0, coverY1 = 0;
        // Bounds: the square round a circle of `radius` output pixels about `centre`.
        void Around(Vec2 centre, float radius) {
            reach = radius;
            x0 = static_cast<int>(std::floor(centre.x - radius));
            y0 = static_cast<int>(std::floor(centre.y - radius));
            x1 = static_cast<int>(std::ceil(centre.x + radius));
            y1 = static_cast<int>(std::ceil(centre.y + radius));
        }
        bool Alike(const Blit& o) const {
            return texture == o.texture && source == o.source && mode == o.mode &&
                   blend == o.blend && flip == o.flip && r == o.r && g == o.g && b == o.b &&
                   a == o.a && x == o.x && y == o.y && w == o.w && h == o.h && angle == o.angle;
        }
    };
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };
    PictureEntry* Picture(const std::string& path);
    bool LoadOriginal(PictureEntry& entry, bool decoded);
    void Loaded(PictureEntry& entry, SDL_Surface* surface, std::size_t bytes);
    SDL_Texture* Original(PictureEntry& entry);  // loads it back if it was dropped
    void DropOriginals();
    void Housekeeping();
    // The picture's own pixels, for making copies; null when they can't be read.
    SDL_Surface* LockPixels(PictureEntry& entry);
    void UnlockPixels(PictureEntry& entry, SDL_Surface* pixels);
    SDL_Texture* CopyTexture(SDL_Surface* surface);  // counted in pictureBytes_
    void DestroyCopy(SDL_Texture* texture, int width, int height);
    void DestroyCopy(SDL_Texture* texture, std::size_t bytes);
    void EvictPictures();
    void FindInterior(PictureEntry& entry);
    void FindContent(PictureEntry& entry);
    // Output-pixel bounds of an item; false when they can't be known without drawing it.
    // A turned picture gets the circle holding it however it turns (radius > 0, centred in
    // box).
    bool Bounds(const DrawItem& item, float ppu, float box[4], float& radius);
    const TextTexture* CachedText(const TextLabel& label, const FontDescriptor& font, int pointSize,
                                  int wrapPixels);
    void TextKey(const TextLabel& label, const FontDescriptor& font, int pointSize, int wrapPixels);
    // The texture to draw at w x h output pixels: a sized copy when there is one; `exact` says
    // whether it has exactly that size.
    SDL_Texture* TextureAt(PictureEntry& entry, float w, float h, bool& exact);
    // The turned copy for a picture of w x h output pixels whose pixel axes land along
    // (turn[0], turn[1]) and (turn[2], turn[3]); null until it has been steady.
    const TurnedCopy* TurnedAt(PictureEntry& entry, int w, int h, const float turn[4]);
    const FontDescriptor* Font(const std::string& resource);
    TTF_Font* OpenFont(const std::string& file, int pointSize);
    int PointSizeFor(const std::string& file, float lineHeightPixels);
    const TextTexture* Text(const TextLabel& label, const FontDescriptor& font, int pointSize,
                            int wrapPixels);
    // Plans the blits of the whole list into blits_, in drawing order.
    void Plan(const DrawList& list);
    Blit& NewBlit(Color color);  // this frame's next, for the item being planned
    void Run(const Blit& blit);
    // Redraws the rectangle from blit `floor` up (those below are hidden there): the part under
    // an opaque inside from that cover up, the rest around it likewise.
    void DrawArea(const std::array<int, 4>& area, std::size_t floor, bool fill);
    void RunAll();
    // This frame's blits become what the output holds; textures let go of meanwhile go now.
    void EndFrame();
    // What was drawn last is compared by texture: one going away must not match its successor
    // at the same address.
    void Forget(const void* pixels);  // a texture or a surface
    // The picture's pixels at w x h for turning, made when first wanted at that size.
    SDL_Surface* SpinSource(PictureEntry& entry, int w, int h);
    void FreeSpinSource(PictureEntry& entry);
    void Spin(const Blit& blit);
    // Where the software renderer draws, when its pixels can be written directly.
    SDL_Surface* Target();
    // bookkeepingOnly: ages the picture's copies as a draw would, without drawing.
    void DrawQuad(SDL_Texture* texture, const Affine& m, Vec2 centre, Vec2 size, Color color,
                  PictureEntry* picture = nullptr, bool bookkeepingOnly = false);
    void DrawCaret(const Affine& m, Vec2 at, float lineHeight, Color color);
    void DrawRing(const Affine& m, Vec2 size, Color color);
    bool WhiteTexture();  // a 1x1 white texture for bars, carets and rings
    void EvictUnusedTexts();
    // The label as it fits its one line (see TextLabel::fitWidth).
    const TextLabel& Fitted(const TextLabel& label, const FontDescriptor& font, float ppu);

    SDL_Renderer* renderer_;
    std::string assetsDir_;
    Log& log_;
    PictureDecoder* decoder_;
    std::size_t pictureBytes_ = 0;
    std::size_t pictureBudget_ = 24u << 20;
    ViewRect view_;
    std::uint64_t frame_ = 0;
    bool frameBegun_ = false;  // Cull counted the frame already
    std::uint64_t ticks_ = 0, housekept_ = 0;
    std::size_t freedSinceTrim_ = 0;
    std::size_t textRenders_ = 0;
    bool software_ = false;
    std::uint32_t pixelFormat_ = 0;  // of picture surfaces
    std::unordered_map<std::string, PictureEntry> pictures_;
    std::unordered_map<std::string, std::optional<FontDescriptor>> fonts_;
    std::map<std::pair<std::string, int>, TTF_Font*> openFonts_;
    std::unordered_map<std::string, float> lineSkipPerPoint_;
    std::unordered_map<std::string, TextTexture> texts_;
    std::string key_;  // reused to build text cache keys
    static constexpr std::size_t kMaxFits = 512;
    std::unordered_map<std::string, TextLabel> fits_;
    SDL_Texture* caretTexture_ = nullptr;
    const void* owner_ = nullptr;  // of the item being planned
    int part_ = 0;
    std::vector<Blit> blits_;  // this frame's
    std::vector<Blit> shown_;  // what the output holds
    bool shownValid_ = false;
    ViewRect shownView_;
    bool planning_ = false;
    std::vector<SDL_Texture*> doomed_;
    std::vector<SDL_Surface*> doomedSurfaces_;
    PixelRect clip_;                 // what Run may touch
    SDL_Surface* target_ = nullptr;  // set for renderers over a surface
};

// Saves what the renderer has drawn (not yet presented) as a PNG; makes the folder if needed.
bool SaveRendererPng(SDL_Renderer* renderer, int width, int height, const std::string& file,
                     std::string& error);

// A software renderer over a surface: screenshots without a window or a display.
class OffscreenCanvas {
  public:
    OffscreenCanvas(int width, int height, std::string assetsDir, Log& log);
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    bool Ok() const { return canvas_ != nullptr; }
    // Leaves out of `list` what is covered, then draws it.
    bool Shoot(DrawList& list, const std::string& file, std::string& error);

  private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlCanvas> canvas_;
};

}  // namespace pisti
