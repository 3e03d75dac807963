// SPDX-License-Identifier: GPL-3.0-or-later
// More faults a reliability run found: the one-copy guard skipped when its lock file was in
// the way, a kill while a damaged profile was put aside, pipes in the place of files the
// game reads, and screen files nested without end.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "game/Game.h"
#include "platform/RegularFile.h"
#include "platform/Scene.h"
#include "platform/WindowSettings.h"
#include "platform/headless/Headless.h"
#include "platform/sqlite/ProfileFile.h"
#include "platform/sqlite/SqliteStore.h"
#include "test_store_support.h"

namespace pisti {
namespace {

namespace fs = std::filesystem;
using test::LogLines;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

void WriteProfile(const std::string& path, int gameCount) {
    auto store = SqliteStore::Open(path);
    store->SetInt("Game Count", gameCount);
    store->SetString("Player Name", "Ayşe");
    for (int i = 0; i < 30; ++i) store->SetString("key" + std::to_string(i), std::string(300, 'k'));
}

// Runs `body` in a child that an alarm ends after `seconds`: a hang fails instead of
// stopping the suite.
bool WithinSeconds(int seconds, const std::function<void()>& body) {
    return test::RunInChild([&] {
        alarm(static_cast<unsigned>(seconds));
        body();
    });
}

TEST(ProfileGuard, ALockThatCannotBeTakenIsNeverSkipped) {
    struct Case {
        const char* name;
        std::function<void(const std::string& lock)> make;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& lock) { fs::create_directory(lock); }},
        {"a link", [](const std::string& lock) { fs::create_symlink(lock + ".elsewhere", lock); }},
        {"a pipe", [](const std::string& lock) { ASSERT_EQ(mkfifo(lock.c_str(), 0644), 0); }},
        {"unreadable and unwritable",
         [](const std::string& lock) {
             WriteBytes(lock, "");
             fs::permissions(lock, fs::perms::none);
         }},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        EXPECT_TRUE(test::RunUnprivileged(dir.Path(), [&] {
            const std::string path = dir / "profile.db";
            WriteProfile(path, 26);
            c.make(path + ".lock");
            EXPECT_TRUE(WithinSeconds(5, [&] {
                ProfileLock lock(path);
                EXPECT_EQ(lock.GetState(), ProfileLock::State::Unavailable) << c.name;
                EXPECT_NE(lock.Problem().find("profile.db.lock"), std::string::npos)
                    << lock.Problem();
            })) << c.name;
        })) << c.name;
    }
}

// Two names of one file are one profile: the lock is on the file itself.
TEST(ProfileGuard, HardLinksShareTheLock) {
    ScratchDir dir;
    const std::string path = dir / "profile.db";
    WriteProfile(path, 26);
    fs::create_hard_link(path, dir / "again.db");
    ProfileLock first(path);
    ASSERT_EQ(first.GetState(), ProfileLock::State::Held);
    EXPECT_EQ(ProfileLock(dir / "again.db").GetState(), ProfileLock::State::InUse);
    // A plain other profile in the same folder is its own.
    EXPECT_EQ(ProfileLock(dir / "other.db").GetState(), ProfileLock::State::Held);
}

// Killed between putting the damaged file aside and its journal: the next start finishes
// the move, carries what can be read, and says so.
TEST(ProfileGuard, AMoveAsideAKillInterruptedIsFinishedOnTheNextStart) {
    ScratchDir dir;
    const std::string path = dir / "profile.db";
    std::string journal;
    {
        WriteProfile(path, 26);
        auto live = SqliteStore::Open(path);
        live->SetInt("Game Count", 27);
        journal = ReadBytes(path + "-wal");
        fs::copy_file(path, dir / "main.copy");
    }
    fs::remove(path);
    fs::rename(dir / "main.copy", path);
    WriteBytes(path + "-wal", journal);
    // As the killed run left it: the move written down, the main file moved, the journal not.
    const std::string kept = dir / "profile.db.damaged-20261225-120000";
    WriteBytes(path + ".moving", "profile.db.damaged-20261225-120000\n");
    fs::rename(path, kept);

    LogLines log;
    auto store = SqliteStore::Open(path, log.Sink());
    EXPECT_TRUE(store->Healthy());
    EXPECT_EQ(ReadBytes(kept + "-wal"), journal);
    EXPECT_FALSE(fs::exists(path + ".moving"));
    EXPECT_FALSE(fs::exists(path + ".carrying"));
    // The values the kept file holds, its journal's latest included, start the fresh profile.
    EXPECT_EQ(store->GetInt("Game Count"), 27);
    EXPECT_EQ(store->GetString("key29"), std::string(300, 'k'));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(kept), std::string::npos) << log.lines[0];
    EXPECT_EQ(store->Notice().kind, StoreNotice::Kind::Damaged);
    EXPECT_EQ(store->Notice().keptAs, kept);
    store.reset();
    LogLines next;
    EXPECT_EQ(SqliteStore::Open(path, next.Sink())->GetInt("Game Count"), 27);
    EXPECT_TRUE(next.lines.empty());
}

// The rollback journal of a new profile killed while it was switched to write-ahead logging
// is the game's own: it holds no page and can only empty a file that holds nothing yet.
TEST(ProfileGuard, TheJournalOfANewProfileKilledAtItsFirstWriteIsNotForeign) {
    for (const std::size_t mainSize : {std::size_t(0), std::size_t(4096)}) {
        ScratchDir dir;
        const std::string path = dir / "profile.db";
        WriteBytes(path, std::string(mainSize, '\0'));
        std::string journal(512, '\0');
        const unsigned char head[28] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7, 0, 0,
                                        0,    0,    0,    0,    0,    7,    0,    0,    0, 0,
                                        0,    0,    2,    0,    0,    0,    16,   0};
        journal.replace(0, sizeof head, reinterpret_cast<const char*>(head), sizeof head);
        WriteBytes(path + "-journal", journal);
        LogLines log;
        auto store = SqliteStore::Open(path, log.Sink());
        EXPECT_TRUE(log.lines.empty()) << log.lines[0];
        EXPECT_TRUE(store->Healthy());
        store->SetInt("Game Count", 1);
        store.reset();
        EXPECT_EQ(SqliteStore::Open(path)->GetInt("Game Count"), 1);
    }
    // The same journal beside a profile with something in it would empty it: kept aside.
    ScratchDir dir;
    const std::string path = dir / "profile.db";
    WriteProfile(path, 26);
    std::string journal(512, '\0');
    const unsigned char magic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    journal.replace(0, 8, reinterpret_cast<const char*>(magic), 8);
    WriteBytes(path + "-journal", journal);
    LogLines log;
    auto store = SqliteStore::Open(path, log.Sink());
    EXPECT_EQ(store->GetInt("Game Count"), 26);
    EXPECT_EQ(store->Notice().kind, StoreNotice::Kind::ForeignJournal);
}

// A pipe where the game expects a file it reads would hang it in open() or read(), while it
// holds the profile's lock.
TEST(ProfileGuard, PipesInThePlaceOfFilesAreRefusedAtOnce) {
    ScratchDir dir;
    const std::string fifo = dir / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_TRUE(WithinSeconds(5, [&] {
        std::string problem;
        EXPECT_FALSE(LoadWindowSettings(fifo, problem).has_value());
        EXPECT_NE(problem.find("not a regular file"), std::string::npos) << problem;

        std::string bytes, error;
        EXPECT_FALSE(ReadRegularFile(fifo, bytes, error));
        EXPECT_FALSE(ReadPngSize(fifo).has_value());
    }));
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        ScratchDir profile;
        const std::string path = profile / "profile.db";
        WriteProfile(path, 26);
        ASSERT_EQ(mkfifo((path + companion).c_str(), 0644), 0);
        EXPECT_TRUE(WithinSeconds(5, [&] {
            LogLines log;
            auto store = SqliteStore::Open(path, log.Sink());
            EXPECT_FALSE(store->Healthy()) << companion;
            EXPECT_EQ(store->GetInt("Game Count"), 26) << companion;
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find("not a regular file"), std::string::npos) << log.lines[0];
        })) << companion;
        struct stat st {};
        ASSERT_EQ(lstat((path + companion).c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << companion;
    }
}

// The journal as SQLite will read it: up to its last sound commit, and how many saves come
// after a break.
TEST(ProfileFile, AJournalIsReadUpToItsLastSoundCommit) {
    ScratchDir dir;
    const std::string path = dir / "profile.db";
    WriteProfile(path, 26);
    std::string wal;
    {
        auto live = SqliteStore::Open(path);
        for (int count = 27; count <= 30; ++count) live->SetInt("Game Count", count);
        wal = ReadBytes(path + "-wal");
    }
    const WalReport sound = ReadWal(wal);
    EXPECT_TRUE(sound.headerValid);
    EXPECT_EQ(sound.lostCommits, 0);
    const int frames = static_cast<int>((wal.size() - 32) / (24 + 4096));
    EXPECT_EQ(sound.validFrames, frames);

    std::string torn = wal.substr(0, wal.size() - 100);
    EXPECT_EQ(ReadWal(torn).lostCommits, 0);
    EXPECT_EQ(ReadWal(torn).validFrames, frames - 1);

    std::string header = wal;
    header[17] ^= 1;  // a salt: SQLite drops the whole journal
    EXPECT_FALSE(ReadWal(header).headerValid);
    EXPECT_EQ(ReadWal(header).lostCommits, 4);

    EXPECT_EQ(ReadWal("").validFrames, 0);
    EXPECT_EQ(ReadWal(std::string(31, 'x')).lostCommits, 0);
}

// A screen nested thousands deep cost gigabytes and then the stack; one that expands
// through templates to millions of objects would cost as much.
TEST(ScreenLimits, DeepOrHugeScreensAreRefusedWithTheirLine) {
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    std::string deep = "{\"objects\": [\n";
    for (int i = 0; i < 20000; ++i) deep += "{\"name\": \"n\", \"children\": [\n";
    for (int i = 0; i < 20000; ++i) deep += "]}";
    deep += "]}";
    std::string fan = "{\"templates\": {\"L0\": {\"name\": \"leaf\"}";
    for (int level = 1; level <= 6; ++level) {
        fan += ", \"L" + std::to_string(level) + "\": {\"name\": \"n\", \"children\": [";
        for (int i = 0; i < 10; ++i)
            fan += std::string(i ? ", " : "") + "{\"use\": \"L" + std::to_string(level - 1) + "\"}";
        fan += "]}";
    }
    fan += "},\n\"objects\": [{\"use\": \"L6\"}]}";
    const Case cases[] = {
        {"nested 20000 deep", deep, "nested more than 64 objects deep"},
        {"a template inside itself",
         "{\"templates\": {\"T\": {\"name\": \"t\", \"children\": [{\"use\": \"T\"}]}},\n"
         "\"objects\": [{\"use\": \"T\"}]}",
         "objects nested more than 64 deep"},
        {"a million objects through templates", fan, "expands to more than 20000 objects"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string file = dir / "Deep.json";
        WriteBytes(file, c.text);
        EXPECT_TRUE(WithinSeconds(10, [&] {
            GameOptions options;
            auto app = MakeApp(options, MakeHeadlessServices(options, nullptr));
            SceneLoader loader(*app);
            const SceneLoader::Result result = loader.LoadFile(file);
            EXPECT_FALSE(result.ok) << c.name;
            EXPECT_NE(result.error.find(c.says), std::string::npos)
                << c.name << ": " << result.error;
            // "file:line: ..."
            ASSERT_EQ(result.error.rfind(file + ":", 0), 0u) << result.error;
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(result.error[file.size() + 1])))
                << result.error;
        })) << c.name;
    }
}

}  // namespace
}  // namespace pisti
