// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The canvas: draws a draw list with an SDL renderer. It plans each frame as blits (placing
// pictures and texts, choosing copies made in advance), leaves out what is covered, and runs
// the blits, all of them or only where the frame changed. Pictures, texts, turning and the
// redraw areas are the jobs of PictureCache, TextCache, Turning and RedrawPlan.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Services.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/PictureFiles.h"
#include "platform/sdl/RedrawPlan.h"
#include "platform/sdl/TextCache.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace pisti {

// Draws a draw list with an SDL renderer into a 9:16 view of its output (letterboxed).
// Pictures and rendered texts are cached as textures; a text is rendered again only when its
// text, font, pixel size, wrap or alignment change (colour and alpha are texture mods).
class SdlCanvas final : private PixelsRelease {
  public:
    // How pictures are held: as the renderer's kind wants (software: readable, with copies
    // made in advance; accelerated: uploaded once, scaled and turned as they are drawn), or
    // uploaded whatever the renderer, which draws an accelerated renderer's frames on any.
    enum class Pictures { ByRenderer, Uploaded };
    // decoder: pictures decoded ahead of time, taken from there before loading them here.
    SdlCanvas(SDL_Renderer* renderer, std::string assetsDir, Log& log,
              PictureDecoder* decoder = nullptr, Pictures pictures = Pictures::ByRenderer);
    ~SdlCanvas();
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    // Once a frame of the window, drawn or not: old texts and pictures' unneeded own pixels go
    // every 60 of them.
    void Tick();
    // Leaves out of the list what is wholly hidden under an opaque picture drawn after it, so
    // it is neither drawn nor a reason to draw a frame (what shows stays exactly the same).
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
    std::size_t TextRenders() const { return texts_.Renders(); }
    // Bytes of picture pixels held (pictures, sized and turned copies), and the most the cache
    // keeps before it forgets pictures the current frame did not draw.
    std::size_t PictureBytes() const { return pictures_.Bytes(); }
    void SetPictureBudget(std::size_t bytes) { pictures_.SetBudget(bytes); }
    // Whether the picture was loaded here, or is drawn without its file (one colour): nothing
    // to decode ahead for it.
    bool KnowsPicture(const std::string& path) const {
        return pictures_.Known(path) || pictures_.OneColour(path);
    }
    // The pixel format pictures are kept in.
    std::uint32_t PixelFormat() const { return pixelFormat_; }

    // What the last frame planned put where, in drawing order, for layout checks: each blit
    // by the object it draws (part 0 its picture, 64 its text), in output pixels...
    struct DrawnBox {
        const GameObject* object = nullptr;
        int part = 0;
        bool text = false;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    std::vector<DrawnBox> Drawn() const;
    // ... and the line height of each label as drawn (after fitting and scaling).
    struct DrawnLabel {
        const GameObject* object = nullptr;
        float linePixels = 0;
    };
    const std::vector<DrawnLabel>& DrawnLabels() const { return labels_; }

  private:
    using PictureEntry = PictureCache::Entry;
    void Release(SDL_Texture* texture) override;
    void Release(SDL_Surface* surface) override;
    void Housekeeping();
    // Output-pixel bounds of an item; false when they can't be known without drawing it.
    // A turned picture gets the circle holding it however it turns (radius > 0, centred in
    // box).
    bool Bounds(const DrawItem& item, float ppu, float box[4], float& radius);
    // Plans the blits of the whole list into blits_, in drawing order.
    void Plan(const DrawList& list);
    Blit& NewBlit(Color color);  // this frame's next, for the item being planned
    void Run(const Blit& blit);
    // Redraws the rectangle from blit `floor` up (those below are hidden there).
    void DrawArea(const Box& area);
    void RunAll();
    // This frame's blits become what the output holds; textures let go of meanwhile go now.
    void EndFrame();
    // What was drawn last is compared by texture: one going away must not match its successor
    // at the same address.
    void Forget(const void* pixels);  // a texture or a surface
    void Spin(const Blit& blit);
    bool Fade(const Blit& blit);                         // whether it was drawn
    bool CopyOpaque(const Blit& blit, const Box& area);  // likewise
    // Where the software renderer draws, when its pixels can be written directly.
    SDL_Surface* Target();
    // bookkeepingOnly: ages the picture's copies as a draw would, without drawing.
    void DrawQuad(SDL_Texture* texture, const Affine& m, Vec2 centre, Vec2 size, Color color,
                  PictureEntry* picture = nullptr, bool bookkeepingOnly = false);
    void DrawCaret(const Affine& m, Vec2 at, float lineHeight, Color color);
    void DrawRing(const Affine& m, Vec2 size, float radius, Color color);
    // The ring's picture at its size on the output, made once and kept for a while.
    SDL_Texture* RingTexture(int width, int height, float radius, float ppu);
    bool WhiteTexture();  // a 1x1 white texture for bars, carets and rings

    SDL_Renderer* renderer_;
    bool software_ = false;
    std::uint32_t pixelFormat_ = 0;  // of picture surfaces
    std::uint64_t frame_ = 0;
    std::uint64_t ticks_ = 0, housekept_ = 0;
    PictureCache pictures_;
    TextCache texts_;
    ViewRect view_;
    bool frameBegun_ = false;  // Cull counted the frame already
    SDL_Texture* caretTexture_ = nullptr;
    struct Ring {
        int width = 0, height = 0, radius = 0;
        SDL_Texture* texture = nullptr;
    };
    std::vector<Ring> rings_;      // the latest few, newest last
    const void* owner_ = nullptr;  // of the item being planned
    int part_ = 0;
    std::vector<Blit> blits_;  // this frame's
    std::vector<Blit> shown_;  // what the output holds
    std::vector<DrawnLabel> labels_;
    bool shownValid_ = false;
    ViewRect shownView_;
    bool planning_ = false;
    std::vector<SDL_Texture*> doomed_;
    std::vector<SDL_Surface*> doomedSurfaces_;
    std::vector<AreaStep> steps_;    // reused by DrawArea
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
    // The same without saving: what was drawn where is then in Canvas().
    void Render(DrawList& list);
    const SdlCanvas& Canvas() const { return *canvas_; }

  private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlCanvas> canvas_;
};

}  // namespace pisti
