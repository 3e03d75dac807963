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
    // This store closes on return, and the rows that then read, cut or edit the file as raw bytes
    // depend on the saves having reached the main file by then.
    auto store = SqliteStore::Open(path);
    store->SetInt("Game Count", gameCount);
    // Zero wins leave the key out instead of storing a 0. With wins the profile holds 44 entries,
    // these four and the 40 date keys, and the kept counts of later rows rest on that sum.
    if (wins) store->SetInt("Win Count", wins);
    store->SetInt("Coins Amount", 30000);
    store->SetString("Player Name", "Ayşe");
    // Appended, not "x" + std::to_string(i): GCC 12 warns falsely (-Wrestrict) at -O3.
    for (int i = 0; i < 40; ++i)
        store->SetString(std::string("0").append(std::to_string(i)).append("122026"),
                         std::string(200, 'd'));
    // A fatal failure leaves only this helper, not the row that called it.
    ASSERT_TRUE(store->Healthy());
}

std::string RandomBytes(std::size_t size) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(12);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// The file's bytes with the first `from` after `after` changed to `to`.
void ChangeBytes(const std::string& path, const std::string& from, const std::string& to,
                 std::size_t after = 0) {
    // Both callers pass texts of equal length. A longer or shorter `to` would shift all the bytes
    // behind it, and the pages after it would no longer start where SQLite looks for them.
    std::string bytes = ReadBytes(path);
    const std::size_t at = bytes.find(from, after);
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, from.size(), to);
    WriteBytes(path, bytes);
}

// The 40 date keys of the sound profile that are still there and whole.
int WholeDateKeys(SqliteStore& s) {
    int whole = 0;
    for (int i = 0; i < 40; ++i) {
        std::string key = std::to_string(i);  // in steps: GCC's -O3 -Wrestrict misreads
        key.insert(0, 1, '0');                // "0" + ... + "122026" here
        key.append("122026");
        // The comparison adds 1 or 0: anything but the exact 200 letters counts as not whole.
        whole += s.GetString(key) == std::string(200, 'd');
    }
    return whole;
}

// Everything a row's case lays out, and what its checks compare with.
struct Case {
    // The path is a default that `prepare` may replace, as the row with the long path does.
    std::string dir, path;
    test::FaultyDisk* disk = nullptr;
    // Set only by the row with two instances. Its presence sends the test down a short branch that
    // opens no store.
    std::optional<ProfileLock> firstInstance;
    // The file put aside is compared with these bytes, so a row that damages the journal must
    // store the damaged bytes here too.
    std::string journal;  // a foreign journal laid beside the profile
};

// A profile's journal holding four more saves (Game Count 27 to 30), as a crash leaves it.
void WriteProfileWithJournal(Case& c) {
    const std::string other = c.dir + "/live.db";
    WriteSoundProfile(other);
    // The store stays open while both files are copied. Closing the last connection would fold the
    // journal into the database and delete it, and no crash would be left to imitate.
    auto live = SqliteStore::Open(other);
    for (int count = 27; count <= 30; ++count) live->SetInt("Game Count", count);
    // The copied main file goes to the profile path, but the journal stays in memory: the calling
    // row damages it first and then writes it beside the profile itself.
    WriteBytes(c.path, ReadBytes(other));
    c.journal = ReadBytes(other + "-wal");
}

// MovedAway and Copied are checked alike: one file, named by DamagedCopy(), with the bytes that
// stood at the path before the start. The two journal values compare with `c.journal` instead, and
// differ in where the store reports the name.
enum class Aside { Nothing, MovedAway, Copied, JournalOnly, JournalCopied };

// Rows fill these fields by position, so a new field belongs at the end, with a default.
struct Row {
    const char* name;
    // Runs when the faulty disk is already SQLite's default, so even its own databases go through
    // it. A row must write its profile first and only then ask for failures.
    std::function<void(Case&)> prepare;
    int keepsGameCount;  // 0: the player starts afresh
    Aside aside;
    Kind told;
    // Also settles Healthy(), which is expected to be the opposite.
    bool fromMemory;
    bool fileUntouched;  // the bytes at the profile path are the same after the run
    // Runs between opening the store and the checks, so what it saves is part of what the player
    // keeps.
    std::function<void(SqliteStore&, Case&)> play = {};
    std::function<void(SqliteStore&)> alsoKeeps = {};
    // The next start, with the trouble gone, finds this Game Count (-1: keepsGameCount);
    // a trouble that stays (a path too long) is not tried again.
    int nextGameCount = -1;
    bool troubleStays = false;
};

// GoogleTest finds this by argument type and prints the row's name in its messages; otherwise it
// would dump the raw bytes of the struct.
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

const Row kRows[] = {
    {"ZeroLength", [](Case& c) { WriteBytes(c.path, ""); }, 0, Aside::Nothing, Kind::None, false,
     false},
    {"Truncated",
     [](Case& c) {
         WriteSoundProfile(c.path);
         // The first page survives, so the file still looks like a database, but the later half of
         // its pages is gone.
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
         // Only the version number changes. The entries stay sound, yet the player starts afresh
         // and the whole file is put aside.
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
         // The text '30000' still reads as the number, while the two-byte blob and 4294967296,
         // which is 2^32 and so beyond 32 bits, cost their keys.
         EXPECT_EQ(s.GetInt("Coins Amount"), 30000);
         EXPECT_FALSE(s.HasKey("Win Count"));
         EXPECT_FALSE(s.HasKey("01122026"));
         EXPECT_EQ(s.GetString("02122026").size(), 200u);
     }},
    {"LeftoverJournalOfAnotherProfile",
     [](Case& c) {
         WriteSoundProfile(c.path);
         const std::string other = c.dir + "/other.db";
         // Other numbers than the sound profile's, so a mix-up shows: if the foreign journal were
         // taken in, Game Count could read 8 instead of 26.
         WriteSoundProfile(other, 3, 0);
         auto crashed = SqliteStore::Open(other);
         crashed->SetInt("Game Count", 8);
         // Read while `crashed` is still open, as closing it would remove the journal.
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
         // From here the save of 27 can reach only memory. This run sees 27, and the next start
         // finds 26 on the disk.
         c.disk->FailWrites(true);
         s.SetInt("Game Count", 27);
     }},
    {"ReadOnly",
     [](Case& c) {
         WriteSoundProfile(c.path);
         fs::permissions(c.path, fs::perms::owner_read);
         // Without write permission on the folder no journal can be created beside the profile
         // either. This comes last because nothing can be added to the folder afterwards.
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
         // Built inside the case, so the lock is still held after `prepare` returns, when the test
         // tries to take its own.
         c.firstInstance.emplace(c.path);
         ASSERT_EQ(c.firstInstance->GetState(), ProfileLock::State::Held);
     },
     26, Aside::Nothing, Kind::None, false, true},
    {"OneReadErrorAtOpen",
     [](Case& c) {
         WriteSoundProfile(c.path);
         // Reads 4 to 9 fail, but only in the first database opened after this call. A second try
         // opens the file anew and reads it whole.
         c.disk->FailReads(4, 9, 1);
     },
     26, Aside::Nothing, Kind::None, false, true},
    {"ReadErrorsEveryTime",
     [](Case& c) {
         WriteSoundProfile(c.path);
         // With no limit on the number of files, trying again fails as well. The file itself is
         // sound, so the next start, with reads working, finds all 26 games.
         c.disk->FailReads(4, 9);
     },
     0,
     Aside::Nothing,
     Kind::Unreadable,
     true,
     true,
     {},
     {},
     26},
    {"RollbackJournalOfAnotherProfile",
     [](Case& c) {
         WriteSoundProfile(c.path);
         const std::string other = c.dir + "/other.db";
         WriteSoundProfile(other, 1, 0);
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
         // An interrupted transaction of a database in rollback mode: its journal is hot.
         ASSERT_EQ(
             sqlite3_exec(db,
                          "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 1; BEGIN;"
                          "UPDATE prefs SET value = 20000, sum = NULL WHERE key = 'Coins Amount';"
                          "UPDATE prefs SET value = value || 'x';",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
         // Taken in the middle of the transaction, because the rollback below deletes the journal.
         // The tiny cache makes SQLite spill changed pages early, which forces the journal out to
         // the disk before any commit.
         c.journal = ReadBytes(other + "-journal");
         sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         // A journal of 512 bytes or less would be no more than its padded header, with no pages
         // to roll back.
         ASSERT_GT(c.journal.size(), 512u);
         WriteBytes(c.path + "-journal", c.journal);
     },
     26,
     Aside::JournalOnly,
     Kind::ForeignJournal,
     false,
     true,
     {},
     [](SqliteStore& s) { EXPECT_EQ(s.GetInt("Coins Amount"), 30000); }},
    {"JournalDamagedBeforeItsLastSaves",
     [](Case& c) {
         WriteProfileWithJournal(c);
         // A byte of the second save's page: the third and fourth still follow it.
         const std::size_t frame = 32 + 2 * (24 + 4096);
         std::string wal = c.journal;
         // The frame starts at 32 + 2 * 4120 = 8272, behind the journal's header and two whole
         // frames, so the byte changed is number 10296, inside the third frame's page. XOR with a
         // non-zero value changes it whatever it was. The frame's checksum then fails, and
         // SQLite's replay would stop there.
         wal[frame + 24 + 2000] ^= 0x55;
         c.journal = wal;
         WriteBytes(c.path + "-wal", wal);
     },
     27,
     Aside::JournalCopied,
     Kind::JournalDamaged,
     false,
     false,
     {},
     [](SqliteStore& s) { EXPECT_EQ(s.Notice().savesLost, 3); }},
    {"JournalTornInItsLastWrite",
     [](Case& c) {
         WriteProfileWithJournal(c);
         // The cut is shorter than one frame, so only the last save, 30, is torn and 29 remains.
         // An ordinary crash leaves the same trace, so the player is told nothing.
         c.journal.resize(c.journal.size() - 1000);
         WriteBytes(c.path + "-wal", c.journal);
     },
     29, Aside::Nothing, Kind::None, false, false},
    {"FlippedByteInAValue",
     [](Case& c) {
         WriteSoundProfile(c.path);
         // One letter of one value changes and the length stays the same, so the page layout is
         // intact and 39 of the 40 values remain whole.
         ChangeBytes(c.path, std::string(200, 'd'), std::string(199, 'd') + "e");
     },
     26,
     Aside::Copied,
     Kind::BadValues,
     false,
     false,
     {},
     [](SqliteStore& s) { EXPECT_EQ(WholeDateKeys(s), 39); }},
    {"FlippedByteInAKey",
     [](Case& c) {
         WriteSoundProfile(c.path);
         ChangeBytes(c.path, "Win Count", "Win Counu");
     },
     26,
     Aside::Copied,
     Kind::BadValues,
     false,
     false,
     {},
     [](SqliteStore& s) {
         // The entry must vanish under both names: the old key is no longer in the file, and the
         // altered one must not pass for a real key.
         EXPECT_FALSE(s.HasKey("Win Count"));
         EXPECT_FALSE(s.HasKey("Win Counu"));
         EXPECT_EQ(WholeDateKeys(s), 40);
     }},
    {"AKindOutsideTheCheck",
     [](Case& c) {
         WriteSoundProfile(c.path);
         ExecSql(c.path,
                 "PRAGMA ignore_check_constraints = ON;"
                 "UPDATE prefs SET kind = 'integer' WHERE key = 'Win Count'");
     },
     26,
     Aside::MovedAway,
     Kind::Damaged,
     false,
     false,
     {},
     [](SqliteStore& s) {
         EXPECT_FALSE(s.HasKey("Win Count"));
         EXPECT_EQ(WholeDateKeys(s), 40);
         // Of the 44 entries, only Win Count is given up.
         EXPECT_EQ(s.Notice().kept, 43);
         EXPECT_EQ(s.Notice().lost, 1);
     }},
    {"ZeroedIdentityPage",
     [](Case& c) {
         WriteSoundProfile(c.path);
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(c.path.c_str(), &db), SQLITE_OK);
         sqlite3_stmt* stmt = nullptr;
         sqlite3_prepare_v2(db,
                            "SELECT rootpage FROM sqlite_master WHERE name = 'profile_identity'",
                            -1, &stmt, nullptr);
         ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
         const int page = sqlite3_column_int(stmt, 0);
         sqlite3_finalize(stmt);
         sqlite3_close(db);
         std::string bytes = ReadBytes(c.path);
         // SQLite numbers pages from 1, so page 3, for example, starts at 2 * 4096 = 8192. The
         // connection is closed before the file is rewritten beneath it.
         bytes.replace(static_cast<std::size_t>(page - 1) * 4096, 4096, std::string(4096, '\0'));
         WriteBytes(c.path, bytes);
     },
     26,
     Aside::MovedAway,
     Kind::Damaged,
     false,
     false,
     {},
     [](SqliteStore& s) {
         EXPECT_EQ(WholeDateKeys(s), 40);
         EXPECT_EQ(s.GetInt("Win Count"), 7);
         // The wiped page held none of the 44 entries, so all are kept although the file counts as
         // damaged.
         EXPECT_EQ(s.Notice().kept, 44);
         EXPECT_EQ(s.Notice().lost, 0);
     }},
    {"PathTooLong",
     [](Case& c) {
         // Each folder name is short enough for the file system, but the part below `c.dir` alone
         // comes to 514 characters with the file name, over the 512 that SQLite's Unix layer
         // accepts.
         const std::string folder = c.dir + "/" + std::string(200, 'a') + "/" +
                                    std::string(200, 'b') + "/" + std::string(100, 'c');
         fs::create_directories(folder);
         c.path = folder + "/profile.db";
     },
     0,
     Aside::Nothing,
     Kind::PathTooLong,
     true,
     true,
     {},
     {},
     -1,
     true},
    {"ADanglingSymlink",
     [](Case& c) {
         fs::create_directory(c.dir + "/elsewhere");
         // The folder exists but the file does not, so the first save has to create it at the far
         // end of the link.
         fs::create_symlink(c.dir + "/elsewhere/profile.db", c.path);
     },
     1, Aside::Nothing, Kind::None, false, false,
     [](SqliteStore& s, Case&) { s.SetInt("Game Count", 1); },
     [](SqliteStore& s) {
         EXPECT_TRUE(fs::is_regular_file(fs::path(s.Path())));
         // The store reports the link's target as its path, not the link itself.
         EXPECT_EQ(fs::path(s.Path()).parent_path().filename(), "elsewhere");
     },
     1},
};

// Looks only in the folder itself, not below it. The order of the result is unspecified, so
// callers check the count before they use the first name.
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
    // Made before the fork and removed by the parent. The child leaves through _exit, which runs
    // no destructor for it.
    test::ScratchDir scratch;
    // Unprivileged, so that a read-only file is read-only.
    EXPECT_TRUE(test::RunUnprivileged(scratch.Path(), [&] {
        // Declared first so that it is destroyed last: the case points to it, and every open
        // SQLite file calls into it.
        test::FaultyDisk disk;
        Case c;
        c.dir = scratch.Path().string();
        c.path = c.dir + "/profile.db";
        c.disk = &disk;
        row.prepare(c);
        // Read after `prepare`, so the damage is part of what must be preserved. A missing file or
        // a folder counts as empty.
        const std::string before = fs::is_regular_file(c.path) ? ReadBytes(c.path) : "";

        // The game takes the profile's lock first; a second instance stops there.
        ProfileLock lock(c.path);
        if (c.firstInstance) {
            EXPECT_EQ(lock.GetState(), ProfileLock::State::InUse);
            // Being turned away must not change the profile or put anything aside.
            EXPECT_EQ(ReadBytes(c.path), before);
            EXPECT_TRUE(PutAside(c.dir).empty());
            c.firstInstance.reset();
            // Once the first instance lets go, a fresh lock on the same path must succeed.
            EXPECT_EQ(ProfileLock(c.path).GetState(), ProfileLock::State::Held);
            return;
        }

        test::LogLines log;
        // The sink keeps a pointer to `log`, which therefore has to outlive the store.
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
            case Aside::JournalCopied:
                ASSERT_EQ(aside.size(), 1u);
                EXPECT_EQ(aside[0], store->Notice().keptAs);
                EXPECT_EQ(ReadBytes(aside[0]), c.journal);
                break;
        }

        // What the player is told: once in the log, and on the landing page.
        const StoreNotice notice = store->Notice();
        EXPECT_EQ(notice.kind, row.told);
        EXPECT_EQ(notice.fromMemory, row.fromMemory);
        // The notice must name the very file found in the folder, or no file if nothing was put
        // aside.
        EXPECT_EQ(notice.keptAs, aside.empty() ? "" : aside[0]);
        EXPECT_EQ(log.lines.size(), row.told == Kind::None ? 0u : 1u);
        for (const char* language : {"ENG", "TR"}) {
            const std::string text = StoreNoticeStrip::TextFor(notice, language);
            EXPECT_EQ(text.empty(), row.told == Kind::None) << language;
            if (!aside.empty()) {
                // The text must contain the file's name, so that the player can find what was
                // kept.
                EXPECT_NE(text.find(fs::path(aside[0]).filename().string()), std::string::npos)
                    << text;
            }
        }

        // Closed before the bytes are compared and the profile is opened again, so that the next
        // start does not share the file with this one.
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
        // The range 0 to -1 is empty, so no read fails any more, even in files that were marked to
        // fail.
        disk.FailReads(0, -1);
        fs::permissions(c.dir, fs::perms::owner_all);
        if (fs::is_regular_file(c.path)) fs::permissions(c.path, fs::perms::owner_all);
        // A folder at the profile's path does not go away by itself, so that row has no next
        // start, like the path that stays too long.
        if (!fs::is_directory(c.path) && !row.troubleStays) {
            test::LogLines next;
            auto reopened = SqliteStore::Open(c.path, next.Sink());
            // The first line is read only if the check fails, and then there is one.
            EXPECT_TRUE(next.lines.empty()) << next.lines[0];
            EXPECT_TRUE(reopened->Healthy());
            // FullDiskDuringPlay is matched by name, as ASymlink is above: renaming the row would
            // make this expect the 27 that never reached the disk.
            const int saved = row.name == std::string("FullDiskDuringPlay") ? 26
                              : row.nextGameCount >= 0                      ? row.nextGameCount
                                                                            : row.keepsGameCount;
            EXPECT_EQ(reopened->GetInt("Game Count"), saved);
        }
    })) << row.name;
}

// The row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedProfileTable, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pisti
