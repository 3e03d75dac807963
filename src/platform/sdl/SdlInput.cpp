// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/App.h"
#include "platform/DrawList.h"

namespace pisti {

// Turns SDL events into calls on the app: pointer positions go through ToWorld, key presses
// through KeyName, and Handle queues the outcome. One piece of state outlives an event, held_,
// which the left button or a finger sets on press and clears on release; it decides whether finger
// moves count and whether motion is also a drag. What concerns the window itself, such as
// switching to full screen, is returned to the caller as a Result instead.
std::string KeyName(int key, int modifiers) {
    if (key >= SDLK_1 && key <= SDLK_9)
        return std::string(1, static_cast<char>('1' + key - SDLK_1));
    // Zero is left out of both digit ranges and ends in the empty default. The keypad digits have
    // keycodes of their own, so 5 on either block gives the same "5".
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return std::string(1, static_cast<char>('1' + key - SDLK_KP_1));
    // SDL's letter keycodes are the lower-case characters whether or not Shift is held, so SDLK_c
    // is 2 past SDLK_a and gives 'A' + 2, "C".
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
        case SDLK_TAB:
            return (modifiers & KMOD_SHIFT) ? "Shift+Tab" : "Tab";
        case SDLK_SPACE:
            return "Space";
        case SDLK_UP:
            return "Up";
        case SDLK_DOWN:
            return "Down";
        case SDLK_LEFT:
            return "Left";
        case SDLK_RIGHT:
            return "Right";
        case SDLK_PAGEUP:
            return "PageUp";
        case SDLK_PAGEDOWN:
            return "PageDown";
        default:
            return {};
    }
}

namespace {
Vec2 ToWorld(const WindowGeometry& g, int x, int y) {
    return WindowToWorld(g.windowWidth, g.windowHeight, g.outputWidth, g.outputHeight,
                         {static_cast<float>(x), static_cast<float>(y)});
}

// SDL gives the mouse events it makes from touches this one id, so a finger arrives through the
// same cases as a mouse.
PointerKind KindOf(Uint32 which) {
    return which == SDL_TOUCH_MOUSEID ? PointerKind::Touch : PointerKind::Mouse;
}

// Held keys repeat only where repeating means something.
bool Repeats(SDL_Keycode key) {
    return key == SDLK_BACKSPACE || key == SDLK_TAB || key == SDLK_UP || key == SDLK_DOWN ||
           key == SDLK_LEFT || key == SDLK_RIGHT || key == SDLK_PAGEUP || key == SDLK_PAGEDOWN;
}
}  // namespace

SdlInput::Result SdlInput::Handle(const SDL_Event& e, const WindowGeometry& g) {
    auto close = [&] { return app_.RequestClose() ? Result::CloseHeld : Result::None; };
    switch (e.type) {
        case SDL_QUIT:  // the system's quit, or the last window closed
            return close();
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) return close();
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) app_.QueuePointerLeave();
            return Result::None;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) return Result::None;
            held_ = true;
            app_.QueuePointerDown(ToWorld(g, e.button.x, e.button.y), KindOf(e.button.which));
            return Result::None;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) return Result::None;
            held_ = false;
            app_.QueuePointerUp(ToWorld(g, e.button.x, e.button.y), KindOf(e.button.which));
            return Result::None;
        case SDL_MOUSEMOTION: {
            const PointerKind kind = KindOf(e.motion.which);
            // A finger only matters while it is down (dragging off a button).
            if (kind == PointerKind::Touch && !held_) return Result::None;
            const Vec2 to = ToWorld(g, e.motion.x, e.motion.y);
            app_.QueuePointerMove(to, kind);
            if (held_ && (e.motion.xrel != 0 || e.motion.yrel != 0)) {
                // The step is taken between two converted points, not by converting xrel and yrel,
                // as those are a distance and ToWorld expects a position. At x 110 with xrel 10,
                // the points are 100 and 110, and their difference is the drag in world units.
                const Vec2 from =
                    ToWorld(g, e.motion.x - e.motion.xrel, e.motion.y - e.motion.yrel);
                app_.QueueDrag({to.x - from.x, to.y - from.y});
            }
            return Result::None;
        }
        case SDL_MOUSEWHEEL: {
            // Each notch is a key, so lists scroll as they do with the arrow keys.
            int notches = e.wheel.y;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            // A wheel.y of 3 queues three WheelUp keys, and -25 stops at ten WheelDown, so one
            // event cannot flood the queue.
            for (int i = 0; i < std::abs(notches) && i < 10; ++i)
                app_.QueueKey(notches > 0 ? "WheelUp" : "WheelDown");
            return Result::None;
        }
        case SDL_TEXTINPUT:
            app_.QueueText(e.text.text);
            return Result::None;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = e.key.keysym.sym;
            const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
            // Tested before KeyName, or Alt+Enter would also reach the app as Return. Repeats are
            // swallowed, so holding the keys switches once.
            if (key == SDLK_F11 || (enter && (e.key.keysym.mod & KMOD_ALT)))
                return e.key.repeat ? Result::None : Result::ToggleFullscreen;
            if (key == SDLK_F4 && (e.key.keysym.mod & KMOD_ALT)) {
                // Where no window manager turns Alt+F4 into a close request, it is one here.
                if (e.key.repeat) return Result::None;
                return close();
            }
            if (e.key.repeat && !Repeats(key)) return Result::None;
            const std::string name = KeyName(key, e.key.keysym.mod);
            if (!name.empty()) app_.QueueKey(name);
            return Result::None;
        }
        default:
            return Result::None;
    }
}

}  // namespace pisti
