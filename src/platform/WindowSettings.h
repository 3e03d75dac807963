// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pisti {

// Where and how large the window was, in the window system's screen coordinates.
struct WindowPlace {
    int width = 540;
    int height = 960;
    std::optional<int> x, y;  // nothing: centred on its screen
    bool fullscreen = false;
};

// A screen's usable area (without panels and docks).
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};

struct FittedWindow {
    WindowPlace place;  // x/y empty: centred on `screen`
    int screen = 0;     // index into the screens given
};

// The text of the settings file: one `key=value` a line, `#` comments.
std::string FormatWindowSettings(const WindowPlace& place);
// Accepts only what the game writes (`width`, `height`, optional `x` and `y` together,
// `fullscreen=yes|no`, each once, sane numbers); anything else is refused with the reason.
std::optional<WindowPlace> ParseWindowSettings(std::string_view text, std::string& error);

// The screen the window mostly lies on gets it; larger than that screen, it shrinks keeping its
// proportions (a 9:16 window stays 9:16); partly off it, it moves inside; on no screen at all,
// it is centred on the first. Never smaller than the minimum, nor larger than the screen.
FittedWindow FitWindow(const WindowPlace& want, const std::vector<ScreenArea>& screens,
                       int minWidth, int minHeight);

// The settings file lives beside the profile, in the same data folder.
std::string WindowSettingsPath(const std::string& profilePath);

// The remembered place, or nothing: no file (quietly), or a damaged one (`problem` says why, in
// one line, and the game starts with its defaults).
std::optional<WindowPlace> LoadWindowSettings(const std::string& path, std::string& problem);
bool SaveWindowSettings(const std::string& path, const WindowPlace& place, std::string& error);

}  // namespace pisti
