// SPDX-License-Identifier: GPL-3.0-or-later
// The window drawn with OpenGL (Mesa's, on the CPU, on a virtual display): the accelerated
// renderer's path, with covers leaving out and letting go of what they hide, shows the same
// screens as the software renderer but for filtering.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "test_script_support.h"

namespace pisti::testing {
namespace {

using OpenGlWindow = BinaryRun;

struct Difference {
    long pixels = -1;  // differing beyond filtering; -1 when unreadable or of other sizes
    long patches = 0;  // of those, the ones whose eight neighbours differ too
};

// Pixels of `a` lying, in some channel, more than 24 levels outside what the pixels within one
// step of them in `b` span, and the other way round: an edge placed a fraction of a pixel apart
// or filtered otherwise passes (its pixels mix their neighbours). Thin lines and glyph edges
// filtered otherwise leave a band a pixel or two wide; anything drawn, missing or left behind
// leaves patches.
Difference BeyondFiltering(const std::filesystem::path& a, const std::filesystem::path& b) {
    SDL_Surface* loaded[2] = {IMG_Load(a.string().c_str()), IMG_Load(b.string().c_str())};
    SDL_Surface* rgba[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i)
        if (loaded[i]) rgba[i] = SDL_ConvertSurfaceFormat(loaded[i], SDL_PIXELFORMAT_RGBA32, 0);
    Difference d;
    const auto near = [&](int from, int to, int x, int y) {
        const SDL_Surface* p = rgba[from];
        const SDL_Surface* q = rgba[to];
        const auto* c = static_cast<const Uint8*>(p->pixels) + y * p->pitch + x * 4;
        for (int k = 0; k < 3; ++k) {
            int low = 255, high = 0;
            for (int v = std::max(0, y - 1); v <= std::min(q->h - 1, y + 1); ++v)
                for (int u = std::max(0, x - 1); u <= std::min(q->w - 1, x + 1); ++u) {
                    const int e = (static_cast<const Uint8*>(q->pixels) + v * q->pitch + u * 4)[k];
                    low = std::min(low, e);
                    high = std::max(high, e);
                }
            if (c[k] < low - 24 || c[k] > high + 24) return false;
        }
        return true;
    };
    if (rgba[0] && rgba[1] && rgba[0]->w == rgba[1]->w && rgba[0]->h == rgba[1]->h) {
        const int w = rgba[0]->w, h = rgba[0]->h;
        std::vector<bool> off(static_cast<std::size_t>(w) * h);
        d.pixels = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!near(0, 1, x, y) || !near(1, 0, x, y)) {
                    off[static_cast<std::size_t>(y) * w + x] = true;
                    ++d.pixels;
                }
        for (int y = 1; y + 1 < h; ++y)
            for (int x = 1; x + 1 < w; ++x) {
                bool all = true;
                for (int v = y - 1; v <= y + 1; ++v)
                    for (int u = x - 1; u <= x + 1; ++u)
                        all = all && off[static_cast<std::size_t>(v) * w + u];
                d.patches += all;
            }
    }
    for (int i = 0; i < 2; ++i) {
        if (rgba[i]) SDL_FreeSurface(rgba[i]);
        if (loaded[i]) SDL_FreeSurface(loaded[i]);
    }
    return d;
}

TEST_F(OpenGlWindow, ShowsTheScreensTheSoftwareRendererShowsButForFiltering) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    // The daily gifts claimed (their popups cover the home screen, then go), settings opened
    // over it: settled moments, so two windows' real clocks agree on what they show.
    const std::string script =
        "wait 2\n"
        "tap SevenDayClaim\n"
        "wait 2.5\n"
        "tap DailyTokenClaim\n"
        "wait 2.5\n"
        "screenshot DIR/home.png\n"
        "tap SettingsButton\n"
        "wait 2\n"
        "screenshot DIR/settings.png\n"
        "quit\n";
    const auto run = [&](const std::string& dir, const std::string& renderer) {
        std::string s = script;
        for (std::size_t at = s.find("DIR"); at != std::string::npos; at = s.find("DIR"))
            s.replace(at, 3, dir);
        return Run(s, "--verbose --size 360x640 --screen LandingPage",
                   "ASAN_OPTIONS=detect_leaks=0 " + renderer +
                       " " PISTI_ONE_XVFB "timeout 120 xvfb-run -a");
    };
    const Result gl = run("opengl", "LIBGL_ALWAYS_SOFTWARE=1 SDL_RENDER_DRIVER=opengl");
    if (gl.status == 0 && gl.err.find("renderer opengl") == std::string::npos)
        GTEST_SKIP() << "no OpenGL on the virtual display";
    ASSERT_EQ(gl.status, 0) << gl.err;
    const Result soft =
        run("software", "SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0");
    ASSERT_EQ(soft.status, 0) << soft.err;
    ASSERT_NE(soft.err.find("renderer software"), std::string::npos) << soft.err;
    for (const char* shot : {"home.png", "settings.png"}) {
        const Difference d = BeyondFiltering(dir_ / "opengl" / shot, dir_ / "software" / shot);
        ASSERT_GE(d.pixels, 0) << shot;
        // Edges placed a pixel apart (OpenGL draws at the exact place, the software canvas
        // rounds its copies to whole pixels) and thin lines filtered otherwise: a few percent
        // of pixels in bands, barely any in patches.
        EXPECT_LT(d.pixels, 360 * 640 / 20) << shot;
        EXPECT_LT(d.patches, 360 * 640 / 200) << shot;
    }
}

}  // namespace
}  // namespace pisti::testing
