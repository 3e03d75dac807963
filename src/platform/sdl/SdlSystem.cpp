// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/SdlSystem.h"

#include <SDL.h>

#include <ctime>

namespace pisti {

// Answers today's date from a pretended value or the local clock, hands addresses to SDL to open,
// and wraps SDL's base path and error box as free functions.
Date SdlSystem::Today() const {
    if (today_) return *today_;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0: 125, 2, 9 becomes 2025, 3, 9.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void SdlSystem::OpenAddress(const std::string& url) {
    if (log_) log_->Info("open address " + url);
    if (!openForReal_) return;
    // The log is tested last, so the address is opened even without one.
    if (SDL_OpenURL(url.c_str()) != 0 && log_)
        log_->Warn("cannot open " + url + ": " + SDL_GetError());
}

std::string ExecutableFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string folder(base);
    // SDL allocated the path, so SDL_free releases it, after the copy.
    SDL_free(base);
    return folder;
}

bool ShowMessageBox(const std::string& title, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) ==
           0;
}

}  // namespace pisti
