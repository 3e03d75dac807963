// SPDX-License-Identifier: GPL-3.0-or-later
// What becomes of a player's profile in every kind of trouble with its file: one row per
// case, each saying what the player keeps, what is kept aside and what the player is told.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <random>

#include "platform/sqlite/SqliteStore.h"
#include "profile/StoreNoticeStrip.h"
#include "test_store_support.h"
#include "test_store_vfs.h"

namespace pisti {
namespace {

namespace fs = std::filesystem;
using Kind = StoreNotice::Kind;
using test::ExecSql;
using test::ReadBytes;
using test::WriteBytes;

// A profile a player has played for a while, over several pages.
void WriteSoundProfile(const std::string& path, int gameCount = 26, int wins = 7) {
    auto store = SqliteStore::Open(path);
    store->SetInt("Game Count", gameCount);
    if (wins) store->SetInt("Win Count", wins);
    store->SetInt("Coins Amount", 30000);
    store->SetString("Player Name", "Ayşe");
    // Appended, not "x" + std::to_string(i): GCC 12 warns falsely (-Wrestrict) at -O3.
    for (int i = 0; i < 40; ++i)
        store->SetString(std::string("0").append(std::to_string(i)).append("122026"),
                         std::string(200, 'd'));
    ASSERT_TRUE(store->Healthy());
}

std::string RandomBytes(std::size_t size) {
    std::mt19937 random(12);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// Everything a row's case lays out, and what its checks compare with.
struct Case {
    std::string dir, path;
    test::FaultyDisk* disk = nullptr;
    std::optional<ProfileLock> firstInstance;
    std::string journal;  // a foreign journal laid beside the profile
};

enum class Aside { Nothing, MovedAway, Copied, JournalOnly };

struct Row {
    const char* name;
    std::function<void(Case&)> prepare;
    int keepsGameCount;  // 0: the player starts afresh
    Aside aside;
    Kind told;
    bool fromMemory;
    bool fileUntouched;  // the bytes at the profile path are the same after the run
    std::function<void(SqliteStore&, Case&)> play = {};
    std::function<void(SqliteStore&)> alsoKeeps = {};
};

void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

const Row kRows[] = {
    {"ZeroLength", [](Case& c) { WriteBytes(c.path, ""); }, 0, Aside::Nothing, Kind::None, false,
     false},
    {"Truncated",
     [](Case& c) {
         WriteSoundProfile(c.path);
         fs::resize_file(c.path, fs::file_size(c.path) / 2);
     },
     0, Aside::MovedAway, Kind::Damaged, false, false},
    {"RandomBytes", [](Case& c) { WriteBytes(c.path, RandomBytes(8192)); }, 0, Aside::MovedAway,
     Kind::Damaged, false, false},
    {"ForeignSchema",
     [](Case& c) { ExecSql(c.path, "CREATE TABLE scores (name TEXT, points INT)"); }, 0,
     Aside::MovedAway, Kind::Damaged, false, false},
    {"NewerVersion",
     [](Case& c) {
         WriteSoundProfile(c.path);
         ExecSql(c.path, "PRAGMA user_version = 2");
     },
     0, Aside::MovedAway, Kind::NewerVersion, false, false},
    {"WrongKinds",
     [](Case& c) {
         WriteSoundProfile(c.path);
         ExecSql(c.path,
                 "UPDATE prefs SET value = '30000' WHERE key = 'Coins Amount';"
                 "UPDATE prefs SET value = x'00ff' WHERE key = 'Win Count';"
                 "UPDATE prefs SET value = 4294967296 WHERE key = '01122026'");
     },
     26,
     Aside::Copied,
     Kind::BadValues,
     false,
     false,
     {},
     [](SqliteStore& s) {
         EXPECT_EQ(s.GetInt("Coins Amount"), 30000);
         EXPECT_FALSE(s.HasKey("Win Count"));
         EXPECT_FALSE(s.HasKey("01122026"));
         EXPECT_EQ(s.GetString("02122026").size(), 200u);
     }},
    {"LeftoverJournalOfAnotherProfile",
     [](Case& c) {
         WriteSoundProfile(c.path);
         const std::string other = c.dir + "/other.db";
         WriteSoundProfile(other, 3, 0);
         auto crashed = SqliteStore::Open(other);
         crashed->SetInt("Game Count", 8);
         c.journal = ReadBytes(other + "-wal");
         WriteBytes(c.path + "-wal", c.journal);
     },
     26,
     Aside::JournalOnly,
     Kind::ForeignJournal,
     false,
     true,
     {},
     [](SqliteStore& s) { EXPECT_EQ(s.GetInt("Win Count"), 7); }},
    {"FullDiskAtStart",
     [](Case& c) {
         WriteSoundProfile(c.path);
         c.disk->FailWrites(true);
     },
     26, Aside::Nothing, Kind::Unwritable, true, true},
    {"FullDiskDuringPlay", [](Case& c) { WriteSoundProfile(c.path); }, 27, Aside::Nothing,
     Kind::Unwritable, true, true,
     [](SqliteStore& s, Case& c) {
         c.disk->FailWrites(true);
         s.SetInt("Game Count", 27);
     }},
    {"ReadOnly",
     [](Case& c) {
         WriteSoundProfile(c.path);
         fs::permissions(c.path, fs::perms::owner_read);
         fs::permissions(c.dir, fs::perms::owner_read | fs::perms::owner_exec);
     },
     26, Aside::Nothing, Kind::Unwritable, true, true},
    {"AFolder",
     [](Case& c) { fs::create_directory(c.path); },
     0,
     Aside::Nothing,
     Kind::Unwritable,
     true,
     false,
     {},
     [](SqliteStore& s) { EXPECT_TRUE(fs::is_directory(s.Path())); }},
    {"ASymlink",
     [](Case& c) {
         fs::create_directory(c.dir + "/elsewhere");
         WriteSoundProfile(c.dir + "/elsewhere/profile.db");
         fs::create_symlink(c.dir + "/elsewhere/profile.db", c.path);
     },
     26, Aside::Nothing, Kind::None, false, true},
    {"TwoInstances",
     [](Case& c) {
         WriteSoundProfile(c.path);
         c.firstInstance.emplace(c.path);
         ASSERT_EQ(c.firstInstance->GetState(), ProfileLock::State::Held);
     },
     26, Aside::Nothing, Kind::None, false, true},
};

std::vector<std::string> PutAside(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".damaged-") != std::string::npos ||
            name.find(".foreign-") != std::string::npos)
            found.push_back(entry.path().string());
    }
    return found;
}

class DamagedProfileTable : public ::testing::TestWithParam<Row> {};

TEST_P(DamagedProfileTable, SaysWhatThePlayerKeepsWhatIsKeptAsideAndWhatThePlayerIsTold) {
    const Row& row = GetParam();
    test::ScratchDir scratch;
    // Unprivileged, so that a read-only file is read-only.
    EXPECT_TRUE(test::RunUnprivileged(scratch.Path(), [&] {
        test::FaultyDisk disk;
        Case c;
        c.dir = scratch.Path().string();
        c.path = c.dir + "/profile.db";
        c.disk = &disk;
        row.prepare(c);
        const std::string before = fs::is_regular_file(c.path) ? ReadBytes(c.path) : "";

        // The game takes the profile's lock first; a second instance stops there.
        ProfileLock lock(c.path);
        if (c.firstInstance) {
            EXPECT_EQ(lock.GetState(), ProfileLock::State::InUse);
            EXPECT_EQ(ReadBytes(c.path), before);
            EXPECT_TRUE(PutAside(c.dir).empty());
            c.firstInstance.reset();
            EXPECT_EQ(ProfileLock(c.path).GetState(), ProfileLock::State::Held);
            return;
        }

        test::LogLines log;
        auto store = SqliteStore::Open(c.path, log.Sink());
        if (row.play) row.play(*store, c);

        // What the player keeps.
        EXPECT_EQ(store->GetInt("Game Count"), row.keepsGameCount);
        if (row.keepsGameCount == 26) {
            EXPECT_EQ(store->GetString("Player Name"), "Ayşe");
        }
        if (row.alsoKeeps) row.alsoKeeps(*store);
        EXPECT_EQ(store->Healthy(), !row.fromMemory);

        // What is kept aside, byte for byte.
        const std::vector<std::string> aside = PutAside(c.dir);
        switch (row.aside) {
            case Aside::Nothing:
                EXPECT_TRUE(aside.empty()) << aside.size();
                break;
            case Aside::MovedAway:
            case Aside::Copied:
                ASSERT_EQ(aside.size(), 1u);
                EXPECT_EQ(aside[0], store->DamagedCopy());
                EXPECT_EQ(ReadBytes(aside[0]), before);
                break;
            case Aside::JournalOnly:
                ASSERT_EQ(aside.size(), 1u);
                EXPECT_EQ(aside[0], store->ForeignJournal());
                EXPECT_EQ(ReadBytes(aside[0]), c.journal);
                break;
        }

        // What the player is told: once in the log, and on the landing page.
        const StoreNotice notice = store->Notice();
        EXPECT_EQ(notice.kind, row.told);
        EXPECT_EQ(notice.fromMemory, row.fromMemory);
        EXPECT_EQ(notice.keptAs, aside.empty() ? "" : aside[0]);
        EXPECT_EQ(log.lines.size(), row.told == Kind::None ? 0u : 1u);
        for (const char* language : {"ENG", "TR"}) {
            const std::string text = StoreNoticeStrip::TextFor(notice, language);
            EXPECT_EQ(text.empty(), row.told == Kind::None) << language;
            if (!aside.empty()) {
                EXPECT_NE(text.find(fs::path(aside[0]).filename().string()), std::string::npos)
                    << text;
            }
        }

        store.reset();
        if (row.fileUntouched) {
            EXPECT_EQ(ReadBytes(c.path), before);
        }
        if (fs::is_directory(c.path)) {
            EXPECT_EQ(row.keepsGameCount, 0);
        }
        if (row.name == std::string("ASymlink")) {
            EXPECT_TRUE(fs::is_symlink(c.path));
        }

        // The next start, with the trouble gone, finds a sound profile and says nothing more.
        disk.FailWrites(false);
        fs::permissions(c.dir, fs::perms::owner_all);
        if (fs::is_regular_file(c.path)) fs::permissions(c.path, fs::perms::owner_all);
        if (!fs::is_directory(c.path)) {
            test::LogLines next;
            auto reopened = SqliteStore::Open(c.path, next.Sink());
            EXPECT_TRUE(next.lines.empty()) << next.lines[0];
            EXPECT_TRUE(reopened->Healthy());
            const int saved =
                row.name == std::string("FullDiskDuringPlay") ? 26 : row.keepsGameCount;
            EXPECT_EQ(reopened->GetInt("Game Count"), saved);
        }
    })) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedProfileTable, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pisti
