// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether OpenGL on this machine was found to run on the CPU (llvmpipe and the like). Kept
// beside the profile, so the next start goes straight to the software renderer instead of
// making an OpenGL context (and mapping a whole compiler) only to drop it again. The answer
// holds only for what it was found with: the window system and display, the graphics devices
// and their drivers, the installed libraries, the variables that steer OpenGL and SDL's
// version. Any of those changed, the accelerated renderer is tried again.

#include <string>

namespace pisti {

// `renderer.ini` beside the profile.
std::string RendererNotePath(const std::string& profilePath);

// What the answer depends on, one line each, for the window system (SDL's video driver) and
// the display the window opens on.
std::string GraphicsSetup(const std::string& videoDriver, const std::string& display);

// Whether the note at `file` says OpenGL runs on the CPU with exactly this setup. A missing,
// damaged or foreign file (or anything but a regular file) says nothing.
bool KnownEmulated(const std::string& file, const std::string& setup);

// Notes that OpenGL runs on the CPU with this setup (emulated), or takes the note away (not);
// false with `error` when the file can't be written or removed.
bool NoteEmulated(const std::string& file, const std::string& setup, bool emulated,
                  std::string& error);

}  // namespace pisti
