#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>

#include "platform/App.h"

namespace pisti {

std::string KeyName(int key) {
    if (key >= SDLK_1 && key <= SDLK_9)
        return std::string(1, static_cast<char>('1' + key - SDLK_1));
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return std::string(1, static_cast<char>('1' + key - SDLK_KP_1));
    if (key >= SDLK_a && key <= SDLK_z)
        return std::string(1, static_cast<char>('A' + key - SDLK_a));
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // a phone's back button
            return "Escape";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "Return";
        case SDLK_BACKSPACE:
            return "Backspace";
        default:
            return {};
    }
}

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
      decoder_(std::make_unique<PictureDecoder>(assetsDir_)) {}

void SdlWindow::Prefetch() {
    list_.Build(app_.GetWorld(), app_.Pictures());
    // The channel order X11 and most desktops give a window; the canvas converts otherwise.
    for (const DrawItem& item : list_.Items())
        if (item.picture) decoder_->Request(item.picture->path, SDL_PIXELFORMAT_ARGB8888);
}

SdlWindow::~SdlWindow() {
    canvas_.reset();
    decoder_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::Open(int width, int height, std::string& error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return false;
    }
    window_ = SDL_CreateWindow("Pişti", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);
    const bool chosen = SDL_getenv("SDL_RENDER_DRIVER") != nullptr;
    if (chosen || GpuLikely())
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ && !chosen && EmulatedGpu()) {
        // A GPU emulated on the CPU (llvmpipe under Xvfb, a VM) costs far more than drawing
        // into the window's own surface.
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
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
    SDL_StartTextInput();
    return true;
}

void SdlWindow::OutputSize(int& width, int& height) const {
    width = height = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &width, &height);
}

bool SdlWindow::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
    return !closed_;
}

void SdlWindow::WaitForEvent(int milliseconds) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, milliseconds)) Handle(event);
}

void SdlWindow::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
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
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    closed_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            stale_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN: {
            // Touches arrive here too, as the mouse events SDL makes of them.
            if (e.button.button != SDL_BUTTON_LEFT) break;
            int ww = 0, wh = 0, ow = 0, oh = 0;
            SDL_GetWindowSize(window_, &ww, &wh);
            OutputSize(ow, oh);
            app_.QueueTap(WindowToWorld(
                ww, wh, ow, oh, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
            break;
        }
        case SDL_TEXTINPUT:
            app_.QueueText(e.text.text);
            break;
        case SDL_KEYDOWN: {
            if (e.key.repeat && e.key.keysym.sym != SDLK_BACKSPACE) break;
            const std::string name = KeyName(e.key.keysym.sym);
            if (!name.empty()) app_.QueueKey(name);
            break;
        }
        default:
            break;
    }
}

void SdlWindow::Render() {
    int w = 0, h = 0;
    OutputSize(w, h);
    list_.Build(app_.GetWorld(), app_.Pictures());
    canvas_->Cull(list_, w, h);
    canvas_->Draw(list_, w, h);
}

void SdlWindow::Draw() {
    if (!canvas_) return;
    int w = 0, h = 0;
    OutputSize(w, h);
    canvas_->Tick();
    list_.Build(app_.GetWorld(), app_.Pictures());
    // Between moves the table stands still: the frame on screen is still right.
    const bool sameSize = !stale_ && w == shownWidth_ && h == shownHeight_;
    const std::uint64_t whole = list_.Fingerprint();
    bool same = sameSize && whole == built_;
    std::uint64_t print = shown_;
    if (!same) {
        built_ = whole;
        canvas_->Cull(list_, w, h);  // a change under a cover is no reason to draw
        print = list_.Fingerprint();
        same = sameSize && print == shown_;
    }
    if (!same) {
        canvas_->Draw(list_, w, h);
        SDL_RenderPresent(renderer_);
        if (drawnEver_++ == 0) {  // for start-up measurements, on the wall clock
            const auto since = std::chrono::system_clock::now().time_since_epoch();
            app_.GetLog().Info(
                "first frame presented at " +
                std::to_string(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(since).count()));
        }
        shown_ = print;
        shownWidth_ = w;
        shownHeight_ = h;
        stale_ = false;
        ++drawn_;
    }
    if (++frames_ == 600) {
        app_.GetLog().Info("drawn " + std::to_string(drawn_) + " of 600 frames");
        frames_ = drawn_ = 0;
    }
}

bool SdlWindow::Screenshot(const std::string& file, std::string& error) {
    if (!canvas_) {
        error = "no window";
        return false;
    }
    Render();
    int w = 0, h = 0;
    OutputSize(w, h);
    return SaveRendererPng(renderer_, w, h, file, error);
}

}  // namespace pisti
