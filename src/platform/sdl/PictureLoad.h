// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>

#include <string>

namespace pisti {

// Decodes the picture file at `file`, read only as a regular file opened without blocking
// (a pipe in its place would hang the game); null with SDL's error set when it cannot.
SDL_Surface* LoadPictureFile(const std::string& file);

}  // namespace pisti
