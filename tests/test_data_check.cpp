// SPDX-License-Identifier: GPL-3.0-or-later
// Data folders that exist but cannot serve (no font descriptors, a font file gone, as when a
// link points into a font package that is not installed, no screen files) are named in one
// line; the build's own binary learns the build tree from the file beside it, nothing else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/DataPaths.h"

namespace pisti {
namespace {

namespace fs = std::filesystem;

class DataCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("pisti-check-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "assets/Fonts");
        fs::create_directories(root_ / "scenes");
        std::ofstream(root_ / "assets/Fonts/Regular.json")
            << R"({"file": "Roboto.ttf", "size": 36})";
        std::ofstream(root_ / "assets/Fonts/Roboto.ttf") << "font";
        std::ofstream(root_ / "scenes/Splash.json") << "{}";
        data_ = {(root_ / "assets").string(), (root_ / "scenes").string()};
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
    DataFolders data_;
};

TEST_F(DataCheck, WholeDataPasses) {
    EXPECT_EQ(MissingData(data_), "");
}

TEST_F(DataCheck, EachMissingPieceIsNamed) {
    struct Case {
        const char* what;
        void (*spoil)(const fs::path&);
        std::string message;
    };
    const Case cases[] = {
        {"no descriptors", [](const fs::path& r) { fs::remove_all(r / "assets/Fonts"); },
         "no game data in " + data_.assets + ": no fonts (Fonts/*.json)"},
        {"font file gone", [](const fs::path& r) { fs::remove(r / "assets/Fonts/Roboto.ttf"); },
         "missing font " + data_.assets + "/Fonts/Roboto.ttf (named by Regular.json)"},
        {"link into an uninstalled package",
         [](const fs::path& r) {
             fs::remove(r / "assets/Fonts/Roboto.ttf");
             fs::create_symlink("../../nowhere/Roboto.ttf", r / "assets/Fonts/Roboto.ttf");
         },
         "missing font " + data_.assets +
             "/Fonts/Roboto.ttf (named by Regular.json; a broken link: is its font package "
             "installed?)"},
        {"no screens", [](const fs::path& r) { fs::remove(r / "scenes/Splash.json"); },
         "no game data in " + data_.scenes + ": no screen files (*.json)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.spoil(root_);
        const std::string message = MissingData(data_);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
}

TEST_F(DataCheck, TheBuildTreeComesFromTheFileBesideTheBinary) {
    EXPECT_FALSE(ReadBuildTree(root_.string()));  // an installed binary has none
    EXPECT_FALSE(ReadBuildTree(""));
    std::ofstream(root_ / "pisti.build-tree") << "# comment\nassets=/b/assets\nscenes=/s/scenes\n";
    const auto tree = ReadBuildTree(root_.string());
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->assets, "/b/assets");
    EXPECT_EQ(tree->scenes, "/s/scenes");
    std::ofstream(root_ / "pisti.build-tree") << "assets=/b/assets\n";  // half a tree
    EXPECT_FALSE(ReadBuildTree(root_.string()));
}

}  // namespace
}  // namespace pisti
