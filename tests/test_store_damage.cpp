// SPDX-License-Identifier: GPL-3.0-or-later
// A damaged profile never stops the game: it is kept aside under a new name, a fresh profile
// starts, and the player is told once. A profile that cannot be written keeps the game going
// from memory.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <cctype>

#include <filesystem>
#include <random>

#include "platform/sqlite/SqliteStore.h"
#include "test_store_support.h"

namespace pisti {
namespace {

// "profile.db.damaged-YYYYMMDD-HHMMSS", optionally followed by "-N".
bool LooksLikeDamagedCopyName(const std::string& name) {
    // The part after the prefix is checked by position: digits at 0 to 7, a dash at 8, digits at 9
    // to 14, 15 characters in all. "20260314-091500" passes as it is, and "20260314-091500-2"
    // passes through the suffix check at the end.
    const std::string prefix = "profile.db.damaged-";
    if (name.rfind(prefix, 0) != 0) return false;
    const std::string rest = name.substr(prefix.size());
    // The length is checked before any character is read, so a range past the end of a short name
    // gives false instead of reading outside the string.
    auto digits = [&](std::size_t from, std::size_t count) {
        if (rest.size() < from + count) return false;
        for (std::size_t i = from; i < from + count; ++i)
            if (!std::isdigit(static_cast<unsigned char>(rest[i]))) return false;
        return true;
    };
    // The size test has to come before rest[8]: digits(0, 8) proves just eight characters, indexes
    // 0 to 7.
    if (!digits(0, 8) || rest.size() < 15 || rest[8] != '-' || !digits(9, 6)) return false;
    if (rest.size() == 15) return true;
    // At least one digit must follow the second dash. Without the size test a name ending in a
    // bare "-" would pass, because digits(16, 0) has nothing to check and returns true.
    return rest[15] == '-' && rest.size() > 16 && digits(16, rest.size() - 16);
}

namespace fs = std::filesystem;
using test::LogLines;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

// A real profile big enough to span many database pages.
void WriteRealProfile(const std::string& path, int keys = 150) {
    // With the default 150 keys the values alone take 75,000 bytes, so cutting or overwriting the
    // file past its first 4096 bytes hits stored data. The store is closed on return, before
    // callers change the file behind its back.
    auto store = SqliteStore::Open(path);
    // Each value follows from its index, so a test can tell a recovered value from a garbled one:
    // key1 is 500 times 'b', and key26 starts the alphabet again with 'a'.
    for (int i = 0; i < keys; ++i) {
        store->SetString("key" + std::to_string(i),
                         std::string(500, static_cast<char>('a' + i % 26)));
    }
    ASSERT_TRUE(store->Healthy());
}

// Goes to SQLite directly, past the store, to make states the store would not write itself.
// sqlite3_open creates a file that does not exist, which the foreign database case relies on.
void ExecSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message belongs to SQLite and must be freed with its own function, after it has been
    // printed. On success it is null, which sqlite3_free accepts.
    sqlite3_free(error);
    sqlite3_close(db);
}

// The match is by prefix, so a journal moved along with a copy would be counted as well. Directory
// order is not defined, so callers check that there is one entry before they use the first.
std::vector<fs::path> DamagedCopies(const ScratchDir& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        if (entry.path().filename().string().starts_with("profile.db.damaged-")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// One way to spoil a profile. The function gets a path where nothing exists yet and must leave a
// file there; the name becomes part of the test's name.
struct DamageCase {
    const char* name;
    std::function<void(const std::string& path)> damage;
};

// GoogleTest finds this function by argument lookup and uses it to show the parameter. Otherwise
// it would print the raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

// Instantiated tests get the prefix "Damage/", which keeps them apart from the plain TEST further
// down that uses the same suite name.
class DamagedProfile : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedProfile, IsKeptAsideAndAFreshProfileStarts) {
    ScratchDir dir;
    const std::string path = dir / "profile.db";
    GetParam().damage(path);
    // Taken before the store opens the path, since afterwards the path holds the fresh profile.
    const std::string damagedBytes = ReadBytes(path);

    LogLines log;
    auto store = SqliteStore::Open(path, log.Sink());
    EXPECT_TRUE(store->Healthy());
    // What could still be read is carried over, and only as it was written.
    if (store->HasKey("key1")) {
        // How much is recovered depends on the damage, so a missing key1 is accepted, but a
        // present one must be whole: 500 times 'b', as WriteRealProfile wrote it.
        EXPECT_EQ(store->GetString("key1"), std::string(500, 'b'));
    }
    // No damage case writes this key, so the 300 read after the restart below can come from
    // nowhere but the fresh profile.
    EXPECT_FALSE(store->HasKey("Coins Amount"));

    // Nothing is deleted: the damaged bytes sit beside the fresh profile, named for the time.
    ASSERT_EQ(DamagedCopies(dir).size(), 1u);
    const fs::path copy = DamagedCopies(dir)[0];
    EXPECT_EQ(copy.string(), store->DamagedCopy());
    EXPECT_EQ(ReadBytes(copy), damagedBytes);
    EXPECT_TRUE(LooksLikeDamagedCopyName(copy.filename().string())) << copy.filename();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(copy.string()), std::string::npos) << log.lines[0];

    // The fresh profile is a working one, and the next start finds it sound.
    store->SetInt("Coins Amount", 300);
    // The first store must be closed before the second opens, so that the value is read back from
    // the file. The second log starts empty and shows what the second start alone reports.
    store.reset();
    LogLines secondLog;
    store = SqliteStore::Open(path, secondLog.Sink());
    EXPECT_EQ(store->GetInt("Coins Amount"), 300);
    EXPECT_TRUE(secondLog.lines.empty());
    EXPECT_EQ(DamagedCopies(dir).size(), 1u);
}

// The generator's output for a given seed is fixed by the C++ standard, so a failure can be
// repeated, and a test can build the same bytes again to compare instead of keeping them.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// The size must be below that of the written profile, because resize_file fills a longer file with
// zeros. 50 bytes ends inside SQLite's 100-byte header; 4096 + 1000 keeps the first 4096 bytes and
// a piece of what follows.
void Truncate(const std::string& path, std::uintmax_t size) {
    WriteRealProfile(path);
    fs::resize_file(path, size);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedProfile,
    ::testing::Values(
        DamageCase{"RandomBytes", [](auto& p) { WriteBytes(p, RandomBytes(8192, 1)); }},
        DamageCase{"RandomBytesAfterTheHeader",
                   [](auto& p) {
                       WriteRealProfile(p);
                       std::string bytes = ReadBytes(p);
                       // The first 4096 bytes stay, and noise of exactly the remaining length
                       // replaces the rest, so the file size does not change. The file must be
                       // longer than 4096 bytes or the unsigned subtraction would wrap, hence the
                       // full 150 keys.
                       const std::string noise = RandomBytes(bytes.size() - 4096, 2);
                       bytes.replace(4096, noise.size(), noise);
                       WriteBytes(p, bytes);
                   }},
        DamageCase{"TruncatedInTheHeader", [](auto& p) { Truncate(p, 50); }},
        DamageCase{"TruncatedAfterThePageOne", [](auto& p) { Truncate(p, 4096 + 1000); }},
        DamageCase{"TruncatedToHalf",
                   [](auto& p) {
                       WriteRealProfile(p);
                       fs::resize_file(p, fs::file_size(p) / 2);
                   }},
        DamageCase{"TruncatedByOnePage",
                   [](auto& p) {
                       WriteRealProfile(p);
                       // What remains is undamaged in itself; the file is just 4096 bytes shorter
                       // than the database inside it expects.
                       fs::resize_file(p, fs::file_size(p) - 4096);
                   }},
        DamageCase{"ForeignDatabase",
                   [](auto& p) { ExecSql(p, "CREATE TABLE scores (name TEXT, points INT)"); }},
        DamageCase{"NewerProfileVersion",
                   [](auto& p) {
                       WriteRealProfile(p, 3);
                       // Every value is still readable here. The version number alone makes the
                       // store set the file aside.
                       ExecSql(p, "PRAGMA user_version = 2");
                   }},
        DamageCase{"ProfileTableMissing",
                   [](auto& p) {
                       WriteRealProfile(p, 3);
                       // The result is a sound SQLite database that has lost the table with the
                       // values, so a check of the file's structure alone would find nothing
                       // wrong.
                       ExecSql(p, "DROP TABLE prefs; CREATE TABLE other (x)");
                   }},
        DamageCase{"ValueNotOfItsKind",
                   [](auto& p) {
                       WriteRealProfile(p, 3);
                       // The value of key1 is still 500 letters but is now marked as an integer,
                       // which it cannot be read as. The rows of key0 and key2 stay good.
                       ExecSql(p, "UPDATE prefs SET kind = 'int' WHERE key = 'key1'");
                   }},
        DamageCase{"IntegerBeyond32Bits",
                   [](auto& p) {
                       WriteRealProfile(p, 3);
                       // 4294967296 is 2 to the power of 32. Cut down to 32 bits it would quietly
                       // become 0, so the range has to be checked before the value is narrowed.
                       ExecSql(p,
                               "UPDATE prefs SET kind = 'int', value = 4294967296 "
                               "WHERE key = 'key1'");
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// A journal left beside a damaged file belongs to it: replayed into the fresh profile it
// would bring back pages of the old one.
TEST(DamagedProfileWithJournal, MovesTheJournalWithIt) {
    ScratchDir dir;
    const std::string path = dir / "profile.db";
    WriteRealProfile(path);
    std::string journal;
    {
        auto store = SqliteStore::Open(path);
        store->SetInt("recent", 1);
        // The journal has to be read while the store is open: SQLite removes it when the last
        // connection closes cleanly.
        journal = ReadBytes(path + "-wal");
    }
    ASSERT_FALSE(journal.empty());
    fs::resize_file(path, fs::file_size(path) / 2);
    // The journal goes back after the store has closed and the file has been cut, which gives the
    // pair a crash could leave: half a database beside a complete journal.
    WriteBytes(path + "-wal", journal);
    const std::string damagedBytes = ReadBytes(path);

    LogLines log;
    auto store = SqliteStore::Open(path, log.Sink());
    ASSERT_FALSE(store->DamagedCopy().empty());
    EXPECT_EQ(ReadBytes(store->DamagedCopy()), damagedBytes);
    // The journal's copy keeps the "-wal" ending after the new name, which is where SQLite looks
    // for it when the copy is opened.
    EXPECT_EQ(ReadBytes(store->DamagedCopy() + "-wal"), journal);
    // Read from the two together, the journal's value is carried into the fresh profile.
    EXPECT_EQ(store->GetInt("recent"), 1);
    store->SetInt("Coins Amount", 1);
    store.reset();
    store = SqliteStore::Open(path, log.Sink());
    EXPECT_EQ(store->GetInt("recent"), 1);
    EXPECT_EQ(store->GetInt("Coins Amount"), 1);
    // Both starts write to the same log, so one line in total means the second start had nothing
    // to report.
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(DamagedProfile, APathThatIsAFolderIsLeftAloneAndTheGamePlaysFromMemory) {
    ScratchDir dir;
    const std::string path = dir / "profile.db";
    fs::create_directory(path);
    LogLines log;
    auto store = SqliteStore::Open(path, log.Sink());
    store->SetInt("Coins Amount", 5);
    EXPECT_EQ(store->GetInt("Coins Amount"), 5);
    EXPECT_FALSE(store->Healthy());
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(log.lines.size(), 1u);
}

// Permission cases run in a child that is not root, since root ignores permission bits.
TEST(UnwritableProfile, NewProfileInAReadOnlyFolderPlaysFromMemory) {
    ScratchDir dir;
    EXPECT_TRUE(test::RunUnprivileged(dir.Path(), [&] {
        const std::string folder = dir / "ro";
        fs::create_directory(folder);
        // The right to enter the folder stays, so paths inside it still resolve; what is refused
        // is creating something there.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        // The first path fails when the file is created, the second already when its missing
        // parent folder is.
        for (const std::string path : {folder + "/profile.db", folder + "/sub/profile.db"}) {
            LogLines log;
            auto store = SqliteStore::Open(path, log.Sink());
            for (int i = 0; i < 10; ++i) store->SetInt("Coins Amount", i);
            store->SetString("Player Name", "Ayşe");
            store->Flush();
            EXPECT_FALSE(store->Healthy()) << path;
            EXPECT_EQ(store->GetInt("Coins Amount"), 9);
            EXPECT_EQ(store->GetString("Player Name"), "Ayşe");
            // Ten integers, a string and a flush all fail to reach the disk, yet the player is
            // told once, not once for each write.
            EXPECT_EQ(log.lines.size(), 1u) << path;
            EXPECT_FALSE(fs::exists(path)) << path;
        }
    }));
}

// The saved progress is still loaded when the profile cannot be written any more.
TEST(UnwritableProfile, SavedProgressIsLoadedAndTheFileLeftUntouched) {
    struct Case {
        const char* name;
        bool lockFolder;
        bool lockFile;
    };
    for (const Case c : {Case{"read-only folder", true, false}, Case{"read-only file", false, true},
                         Case{"both", true, true}}) {
        ScratchDir dir;
        EXPECT_TRUE(test::RunUnprivileged(dir.Path(), [&] {
            const std::string folder = dir / "profiles";
            const std::string path = folder + "/profile.db";
            {
                // The folder does not exist yet: opening the store creates it. The block closes
                // the store before the bytes are saved and the permissions are taken away.
                auto store = SqliteStore::Open(path);
                store->SetInt("Coins Amount", 12500);
                store->SetString("Player Name", "Mehmet");
            }
            const std::string saved = ReadBytes(path);
            if (c.lockFile) fs::permissions(path, fs::perms::owner_read);
            if (c.lockFolder) {
                fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
            }
            LogLines log;
            auto store = SqliteStore::Open(path, log.Sink());
            EXPECT_EQ(store->GetInt("Coins Amount"), 12500) << c.name;
            EXPECT_EQ(store->GetString("Player Name"), "Mehmet") << c.name;
            store->SetInt("Coins Amount", 100);
            EXPECT_EQ(store->GetInt("Coins Amount"), 100) << c.name;
            EXPECT_FALSE(store->Healthy()) << c.name;
            EXPECT_EQ(log.lines.size(), 1u) << c.name;
            // Closing is part of the check, because a last attempt to save on the way out must not
            // change the file either.
            store.reset();
            EXPECT_EQ(ReadBytes(path), saved) << c.name;
            // SQLite's own side files may be there, but a damaged copy or any other new name may
            // not.
            for (const std::string& name : test::ScratchDir::Entries(folder)) {
                EXPECT_TRUE(name == "profile.db" || name == "profile.db-wal" ||
                            name == "profile.db-shm")
                    << c.name << ": " << name;
            }
        }));
    }
}

// No read permission proves nothing about the content: the file is left where it is.
TEST(UnwritableProfile, AnUnreadableFileIsLeftAlone) {
    ScratchDir dir;
    EXPECT_TRUE(test::RunUnprivileged(dir.Path(), [&] {
        const std::string path = dir / "profile.db";
        WriteRealProfile(path, 3);
        const std::string saved = ReadBytes(path);
        fs::permissions(path, fs::perms::none);
        LogLines log;
        auto store = SqliteStore::Open(path, log.Sink());
        EXPECT_FALSE(store->Healthy());
        EXPECT_FALSE(store->HasKey("key1"));
        EXPECT_TRUE(store->DamagedCopy().empty());
        EXPECT_TRUE(DamagedCopies(dir).empty());
        store.reset();
        // Read permission comes back after the store is closed, so that the test itself can
        // compare the bytes.
        fs::permissions(path, fs::perms::owner_read);
        EXPECT_EQ(ReadBytes(path), saved);
        EXPECT_EQ(log.lines.size(), 1u);
    }));
}

TEST(UnwritableProfile, ADamagedFileThatCannotBeMovedIsLeftAsItIs) {
    ScratchDir dir;
    EXPECT_TRUE(test::RunUnprivileged(dir.Path(), [&] {
        const std::string folder = dir / "ro";
        const std::string path = folder + "/profile.db";
        fs::create_directory(folder);
        // The file is written while the folder still allows it. Renaming needs write permission on
        // the folder, not on the file, so the store can read these bytes but cannot move them.
        WriteBytes(path, RandomBytes(4096, 4));
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        LogLines log;
        auto store = SqliteStore::Open(path, log.Sink());
        store->SetInt("Coins Amount", 7);
        EXPECT_EQ(store->GetInt("Coins Amount"), 7);
        EXPECT_FALSE(store->Healthy());
        EXPECT_EQ(ReadBytes(path), RandomBytes(4096, 4));
        EXPECT_EQ(log.lines.size(), 2u);  // damaged, and cannot be saved
    }));
}

// A full disk, made with a file size limit: the failed writes stay in memory, are never
// reported durable, and reach the file with the first write that succeeds again.
TEST(UnwritableProfile, AFullDiskKeepsTheGameGoingAndCatchesUpLater) {
    ScratchDir dir;
    const std::string path = dir / "profile.db";
    // The size limit and the ignored signal belong to the whole process, so a child keeps them
    // away from the other tests.
    EXPECT_TRUE(test::RunInChild([&] {
        // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write fail with an error the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        LogLines log;
        auto store = SqliteStore::Open(path, log.Sink());
        store->SetInt("Coins Amount", 1);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Lowering the soft limit and leaving the hard one alone lets the process raise it again
        // later without special rights.
        const rlim_t unlimited = limit.rlim_cur;
        limit.rlim_cur = 64 * 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        int failedAt = -1;
        // Forty values of 10,000 bytes make 400,000, about six times the limit of 65,536, so a
        // write has to fail before the loop runs out.
        for (int i = 0; i < 40 && failedAt < 0; ++i) {
            store->SetString("page" + std::to_string(i), std::string(10000, 'p'));
            if (!store->Healthy()) failedAt = i;
        }
        ASSERT_GE(failedAt, 0);
        store->SetInt("Coins Amount", 2);
        EXPECT_EQ(store->GetInt("Coins Amount"), 2);
        EXPECT_EQ(log.lines.size(), 1u);

        limit.rlim_cur = unlimited;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        // One new write after the limit is lifted must carry the waiting ones with it: the coins
        // changed to 2 and the page that failed.
        store->SetInt("Win Count", 1);
        store.reset();
        auto reopened = SqliteStore::Open(path);
        EXPECT_EQ(reopened->GetInt("Coins Amount"), 2);
        EXPECT_EQ(reopened->GetInt("Win Count"), 1);
        // The range includes failedAt, the write that was refused, and not just those that
        // succeeded before it.
        for (int i = 0; i <= failedAt; ++i) {
            EXPECT_EQ(reopened->GetString("page" + std::to_string(i)).size(), 10000u) << i;
        }
    }));
}

}  // namespace
}  // namespace pisti
