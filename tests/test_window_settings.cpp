// SPDX-License-Identifier: GPL-3.0-or-later
// The window's remembered size and place: the file the game writes reads back the same, a
// damaged or hand-edited one is refused with its reason, and a place that no longer fits the
// screens is shrunk (keeping its proportions), moved inside, or centred.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/WindowSettings.h"

namespace pisti {
namespace {

// The two places cover both shapes of the record: one with a position and fullscreen set, one with
// neither. The x of -40 checks that a minus sign survives in a position, and the missing x and y
// must come back as missing, not as 0.
TEST(WindowSettings, WhatTheGameWritesReadsBackTheSame) {
    WindowPlace placed;
    placed.width = 612;
    placed.height = 1088;
    placed.x = -40;
    placed.y = 25;
    placed.fullscreen = true;
    WindowPlace centred;  // never moved: no position is kept
    centred.width = 360;
    centred.height = 640;
    for (const WindowPlace& p : {placed, centred}) {
        std::string error;
        const std::optional<WindowPlace> back = ParseWindowSettings(FormatWindowSettings(p), error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->width, p.width);
        EXPECT_EQ(back->height, p.height);
        EXPECT_EQ(back->x, p.x);
        EXPECT_EQ(back->y, p.y);
        EXPECT_EQ(back->fullscreen, p.fullscreen);
    }
}

TEST(WindowSettings, HandEditsThatStillSayTheSameAreRead) {
    std::string error;
    const auto p = ParseWindowSettings(
        "\xEF\xBB\xBF# mine\r\n  width = 400\r\n\r\nheight=700\nfullscreen=no\n", error);
    // A byte-order mark is not something the game writes: refused like any other stray text.
    EXPECT_FALSE(p);
    // Carriage returns, blank lines, a comment line, spaces around the key and the equals sign,
    // and a trailing tab are all tolerated. Only width and height are required: a file without a
    // position or a fullscreen line leaves the position empty and fullscreen false.
    const auto q = ParseWindowSettings("# mine\r\n  width = 400\r\n\r\nheight=700\t\n", error);
    ASSERT_TRUE(q) << error;
    EXPECT_EQ(q->width, 400);
    EXPECT_EQ(q->height, 700);
    EXPECT_FALSE(q->x);
    EXPECT_FALSE(q->fullscreen);
}

TEST(WindowSettings, DamagedFilesAreRefusedWithTheirReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Reasons are compared whole, so their wording is part of what is tested. Faults found on one
    // line carry its number, counted from 1, while faults of the whole text (no size, x without y)
    // carry none. The twenty-digit height is larger than a 64-bit integer can hold, so it must be
    // refused and not wrapped or clamped; 540px and 1e3 show that digits followed by other
    // characters are no number either.
    const Case cases[] = {
        {"", "no width and height"},
        {"width=540\n", "no width and height"},
        {"width=540\nheight=960\nx=10\n", "x and y go together"},
        {"width=540\nheight=960\nwidth=600\n", "line 3: width given twice"},
        {"width=540\nheight\n", "line 2: not key=value"},
        {"width=540\nheight=960\ncolour=red\n", "line 3: unknown key 'colour'"},
        {"width=abc\nheight=960\n", "line 1: bad value for width"},
        {"width=0\nheight=960\n", "line 1: bad value for width"},
        {"width=-540\nheight=960\n", "line 1: bad value for width"},
        {"width=540px\nheight=960\n", "line 1: bad value for width"},
        {"width=540\nheight=99999999999999999999\n", "line 2: bad value for height"},
        {"width=540\nheight=960\nx=1e3\ny=0\n", "line 3: bad value for x"},
        {"width=540\nheight=960\nfullscreen=1\n", "line 3: bad value for fullscreen"},
        {"\x89PNG\r\n\x1a\n", "line 1: not key=value"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseWindowSettings(c.text, error)) << c.text;
        EXPECT_EQ(error, c.reason) << c.text;
    }
    std::string error;
    // This text is a single comment line and would be refused for having no size anyway, so it is
    // the reason checked next that shows the length was what stopped it.
    EXPECT_FALSE(ParseWindowSettings(std::string(5000, '#'), error));
    EXPECT_EQ(error, "too long");
}

// Passing {} for x and y gives a place with no remembered position; fullscreen keeps its default.
WindowPlace At(int width, int height, std::optional<int> x, std::optional<int> y) {
    WindowPlace p;
    p.width = width;
    p.height = height;
    p.x = x;
    p.y = y;
    return p;
}

TEST(WindowSettings, APlaceIsFittedOntoTheScreens) {
    // A laptop panel with a larger monitor to its right.
    const std::vector<ScreenArea> screens = {{0, 0, 1366, 720}, {1366, 0, 2560, 1392}};
    // An empty x and y expected here means the window is to be centred on the screen whose index
    // is `screen`.
    struct Case {
        const char* what;
        WindowPlace want;
        int width, height;
        std::optional<int> x, y;
        int screen;
    };
    // Shrinking uses one factor for both sides: on the 720-high panel 540x960 becomes 540 * 720 /
    // 960 = 405 wide, and 4000x1000 on the monitor becomes 2560 wide and 1000 * 2560 / 4000 = 640
    // high. Moving inside uses the far edges: the monitor ends at 1366 + 2560 = 3926, so x is 3926
    // - 540 = 3386 and y is 1392 - 960 = 432. The window at 1200 has 166 of its 600 pixels of
    // width on the panel and 434 on the monitor, so it goes to the monitor.
    const Case cases[] = {
        {"fits: kept as it is", At(540, 960, 1500, 100), 540, 960, 1500, 100, 1},
        {"too tall for the panel: 9:16 kept", At(540, 960, 100, 0), 405, 720, 100, 0, 0},
        {"new window on a small screen: shrunk, centred",
         At(540, 960, {}, {}),
         405,
         720,
         {},
         {},
         0},
        {"wider than every screen: proportions kept", At(4000, 1000, 1400, 0), 2560, 640, 1366, 0,
         1},
        {"hanging off the right edge: moved inside", At(540, 960, 3700, 600), 540, 960, 3386, 432,
         1},
        {"above the top: moved down", At(540, 700, 200, -300), 540, 700, 200, 0, 0},
        {"on a screen that is gone: centred on the first",
         At(540, 960, 9000, 9000),
         405,
         720,
         {},
         {},
         0},
        {"mostly on the monitor: fitted there", At(600, 1000, 1200, 0), 600, 1000, 1366, 0, 1},
        {"tiny: raised to the minimum", At(20, 30, 10, 10), 180, 320, 10, 10, 0},
    };
    for (const Case& c : cases) {
        // 180 and 320 are the smallest width and height allowed; the 20x30 case ends at exactly
        // these, giving up its own proportions.
        const FittedWindow fit = FitWindow(c.want, screens, 180, 320);
        EXPECT_EQ(fit.place.width, c.width) << c.what;
        EXPECT_EQ(fit.place.height, c.height) << c.what;
        EXPECT_EQ(fit.place.x, c.x) << c.what;
        EXPECT_EQ(fit.place.y, c.y) << c.what;
        EXPECT_EQ(fit.screen, c.screen) << c.what;
    }
}

TEST(WindowSettings, FullscreenAndNoScreensAreLeftAlone) {
    WindowPlace full = At(540, 960, 10, 10);
    full.fullscreen = true;
    EXPECT_TRUE(FitWindow(full, {{0, 0, 1920, 1040}}, 180, 320).place.fullscreen);
    // With an empty screen list there is no first screen to fall back on, so the size must come
    // back unshrunk.
    const FittedWindow unknown = FitWindow(At(5000, 5000, 0, 0), {}, 180, 320);
    EXPECT_EQ(unknown.place.width, 5000);  // nothing to fit to: the window system decides
}

class WindowSettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep runs and tests that happen at the same time out
        // of each other's folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("pisti-window-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        // The settings path is derived from the profile's path alone; the fixture creates neither
        // file, so each test starts as a first run.
        file_ = WindowSettingsPath((dir_ / "profile.db").string());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
    std::string file_;
};

TEST_F(WindowSettingsFile, LivesBesideTheProfileAndSurvivesARun) {
    EXPECT_EQ(file_, (dir_ / "window.ini").string());
    std::string problem;
    // A missing file and a damaged one both give no place; only the problem text tells them apart,
    // and it stays empty here.
    EXPECT_FALSE(LoadWindowSettings(file_, problem));
    EXPECT_EQ(problem, "") << "a first run has no file, and nothing to say about it";
    std::string error;
    ASSERT_TRUE(SaveWindowSettings(file_, At(500, 900, 30, 40), error)) << error;
    // A save that succeeded must leave no temporary file beside the settings.
    EXPECT_FALSE(std::filesystem::exists(file_ + ".tmp"));
    const auto back = LoadWindowSettings(file_, problem);
    ASSERT_TRUE(back) << problem;
    EXPECT_EQ(back->width, 500);
    EXPECT_EQ(back->y, 40);
}

// The message names the key but not its value, so the unreadable bytes after x= do not reach it.
// The bad value is reported even though y is missing as well.
TEST_F(WindowSettingsFile, ADamagedFileIsOneLineNamingItAndWhy) {
    std::ofstream(file_) << "width=540\nheight=960\nx=\xff\xfe\n";
    std::string problem;
    EXPECT_FALSE(LoadWindowSettings(file_, problem));
    EXPECT_EQ(problem, "window settings " + file_ +
                           " ignored (line 3: bad value for x); the window opens as new");
    EXPECT_EQ(problem.find('\n'), std::string::npos);
    // The next run writes a good file over it.
    std::string error;
    ASSERT_TRUE(SaveWindowSettings(file_, At(540, 960, {}, {}), error)) << error;
    EXPECT_TRUE(LoadWindowSettings(file_, problem)) << problem;
}

TEST_F(WindowSettingsFile, AFolderInItsPlaceIsRefusedNotFollowed) {
    // This makes a folder bearing the settings file's own name. Unlike a missing file, loading
    // must report it, and saving must fail with a reason.
    std::filesystem::create_directories(file_);
    std::string problem;
    EXPECT_FALSE(LoadWindowSettings(file_, problem));
    EXPECT_NE(problem.find("ignored"), std::string::npos);
    std::string error;
    EXPECT_FALSE(SaveWindowSettings(file_, At(540, 960, {}, {}), error));
    EXPECT_NE(error, "");
}

}  // namespace
}  // namespace pisti
