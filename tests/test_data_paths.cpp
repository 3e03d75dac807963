// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game finds its data: beside an installed binary first, then the build tree for the
// build's own binary only, a folder named on the command line in place of the found one, and
// one line naming every place looked at when nothing is there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/DataPaths.h"

namespace pisti {
namespace {

namespace fs = std::filesystem;

class DataPaths : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("pisti-data-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "prefix/bin");
        fs::create_directories(root_ / "build/assets");
        fs::create_directories(root_ / "source/assets/scenes");
        build_ = {(root_ / "build/assets").string(), (root_ / "source/assets/scenes").string()};
    }
    void TearDown() override { fs::remove_all(root_); }
    void Install() {
        fs::create_directories(root_ / "prefix/share/pisti/assets");
        fs::create_directories(root_ / "prefix/share/pisti/scenes");
    }
    std::string P(const char* relative) const { return (root_ / relative).string(); }
    std::vector<DataFolders> From(const char* binaryDir) const {
        return DataFolderCandidates(P(binaryDir), "../share/pisti", P("build"), build_);
    }

    fs::path root_;
    DataFolders build_;
};

TEST_F(DataPaths, AnInstalledBinaryUsesTheDataBesideIt) {
    Install();
    const auto found = FindDataFolders(From("prefix/bin/"), {});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->assets, P("prefix/share/pisti/assets"));
    EXPECT_EQ(found->scenes, P("prefix/share/pisti/scenes"));
}

TEST_F(DataPaths, TheBuildTreeServesOnlyTheBuildsOwnBinary) {
    const auto fromBuild = FindDataFolders(From("build/"), {});
    ASSERT_TRUE(fromBuild);
    EXPECT_EQ(fromBuild->assets, build_.assets);
    EXPECT_EQ(fromBuild->scenes, build_.scenes);
    // A copy elsewhere finds nothing, though the build tree is still there.
    EXPECT_FALSE(FindDataFolders(From("prefix/bin"), {}));
    EXPECT_FALSE(
        FindDataFolders(DataFolderCandidates("", "../share/pisti", P("build"), build_), {}));
}

TEST_F(DataPaths, AFolderNamedOnTheCommandLineReplacesTheFoundOne) {
    Install();
    fs::create_directories(root_ / "mine");
    const auto scenes = FindDataFolders(From("prefix/bin"), {"", P("mine")});
    ASSERT_TRUE(scenes);
    EXPECT_EQ(scenes->assets, P("prefix/share/pisti/assets"));
    EXPECT_EQ(scenes->scenes, P("mine"));
    // Both named: no other place matters, even for a binary that has none.
    const auto both = FindDataFolders(From("elsewhere"), {P("mine"), P("mine")});
    ASSERT_TRUE(both);
    EXPECT_EQ(both->assets, P("mine"));
    EXPECT_FALSE(FindDataFolders(From("elsewhere"), {P("mine"), P("nothing")}));
}

TEST_F(DataPaths, NothingFoundIsOneLineNamingEachPlaceLookedAt) {
    const std::vector<DataFolders> places = From("build");
    // The build has its assets but the source tree lost its screens.
    fs::remove_all(root_ / "source");
    ASSERT_FALSE(FindDataFolders(places, {}));
    const std::string message = NoDataMessage(places, {});
    EXPECT_EQ(message, "no game data: no folder " + P("share/pisti/assets") + ", " +
                           P("share/pisti/scenes") + " or " + P("source/assets/scenes") +
                           " (--assets DIR and --scenes DIR name the folders)");
    EXPECT_EQ(message.find('\n'), std::string::npos);
    // A named folder that is not there is named, not the places it stood in for.
    const std::string named = NoDataMessage(places, {P("gone"), ""});
    EXPECT_NE(named.find(P("gone")), std::string::npos);
    EXPECT_EQ(named.find(P("build/assets")), std::string::npos);
}

}  // namespace
}  // namespace pisti
