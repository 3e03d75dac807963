// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// SDL2_ttf, opened by name instead of linked: it brings FreeType, HarfBuzz, GLib and five more
// libraries, whose loading took about 3 ms of every start before the game's first line ran.
// A thread loads them while the game starts (PreloadTtf); a text cache then finds the library
// already loaded and takes the few calls it makes from it.

#include <SDL.h>

#include <string>
#include <thread>

typedef struct _TTF_Font TTF_Font;

namespace pisti {

struct TtfCalls {
    TtfCalls() = default;
    ~TtfCalls();
    TtfCalls(const TtfCalls&) = delete;
    TtfCalls& operator=(const TtfCalls&) = delete;

    // Opens the library, finds the calls and starts it (once per TtfCalls; Quit on
    // destruction). Empty when all went well, else what failed.
    std::string Load();
    bool Loaded() const { return started_; }

    int (*init)() = nullptr;
    void (*quit)() = nullptr;
    TTF_Font* (*openFont)(const char*, int) = nullptr;
    void (*closeFont)(TTF_Font*) = nullptr;
    int (*fontLineSkip)(const TTF_Font*) = nullptr;
    void (*setFontWrappedAlign)(TTF_Font*, int) = nullptr;
    SDL_Surface* (*renderBlended)(TTF_Font*, const char*, SDL_Color) = nullptr;
    SDL_Surface* (*renderBlendedWrapped)(TTF_Font*, const char*, SDL_Color, Uint32) = nullptr;
    int (*sizeUtf8)(TTF_Font*, const char*, int*, int*) = nullptr;

  private:
    void* library_ = nullptr;
    bool started_ = false;
};

// Loads SDL2_ttf and the libraries it needs on a thread of its own (left loaded for the text
// caches); join it before the game ends.
std::thread PreloadTtf();

}  // namespace pisti
