// What a profile read (served from memory, done every frame) and a durable write (one
// synced transaction) cost.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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

}  // namespace
