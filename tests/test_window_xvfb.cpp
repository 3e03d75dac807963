// SPDX-License-Identifier: GPL-3.0-or-later
// The real window, on a virtual display: it opens, draws the demo, takes a tap and a typed
// name through the same script commands, and saves what it shows.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <fstream>

#include "test_script_support.h"

namespace pisti::testing {
namespace {

using WindowRun = BinaryRun;

TEST_F(WindowRun, TheWindowDrawsTheDemoAndSavesAScreenshot) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    const Result r =
        Run("wait 0.5\n"
            "tap NameField\n"
            "type Şule\n"
            "expect text NameField Şule\n"
            "screenshot window.png\n"
            "quit\n",
            "--size 360x640 --screen Demo",
            // The display and audio libraries keep a few allocations until exit; our own code
            // is leak-checked by the headless runs.
            "ASAN_OPTIONS=detect_leaks=0 " PISTI_ONE_XVFB "xvfb-run -a");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(PngSize(dir_ / "window.png"), std::make_pair(360, 640));
}

// How many pixels differ in a square of `half` pixels around (x, y) between two PNGs; -1 when
// either cannot be read.
int DifferingPixels(const std::filesystem::path& a, const std::filesystem::path& b, int x, int y,
                    int half) {
    SDL_Surface* loaded[2] = {IMG_Load(a.string().c_str()), IMG_Load(b.string().c_str())};
    SDL_Surface* rgba[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i)
        if (loaded[i]) rgba[i] = SDL_ConvertSurfaceFormat(loaded[i], SDL_PIXELFORMAT_RGBA32, 0);
    int differing = -1;
    if (rgba[0] && rgba[1] && rgba[0]->w == rgba[1]->w && rgba[0]->h == rgba[1]->h) {
        differing = 0;
        for (int py = std::max(0, y - half); py < std::min(rgba[0]->h, y + half); ++py)
            for (int px = std::max(0, x - half); px < std::min(rgba[0]->w, x + half); ++px) {
                const auto* p0 =
                    static_cast<const Uint8*>(rgba[0]->pixels) + py * rgba[0]->pitch + px * 4;
                const auto* p1 =
                    static_cast<const Uint8*>(rgba[1]->pixels) + py * rgba[1]->pitch + px * 4;
                if (std::abs(p0[0] - p1[0]) + std::abs(p0[1] - p1[1]) + std::abs(p0[2] - p1[2]) >
                    24)
                    ++differing;
            }
    }
    for (int i = 0; i < 2; ++i) {
        if (rgba[i]) SDL_FreeSurface(rgba[i]);
        if (loaded[i]) SDL_FreeSurface(loaded[i]);
    }
    return differing;
}

// A real mouse on the real window (xdotool on the virtual display): hovering the play button
// changes its pixels, a press on the back button does nothing while held nor when dragged off
// before the release, and a click (press and release on it) goes back.
TEST_F(WindowRun, TheMouseHoversPressesOnReleaseAndCancelsWhenDraggedOff) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0 ||
        std::system("command -v xdotool > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    // 360 x 640: 64 pixels a world unit. The play button is at world (0, -4.42), the back
    // button at (-2.35, 4.5); the bottom-left corner holds nothing that takes taps.
    std::ofstream(dir_ / "mouse.sh") << R"(#!/bin/sh
"$@" &
game=$!
waitfor() {
  while [ ! -f "$1" ]; do
    kill -0 $game 2>/dev/null || exit 1
    sleep 0.05
  done
}
wid=$(timeout 20 xdotool search --sync --pid $game | head -n 1)
xdotool mousemove --window "$wid" 12 630
waitfor rest.png
xdotool mousemove --window "$wid" 180 603
waitfor hover.png
xdotool mousemove --window "$wid" 30 32 mousedown 1
waitfor held.png
xdotool mousemove --window "$wid" 90 200 mousemove --window "$wid" 12 630 mouseup 1
waitfor dragged.png
xdotool mousemove --window "$wid" 30 32 click 1
wait $game
)";
    const Result r =
        Run("wait 2\n"
            "screenshot rest.png\n"
            "wait 2\n"
            "screenshot hover.png\n"
            "wait 2\n"
            "expect screen TournamentPage\n"  // held down on the back button
            "screenshot held.png\n"
            "wait 2\n"
            "expect screen TournamentPage\n"  // dragged off, released elsewhere
            "screenshot dragged.png\n"
            "wait 2.5\n"
            "expect screen LandingPage\n"  // a click
            "quit\n",
            "--size 360x640 --screen TournamentPage",
            "ASAN_OPTIONS=detect_leaks=0 " PISTI_ONE_XVFB "timeout 90 xvfb-run -a sh mouse.sh");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_GT(DifferingPixels(dir_ / "rest.png", dir_ / "hover.png", 180, 603, 40), 100)
        << "the hovered button looks different";
    EXPECT_EQ(DifferingPixels(dir_ / "rest.png", dir_ / "dragged.png", 180, 603, 40), 0)
        << "and back as it was once the pointer left";
}

}  // namespace
}  // namespace pisti::testing
