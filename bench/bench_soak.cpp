// SPDX-License-Identifier: GPL-3.0-or-later
// Memory over a long navigation soak: N round trips (home, settings, tournament page, a
// tournament match, result, home, a friendly match, result, home), headless, by taps. Reports
// the live heap after the first 15 round trips (the log is full by then) and what each later
// round trip added on average; a flat game adds about nothing. `--benchmark_filter=Soak` runs
// only this; every 25 round trips the live heap is printed on stderr.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "NavigationSoak.h"

namespace {

using namespace pisti;

void BM_NavigationSoak(benchmark::State& state) {
    const int cycles = static_cast<int>(state.range(0));
    constexpr int kWarmUp = 15;
    double first = 0, last = 0, perCycle = 0;
    int matches = 0;
    for (auto _ : state) {
        auto app = soak::MakeSoakApp(PISTI_BENCH_ASSETS, PISTI_BENCH_SCENES);
        if (!app->LoadScreenNow("LandingPage")) {
            state.SkipWithError("the home screen does not load");
            return;
        }
        soak::NavigationSoak soak(*app);
        std::string error;
        for (int i = 1; i <= cycles; ++i) {
            if (!soak.Cycle(error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            const double heap = static_cast<double>(soak::LiveHeapBytes());
            if (i == kWarmUp) first = heap;
            if (i % 25 == 0) std::fprintf(stderr, "round trip %d: live heap %.0f bytes\n", i, heap);
            last = heap;
        }
        matches = soak.Matches();
        perCycle = cycles > kWarmUp ? (last - first) / (cycles - kWarmUp) : 0;
    }
    state.counters["heap_after_warmup_kB"] = first / 1024;
    state.counters["heap_at_end_kB"] = last / 1024;
    state.counters["bytes_per_round_trip"] = perCycle;
    state.counters["matches"] = matches;
}
BENCHMARK(BM_NavigationSoak)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
