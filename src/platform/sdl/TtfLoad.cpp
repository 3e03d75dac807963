// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/TtfLoad.h"

#include <type_traits>

namespace pisti {

namespace {
// Binds SDL2_ttf at run time: Load opens the library, fills the function pointers and starts it,
// and the destructor undoes only the steps that succeeded.
constexpr const char* kLibrary = "libSDL2_ttf-2.0.so.0";
}  // namespace

TtfCalls::~TtfCalls() {
    // quit points into the library, so it must run before the unload.
    if (started_) quit();
    if (library_) SDL_UnloadObject(library_);
}

std::string TtfCalls::Load() {
    // A failed open leaves library_ null and can be retried; any later failure is final for this
    // object.
    if (library_) return started_ ? "" : "SDL2_ttf did not start";
    library_ = SDL_LoadObject(kLibrary);
    if (!library_) return std::string("no SDL2_ttf: ") + SDL_GetError();
    std::string missing;
    const auto find = [&](auto& call, const char* name) {
        call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(
            SDL_LoadFunction(library_, name));
        // Collects every absent name, giving for example "TTF_Init, TTF_Quit".
        if (!call) missing += std::string(missing.empty() ? "" : ", ") + name;
    };
    find(init, "TTF_Init");
    find(quit, "TTF_Quit");
    find(openFont, "TTF_OpenFont");
    find(closeFont, "TTF_CloseFont");
    find(fontLineSkip, "TTF_FontLineSkip");
    find(setFontWrappedAlign, "TTF_SetFontWrappedAlign");
    find(renderBlended, "TTF_RenderUTF8_Blended");
    find(renderBlendedWrapped, "TTF_RenderUTF8_Blended_Wrapped");
    find(sizeUtf8, "TTF_SizeUTF8");
    // Must precede init(), which may itself be null here.
    if (!missing.empty()) return "SDL2_ttf lacks " + missing;
    if (init() != 0) return std::string("SDL2_ttf did not start: ") + SDL_GetError();
    started_ = true;
    return "";
}

// This handle is never unloaded, so a TtfCalls unloading its own leaves the library in memory.
std::thread PreloadTtf() {
    // Left loaded: the text caches open the same library, then at once.
    return std::thread([] { SDL_LoadObject(kLibrary); });
}

}  // namespace pisti
