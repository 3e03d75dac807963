// SPDX-License-Identifier: GPL-3.0-or-later
// Kept apart: Xlib's headers define names (None, Status, Bool) the engine uses.
#include "platform/sdl/X11Launch.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/RunningCopy.h"

namespace pisti {

#if defined(SDL_VIDEO_DRIVER_X11)
// What SDL's raise leaves out on X11: the launcher that started the later copy shows a busy
// cursor until it hears that launch is done, and a window manager that guards the focus
// wants the time of the click that asked for the window, not the window's last input. Xlib
// is reached through the copy SDL itself loaded, so the game does not link it.
void FinishLaunchOnX11(SDL_Window* window, const std::string& startupId) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    void* xlib = SDL_LoadObject("libX11.so.6");
    if (!xlib) return;
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using SendEvent = Status (*)(Display*, ::Window, Bool, long, XEvent*);
    using Flush = int (*)(Display*);
    using RootWindowOf = ::Window (*)(Display*);
    const auto internAtom = reinterpret_cast<InternAtom>(SDL_LoadFunction(xlib, "XInternAtom"));
    const auto sendEvent = reinterpret_cast<SendEvent>(SDL_LoadFunction(xlib, "XSendEvent"));
    const auto flush = reinterpret_cast<Flush>(SDL_LoadFunction(xlib, "XFlush"));
    const auto rootOf =
        reinterpret_cast<RootWindowOf>(SDL_LoadFunction(xlib, "XDefaultRootWindow"));
    if (internAtom && sendEvent && flush && rootOf) {
        Display* display = info.info.x11.display;
        const ::Window self = info.info.x11.window;
        const ::Window root = rootOf(display);
        if (const std::optional<unsigned long> time = LaunchTime(startupId)) {
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = self;
            e.xclient.message_type = internAtom(display, "_NET_ACTIVE_WINDOW", False);
            e.xclient.format = 32;
            e.xclient.data.l[0] = 1;  // asked by an application
            e.xclient.data.l[1] = static_cast<long>(*time);
            sendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        }
        // The message goes in pieces of 20 bytes, the last one ending in a zero byte.
        const std::string message = StartupRemoveMessage(startupId);
        const Atom begin = internAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
        const Atom more = internAtom(display, "_NET_STARTUP_INFO", False);
        for (std::size_t at = 0; at <= message.size(); at += 20) {
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = self;
            e.xclient.message_type = at == 0 ? begin : more;
            e.xclient.format = 8;
            const std::size_t n = std::min<std::size_t>(20, message.size() + 1 - at);
            std::memcpy(e.xclient.data.b, message.c_str() + at, n);
            sendEvent(display, root, False, PropertyChangeMask, &e);
        }
        flush(display);
    }
    SDL_UnloadObject(xlib);
}
#else
void FinishLaunchOnX11(SDL_Window*, const std::string&) {}
#endif

}  // namespace pisti
