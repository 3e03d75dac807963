// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/PictureLoad.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/RegularFile.h"

namespace pisti {

// Reads PNG files into 32-bit pixels of a chosen SDL format, and writes RGBA pixels out as PNG,
// both through libpng. Reading takes two steps: Open checks the signature and reads the header
// into State, which Width, Height and Opaque answer from, then Read decodes the rows, once per
// Open. When libpng fails, the error handler stores its message in the state and jumps back to the
// setjmp of the helper at work, which returns false; the caller then reports that message. State
// owns the file and the libpng structs and releases them when it is replaced or destroyed.
struct PngFile::State {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[160] = "";
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    bool transparent = false;  // a tRNS chunk: a transparent colour or palette alphas
    bool read = false;

    ~State() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

namespace {
// The largest side a picture file may have: a damaged header asks for no more memory than
// that (the largest pictures of the game are 2000 pixels high).
constexpr png_uint_32 kMaxSide = 16384;

// libpng requires that its error handler does not return. The text is copied into the state first,
// cut to fit, because libpng may have built it in a local buffer that the jump abandons.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngFile::State*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}
// A warning does not stop the decoding. Without a handler, libpng would print it to stderr.
void OnWarning(png_structp, png_const_charp) {}

// libpng reports errors by jumping back here, so these two hold nothing with a destructor.
bool ReadHeader(PngFile::State* s) {
    if (setjmp(png_jmpbuf(s->png))) return false;
    png_init_io(s->png, s->file);
    // Open has already read the 8 signature bytes, so libpng must start after them.
    png_set_sig_bytes(s->png, 8);
    png_read_info(s->png, s->info);
    png_get_IHDR(s->png, s->info, &s->width, &s->height, &s->bitDepth, &s->colourType,
                 &s->interlace, nullptr, nullptr);
    s->transparent = png_get_valid(s->png, s->info, PNG_INFO_tRNS) != 0;
    return true;
}

// Rows of red, green, blue, alpha bytes (blue first with `bgr`).
bool ReadRows(PngFile::State* s, unsigned char* pixels, int pitch, bool bgr) {
    if (setjmp(png_jmpbuf(s->png))) return false;
    png_structp png = s->png;
    // These settings bring each PNG kind to four 8-bit channels: 16-bit samples lose their low
    // byte, packed ones get a byte each, and palettes and greys become red, green and blue. They
    // must all be set before png_read_update_info.
    png_set_strip_16(png);
    png_set_packing(png);
    if (s->colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (s->colourType == PNG_COLOR_TYPE_GRAY && s->bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (s->transparent) png_set_tRNS_to_alpha(png);
    if (s->colourType == PNG_COLOR_TYPE_GRAY || s->colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (bgr) png_set_bgr(png);
    // With neither an alpha channel nor a tRNS chunk, the fourth byte is filled with 255, so each
    // pixel still takes 4 bytes.
    if (!(s->colourType & PNG_COLOR_MASK_ALPHA) && !s->transparent)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, s->info);
    // Rows go straight into the caller's memory, so their size is checked first: a picture 100
    // pixels wide must give 400 bytes. png_error jumps to the setjmp above, which returns false.
    if (png_get_rowbytes(png, s->info) != static_cast<png_size_t>(s->width) * 4)
        png_error(png, "unexpected row size");
    // Each pass of an interlaced file writes only its own pixels of each row.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < s->height; ++y)
            png_read_row(png, pixels + static_cast<std::ptrdiff_t>(y) * pitch, nullptr);
    return true;
}

// Which byte of a pixel in `format` holds each of red, green, blue and alpha (alpha: the
// unused byte when it has none); false unless a pixel is 4 bytes of one channel each.
bool ChannelBytes(std::uint32_t format, int bytes[4]) {
    // For ARGB8888 the red mask is 0x00FF0000, a shift of 2 bytes. A little-endian machine stores
    // that as byte 2, a big-endian one as byte 1. The whole result on little-endian is 2, 1, 0, 3.
    int bpp = 0;
    Uint32 masks[4] = {};
    if (!SDL_PixelFormatEnumToMasks(format, &bpp, &masks[0], &masks[1], &masks[2], &masks[3]) ||
        bpp != 32)
        return false;
    bool used[4] = {};
    for (int c = 0; c < 3; ++c) {
        int shift = -1;
        for (int b = 0; b < 4; ++b)
            if (masks[c] == (Uint32{0xFF} << (8 * b))) shift = b;
        if (shift < 0) return false;
        bytes[c] = SDL_BYTEORDER == SDL_LIL_ENDIAN ? shift : 3 - shift;
        if (used[bytes[c]]) return false;
        used[bytes[c]] = true;
    }
    // Three different bytes are taken by now, so exactly one is left for alpha.
    for (int b = 0; b < 4; ++b)
        if (!used[b]) bytes[3] = b;
    // Tested for zero first, as __builtin_ctz is undefined for 0. An alpha mask must fill the very
    // byte left over.
    if (masks[3]) {
        const int shift = __builtin_ctz(masks[3]) / 8;
        if (masks[3] != (Uint32{0xFF} << (8 * shift))) return false;
        const int byte = SDL_BYTEORDER == SDL_LIL_ENDIAN ? shift : 3 - shift;
        if (byte != bytes[3]) return false;
    }
    return true;
}
struct WriteState {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[160] = "";
};

// The error pointer is a WriteState here and a PngFile::State in OnError, so each handler only
// fits the structs created with it.
[[noreturn]] void OnWriteError(png_structp png, png_const_charp message) {
    auto* state = static_cast<WriteState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

// Expects bytes in red, green, blue, alpha order. `pitch` is the distance between rows in bytes
// and may be more than width * 4. Like the readers, it holds nothing with a destructor, because an
// error jumps back into it.
bool WriteRows(WriteState* s, const unsigned char* rgba, int width, int height, int pitch) {
    if (setjmp(png_jmpbuf(s->png))) return false;
    png_init_io(s->png, s->file);
    png_set_IHDR(s->png, s->info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(s->png, s->info);
    for (int y = 0; y < height; ++y)
        png_write_row(s->png, rgba + static_cast<std::ptrdiff_t>(y) * pitch);
    png_write_end(s->png, nullptr);
    return true;
}
}  // namespace

PngFile::PngFile() = default;
PngFile::~PngFile() = default;

bool PngFile::Open(const std::string& file) {
    // A fresh state drops whatever an earlier Open held and allows one Read again.
    state_ = std::make_unique<State>();
    std::string error;
    const int fd = OpenRegularFile(file, O_RDONLY, error);
    if (fd < 0) {
        SDL_SetError("%s: %s", file.c_str(), error.c_str());
        return false;
    }
    // From here the FILE owns the descriptor and State closes it; only when fdopen fails must it
    // be closed by hand.
    state_->file = fdopen(fd, "rb");
    if (!state_->file) {
        ::close(fd);
        SDL_SetError("%s: cannot be read", file.c_str());
        return false;
    }
    unsigned char signature[8] = {};
    if (std::fread(signature, 1, sizeof signature, state_->file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        SDL_SetError("%s: not a PNG picture", file.c_str());
        return false;
    }
    state_->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state_.get(), OnError, OnWarning);
    if (state_->png) state_->info = png_create_info_struct(state_->png);
    // Covers both failures, since the info struct is only made once the read struct exists.
    if (!state_->info) {
        SDL_SetError("%s: out of memory", file.c_str());
        return false;
    }
    // Set before the header is read, so that a larger width or height fails there, before a caller
    // allocates a surface from it.
    png_set_user_limits(state_->png, kMaxSide, kMaxSide);
    if (!ReadHeader(state_.get())) {
        SDL_SetError("%s: %s", file.c_str(), state_->message);
        return false;
    }
    return true;
}

int PngFile::Width() const {
    return state_ ? static_cast<int>(state_->width) : 0;
}
int PngFile::Height() const {
    return state_ ? static_cast<int>(state_->height) : 0;
}
// Judged by the header, not the pixels: a file with an alpha channel is not opaque even if every
// alpha is 255.
bool PngFile::Opaque() const {
    return state_ && !(state_->colourType & PNG_COLOR_MASK_ALPHA) && !state_->transparent;
}

bool PngFile::Read(void* pixels, int pitch, std::uint32_t pixelFormat) {
    int bytes[4] = {};
    if (!state_ || !state_->info || state_->read || !ChannelBytes(pixelFormat, bytes)) {
        SDL_SetError("cannot decode into %s", SDL_GetPixelFormatName(pixelFormat));
        return false;
    }
    // Set before decoding, so a failed read cannot be tried again either: the file has been read
    // past its start.
    state_->read = true;
    // libpng writes red, green, blue, alpha or blue, green, red, alpha itself; any other
    // order is put right row by row afterwards.
    const bool rgba = bytes[0] == 0 && bytes[1] == 1 && bytes[2] == 2;
    const bool bgra = bytes[0] == 2 && bytes[1] == 1 && bytes[2] == 0;
    auto* base = static_cast<unsigned char*>(pixels);
    if (!ReadRows(state_.get(), base, pitch, bgra)) {
        SDL_SetError("%s", state_->message);
        return false;
    }
    if (!rgba && !bgra) {
        for (png_uint_32 y = 0; y < state_->height; ++y) {
            unsigned char* p = base + static_cast<std::ptrdiff_t>(y) * pitch;
            for (png_uint_32 x = 0; x < state_->width; ++x, p += 4) {
                // The pixel is copied first because its bytes are overwritten in place. With
                // RGBA8888 on a little-endian machine `bytes` is 3, 2, 1, 0, so red moves from
                // byte 0 to byte 3 and alpha from 3 to 0.
                const unsigned char in[4] = {p[0], p[1], p[2], p[3]};
                for (int c = 0; c < 4; ++c) p[bytes[c]] = in[c];
            }
        }
    }
    return true;
}

bool SavePngFile(const std::string& file, const void* rgba, int width, int height, int pitch,
                 std::string& error) {
    WriteState s;
    s.file = std::fopen(file.c_str(), "wb");
    if (!s.file) {
        error = "cannot write " + file + ": " + std::strerror(errno);
        return false;
    }
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, OnWriteError, OnWarning);
    if (s.png) s.info = png_create_info_struct(s.png);
    bool ok =
        s.info && WriteRows(&s, static_cast<const unsigned char*>(rgba), width, height, pitch);
    if (!ok) error = "cannot write " + file + ": " + (s.info ? s.message : "out of memory");
    if (s.png) png_destroy_write_struct(&s.png, s.info ? &s.info : nullptr);
    // Closing writes out what is still buffered, so a full disk may only show here. An earlier
    // error keeps its own message.
    if (std::fclose(s.file) != 0 && ok) {
        ok = false;
        error = "cannot write " + file + ": " + std::strerror(errno);
    }
    // A file written only in part is removed, not left looking like a picture.
    if (!ok) std::remove(file.c_str());
    return ok;
}

// Loads exactly the file named, with no search for other drawings. The caller frees the surface;
// `opaque` may be null and is only set on success.
SDL_Surface* LoadPictureFile(const std::string& file, std::uint32_t pixelFormat, bool* opaque) {
    PngFile png;
    if (!png.Open(file)) return nullptr;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, png.Width(), png.Height(), 32, pixelFormat);
    if (!surface) return nullptr;
    if (!png.Read(surface->pixels, surface->pitch, pixelFormat)) {
        const std::string error = file + ": " + SDL_GetError();
        SDL_FreeSurface(surface);
        SDL_SetError("%s", error.c_str());
        return nullptr;
    }
    if (opaque) *opaque = png.Opaque();
    return surface;
}

}  // namespace pisti
