// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pictures as textures: loaded once (taken from the decoder when decoded ahead), one colour
// all over held as a few pixels, copies made in advance at a steady size or turn, sources for
// pictures that keep turning, the opaque inside and the visible extent of each picture. It
// lets go of a large picture's own pixels drawn only through its copies, and of pictures not
// drawn when over its budget.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Services.h"
#include "platform/sdl/PictureFiles.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace pisti {

// Where the cache's textures and surfaces go when it lets go of them: the canvas frees them,
// or holds them until the frame being planned no longer names them.
class PixelsRelease {
  public:
    virtual void Release(SDL_Texture* texture) = 0;
    virtual void Release(SDL_Surface* surface) = 0;

  protected:
    ~PixelsRelease() = default;
};

class PictureCache {
  public:
    static constexpr std::uint32_t kUntinted = 0xFFFFFFFF;
    // A picture drawn at a fixed pixel size for a few frames gets a copy made at that size:
    // the software renderer then copies pixels 1:1 instead of filtering every frame.
    struct SizedCopy {
        int width = 0, height = 0;
        std::uint32_t tint = kUntinted;  // colour and alpha baked in (0xRRGGBBAA)
        SDL_Texture* texture = nullptr;  // null while only a candidate
        int hits = 0;
        std::uint64_t lastUsed = 0;
        // A one-colour picture's copy is a strip of this many rows, put down row after row.
        int rows = 0;
        int Rows() const { return rows ? rows : height; }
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
    // A picture's pixels at a size drawn, premultiplied and tinted, for turning.
    struct SpinCopy {
        int width = 0, height = 0;
        std::uint32_t tint = 0xFFFFFF;  // red, green, blue
        SDL_Surface* surface = nullptr;
        std::uint64_t lastUsed = 0;
    };
    struct Entry {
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
        int level = 0;                 // which drawing of it is held (see PictureLevel)
        std::uint64_t largerFrom = 0;  // the frame since which it is drawn larger than that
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
        // The frame it was last drawn (not just kept in step under a cover), and whether its
        // pixels were let go of while hidden.
        std::uint64_t drawn = 0;
        bool hidden = false;
        std::vector<SizedCopy> copies;
        std::vector<TurnedCopy> turned;
        // A picture that keeps turning: its pixels at the sizes it is drawn, turned afresh
        // each frame (copies turned in advance would never be used twice).
        std::vector<SpinCopy> spins;
        // The alpha it was last turned with, and in how many frames running.
        std::uint8_t spinAlpha = 255;
        int spinAlphaFrames = 0;
        std::uint64_t spinAlphaFrame = 0;
    };

    // frame, ticks: the canvas's counts of frames drawn and of window frames, which mark what
    // was used when. decoder: pictures decoded ahead of time, taken from there first.
    PictureCache(SDL_Renderer* renderer, bool software, std::uint32_t pixelFormat,
                 std::string assetsDir, Log& log, PictureDecoder* decoder,
                 const std::uint64_t& frame, const std::uint64_t& ticks, PixelsRelease& release);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The picture at `path` for drawing at `scale` times its full size (or the view's, if
    // larger): loaded when first asked for, at the smallest drawing at least that large, and
    // loaded again larger when it is drawn larger; null if it can't be drawn.
    Entry* Get(const std::string& path, float scale = 0);
    // The view's output pixels per picture pixel of the full drawings.
    void SetViewScale(float scale) { viewScale_ = scale; }
    // Its own texture, loaded back if it was dropped.
    SDL_Texture* Original(Entry& entry);
    // The texture to draw at w x h output pixels with colour and alpha mods `tint`
    // (0xRRGGBBAA): a sized copy when there is one; `exact` says whether it has exactly that
    // size. A copy with the tint baked in sets `tint` to kUntinted. `rows` (if given): when
    // not 0, the texture is a strip of that many rows to put down again and again.
    SDL_Texture* TextureAt(Entry& entry, float w, float h, std::uint32_t& tint, bool& exact,
                           int* rows = nullptr);
    // The turned copy for a picture of w x h output pixels whose pixel axes land along
    // (turn[0], turn[1]) and (turn[2], turn[3]); null until it has been steady.
    const TurnedCopy* TurnedAt(Entry& entry, int w, int h, const float turn[4]);
    // The picture's pixels at w x h with `tint` for turning, made when first wanted (see
    // MakeSpinSource); FindSpinSource only finds one made already. `tint` is 0xRRGGBB, its top
    // byte 255 less an alpha baked in (0: none).
    SDL_Surface* SpinSource(Entry& entry, int w, int h, std::uint32_t tint);
    SDL_Surface* FindSpinSource(Entry& entry, int w, int h, std::uint32_t tint);
    // Whether `alpha` (not 255) is the one the picture has been turned with for three frames
    // running, worth baking into its source.
    bool SteadySpinAlpha(Entry& entry, std::uint8_t alpha);
    void FindInterior(Entry& entry);
    // The same from the picture's pixels in hand (before they go to an accelerated renderer).
    void FindInterior(Entry& entry, const SDL_Surface* pixels);
    void FindContent(Entry& entry);
    void FindContent(Entry& entry, const SDL_Surface* pixels);

    // The picture is drawn this frame (not only kept in step while hidden).
    void MarkDrawn(Entry& entry) {
        entry.drawn = frame_;
        entry.hidden = false;
    }
    // Every 60 window frames: large pictures drawn only through their copies let go of their
    // own pixels, pictures hidden under covers for a while let go of all theirs, and freed
    // memory goes back to the system.
    void DropOriginals();
    void LetGoHidden();
    // Lets go of this hidden picture's pixels now, if it holds enough for that; whether it did.
    bool LetGoHidden(Entry& entry);
    void Trim();
    // Over the budget, pictures the current frame did not draw go; `incoming`: bytes the frame
    // is about to load, made room for first.
    void Evict(std::size_t incoming = 0);
    // The picture at `path` is drawn this frame; the bytes it will load again (its pixels were
    // let go of), if any.
    std::size_t Touch(const std::string& path);

    // The frame is about to load the picture at `path`, drawn at `scale` (`pixels`: its full
    // drawing's size), or load it back (if `back`): a small one starts decoding on the
    // decoder's threads now, so the frame's loads run side by side instead of one after another.
    void DecodeSoon(const std::string& path, float scale, float pixels, bool back);
    // The bytes the picture will load back (its pixels were let go of), if any.
    std::size_t BackBytes(const std::string& path) const;
    // Whether the picture is listed as one colour (see OneColourPictures).
    bool OneColour(const std::string& path) const { return oneColour_.Colour(path).has_value(); }
    // Whether the picture was loaded here (and may still be held).
    bool Known(const std::string& path) const { return entries_.count(path) != 0; }
    std::size_t Bytes() const { return bytes_; }
    void SetBudget(std::size_t bytes) { budget_ = bytes; }

  private:
    // The copy at iw x ih with `tint` baked in, counted as used; made once steady.
    SizedCopy* CopyAt(Entry& entry, int iw, int ih, std::uint32_t tint);
    bool LoadOriginal(Entry& entry);
    // A picture the content lists as one colour: its size from its header, nothing decoded.
    bool LoadOneColour(Entry& entry, std::uint32_t rgba);
    void LetGo(Entry& entry);        // every pixel it holds
    void LetGoCopies(Entry& entry);  // its sized, turned and turning copies
    bool FromSurface(Entry& entry, const PictureDecoder::Decoded& decoded);
    bool MakeUniform(Entry& entry, std::uint32_t colour, int w, int h);
    void Loaded(Entry& entry, int w, int h, std::size_t bytes);
    // The picture's own pixels, for making copies; null when they can't be read.
    SDL_Surface* LockPixels(Entry& entry);
    void UnlockPixels(Entry& entry, SDL_Surface* pixels);
    SDL_Texture* CopyTexture(SDL_Surface* surface);  // counted in bytes_
    void DestroyCopy(SDL_Texture* texture, int width, int height);
    void DestroyCopy(SDL_Texture* texture, std::size_t bytes);
    void FreeSpinSource(SpinCopy& copy);

    SDL_Renderer* renderer_;
    bool software_;
    std::uint32_t pixelFormat_;
    std::string assetsDir_;
    Log& log_;
    PictureDecoder* decoder_;
    const std::uint64_t& frame_;
    const std::uint64_t& ticks_;
    PixelsRelease& release_;
    OneColourPictures oneColour_;
    std::size_t bytes_ = 0;
    std::size_t budget_ = 12u << 20;
    std::size_t freedSinceTrim_ = 0;
    float viewScale_ = 1;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace pisti
