// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

#include "platform/DrawList.h"
#include "platform/WindowSettings.h"
#include "platform/sdl/DecodeAhead.h"
#include "platform/sdl/SdlCanvas.h"
#include "platform/sdl/SdlInput.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Cursor;
union SDL_Event;

namespace pisti {

class App;

// Empty when a window can be shown: a desktop session (DISPLAY or WAYLAND_DISPLAY) is there, or
// SDL_VIDEODRIVER names a video driver, and SDL's video starts on a driver that shows windows.
// Else one line saying the game needs a desktop session. Leaves SDL's video started.
std::string NoDesktopSession();

// Whether the session's display answers a connection (X11's DISPLAY, or Wayland's
// WAYLAND_DISPLAY), found without starting SDL's video: the game can then take its profile and
// load its first screen while SDL's video starts after. False when it cannot tell (no display
// named, SDL_VIDEODRIVER set, no Xlib or Wayland library): then NoDesktopSession decides first.
bool DisplayAnswers();

// The game's window: a resizable portrait window with the 9:16 view letterboxed inside, drawn
// at the output's own pixel size (sharp on HiDPI), and its input turned into the app's taps,
// keys and typed text.
class SdlWindow {
  public:
    SdlWindow(App& app, std::string assetsDir);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // When the program started, for the developer log's first-frame line.
    std::chrono::steady_clock::time_point startedAt = std::chrono::steady_clock::now();

    // Starts decoding the pictures the world shows now, so the first frame finds them ready;
    // worth calling just before Open.
    void Prefetch(const WindowPlace& want);
    // Where the answer to whether OpenGL runs on the CPU here is kept (see RendererNote.h);
    // without one, it is found out at every start.
    void SetRendererNote(std::string file) { rendererNote_ = std::move(file); }
    // Opens at the wanted place, fitted onto the screens; with the game's icon.
    bool Open(const WindowPlace& want, std::string& error);
    // Where the window is now, for the next run: its windowed size, its frame's place, and
    // whether it is fullscreen.
    WindowPlace Place() const;
    // F11 and Alt+Enter.
    void ToggleFullscreen();
    // Restored if minimised, shown, raised and given the focus: a second start asked for
    // the game (with its launcher's startup id, empty when it had none). False when there is
    // no window to bring.
    bool BringForward(const std::string& startupId = {});
    // Handles pending events; false once the game quit (a close request it did not hold).
    bool PumpEvents();
    // Minimised or hidden: the game clock waits.
    bool Paused() const { return minimised_ || hidden_; }
    // Blocks until an event arrives or the timeout passes (used while paused).
    void WaitForEvent(int milliseconds);

    // The current state of the world, then present; a frame that would look like the one
    // on screen is neither drawn nor presented. True when one was.
    bool Draw();
    // The loop waited instead of drawing this many frames: the canvas's own frame clock
    // (which lets go of what has not been drawn for a while) keeps time with the wall's.
    void Skipped(int frames);
    bool Screenshot(const std::string& file, std::string& error);
    void OutputSize(int& width, int& height) const;

  private:
    std::string rendererNote_;
    void Handle(const SDL_Event& event);
    void Render();
    void SetIcon();
    void NoteWindowedPlace();
    void ShowCursor(bool hand);
    void DecodeNew(std::uint32_t pixelFormat, float viewScale, bool large = false);

    App& app_;
    std::string assetsDir_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<PictureDecoder> decoder_;
    std::unique_ptr<SdlCanvas> canvas_;
    DrawList list_;
    std::unordered_set<std::string> asked_;  // pictures given to the decoder
    DecodeAhead ahead_{*decoder_, asked_};   // a screen's hidden pictures
    std::uint64_t shown_ = 0;  // fingerprint of the frame on screen (what was left uncovered)
    std::uint64_t built_ = 0;  // of the last list built, before leaving out what is covered
    int shownWidth_ = 0, shownHeight_ = 0;
    bool stale_ = true;       // exposed, resized or reset: what is on screen can't be trusted
    std::vector<SdlCanvas::PixelRect> areas_;  // redrawn this frame
    int frames_ = 0, drawn_ = 0;               // for the developer log
    SdlInput input_;
    SDL_Cursor* arrow_ = nullptr;
    SDL_Cursor* hand_ = nullptr;
    bool handShown_ = false;
    std::uint64_t drawnEver_ = 0;
    bool minimised_ = false;
    bool hidden_ = false;
    WindowPlace windowed_;  // the last size and place outside fullscreen (of the inside)
    int frameLeft_ = 0, frameTop_ = 0;  // the window system's frame around it, last known
};

}  // namespace pisti
