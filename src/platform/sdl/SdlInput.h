// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

union SDL_Event;

namespace pisti {

class App;

// The window's size in window coordinates and in output pixels (they differ on HiDPI).
struct WindowGeometry {
    int windowWidth = 0, windowHeight = 0;
    int outputWidth = 0, outputHeight = 0;
};

// SDL's input events turned into the app's: presses, moves and releases of the mouse or of a
// finger (SDL's mouse events made from touches), keys, typed text, and requests to close.
// Kept apart from the window so it can be fed events without one.
class SdlInput {
  public:
    explicit SdlInput(App& app) : app_(app) {}

    enum class Result {
        None,
        CloseHeld,  // a close request the game holds open to ask first: show the window
        ToggleFullscreen,  // F11 or Alt+Enter, which never reach the game
    };
    Result Handle(const SDL_Event& event, const WindowGeometry& geometry);

  private:
    App& app_;
    bool held_ = false;  // the primary button or a finger is down
};

// The key names the game knows: "1".."9", "Escape", "Return", "Backspace", "Tab" (with Shift:
// "Shift+Tab"), "Space", "Up", "Down", "Left", "Right", "PageUp", "PageDown", letters "A".."Z";
// empty for any other key. `modifiers` are SDL's key modifiers. A mouse wheel's notches arrive
// as the keys "WheelUp" and "WheelDown".
std::string KeyName(int sdlKeycode, int modifiers = 0);

}  // namespace pisti
