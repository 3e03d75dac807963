// SPDX-License-Identifier: GPL-3.0-or-later
// What a profile read (served from memory, done every frame) and a durable write (one
// synced transaction) cost.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <sqlite3.h>

#include "platform/MemoryStore.h"
#include "platform/sqlite/SqliteStore.h"

namespace {

// A profile in a fresh folder on the same disk as the game's, with typical keys in it.
class BenchProfile {
  public:
    BenchProfile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pisti-bench-XXXXXX");
        dir_ = mkdtemp(pattern.data()) ? pattern : "";
        store_ = pisti::SqliteStore::Open(dir_ + "/profile.db");
        for (int i = 1; i <= 12; ++i) store_->SetInt("DIV" + std::to_string(i) + "_STAGE", 0);
        store_->SetInt("Coins Amount", 12500);
        store_->SetString("Player Name", "Player");
        store_->SetString("WON_DATES", ", 0532024, 1532024");
    }
    ~BenchProfile() {
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    pisti::SqliteStore& Store() { return *store_; }

  private:
    std::string dir_;
    std::unique_ptr<pisti::SqliteStore> store_;
};

void BM_ReadInt(benchmark::State& state) {
    BenchProfile profile;
    const std::string key = "Coins Amount";
    for (auto _ : state) benchmark::DoNotOptimize(profile.Store().GetInt(key));
}
BENCHMARK(BM_ReadInt);

void BM_ReadString(benchmark::State& state) {
    BenchProfile profile;
    const std::string key = "Player Name";
    for (auto _ : state) benchmark::DoNotOptimize(profile.Store().GetString(key));
}
BENCHMARK(BM_ReadString);

void BM_DurableWriteInt(benchmark::State& state) {
    BenchProfile profile;
    const std::string key = "Coins Amount";
    std::int32_t value = 0;
    for (auto _ : state) profile.Store().SetInt(key, ++value);
    if (!profile.Store().Healthy()) state.SkipWithError("profile could not be written");
}
BENCHMARK(BM_DurableWriteInt)->UseRealTime();

void BM_DurableWriteString(benchmark::State& state) {
    BenchProfile profile;
    const std::string key = "WON_DATES";
    std::string list;
    for (auto _ : state) {
        state.PauseTiming();
        if (list.size() > 4000) list.clear();
        list += ", 0532024";
        state.ResumeTiming();
        profile.Store().SetString(key, list);
    }
}
BENCHMARK(BM_DurableWriteString)->UseRealTime();

void BM_MemoryWriteInt(benchmark::State& state) {
    pisti::MemoryStore store;
    const std::string key = "Coins Amount";
    std::int32_t value = 0;
    for (auto _ : state) store.SetInt(key, ++value);
}
BENCHMARK(BM_MemoryWriteInt);

// A profile as a player's looks after some months: the first-run keys, every division, a
// daily challenge key for each of 120 days and the won-dates list.
std::string MakeTypicalProfile(const std::string& dir) {
    const std::string path = dir + "/typical.db";
    auto store = pisti::SqliteStore::Open(path);
    for (const char* key : {"Game Language", "Support Us", "Game Theme", "Bg Color", "Card Style",
                            "Card Color", "Player Name", "Comp Name", "Game Type", "Player Avatar",
                            "Comp Avatar", "Last Tournament", "DAY_ONE", "DAY_TWO"})
        store->SetString(key, "Classic");
    for (int i = 1; i <= 12; ++i) store->SetInt("DIV" + std::to_string(i) + "_STAGE", 3);
    std::string won;
    for (int day = 0; day < 120; ++day) {
        const std::string id =
            std::to_string(10 + day % 18) + std::to_string(1 + day / 28) + "2026";
        store->SetInt(id, day % 20);
        won += ", " + id;
    }
    store->SetString("WON_DATES", won);
    store->SetInt("Game Count", 400);
    return path;
}

// What the check at open costs on such a profile: the full integrity_check the store runs,
// against the quick_check it replaced and a plain read of the table.
void BM_OpenCheck(benchmark::State& state, const char* pragma) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pisti-bench-XXXXXX");
    const std::string dir = mkdtemp(pattern.data()) ? pattern : "";
    const std::string path = MakeTypicalProfile(dir);
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_exec(db, pragma, nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    state.counters["pages"] = static_cast<double>(std::filesystem::file_size(path) / 4096);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK_CAPTURE(BM_OpenCheck, quick_check, "PRAGMA quick_check")->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenCheck, integrity_check, "PRAGMA integrity_check")->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenCheck, read_only, "SELECT count(*) FROM prefs")->UseRealTime();

// The whole open of that profile: checks, every row read, statements ready.
void BM_OpenProfile(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pisti-bench-XXXXXX");
    const std::string dir = mkdtemp(pattern.data()) ? pattern : "";
    const std::string path = MakeTypicalProfile(dir);
    for (auto _ : state) benchmark::DoNotOptimize(pisti::SqliteStore::Open(path));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_OpenProfile)->UseRealTime();

}  // namespace
