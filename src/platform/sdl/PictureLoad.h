// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// PNG files read row by row straight into the memory that keeps the picture (a locked
// texture, a surface): its size and whether it has any transparency come from the header
// first, so no decoded copy of the picture, nor the whole file, is held on the way.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

namespace pisti {

class PngFile {
  public:
    PngFile();
    ~PngFile();
    PngFile(const PngFile&) = delete;
    PngFile& operator=(const PngFile&) = delete;

    // Reads the header of the file at `file`, opened only as a regular file without blocking
    // (a pipe in its place would hang the game); false with SDL's error set when it cannot.
    bool Open(const std::string& file);
    int Width() const;
    int Height() const;
    // No alpha channel and no transparent colour.
    bool Opaque() const;
    // Decodes the pixels into `pixels` (Height() rows of `pitch` bytes) in `pixelFormat`, a
    // 32-bit format of 8-bit channels; once. False with SDL's error set when the file is
    // damaged (the rows read so far stay written).
    bool Read(void* pixels, int pitch, std::uint32_t pixelFormat);

    struct State;

  private:
    std::unique_ptr<State> state_;
};

// Decodes the picture file at `file` into a new surface in `pixelFormat`; null with SDL's
// error set when it cannot. `opaque` (if given) says whether the file has no transparency.
SDL_Surface* LoadPictureFile(const std::string& file,
                             std::uint32_t pixelFormat = SDL_PIXELFORMAT_RGBA32,
                             bool* opaque = nullptr);

// Writes `height` rows of `width` red, green, blue, alpha bytes each (rows `pitch` bytes
// apart) to `file` as a PNG picture. False with `error` saying why; a file it could not finish
// is removed rather than left cut.
bool SavePngFile(const std::string& file, const void* rgba, int width, int height, int pitch,
                 std::string& error);

}  // namespace pisti
