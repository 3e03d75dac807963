// SPDX-License-Identifier: GPL-3.0-or-later
// Screenshots are written as PNG files by the game itself: every pixel, alpha included, comes
// back the same through the game's own decoder and through SDL2_image, and a file that cannot
// be written says so and leaves nothing cut behind.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdl/PictureLoad.h"

namespace pisti::testing {
namespace {

namespace fs = std::filesystem;

class PictureSave : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("pisti-picture-save-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(PictureSave, PixelsComeBackTheSameThroughBothDecoders) {
    // Rows wider than the picture, as a surface's pitch may be; every alpha from 0 to 255.
    constexpr int kWidth = 37, kHeight = 23, kPitch = kWidth * 4 + 12;
    std::vector<std::uint8_t> pixels(kPitch * kHeight, 0xEE);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &pixels[y * kPitch + x * 4];
            p[0] = static_cast<std::uint8_t>(x * 7);
            p[1] = static_cast<std::uint8_t>(y * 11);
            p[2] = static_cast<std::uint8_t>(x * y);
            p[3] = static_cast<std::uint8_t>((x + y * kWidth) % 256);
        }
    std::string error;
    ASSERT_TRUE(SavePngFile(File("shot.png"), pixels.data(), kWidth, kHeight, kPitch, error))
        << error;

    const auto same = [&](const SDL_Surface* s, const char* decoder) {
        SCOPED_TRACE(decoder);
        ASSERT_NE(s, nullptr) << SDL_GetError();
        ASSERT_EQ(s->w, kWidth);
        ASSERT_EQ(s->h, kHeight);
        int differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                Uint8 rgba[4];
                const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
                Uint32 value = 0;
                std::memcpy(&value, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
                SDL_GetRGBA(value, s->format, &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
                for (int c = 0; c < 4; ++c)
                    if (rgba[c] != pixels[y * kPitch + x * 4 + c]) ++differing;
            }
        EXPECT_EQ(differing, 0);
    };
    SDL_Surface* own = LoadPictureFile(File("shot.png"), SDL_PIXELFORMAT_RGBA32);
    same(own, "PngFile");
    SDL_Surface* other = IMG_Load(File("shot.png").c_str());
    same(other, "SDL2_image");
    SDL_FreeSurface(own);
    SDL_FreeSurface(other);
}

TEST_F(PictureSave, AFileThatCannotBeWrittenSaysSoAndLeavesNothing) {
    const std::vector<std::uint8_t> pixels(8 * 8 * 4, 0x80);
    fs::create_directories(dir_ / "folder.png");
    for (const std::string& name :
         {std::string("no/such/folder/shot.png"), std::string("folder.png")}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(SavePngFile(File(name), pixels.data(), 8, 8, 8 * 4, error));
        EXPECT_NE(error.find(File(name)), std::string::npos) << error;
    }
    EXPECT_FALSE(fs::exists(dir_ / "no"));
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.png"));

    // A picture libpng refuses (no pixels at all) is not left half written.
    std::string error;
    EXPECT_FALSE(SavePngFile(File("empty.png"), pixels.data(), 0, 0, 0, error));
    EXPECT_NE(error.find("empty.png"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir_ / "empty.png"));
}

}  // namespace
}  // namespace pisti::testing
