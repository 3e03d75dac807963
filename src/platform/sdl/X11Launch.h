// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

struct SDL_Window;

namespace pisti {

// Ends the launch a desktop's launcher announced for `startupId` (its busy cursor) and asks
// the window manager to focus `window` at the time of that launch. X11 only; nothing
// elsewhere.
void FinishLaunchOnX11(SDL_Window* window, const std::string& startupId);

}  // namespace pisti
