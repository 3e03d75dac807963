// SPDX-License-Identifier: GPL-3.0-or-later
// Faults a reliability run found in the profile store, each staged as it was found: a full
// disk at start, damage the quick check misses, an empty but broken database, a stray
// journal, one bad value, and the game's own handling of the profile path.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sqlite/SqliteStore.h"
#include "profile/UserPrefsContoller.h"
#include "test_store_support.h"
#include "test_store_vfs.h"

namespace pisti {
namespace {

namespace fs = std::filesystem;
using test::ExecSql;
using test::LogLines;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

std::vector<std::string> Entries(const ScratchDir& dir) {
    return ScratchDir::Entries(dir.Path());
}

// Looks for a part of a name because copies carry the time in theirs, which a test cannot know
// beforehand.
bool AnyEntryContains(const ScratchDir& dir, const std::string& part) {
    for (const std::string& name : Entries(dir))
        if (name.find(part) != std::string::npos) return true;
    return false;
}

// A profile as the game writes it: the first-run values, then some play.
void WritePlayedProfile(const std::string& path, int gameCount, int wins) {
    // With wins at 0 nothing is written to "Win Count" here. The store closes on return, so
    // callers can read or edit the file straight away.
    auto store = SqliteStore::Open(path);
    UserPrefsContoller::FirstRunEarly(*store, false);
    UserPrefsContoller::FirstRunLate(*store);
    store->SetInt("Game Count", gameCount);
    if (wins) store->SetInt("Win Count", wins);
    store->SetString("Card Style", "Classic");
    store->SetInt("Coins Amount", 30000);
    store->SetString("Player Name", "Ayşe");
}

TEST(StoreFaults, AFullDiskAtStartLeavesAnIntactProfileWhereItIsAndPlaysFromIt) {
    ScratchDir dir;
    const std::string path = dir / "profile.db";
    WritePlayedProfile(path, 26, 7);
    const std::string saved = ReadBytes(path);
    {
        // The store is declared after the disk and so is destroyed before it: even the closing of
        // the store happens while writes fail.
        test::FaultyDisk disk;
        disk.FailWrites(true);
        LogLines log;
        auto store = SqliteStore::Open(path, log.Sink());
        // Guards the test itself. Without a refused write, the checks below would pass on a disk
        // that was never full.
        EXPECT_GT(disk.FailedCalls(), 0);
        EXPECT_EQ(store->GetInt("Game Count"), 26);
        EXPECT_EQ(store->GetInt("Win Count"), 7);
        EXPECT_FALSE(store->Healthy());
        EXPECT_TRUE(store->DamagedCopy().empty());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("left as it is"), std::string::npos) << log.lines[0];
        // This 27 can live in memory alone. The start after the block reads 26 again, the last
        // count that reached the file.
        store->SetInt("Game Count", 27);
    }
    EXPECT_EQ(ReadBytes(path), saved);
    EXPECT_FALSE(AnyEntryContains(dir, ".damaged-"));
    // Space is back: the player is who they were.
    LogLines log;
    auto store = SqliteStore::Open(path, log.Sink());
    EXPECT_EQ(store->GetInt("Game Count"), 26);
    EXPECT_TRUE(log.lines.empty());
}

// Keys out of order inside the table pass quick_check; the game would then write a second
// "Game Count" row and read the stale one on the next start.
TEST(StoreFaults, KeysOutOfOrderCountAsDamage) {
    ScratchDir dir;
    const std::string path = dir / "profile.db";
    {
        auto store = SqliteStore::Open(path);
        UserPrefsContoller::FirstRunEarly(*store, false);
        UserPrefsContoller::FirstRunLate(*store);
    }
    // The two key names are exchanged in the raw bytes while everything around them stays. Equal
    // length matters: a longer or shorter name would shift the bytes after it and break the page
    // itself, not just the order of the keys.
    std::string bytes = ReadBytes(path);
    const std::string a = "Game Count", b = "Card Style";  // the same length
    // The exchange takes three passes through a placeholder: "Game Count" becomes ten 0x01 bytes,
    // "Card Style" becomes "Game Count", and the placeholder becomes "Card Style". Without it,
    // both names would end up the same after the second pass. The placeholder must not contain a
    // zero byte, since replace takes it as a C string.
    for (std::size_t at = bytes.find(a); at != std::string::npos; at = bytes.find(a, at + 1))
        bytes.replace(at, a.size(), "\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01");
    for (std::size_t at = bytes.find(b); at != std::string::npos; at = bytes.find(b, at + 1))
        bytes.replace(at, b.size(), a);
    for (std::size_t at = bytes.find("\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01");
         at != std::string::npos; at = bytes.find("\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01", at))
        bytes.replace(at, a.size(), b);
    WriteBytes(path, bytes);

    LogLines log;
    auto store = SqliteStore::Open(path, log.Sink());
    ASSERT_FALSE(store->DamagedCopy().empty());
    EXPECT_EQ(ReadBytes(store->DamagedCopy()), bytes);
    ASSERT_EQ(log.lines.size(), 1u);
    // The message has to name the integrity check, which shows that the disorder of the keys was
    // noticed and not some other fault.
    EXPECT_NE(log.lines[0].find("integrity"), std::string::npos) << log.lines[0];
    EXPECT_TRUE(store->Healthy());
}

// No tables, so it looked like a new profile, but its freelist points past the end: every
// write failed as "malformed" and the file was never moved aside.
TEST(StoreFaults, AnEmptyButBrokenDatabaseIsMovedAsideBeforeTheFirstWrite) {
    ScratchDir dir;
    const std::string path = dir / "profile.db";
    // Creating and dropping a table leaves a valid database file with no tables in it. SQLite
    // writes nothing for a database that was merely opened, so there would be no header to edit.
    ExecSql(path, "CREATE TABLE t (x); DROP TABLE t;");
    std::string bytes = ReadBytes(path);
    // The SQLite header is 100 bytes long, and the edits below lie inside it.
    ASSERT_GE(bytes.size(), 100u);
    const unsigned char trunk[4] = {0x00, 0x01, 0x86, 0x9F};  // page 99999
    const unsigned char count[4] = {0x00, 0x00, 0x00, 0x01};
    // The header keeps the first freelist page at offset 32 and the number of free pages at offset
    // 36, both with the high byte first. 0x0001869F is 99999, far beyond the end of this small
    // file.
    bytes.replace(32, 4, reinterpret_cast<const char*>(trunk), 4);
    bytes.replace(36, 4, reinterpret_cast<const char*>(count), 4);
    WriteBytes(path, bytes);

    LogLines log;
    {
        auto store = SqliteStore::Open(path, log.Sink());
        EXPECT_TRUE(store->Healthy());
        ASSERT_FALSE(store->DamagedCopy().empty());
        EXPECT_EQ(ReadBytes(store->DamagedCopy()), bytes);
        // Appended, not "x" + std::to_string(i): GCC 12 warns falsely (-Wrestrict) at -O3.
        for (int i = 0; i < 50; ++i)
            store->SetString(std::string("k").append(std::to_string(i)), std::string(300, 'x'));
        // The fifty values above come to 15,000 bytes, so the database has to grow by several
        // pages, and a request for a page is what runs into a broken freelist.
        store->SetInt("Game Count", 1);
        EXPECT_TRUE(store->Healthy());
    }
    // The log covers the opening and all the writes: the move is reported, and nothing after it
    // fails.
    EXPECT_EQ(log.lines.size(), 1u);
    LogLines next;
    auto store = SqliteStore::Open(path, next.Sink());
    EXPECT_TRUE(next.lines.empty()) << next.lines[0];
    EXPECT_EQ(store->GetInt("Game Count"), 1);
    EXPECT_EQ(store->GetString("k49").size(), 300u);
}

// The journal of another profile, left by a crash and copied beside this one, replaced this
// profile's pages without a word.
TEST(StoreFaults, AJournalOfAnotherProfileIsKeptAsideNotReplayed) {
    // The other profile crashed early in its journal, or after the journal had started afresh
    // behind a checkpoint (big values fill the 1000 frames that trigger one). In the second
    // case it is laid out page for page like this one, so only its identity tells it apart.
    for (const int bigWrites : {0, 60}) {
        ScratchDir dir;
        const std::string path = dir / "profile.db";
        const std::string other = dir / "other.db";
        WritePlayedProfile(path, 26, 7);
        // For the second case the other profile is a copy with its identity raised by one, so the
        // pages match and the identity differs. For the first it is a separate profile with 5
        // games and no wins written.
        if (bigWrites) {
            fs::copy_file(path, other);
            ExecSql(other, "UPDATE profile_identity SET id = id + 1");
        } else {
            WritePlayedProfile(other, 5, 0);
        }
        std::string journal;
        {
            // The other profile stays open while its journal is read, as a clean close would
            // remove the file. In the second case each value of 100,000 bytes fills about 25 pages
            // of 4096, so 60 writes make some 1,500 frames, well past the 1000 that start a
            // checkpoint.
            auto crashed = SqliteStore::Open(other);
            for (int i = 0; i < bigWrites; ++i)
                crashed->SetString("big", std::string(100000, static_cast<char>('a' + i % 26)));
            // The key "big" is written in both cases, even with no big writes, so finding it in
            // this profile later would prove a replay.
            crashed->SetString("big", "");
            crashed->SetInt("Game Count", 8);
            journal = ReadBytes(other + "-wal");
        }
        ASSERT_FALSE(journal.empty());
        WriteBytes(path + "-wal", journal);

        LogLines log;
        {
            auto store = SqliteStore::Open(path, log.Sink());
            // The foreign journal says 8, this profile says 26. Reading 26 shows that none of the
            // other's progress came in.
            EXPECT_EQ(store->GetInt("Game Count"), 26) << bigWrites;
            EXPECT_EQ(store->GetInt("Win Count"), 7) << bigWrites;
            EXPECT_FALSE(store->HasKey("big")) << bigWrites;
            EXPECT_TRUE(store->Healthy());
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find("another"), std::string::npos) << log.lines[0];
            store->SetInt("Game Count", 27);
        }
        // The time in the name is unknown, so the folder is searched for the fixed part. The empty
        // string left by a failed search is caught before ReadBytes uses it.
        std::string keptAs;
        for (const std::string& name : Entries(dir))
            if (name.starts_with("profile.db-wal.foreign-")) keptAs = dir / name;
        ASSERT_FALSE(keptAs.empty());
        EXPECT_EQ(ReadBytes(keptAs), journal);
        // The new count survives a restart, and the shared log still holds one line: the foreign
        // journal is out of the way and is not reported again.
        auto store = SqliteStore::Open(path, log.Sink());
        EXPECT_EQ(store->GetInt("Game Count"), 27);
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

// The profile's own journal, left by a crash, is replayed as before.
TEST(StoreFaults, TheProfilesOwnJournalIsReplayed) {
    ScratchDir dir;
    const std::string path = dir / "profile.db";
    const std::string copy = dir / "copy.db";
    WritePlayedProfile(path, 26, 7);
    {
        auto store = SqliteStore::Open(path);
        store->SetInt("Game Count", 30);
        // Both files are copied while the store is open, which is how a crash would leave them.
        // After a clean close the journal would be merged into the main file and gone, with
        // nothing left to replay.
        fs::copy_file(path, copy);
        fs::copy_file(path + "-wal", copy + "-wal");
    }
    LogLines log;
    auto store = SqliteStore::Open(copy, log.Sink());
    EXPECT_EQ(store->GetInt("Game Count"), 30);
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
}

// Profiles written before the identity existed load as they are and gain one quietly.
TEST(StoreFaults, AProfileOfTheEarlierLayoutLoadsUnchanged) {
    ScratchDir dir;
    const std::string path = dir / "profile.db";
    // The table is made by hand because the store now creates a different layout. There is no
    // identity table, which is the point of the case.
    ExecSql(path,
            "PRAGMA journal_mode = WAL;"
            "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN "
            "('int', 'float', 'string')), value) WITHOUT ROWID;"
            "PRAGMA application_id = 1347638345; PRAGMA user_version = 1;"
            "INSERT INTO prefs VALUES ('Game Count', 'int', 26), ('Master Volume', 'float', 0.5),"
            "('Player Name', 'string', 'Ayşe');");
    // The first run meets the old layout, the second meets what the first left behind. Run 0 reads
    // 26 and writes 27; run 1 must read 27, so the old profile is also shown to be writable.
    for (int run = 0; run < 2; ++run) {
        LogLines log;
        auto store = SqliteStore::Open(path, log.Sink());
        EXPECT_TRUE(log.lines.empty()) << log.lines[0];
        EXPECT_TRUE(store->Healthy());
        EXPECT_EQ(store->GetInt("Game Count"), 26 + run);
        EXPECT_EQ(store->GetFloat("Master Volume"), 0.5f);
        EXPECT_EQ(store->GetString("Player Name"), "Ayşe");
        // The identity gained on loading must not show up among the player's keys.
        EXPECT_EQ(store->Keys().size(), 3u);
        store->SetInt("Game Count", 27 + run);
    }
}

// One value that cannot be read used to cost the whole profile.
TEST(StoreFaults, OneBadValueCostsOnlyItsKey) {
    ScratchDir dir;
    const std::string path = dir / "profile.db";
    WritePlayedProfile(path, 26, 7);
    // Two values are text that spells their number plainly, '30000' and '0.5', and are accepted.
    // Four cannot be used: a blob, a number of 2 to the power of 32, '3 ' with a space after it
    // and '+2' with a sign. UPDATE needs the row to exist, hence the 7 wins, while INSERT needs a
    // key not yet there.
    ExecSql(path,
            "UPDATE prefs SET value = '30000' WHERE key = 'Coins Amount';"
            "UPDATE prefs SET value = x'0102' WHERE key = 'Win Count';"
            "INSERT INTO prefs (key, kind, value) VALUES ('Pisti Count', 'int', 4294967296);"
            "UPDATE prefs SET value = '0.5' WHERE key = 'Master Volume';"
            "INSERT INTO prefs (key, kind, value) VALUES ('TROPHY_MASTER', 'int', '3 ');"
            "INSERT INTO prefs (key, kind, value) VALUES ('DIV1_STAGE', 'int', '+2');");
    const std::string saved = ReadBytes(path);

    LogLines log;
    {
        auto store = SqliteStore::Open(path, log.Sink());
        EXPECT_TRUE(store->Healthy());
        EXPECT_EQ(store->GetInt("Coins Amount"), 30000);
        EXPECT_EQ(store->GetFloat("Master Volume"), 0.5f);
        EXPECT_EQ(store->GetInt("Game Count"), 26);
        EXPECT_EQ(store->GetString("Player Name"), "Ayşe");
        // An unreadable key is dropped, not set to 0, so code that asks HasKey sees it as never
        // saved.
        for (const char* gone : {"Win Count", "Pisti Count", "TROPHY_MASTER", "DIV1_STAGE"})
            EXPECT_FALSE(store->HasKey(gone)) << gone;
        ASSERT_FALSE(store->DamagedCopy().empty());
        // The copy is the complete file as it was, so the four dropped values can still be found
        // there.
        EXPECT_EQ(ReadBytes(store->DamagedCopy()), saved);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("\"Win Count\""), std::string::npos) << log.lines[0];
        // A value that was understood despite being stored as text is no loss, so the message must
        // not list it.
        EXPECT_EQ(log.lines[0].find("Coins Amount"), std::string::npos) << log.lines[0];
    }
    // The copy holds them; the profile itself is sound again.
    auto store = SqliteStore::Open(path, log.Sink());
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(store->GetInt("Coins Amount"), 30000);
    EXPECT_EQ(store->GetInt("Game Count"), 26);
}

TEST(StoreFaults, AProfileOfANewerVersionIsSaidToBeOneAndKeptUntouched) {
    ScratchDir dir;
    const std::string path = dir / "profile.db";
    WritePlayedProfile(path, 26, 7);
    ExecSql(path, "PRAGMA user_version = 2");
    const std::string saved = ReadBytes(path);
    LogLines log;
    auto store = SqliteStore::Open(path, log.Sink());
    ASSERT_EQ(log.lines.size(), 1u);
    // A newer profile is also set aside, but the player must not read that it is foreign: the two
    // checks tell the right message from the wrong one.
    EXPECT_NE(log.lines[0].find("made by a newer version"), std::string::npos) << log.lines[0];
    EXPECT_EQ(log.lines[0].find("not a profile of this game"), std::string::npos) << log.lines[0];
    ASSERT_FALSE(store->DamagedCopy().empty());
    EXPECT_EQ(ReadBytes(store->DamagedCopy()), saved);
}

// --- The game's own handling of the profile path ------------------------------------------

struct GameRun {
    // Stays -1 unless the command ended by exiting, so no expected exit code can match by
    // accident.
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string Slurp(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The real binary, headless on the landing page, with `script` and the given profile.
GameRun RunGame(const ScratchDir& dir, const std::string& profile, const std::string& script,
                const std::string& options = "") {
    // The stream is a temporary, closed at the end of this statement, so the script is completely
    // on disk before the game starts.
    std::ofstream(dir / "script.txt") << script;
    // The game runs from inside the scratch folder, so the script and both output files can have
    // plain names. Paths stand in single quotes and may hold spaces, but not a single quote. The
    // fixed seed and date keep a run repeatable, and the dummy audio driver needs no sound device.
    const std::string command =
        "cd '" + dir.Path().string() +
        "' && SDL_AUDIODRIVER=dummy '" PISTI_BINARY
        "' --headless --screen LandingPage --seed 7 --today 2026-12-22 --profile '" +
        profile + "' " + options +
        " --assets '" PISTI_TEST_ASSETS "' --scenes '" PISTI_SOURCE_DIR
        "/assets/scenes' --script script.txt > out.txt 2> err.txt";
    // std::system returns a wait status, not an exit code, so it has to be unpacked before it can
    // be compared.
    const int raw = std::system(command.c_str());
    GameRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = Slurp(dir / "out.txt");
    run.err = Slurp(dir / "err.txt");
    return run;
}

// Counts line ends, so a last line without one would not be included.
int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(GameProfile, StoreMessagesArePrintedOnceAndShownOnTheLandingPage) {
    ScratchDir dir;
    const std::string path = dir / "profile.db";
    // The right length for a page but without the SQLite header, so the file cannot be taken for a
    // database.
    WriteBytes(path, std::string(4096, 'x'));
    const GameRun run =
        RunGame(dir, path, "frames 2\nprint active StoreNoticeStrip\nprint text StoreNoticeText\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // One line on the error output means the message is printed once, though it also appears on
    // the screen.
    EXPECT_EQ(Lines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("is damaged"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("active StoreNoticeStrip = yes"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("The saved profile was damaged"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("profile.db.damaged-"), std::string::npos) << run.out;
}

TEST(GameProfile, TheNoticeSpeaksTurkishToATurkishProfileAndSaysPlayGoesOnFromMemory) {
    ScratchDir dir;
    const std::string folder = dir / "ro";
    const std::string path = folder + "/profile.db";
    EXPECT_TRUE(test::RunUnprivileged(dir.Path(), [&] {
        {
            // The language is saved while the folder is still writable. The store must close
            // before the permissions change, so that the game finds a finished profile.
            auto store = SqliteStore::Open(path);
            store->SetString("Game Language", "TR");
            store->SetInt("Game Count", 26);
        }
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        // The notice can be in Turkish only if the language was read from the very profile that
        // cannot be written.
        const GameRun run = RunGame(dir, path, "frames 2\nprint text StoreNoticeText\n");
        EXPECT_EQ(run.status, 0) << run.err;
        // The first text says that the profile cannot be written, the second that the game goes on
        // from memory.
        EXPECT_NE(run.out.find("yazılamıyor"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Oyun bellekten sürüyor"), std::string::npos) << run.out;
    }));
}

TEST(GameProfile, AllIsWellMeansNoNotice) {
    ScratchDir dir;
    const GameRun run =
        RunGame(dir, dir / "profile.db", "frames 2\nprint active StoreNoticeStrip\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("active StoreNoticeStrip = no"), std::string::npos) << run.out;
}

// A second copy of the game on the same profile would write over the first one's progress.
TEST(GameProfile, ASecondInstanceOnOneProfileSaysSoAndStops) {
    ScratchDir dir;
    const std::string path = dir / "profile.db";
    WritePlayedProfile(path, 26, 7);
    const std::string saved = ReadBytes(path);
    // The first instance, as far as the second can tell: the lock beside the profile.
    const int fd = open((path + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // flock ties the lock to this opening of the file, so the game, which opens the lock file
    // itself, is refused even though it is started by this process.
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    const GameRun second = RunGame(dir, path, "print pref \"Game Count\"\n");
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(Lines(second.err), 1) << second.err;
    EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;
    // The script asks for a value, so an empty output shows that the second instance stopped
    // before running it.
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(ReadBytes(path), saved);
    // Closing the descriptor gives up the lock; the lock file itself stays and must not stop the
    // next start.
    close(fd);
    // Once the first is gone, the next start plays.
    const GameRun next = RunGame(dir, path, "print pref \"Game Count\"\n");
    EXPECT_EQ(next.status, 0) << next.err;
    // One more than the 26 saved, because the start itself is counted.
    EXPECT_NE(next.out.find("pref Game Count = 27"), std::string::npos) << next.out;
}

// Each case puts something at the profile path and starts the game with --fresh-profile. Status 2
// means the game refused and left it there; status 0 means it deleted the old profile and played.
TEST(GameProfile, FreshProfileDeletesOnlyRegularFiles) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        int status;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, 2},
        {"a pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, 2},
        {"a link",
         [](const std::string& p) {
             // The link points to a real, playable profile, so following it would look fine. It
             // has to be judged as a link.
             WritePlayedProfile(p + ".real", 26, 7);
             fs::create_symlink(p + ".real", p);
         },
         2},
        {"a regular file with a folder for its journal",
         [](const std::string& p) {
             WritePlayedProfile(p, 26, 7);
             // The profile alone could be deleted, but its journal's name is taken by a folder.
             // The refusal has to come before anything is removed, so the profile must still be
             // there afterwards.
             fs::create_directory(p + "-wal");
         },
         2},
        {"a regular file", [](const std::string& p) { WritePlayedProfile(p, 26, 7); }, 0},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string path = dir / "profile.db";
        c.make(path);
        // symlink_status looks at the link itself. With status, a link would count as the regular
        // file behind it, and its replacement by a real file would go unnoticed.
        const fs::file_type type = fs::symlink_status(path).type();
        const GameRun run = RunGame(dir, path, "print pref \"Game Count\"\n", "--fresh-profile");
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        if (c.status == 2) {
            EXPECT_EQ(Lines(run.err), 1) << c.name << ": " << run.err;
            EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
            EXPECT_EQ(fs::symlink_status(path).type(), type) << c.name;
            EXPECT_EQ(run.out, "") << c.name;
        } else {
            // The old profile had 26 games. A count of 1 shows that it is gone and that this start
            // is the first of a new one.
            EXPECT_NE(run.out.find("pref Game Count = 1"), std::string::npos) << run.out;
        }
    }
}

}  // namespace
}  // namespace pisti
