// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/PictureLoad.h"

#include <SDL_image.h>

#include "platform/RegularFile.h"

namespace pisti {

SDL_Surface* LoadPictureFile(const std::string& file) {
    std::string bytes, error;
    // The largest picture of the game is a few megabytes.
    if (!ReadRegularFile(file, bytes, error, std::size_t(256) << 20)) {
        SDL_SetError("%s: %s", file.c_str(), error.c_str());
        return nullptr;
    }
    SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return memory ? IMG_Load_RW(memory, 1) : nullptr;
}

}  // namespace pisti
