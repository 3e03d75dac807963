// SPDX-License-Identifier: GPL-3.0-or-later
// Picture files decoded straight into the memory that keeps them: every kind of PNG a person
// could put in place of a picture comes out as the same RGBA pixels in each channel order the
// canvas uses, and a damaged or wrong file gives a message instead of pixels.

#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl/PictureLoad.h"

namespace pisti::testing {
namespace {

using Rgba = std::array<Uint8, 4>;

// A PNG written with libpng in a given colour type, from RGBA pixels (what each kind can hold
// of them: grey takes red, no alpha takes none).
struct Kind {
    const char* name;
    int colourType;
    // 16 makes Write store two bytes per channel, and 1 makes it pack eight pixels into a byte.
    int bitDepth;
    bool interlaced;
    bool transparentColour;  // tRNS: palette alphas, or one transparent colour
};

// Rows follow each other, so pixel (x, y) is at index y * w + x, which Write uses both to look
// pixels up and as palette index. In the 9 by 7 grid red reaches 240 and green 240 without
// wrapping, while larger widths wrap in Uint8. Pixel (0,0) is {0, 0, 10, 0} and no other pixel of
// that grid has this colour, so the transparent colour in Write hits exactly one pixel.
std::vector<Rgba> Pixels(int w, int h) {
    std::vector<Rgba> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back({static_cast<Uint8>(x * 30), static_cast<Uint8>(y * 40),
                           static_cast<Uint8>((x + y) % 2 ? 200 : 10),
                           static_cast<Uint8>(x == 0 ? 0 : 255 - x * y)});
    return out;
}

// What the file holds of `in` for `kind`, as RGBA.
Rgba Expected(const Kind& kind, Rgba in) {
    // PNG_COLOR_TYPE_PALETTE contains the colour bit but not the alpha bit, so a palette file
    // counts as neither grey nor alpha here and its alpha needs the separate tests below.
    const bool grey = !(kind.colourType & PNG_COLOR_MASK_COLOR);
    const bool alpha = (kind.colourType & PNG_COLOR_MASK_ALPHA) != 0;
    // One bit keeps only whether red reaches 128. With red = x * 30, column 4 (120) turns black
    // and column 5 (150) turns white. Write uses the same threshold, and the two must stay equal.
    if (kind.bitDepth == 1) in[0] = in[0] >= 128 ? 255 : 0;
    if (grey) in[1] = in[2] = in[0];
    if (!alpha && kind.colourType != PNG_COLOR_TYPE_PALETTE) in[3] = 255;
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE && !kind.transparentColour) in[3] = 255;
    // Replaces the 255 set above: a file with one transparent colour has just two alphas, 0 for
    // {0, 0, 10} and 255 for the rest.
    if (kind.transparentColour && kind.colourType == PNG_COLOR_TYPE_RGB)
        in[3] = in[0] == 0 && in[1] == 0 && in[2] == 10 ? 0 : 255;
    return in;
}

// The ASSERT macros return from this function only, so it must stay void, and a caller goes on
// after a failure in here.
void Write(const std::string& file, const Kind& kind, int w, int h) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    ASSERT_EQ(setjmp(png_jmpbuf(png)), 0);
    png_init_io(png, out);
    png_set_IHDR(png, info, w, h, kind.bitDepth, kind.colourType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const std::vector<Rgba> pixels = Pixels(w, h);
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        // One palette entry per pixel, with repeated colours not merged, so that the index is
        // simply the pixel's position. The 9 by 7 picture needs 63 entries; a picture of more than
        // 256 pixels would not fit a PNG palette.
        for (const Rgba& p : pixels) {
            palette.push_back({p[0], p[1], p[2]});
            alphas.push_back(p[3]);
        }
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        if (kind.transparentColour)
            png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    } else if (kind.transparentColour) {
        png_color_16 colour{};
        // The colour of pixel (0,0) from Pixels; Expected tests for the same three numbers.
        colour.red = 0, colour.green = 0, colour.blue = 10;
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_write_info(png, info);
    // Samples per pixel as libpng sees the type: 4 for RGBA, 3 for RGB, 2 for grey with alpha, 1
    // for grey or palette.
    const int channels = png_get_channels(png, info);
    const int bytesPer = kind.bitDepth == 16 ? 2 : 1;
    std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        std::vector<png_byte>& row = rows[static_cast<std::size_t>(y)];
        // Sized for at least one byte per sample, which is more than a one-bit row needs: 9 such
        // pixels get 10 bytes and use 2. The zero fill matters there, because only white pixels
        // set a bit.
        row.assign(static_cast<std::size_t>(w * channels * bytesPer + 1), 0);
        for (int x = 0; x < w; ++x) {
            const Rgba& p = pixels[static_cast<std::size_t>(y * w + x)];
            if (kind.bitDepth == 1) {
                // The leftmost pixel is the highest bit. In a row of 9, columns 5 to 8 are white,
                // which gives the bytes 0x07 and 0x80.
                if (p[0] >= 128) row[static_cast<std::size_t>(x / 8)] |= 0x80 >> (x % 8);
                continue;
            }
            std::array<png_byte, 4> values{};
            if (kind.colourType == PNG_COLOR_TYPE_PALETTE)
                values[0] = static_cast<png_byte>(y * w + x);
            else if (!(kind.colourType & PNG_COLOR_MASK_COLOR))
                values = {p[0], p[3]};
            else
                values = {p[0], p[1], p[2], p[3]};
            // PNG stores the high byte first, so red 240 is written as F0 5A. Expected wants 240
            // back, which means the low byte has to be dropped: rounding 0xF05A to eight bits
            // would give 239.
            for (int c = 0; c < channels; ++c)
                for (int b = 0; b < bytesPer; ++b)  // 16 bits: the value, then a low byte
                    row[static_cast<std::size_t>((x * channels + c) * bytesPer + b)] =
                        b == 0 ? values[static_cast<std::size_t>(c)] : 0x5A;
        }
    }
    std::vector<png_bytep> pointers;
    // png_write_image goes through the interlace passes itself and visits the rows again in each,
    // so all rows have to stay in memory until it returns.
    for (auto& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

class PictureLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's files.
        // Tests within one process share the path, which works because TearDown empties it between
        // them.
        dir_ = std::filesystem::temp_directory_path() /
               ("pisti-picture-load-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }
    std::filesystem::path dir_;
};

TEST_F(PictureLoad, EveryKindOfPngGivesItsPixelsInEachChannelOrder) {
    const Kind kinds[] = {
        {"rgba", PNG_COLOR_TYPE_RGBA, 8, false, false},
        {"rgb", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"rgb, one colour transparent", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, false, false},
        {"palette with alphas", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"grey", PNG_COLOR_TYPE_GRAY, 8, false, false},
        {"grey, one bit", PNG_COLOR_TYPE_GRAY, 1, false, false},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"rgba, 16 bits", PNG_COLOR_TYPE_RGBA, 16, false, false},
        {"rgba, interlaced", PNG_COLOR_TYPE_RGBA, 8, true, false},
        {"rgb, interlaced", PNG_COLOR_TYPE_RGB, 8, true, false},
    };
    // The window's order, the headless canvas's, and one put right by hand; one without alpha.
    const std::uint32_t formats[] = {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA32,
                                     SDL_PIXELFORMAT_BGRA8888, SDL_PIXELFORMAT_RGB888};
    constexpr int w = 9, h = 7;  // every pass of an interlaced file has pixels
    const std::vector<Rgba> pixels = Pixels(w, h);
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string file = File(std::string(kind.name) + ".png");
        Write(file, kind, w, h);
        for (const std::uint32_t format : formats) {
            SCOPED_TRACE(SDL_GetPixelFormatName(format));
            // A new PngFile for each format, since a second Read on the same one is refused.
            PngFile png;
            ASSERT_TRUE(png.Open(file)) << SDL_GetError();
            EXPECT_EQ(png.Width(), w);
            EXPECT_EQ(png.Height(), h);
            // Follows from the file's kind alone, not from its pixels: a palette without alphas is
            // opaque, and an RGBA file is not, whatever alphas it holds.
            const bool opaque =
                !(kind.colourType & PNG_COLOR_MASK_ALPHA) && !kind.transparentColour;
            EXPECT_EQ(png.Opaque(), opaque);
            SDL_PixelFormat* f = SDL_AllocFormat(format);
            ASSERT_NE(f, nullptr);
            constexpr int pitch = w * 4 + 12;  // rows wider than the picture, as in a texture
            // The fill value marks bytes that Read must leave alone; byte 36, the first one after
            // the first row's pixels, is checked at the end.
            std::vector<Uint8> out(static_cast<std::size_t>(pitch * h), 0xEE);
            ASSERT_TRUE(png.Read(out.data(), pitch, format)) << SDL_GetError();
            // Called before the pixels are compared, so the refused call must also leave the
            // decoded picture intact.
            EXPECT_FALSE(png.Read(out.data(), pitch, format));  // once
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    Uint32 p = 0;
                    std::memcpy(&p, &out[static_cast<std::size_t>(y * pitch + x * 4)], 4);
                    Rgba got{};
                    SDL_GetRGBA(p, f, &got[0], &got[1], &got[2], &got[3]);
                    Rgba want = Expected(kind, pixels[static_cast<std::size_t>(y * w + x)]);
                    // SDL_GetRGBA reports 255 for a format without an alpha mask. The colour is
                    // still compared unchanged, so Read must not blend or darken transparent
                    // pixels.
                    if (!f->Amask) want[3] = 255;
                    // Counts each wrong pixel but prints the first three only, so a wholly wrong
                    // picture does not flood the log.
                    if (got != want && ++wrong < 4)
                        ADD_FAILURE() << "pixel " << x << "," << y << ": got " << int(got[0]) << " "
                                      << int(got[1]) << " " << int(got[2]) << " " << int(got[3])
                                      << ", want " << int(want[0]) << " " << int(want[1]) << " "
                                      << int(want[2]) << " " << int(want[3]);
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(out[static_cast<std::size_t>(w * 4)], 0xEE) << "wrote past the row";
            SDL_FreeFormat(f);
        }
    }
}

TEST_F(PictureLoad, WrongOrDamagedFilesSayWhatIsWrong) {
    Write(File("whole.png"), {"rgba", PNG_COLOR_TYPE_RGBA, 8, false, false}, 64, 64);
    std::string bytes;
    {
        std::ifstream in(File("whole.png"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(File("cut.png"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::string bad = bytes;
    bad[bytes.size() / 2] =
        static_cast<char>(bad[bytes.size() / 2] ^ 0x55);  // the pixels: CRC fails
    std::ofstream(File("flipped.png"), std::ios::binary) << bad;
    std::ofstream(File("text.png")) << "not a picture at all\n";
    // The 8-byte signature, the chunk's length and type, and the width: it starts as a PNG but
    // ends in the middle of its header.
    std::ofstream(File("header.png"), std::ios::binary) << bytes.substr(0, 20);
    // A header asking for more than any picture of the game needs.
    Write(File("wide.png"), {"grey", PNG_COLOR_TYPE_GRAY, 1, false, false}, 20000, 1);
    // Opening a pipe for reading normally waits for a writer, and none comes here, so a loader
    // that did not look at the file type first could hang the test.
    ASSERT_EQ(::mkfifo(File("pipe.png").c_str(), 0600), 0);

    struct Case {
        const char* file;
        // True where the header is whole and the damage lies further on: Open accepts such a file
        // and Read has to fail.
        bool opens;
        const char* message;  // part of SDL's error
    };
    const Case cases[] = {
        {"missing.png", false, "missing.png: No such file"},
        {"pipe.png", false, "pipe.png: not a regular file"},
        {"text.png", false, "text.png: not a PNG picture"},
        {"header.png", false, "header.png: "},
        {"wide.png", false, "wide.png: "},
        {"cut.png", true, ""},
        {"flipped.png", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // SDL keeps its last error, so without this a message from the previous case could satisfy
        // the checks.
        SDL_ClearError();
        PngFile png;
        const bool opened = png.Open(File(c.file));
        ASSERT_EQ(opened, c.opens) << SDL_GetError();
        if (!opened) {
            EXPECT_NE(std::string(SDL_GetError()).find(c.message), std::string::npos)
                << SDL_GetError();
        } else {
            std::vector<Uint8> out(64 * 64 * 4);
            EXPECT_FALSE(png.Read(out.data(), 64 * 4, SDL_PIXELFORMAT_ARGB8888));
            EXPECT_STRNE(SDL_GetError(), "");
        }
        // The surface loader says the same, naming the file.
        SDL_ClearError();
        EXPECT_EQ(LoadPictureFile(File(c.file)), nullptr);
        // For the files that open, this is the check that the name is in the message; after Read
        // only some message is required.
        EXPECT_NE(std::string(SDL_GetError()).find(c.file), std::string::npos) << SDL_GetError();
    }
    PngFile whole;
    ASSERT_TRUE(whole.Open(File("whole.png")));
    // Far smaller than one 64-pixel row, so the format must be refused before any pixel is stored.
    std::vector<Uint8> out(16);
    EXPECT_FALSE(whole.Read(out.data(), 16, SDL_PIXELFORMAT_RGB565)) << "16-bit pixels";
}

}  // namespace
}  // namespace pisti::testing
