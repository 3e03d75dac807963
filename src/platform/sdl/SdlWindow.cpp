// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/SdlWindow.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

#if defined(__linux__)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <vector>

#include <chrono>
#include <filesystem>
#include <optional>

#include "platform/App.h"
#include "platform/RunningCopy.h"
#include "platform/sdl/PictureLoad.h"
#include "platform/sdl/RendererNote.h"
#include "platform/sdl/X11Launch.h"

namespace pisti {

namespace {
// Whether the renderer just made draws through an OpenGL that runs on the CPU.
bool EmulatedGpu() {
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!SDL_GL_GetCurrentContext() || !getString) return false;
    const unsigned char* name = getString(0x1F01);  // GL_RENDERER
    if (!name) return false;
    const std::string renderer(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (renderer.find(soft) != std::string::npos) return true;
    return false;
}

// Whether the machine has a graphics device OpenGL could run on. Without one, OpenGL would be
// emulated on the CPU (and map a whole compiler into the process just to find that out).
bool GpuLikely() {
#if defined(__linux__)
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return fs::exists("/dev/nvidia0", ec);
#else
    return true;
#endif
}
}  // namespace

SdlWindow::SdlWindow(App& app, std::string assetsDir)
    : app_(app),
      assetsDir_(std::move(assetsDir)),
      decoder_(std::make_unique<PictureDecoder>(assetsDir_)),
      input_(app) {}

void SdlWindow::Prefetch(const WindowPlace& want) {
    list_.Build(app_.GetWorld(), app_.Pictures());
    // At the size the window is asked for (the canvas loads another if it opens otherwise).
    const ViewRect view = FitView(want.width, want.height);
    const float scale = want.fullscreen ? 1 : view.PixelsPerUnit() / kPixelsPerUnit;
    // The channel order X11 and most desktops give a window; the canvas converts otherwise.
    DecodeNew(SDL_PIXELFORMAT_ARGB8888, scale, true);
}

void SdlWindow::DecodeNew(std::uint32_t pixelFormat, float viewScale, bool large) {
    // A picture the window has never shown is not in the canvas yet: decoded on a thread of
    // its own, the frame that first shows several of them (a deal's faces, a popup and its
    // buttons) waits for the slowest rather than for all of them one after another.
    // Later, only small ones: large pictures decoding together would each hold their file's
    // pixels at once, and the peak of memory matters more than their frame.
    constexpr float kLargePixels = 512 * 1024;
    for (const DrawItem& item : list_.Items()) {
        if (!item.picture || item.picture->path.empty()) continue;
        const std::string& path = item.picture->path;
        const std::optional<Vec2> size = app_.Pictures().PictureSize(path);
        if ((large || (size && size->x * size->y < kLargePixels)) && asked_.insert(path).second) {
            // At the size the canvas will load it for (see PictureCache::Get).
            const Affine& m = item.world;
            const float axis = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
            decoder_->Request(path, pixelFormat, std::max(axis, 1.0f) * viewScale);
        }
    }
}

SdlWindow::~SdlWindow() {
    canvas_.reset();
    decoder_.reset();
    if (hand_) SDL_FreeCursor(hand_);
    if (arrow_) SDL_FreeCursor(arrow_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

#ifndef PISTI_APP_ID
#define PISTI_APP_ID "pisti"
#endif

namespace {
constexpr int kMinWidth = 180, kMinHeight = 320;
// Room for the title bar and frame the window system adds around the window.
constexpr int kFrameAllowance = 48;

std::vector<ScreenArea> Screens() {
    std::vector<ScreenArea> screens;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) r = {};
        screens.push_back({r.x, r.y, r.w, std::max(0, r.h - kFrameAllowance)});
    }
    return screens;
}
}  // namespace

namespace {
constexpr const char* kNeedsDesktop =
    "the game needs a desktop session (X11 or Wayland); --headless runs it without a window";

bool Set(const char* variable) {
    const char* value = SDL_getenv(variable);
    return value && *value;
}
}  // namespace

#if defined(__linux__)
// A display on this machine (":0", ":1.0", "unix:0") listens on a socket named after its
// number: connecting is all it takes to know it is there, without the exchange Xlib opens a
// display with. Nothing when DISPLAY names another machine or another form.
std::optional<bool> LocalXServerListens(const std::string& display) {
    std::string rest = display;
    if (rest.rfind("unix:", 0) == 0) rest.erase(0, 4);
    if (rest.empty() || rest[0] != ':') return std::nullopt;
    const std::size_t end = rest.find('.');
    const std::string number = rest.substr(1, end == std::string::npos ? end : end - 1);
    if (number.empty() || number.size() > 5 ||
        number.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const std::string path = "/tmp/.X11-unix/X" + number;
    // The abstract name first (what X servers on Linux listen on), then the file.
    for (const bool abstract : {true, false}) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return std::nullopt;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, path.data(), path.size());
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
        const bool listens =
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
        ::close(fd);
        if (listens) return true;
    }
    return false;
}
#endif

bool DisplayAnswers() {
    if (Set("SDL_VIDEODRIVER")) return false;
    // Through the libraries SDL itself loads, so the game links neither.
    if (Set("DISPLAY")) {
#if defined(__linux__)
        if (const std::optional<bool> local = LocalXServerListens(SDL_getenv("DISPLAY")))
            if (*local) return true;
#endif
        if (void* xlib = SDL_LoadObject("libX11.so.6")) {
            using Open = void* (*)(const char*);
            using Close = int (*)(void*);
            const auto open = reinterpret_cast<Open>(SDL_LoadFunction(xlib, "XOpenDisplay"));
            const auto close = reinterpret_cast<Close>(SDL_LoadFunction(xlib, "XCloseDisplay"));
            void* display = open && close ? open(nullptr) : nullptr;
            if (display) close(display);
            SDL_UnloadObject(xlib);
            if (display) return true;
        }
    }
    if (Set("WAYLAND_DISPLAY")) {
        if (void* wayland = SDL_LoadObject("libwayland-client.so.0")) {
            using Connect = void* (*)(const char*);
            using Disconnect = void (*)(void*);
            const auto connect =
                reinterpret_cast<Connect>(SDL_LoadFunction(wayland, "wl_display_connect"));
            const auto disconnect =
                reinterpret_cast<Disconnect>(SDL_LoadFunction(wayland, "wl_display_disconnect"));
            void* display = connect && disconnect ? connect(nullptr) : nullptr;
            if (display) disconnect(display);
            SDL_UnloadObject(wayland);
            if (display) return true;
        }
    }
    return false;
}

std::string NoDesktopSession() {
    if (!Set("SDL_VIDEODRIVER") && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY"))
        return std::string("no display: ") + kNeedsDesktop;
    // Read when the video starts: a card game lets the screen saver come (SDL keeps it away
    // unless told so before).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Only the window systems the session names are tried: probing the others prints their
    // complaints and ends, at worst, on a driver that shows nothing.
    if (!Set("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, Set("DISPLAY") && Set("WAYLAND_DISPLAY") ? "x11,wayland"
                                          : Set("DISPLAY")                         ? "x11"
                                                                                   : "wayland");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return std::string("no display: ") + SDL_GetError() + "; " + kNeedsDesktop;
    // SDL falls back on drivers that show nothing when no display answers; only a driver
    // chosen on purpose (SDL_VIDEODRIVER) may do that.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (!Set("SDL_VIDEODRIVER") && (name == "offscreen" || name == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return "no display (SDL found only its " + name + " video driver): " + kNeedsDesktop;
    }
    return "";
}

bool SdlWindow::Open(const WindowPlace& want, std::string& error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Docks and task bars find the desktop entry (and its icon) by this name.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", PISTI_APP_ID, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", PISTI_APP_ID, 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError() + "; " + kNeedsDesktop;
        return false;
    }
    const FittedWindow fit = FitWindow(want, Screens(), kMinWidth, kMinHeight);
    const WindowPlace& p = fit.place;
    const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(fit.screen));
    window_ = SDL_CreateWindow("Pişti", p.x.value_or(centred), p.y.value_or(centred), p.width,
                               p.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinWidth, kMinHeight);
    SetIcon();
    windowed_ = p;
    NoteWindowedPlace();
    if (p.fullscreen) ToggleFullscreen();
    const bool chosen = SDL_getenv("SDL_RENDER_DRIVER") != nullptr;
    // Found on an earlier start: OpenGL runs on the CPU here, not worth a context to ask again.
    const bool probe = !chosen && GpuLikely();
    std::string setup;
    bool known = false;
    if (probe && !rendererNote_.empty()) {
        const char* video = SDL_GetCurrentVideoDriver();
        const std::string driver = video ? video : "";
        const char* display = SDL_getenv(driver == "wayland" ? "WAYLAND_DISPLAY" : "DISPLAY");
        setup = GraphicsSetup(driver, display ? display : "");
        known = KnownEmulated(rendererNote_, setup);
    }
    if (chosen || (probe && !known))
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    bool emulated = false;
    if (renderer_ && !chosen && EmulatedGpu()) {
        // A GPU emulated on the CPU (llvmpipe under Xvfb, a VM) costs far more than drawing
        // into the window's own surface.
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        emulated = true;
    }
    if (known) {
        app_.GetLog().Info("OpenGL runs on the CPU here (noted in " + rendererNote_ + ")");
    } else if (probe && !rendererNote_.empty() && (emulated || renderer_)) {
        std::string problem;
        if (!NoteEmulated(rendererNote_, setup, emulated, problem)) app_.GetLog().Warn(problem);
    }
    if (!renderer_) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    app_.GetLog().Info(std::string("renderer ") + (info.name ? info.name : "?"));
    canvas_ = std::make_unique<SdlCanvas>(renderer_, assetsDir_, app_.GetLog(), decoder_.get());
    int outputWidth = 0, outputHeight = 0;
    OutputSize(outputWidth, outputHeight);
    app_.SetViewSize(outputWidth, outputHeight);
    SDL_StartTextInput();
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    return true;
}

void SdlWindow::SetIcon() {
    const std::string file = assetsDir_ + "/Images/AppIcon/64.png";
    SDL_Surface* icon = LoadPictureFile(file);
    if (!icon) {
        app_.GetLog().Warn("no window icon " + file + ": " + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void SdlWindow::NoteWindowedPlace() {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
    int x = 0, y = 0;
    SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
    SDL_GetWindowPosition(window_, &x, &y);
    windowed_.x = x;
    windowed_.y = y;
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
        frameLeft_ = left;
        frameTop_ = top;
    }
}

WindowPlace SdlWindow::Place() const {
    WindowPlace place = windowed_;
    place.fullscreen = window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    // The window system places a new window by its frame's corner: the place kept is the
    // frame's, or each start would move the window down by its title bar.
    int left = frameLeft_, top = frameTop_;
    if (window_ && !place.fullscreen) {
        int t = 0, l = 0;
        if (SDL_GetWindowBordersSize(window_, &t, &l, nullptr, nullptr) == 0) {
            left = l;
            top = t;
        }
    }
    if (place.x && place.y) {
        place.x = *place.x - left;
        place.y = *place.y - top;
    }
    return place;
}

void SdlWindow::ToggleFullscreen() {
    if (!window_) return;
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!full) {
        NoteWindowedPlace();
        // Without a window manager nobody answers the request for fullscreen and the window
        // would keep its size while drawn for the screen's: it covers the screen itself first.
        SDL_Rect screen{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) == 0) {
            SDL_SetWindowPosition(window_, screen.x, screen.y);
            SDL_SetWindowSize(window_, screen.w, screen.h);
        }
    }
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        app_.GetLog().Warn(std::string("cannot change fullscreen: ") + SDL_GetError());
    // Not every window system gives the old size back by itself (some report the screen's).
    if (full) {
        SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
        // The window system puts the frame's corner where asked, and the frame is back only
        // after this call (so SDL cannot take it off): ask for the frame's place, or each
        // return from fullscreen would move the window down by its title bar.
        if (windowed_.x && windowed_.y)
            SDL_SetWindowPosition(window_, *windowed_.x - frameLeft_, *windowed_.y - frameTop_);
    }
    stale_ = true;
}

void SdlWindow::OutputSize(int& width, int& height) const {
    width = height = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &width, &height);
}

bool SdlWindow::BringForward(const std::string& startupId) {
    if (!window_) return false;
    const std::uint32_t flags = SDL_GetWindowFlags(window_);
    if (flags & SDL_WINDOW_HIDDEN) SDL_ShowWindow(window_);
    if (flags & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
    if (UsableStartupId(startupId)) FinishLaunchOnX11(window_, startupId);
    stale_ = true;
    return true;
}

bool SdlWindow::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
    return !app_.QuitRequested();
}

void SdlWindow::WaitForEvent(int milliseconds) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, milliseconds)) Handle(event);
}

void SdlWindow::Handle(const SDL_Event& e) {
    WindowGeometry geometry;
    if (window_) SDL_GetWindowSize(window_, &geometry.windowWidth, &geometry.windowHeight);
    OutputSize(geometry.outputWidth, geometry.outputHeight);
    const SdlInput::Result result = input_.Handle(e, geometry);
    if (result == SdlInput::Result::CloseHeld && window_) {
        // The game asks before closing: the question must be seen.
        SDL_RestoreWindow(window_);
        SDL_RaiseWindow(window_);
    }
    if (result == SdlInput::Result::ToggleFullscreen) ToggleFullscreen();
    switch (e.type) {
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised_ = true;
                    break;
                case SDL_WINDOWEVENT_HIDDEN:
                    hidden_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimised_ = false;
                    stale_ = true;
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                    hidden_ = false;
                    stale_ = true;
                    break;
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    stale_ = true;
                    NoteWindowedPlace();
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    NoteWindowedPlace();
                    break;
                default:
                    break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            stale_ = true;
            break;
        default:
            break;
    }
}

void SdlWindow::Render() {
    int w = 0, h = 0;
    OutputSize(w, h);
    app_.SetViewSize(w, h);
    list_.Build(app_.GetWorld(), app_.Pictures());
    DecodeNew(canvas_->PixelFormat(), FitView(w, h).PixelsPerUnit() / kPixelsPerUnit);
    canvas_->Cull(list_, w, h);
    canvas_->Draw(list_, w, h);
}

void SdlWindow::ShowCursor(bool hand) {
    if (hand == handShown_) return;
    handShown_ = hand;
    if (SDL_Cursor* cursor = hand ? hand_ : arrow_) SDL_SetCursor(cursor);
}

void SdlWindow::Skipped(int frames) {
    if (!canvas_) return;
    for (int i = 0; i < std::min(frames, 3600); ++i) canvas_->Tick();
}

bool SdlWindow::Draw() {
    if (!canvas_) return false;
    ShowCursor(app_.Look().handCursor);
    int w = 0, h = 0;
    OutputSize(w, h);
    app_.SetViewSize(w, h);  // a new size lays the screen out anew before it is drawn
    canvas_->Tick();
    list_.Build(app_.GetWorld(), app_.Pictures());
    // Between moves the table stands still: the frame on screen is still right.
    const bool sameSize = !stale_ && w == shownWidth_ && h == shownHeight_;
    const std::uint64_t whole = list_.Fingerprint();
    bool same = sameSize && whole == built_;
    std::uint64_t print = shown_;
    const float viewScale = FitView(w, h).PixelsPerUnit() / kPixelsPerUnit;
    ahead_.Frame(
        app_, list_, [this](const std::string& path) { return canvas_->KnowsPicture(path); },
        viewScale, canvas_->PixelFormat());
    if (!same) {
        built_ = whole;
        DecodeNew(canvas_->PixelFormat(), viewScale);
        canvas_->Cull(list_, w, h);  // a change under a cover is no reason to draw
        print = list_.Fingerprint();
        same = sameSize && print == shown_;
    }
    if (!same) {
        if (stale_) canvas_->ForgetShown();
        if (canvas_->DrawChanges(list_, w, h, areas_)) {
            // Only what changed goes to the window (the software renderer draws straight into
            // the window's surface, which keeps the rest).
            if (!areas_.empty()) {
                std::vector<SDL_Rect> rects;
                for (const SdlCanvas::PixelRect& a : areas_) rects.push_back({a.x, a.y, a.w, a.h});
                SDL_RenderFlush(renderer_);
                SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
            }
        } else {
            SDL_RenderPresent(renderer_);
        }
        if (drawnEver_++ == 0) {  // for start-up measurements, on the wall clock
            const auto since = std::chrono::system_clock::now().time_since_epoch();
            const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - startedAt);
            app_.GetLog().Info(
                "first frame presented " + std::to_string(after.count()) + " ms after start (at " +
                std::to_string(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(since).count()) +
                " ns)");
        }
        shown_ = print;
        shownWidth_ = w;
        shownHeight_ = h;
        stale_ = false;
        ++drawn_;
    }
    if (++frames_ == 600) {
        char pictures[48];
        std::snprintf(pictures, sizeof pictures, ", pictures %.1f MB",
                      static_cast<double>(canvas_->PictureBytes()) / (1 << 20));
        app_.GetLog().Info("drawn " + std::to_string(drawn_) + " of 600 frames" + pictures);
        frames_ = drawn_ = 0;
    }
    app_.NoteFrameShown(!same);
    return !same;
}

bool SdlWindow::Screenshot(const std::string& file, std::string& error) {
    if (!canvas_) {
        error = "no window";
        return false;
    }
    Render();
    stale_ = true;  // drawn but not presented: the window shows an older frame
    int w = 0, h = 0;
    OutputSize(w, h);
    return SaveRendererPng(renderer_, w, h, file, error);
}

}  // namespace pisti
