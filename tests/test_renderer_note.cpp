// SPDX-License-Identifier: GPL-3.0-or-later
// Where OpenGL was found to run on the CPU, the next start skips asking; any change to what
// that was found with asks again.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sdl/RendererNote.h"

namespace pisti::testing {
namespace {

namespace fs = std::filesystem;

class RendererNoteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("pisti-renderer-note-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = RendererNotePath((dir_ / "profile.db").string());
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
    std::string file_;
};

TEST_F(RendererNoteTest, KeptBesideTheProfileAndKnownOnlyForTheSameSetup) {
    EXPECT_EQ(fs::path(file_), dir_ / "renderer.ini");
    const std::string setup = GraphicsSetup("x11", ":0");
    EXPECT_EQ(setup, GraphicsSetup("x11", ":0")) << "the same machine says the same";
    EXPECT_FALSE(KnownEmulated(file_, setup)) << "nothing noted yet";
    std::string error;
    ASSERT_TRUE(NoteEmulated(file_, setup, true, error)) << error;
    EXPECT_TRUE(KnownEmulated(file_, setup));
    // Another display (a virtual X server beside the desktop's), another window system, or a
    // changed machine: asked again.
    for (const std::string& other : {GraphicsSetup("x11", ":99"), GraphicsSetup("wayland", ":0"),
                                     setup + "device card1 0x10de:0x2204 nvidia\n"})
        EXPECT_FALSE(KnownEmulated(file_, other)) << other;
    // The accelerated renderer working after all takes the note away.
    ASSERT_TRUE(NoteEmulated(file_, setup, false, error)) << error;
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_TRUE(NoteEmulated(file_, setup, false, error)) << "nothing to take away is fine";
}

TEST_F(RendererNoteTest, ADamagedOrStrangeFileSaysNothingAndHangsNothing) {
    const std::string setup = GraphicsSetup("x11", ":0");
    std::string error;
    ASSERT_TRUE(NoteEmulated(file_, setup, true, error)) << error;
    {
        std::ifstream in(file_);
        std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(file_, std::ios::trunc) << whole.substr(0, whole.size() / 2);
    }
    EXPECT_FALSE(KnownEmulated(file_, setup)) << "cut short";
    fs::remove(file_);
    // A pipe in its place is neither read (it would block) nor written over.
    ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
    EXPECT_FALSE(KnownEmulated(file_, setup));
    EXPECT_FALSE(NoteEmulated(file_, setup, true, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_fifo(file_));
}

}  // namespace
}  // namespace pisti::testing
