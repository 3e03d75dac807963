// SPDX-License-Identifier: GPL-3.0-or-later
// The store's contract, held by both the in-memory store and the SQLite profile, and the
// SQLite profile surviving a reopen.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "platform/MemoryStore.h"
#include "platform/sqlite/SqliteStore.h"
#include "test_store_support.h"

namespace pisti {
namespace {

using test::LogLines;
using test::ScratchDir;

// Runs the same contract tests over MemoryStore and SqliteStore, then tests what concerns the
// SQLite profile alone. In StoreContract, Make picks the store from the test parameter, and Reopen
// closes and opens the SQLite file again, so that later reads come from the file; the memory store
// is handed back as it is. The remaining tests cover folder creation, the table's rows and journal
// mode as seen through the plain sqlite3 API, and the default path worked out from the
// environment.
enum class Kind { Memory, Sqlite };
// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of Kind.
void PrintTo(Kind kind, std::ostream* os) {
    *os << (kind == Kind::Memory ? "Memory" : "Sqlite");
}

class StoreContract : public ::testing::TestWithParam<Kind> {
  protected:
    std::unique_ptr<KeyValueStore> Make() {
        if (GetParam() == Kind::Memory) return std::make_unique<MemoryStore>();
        return SqliteStore::Open(dir_ / "profile.db", log_.Sink());
    }
    // For the SQLite profile, what a later run of the game sees; the memory store has none.
    std::unique_ptr<KeyValueStore> Reopen(std::unique_ptr<KeyValueStore> store) {
        if (GetParam() == Kind::Memory) return store;
        // The old store is closed before the file is opened again, so the new one cannot lean on
        // anything the old one still held. The caller gives up its pointer and must take the
        // returned one.
        store.reset();
        return Make();
    }

    ScratchDir dir_;
    LogLines log_;
};

TEST_P(StoreContract, AbsentKeysReadAsTheDefaultOfTheTypeAsked) {
    auto store = Make();
    EXPECT_EQ(store->GetInt("Win Count"), 0);
    EXPECT_EQ(store->GetFloat("Master Volume"), 0.0f);
    EXPECT_EQ(store->GetString("WON_DATES"), "");
    EXPECT_FALSE(store->HasKey("Win Count"));
}

TEST_P(StoreContract, AKeyStoredWithAnotherTypeReadsAsTheDefault) {
    auto store = Make();
    store->SetString("Coins Amount", "500");
    store->SetInt("Player Name", 7);
    store->SetFloat("Game Count", 1.0f);
    store = Reopen(std::move(store));
    // The text "500" is not converted to a number, and below the float 1.0 does not read as the
    // integer 1.
    EXPECT_EQ(store->GetInt("Coins Amount"), 0);
    EXPECT_EQ(store->GetString("Player Name"), "");
    EXPECT_EQ(store->GetInt("Game Count"), 0);
    EXPECT_EQ(store->GetFloat("Player Name"), 0.0f);
    // HasKey looks at the key whatever its type, so it tells a value of another type from an
    // absent key.
    EXPECT_TRUE(store->HasKey("Coins Amount"));
}

TEST_P(StoreContract, AWriteReplacesValueAndTypeAndSurvivesReopening) {
    auto store = Make();
    store->SetInt("k", 5);
    store->SetString("k", "five");
    store->SetFloat("volume", 0.25f);
    store->SetFloat("volume", 1.0f);
    store->SetInt("min", std::numeric_limits<std::int32_t>::min());
    store->SetInt("max", std::numeric_limits<std::int32_t>::max());
    store = Reopen(std::move(store));
    EXPECT_EQ(store->GetString("k"), "five");
    // Reading 0 shows that the earlier 5 was replaced and not kept beside the string.
    EXPECT_EQ(store->GetInt("k"), 0);
    EXPECT_EQ(store->GetFloat("volume"), 1.0f);
    EXPECT_EQ(store->GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store->GetInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_TRUE(store->Healthy());
}

TEST_P(StoreContract, ValuesComeBackBitForBit) {
    struct Case {
        std::string key;
        std::string text;
    };
    // Keys and values are data, never SQL; odd bytes and Turkish letters must come back as given.
    const std::vector<Case> strings = {
        {"Player Name", "Şükrü Çağlayan İğdır"},
        {"quote'key", "it's \"quoted\"; DROP TABLE prefs; --"},
        {std::string("nul\0key", 7), std::string("a\0b\0", 4)},
        {"empty", ""},
        {"", "empty key"},
        {"invalid utf-8", "\xff\xfe\x80"},
        {"long", std::string(100000, 'x')},
    };
    // Each float fits exactly in the double that SQLite stores, so narrowing it again must give
    // the same value, even for 0.1f, the smallest denormal and the infinities.
    const std::vector<float> floats = {0.1f,
                                       -0.0f,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    auto store = Make();
    // The key and value with zero bytes were built with explicit lengths, 7 and 4, because a
    // string made from the bare literal would stop at the first zero.
    for (const auto& c : strings) store->SetString(c.key, c.text);
    for (std::size_t i = 0; i < floats.size(); ++i)
        store->SetFloat(std::string("f").append(std::to_string(i)), floats[i]);
    // Kept out of the list because NaN is not equal to itself and needs isnan. SQLite also turns a
    // bound NaN into NULL, so a store must handle it specially to give it back.
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store = Reopen(std::move(store));
    for (const auto& c : strings) EXPECT_EQ(store->GetString(c.key), c.text) << c.key;
    for (std::size_t i = 0; i < floats.size(); ++i) {
        const float read = store->GetFloat(std::string("f").append(std::to_string(i)));
        EXPECT_EQ(read, floats[i]) << i;
        // -0.0f equals 0.0f, so the comparison above would miss a lost sign.
        EXPECT_EQ(std::signbit(read), std::signbit(floats[i])) << i;
    }
    EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
}

TEST_P(StoreContract, DeleteAllEmptiesTheStoreForGood) {
    auto store = Make();
    store->SetInt("Game Count", 9);
    store->SetString("Player Name", "Ayşe");
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("Game Count"));
    // A write after the wipe must survive the reopen while the wiped keys stay away, which checks
    // that the two reach the file in order.
    store->SetInt("Coins Amount", 10);
    store->Flush();
    store = Reopen(std::move(store));
    EXPECT_FALSE(store->HasKey("Game Count"));
    EXPECT_FALSE(store->HasKey("Player Name"));
    EXPECT_EQ(store->GetInt("Coins Amount"), 10);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::Values(Kind::Memory, Kind::Sqlite),
                         [](const auto& info) {
                             // These become part of the test names, where GoogleTest accepts
                             // letters, digits and underscores.
                             return info.param == Kind::Memory ? "Memory" : "Sqlite";
                         });

TEST(SqliteStore, CreatesMissingFoldersAndSaysNothingWhenAllIsWell) {
    ScratchDir dir;
    LogLines log;
    const std::string path = dir / "a/b/c/profile.db";
    {
        // The inner block destroys this store before the file is checked and opened a second time.
        auto store = SqliteStore::Open(path, log.Sink());
        store->SetInt("Coins Amount", 42);
        EXPECT_TRUE(store->Healthy());
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(SqliteStore::Open(path, log.Sink())->GetInt("Coins Amount"), 42);
    // Both openings wrote to the same log, so creating the folders and reading an existing profile
    // must each be silent.
    EXPECT_TRUE(log.lines.empty());
}

// The file is meant to be read by our own tools too: one row per key, typed.
TEST(SqliteStore, StoresOneTypedRowPerKeyInWalMode) {
    ScratchDir dir;
    const std::string path = dir / "profile.db";
    {
        auto store = OpenProfileStore(path);
        store->SetInt("Coins Amount", -200);
        store->SetFloat("Master Volume", 1.0f);
        store->SetString("Last Tournament", "Div1");
        store->SetString("Last Tournament", "Div2");
    }
    // A separate read-only connection looks at the file directly, so a mistake shared by the
    // store's reading and writing cannot hide.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // kind is the type the store recorded, and typeof(value) is the type SQLite really holds; the
    // expected rows need both to agree.
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT key, kind, typeof(value), value FROM prefs ORDER BY key", -1,
                           &stmt, nullptr),
        SQLITE_OK);
    std::vector<std::string> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < 4; ++c) {
            // sqlite3_column_text converts numbers to text, so the real 1.0 reads "1.0". The
            // pointer may not outlive the next step, so the text is copied into the row.
            row += reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            row += c < 3 ? "|" : "";
        }
        rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    // WAL mode is kept in the database file, so this new connection reports the mode the store
    // set.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // Last Tournament was written twice and has one row with the later value. ORDER BY key makes
    // the row order fixed.
    EXPECT_EQ(rows, (std::vector<std::string>{"Coins Amount|int|integer|-200",
                                              "Last Tournament|string|text|Div2",
                                              "Master Volume|float|real|1.0"}));
}

TEST(SqliteStore, DefaultProfilePathFollowsTheDataFolderOfTheUser) {
    struct Case {
        const char* dataHome;
        const char* home;
        const char* path;
    };
    const char* savedDataHome = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied into strings because the setenv calls below may invalidate what getenv returned.
    const std::string keepDataHome = savedDataHome ? savedDataHome : "";
    const std::string keepHome = savedHome ? savedHome : "";
    for (const Case& c :
         {Case{"/data", "/home/ayse", "/data/pisti/profile.db"},
          Case{"", "/home/ayse", "/home/ayse/.local/share/pisti/profile.db"},
          Case{"relative", "/home/ayse", "/home/ayse/.local/share/pisti/profile.db"},
          Case{"", "", nullptr}}) {
        // An empty or relative XDG_DATA_HOME counts as not set, and the path then falls back to
        // .local/share under the home folder.
        setenv("XDG_DATA_HOME", c.dataHome, 1);
        setenv("HOME", c.home, 1);
        // No HOME: the password database's home, never the current folder.
        const std::string expected =
            c.path ? c.path
                   : std::string(getpwuid(getuid())->pw_dir) + "/.local/share/pisti/profile.db";
        EXPECT_EQ(DefaultProfilePath(), expected) << c.dataHome << " / " << c.home;
    }
    // A HOME that is missing altogether must give the same result as the empty one in the last
    // case.
    unsetenv("HOME");
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(DefaultProfilePath(),
              std::string(getpwuid(getuid())->pw_dir) + "/.local/share/pisti/profile.db");
    // The saved pointers are tested for null alone, which tells a variable that was unset from one
    // that was empty; the values come from the copies.
    savedDataHome ? setenv("XDG_DATA_HOME", keepDataHome.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    savedHome ? setenv("HOME", keepHome.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
}  // namespace pisti
