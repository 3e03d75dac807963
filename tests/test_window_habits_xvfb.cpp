// SPDX-License-Identifier: GPL-3.0-or-later
// The real window on a small virtual screen remembers itself: a first run shrinks to fit (9:16
// kept) and writes its settings beside the profile, a damaged file costs one line and nothing
// else, a remembered fullscreen opens fullscreen, and the window does not creep.

#include <cstdlib>

#include "test_script_support.h"

namespace pisti::testing {
namespace {

class WindowHabits : public BinaryRun {
  protected:
    void SetUp() override {
        BinaryRun::SetUp();
        if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is not installed";
    }
    // A 1024x768 screen: the default 540x960 window does not fit on it.
    Result Open() {
        return Run("wait 0.3\nscreenshot window.png\nquit\n", "--screen Demo",
                   "ASAN_OPTIONS=detect_leaks=0 " PISTI_ONE_XVFB
                   "xvfb-run -a -s '-screen 0 1024x768x24'");
    }
    std::string Settings() const { return Read(dir_ / "window.ini"); }
    void WriteSettings(const std::string& text) const {
        std::ofstream(dir_ / "window.ini") << text;
    }
};

TEST_F(WindowHabits, AFirstWindowFitsTheScreenAndIsRemembered) {
    const Result r = Open();
    ASSERT_EQ(r.status, 0) << r.err;
    const auto [w, h] = PngSize(dir_ / "window.png");
    EXPECT_LE(h, 768);
    EXPECT_NEAR(static_cast<double>(w) / h, 9.0 / 16.0, 0.01);
    EXPECT_NE(Settings().find("width=" + std::to_string(w) + "\nheight=" + std::to_string(h)),
              std::string::npos)
        << Settings();
    EXPECT_NE(Settings().find("fullscreen=no"), std::string::npos);
}

TEST_F(WindowHabits, ADamagedFileIsOneLineAndTheDefaults) {
    WriteSettings("width=lots\nheight=960\n");
    const Result r = Open();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "pisti: window settings " + (dir_ / "window.ini").string() +
                         " ignored (line 1: bad value for width); the window opens as new\n");
    EXPECT_NE(Settings().find("width=405\nheight=720"), std::string::npos) << Settings();
}

TEST_F(WindowHabits, OffScreenSizesAreClampedAndFullscreenIsKept) {
    WriteSettings("width=3000\nheight=2000\nx=-9000\ny=9000\nfullscreen=yes\n");
    const Result r = Open();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(PngSize(dir_ / "window.png"), std::make_pair(1024, 768));
    // Back out of fullscreen, the window would fit: shrunk to the screen, proportions kept.
    EXPECT_NE(Settings().find("width=1024\nheight=682"), std::string::npos) << Settings();
    EXPECT_NE(Settings().find("fullscreen=yes"), std::string::npos);
}

// Under a window manager, which places a new window by its frame: the place kept is the
// frame's, so a window opened where it was closed stays there start after start instead of
// moving down by its title bar each time.
TEST_F(WindowHabits, UnderAWindowManagerTheWindowStaysWhereItWasClosed) {
    if (std::system("command -v openbox > /dev/null 2>&1") != 0 ||
        std::system("command -v xprop > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "openbox or xprop is not installed";
    std::ofstream(dir_ / "wm.sh") << "#!/bin/sh\n" PISTI_START_OPENBOX R"("$@"
status=$?
kill $wm
exit $status
)";
    WriteSettings("width=360\nheight=640\nx=200\ny=60\nfullscreen=no\n");
    for (int run = 1; run <= 2; ++run) {
        const Result r = Run("wait 0.5\nquit\n", "--screen Demo",
                             "ASAN_OPTIONS=detect_leaks=0 " PISTI_ONE_XVFB
                             "timeout 60 xvfb-run -a -s "
                             "'-screen 0 1024x768x24' sh wm.sh");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(Settings().find("width=360\nheight=640\nx=200\ny=60\n"), std::string::npos)
            << "after start " << run << ":\n"
            << Settings();
    }
}

// Fullscreen and back, by F11 under a window manager: the window comes back where it was, not
// lower by its title bar each time.
TEST_F(WindowHabits, BackFromFullscreenTheWindowIsWhereItWas) {
    if (std::system("command -v openbox > /dev/null 2>&1") != 0 ||
        std::system("command -v xprop > /dev/null 2>&1") != 0 ||
        std::system("command -v xdotool > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "openbox, xprop or xdotool is not installed";
    std::ofstream(dir_ / "wm.sh") << "#!/bin/sh\n" PISTI_START_OPENBOX R"("$@" &
game=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --class pisti | head -n 1)
sleep 0.5
for i in 1 2 3 4; do xdotool windowactivate --sync "$win" key F11; sleep 0.6; done
wait $game
status=$?
kill $wm
exit $status
)";
    WriteSettings("width=360\nheight=640\nx=200\ny=60\nfullscreen=no\n");
    const Result r = Run("wait 5\nquit\n", "--screen Demo",
                         "ASAN_OPTIONS=detect_leaks=0 " PISTI_ONE_XVFB
                         "timeout 60 xvfb-run -a -s "
                         "'-screen 0 1024x768x24' sh wm.sh");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Settings().find("width=360\nheight=640\nx=200\ny=60\nfullscreen=no"),
              std::string::npos)
        << Settings();
}

}  // namespace
}  // namespace pisti::testing
