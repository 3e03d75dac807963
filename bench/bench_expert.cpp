// SPDX-License-Identifier: GPL-3.0-or-later
// What one decision of the expert computer costs: a throw in the middle of a deal (the
// expectation over the unseen cards), the first throw of the deal's last hand (the exact
// search over both hands), and every decision of seeded matches at a table of four.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "harness/TableSim.h"
#include "opponent/ExpertChoice.h"

namespace {

pisti::ExpertView MidDeal() {
    pisti::ExpertView view;
    view.hand = {"C05", "H10", "D13", "S07"};
    view.top = "H03";
    view.pileSize = 6;
    view.pilePoints = 2;
    view.opponentHand = 4;
    view.deckLeft = 24;
    view.ownCaptured = 8;
    view.opponentCaptured = 6;
    for (const char* code : {"C05", "H10", "D13", "S07", "H03", "C03", "D07", "S13", "H01", "C12",
                             "D02", "S05", "H08", "C09"})
        view.seen[static_cast<std::size_t>(pisti::CardIndex(code))] = true;
    return view;
}

// Everything but the other hand has been seen: the search runs to the end of the deal.
pisti::ExpertView LastHand() {
    pisti::ExpertView view;
    view.hand = {"C05", "H10", "D13", "S07"};
    view.top = "H03";
    view.pileSize = 3;
    view.pilePoints = 1;
    view.opponentHand = 4;
    view.ownCaptured = 20;
    view.opponentCaptured = 22;
    view.seen.fill(true);
    for (const char* code : {"C01", "S10", "D09", "H12"})
        view.seen[static_cast<std::size_t>(pisti::CardIndex(code))] = false;
    return view;
}

void BM_ExpertMidDeal(benchmark::State& state) {
    const pisti::ExpertView view = MidDeal();
    for (auto _ : state) benchmark::DoNotOptimize(pisti::ChooseExpertCard(view));
}
BENCHMARK(BM_ExpertMidDeal);

void BM_ExpertLastHand(benchmark::State& state) {
    const pisti::ExpertView view = LastHand();
    for (auto _ : state) benchmark::DoNotOptimize(pisti::ChooseExpertCard(view));
}
BENCHMARK(BM_ExpertLastHand);

// Every view the expert chose from in 40 seeded matches of four seats each alone, or of two
// partnerships, the expert on each seat in turn.
std::vector<pisti::ExpertView> TableViews(bool partners) {
    const pisti::rules::Rules rules = pisti::rules::Rules::Table(4, partners, 101);
    std::vector<pisti::ExpertView> views;
    for (int i = 0; i < 40; ++i) {
        std::vector<pisti::sim::Chooser> bySeat(4, pisti::sim::Chooser(pisti::sim::DefaultChoice));
        const int expertSeat = i % 4;
        bySeat[static_cast<std::size_t>(expertSeat)] = pisti::sim::ExpertChoice;
        pisti::sim::Match match(5000 + static_cast<std::uint64_t>(i), rules, bySeat);
        match.onChoice = [&](const pisti::rules::Table&, int seat, const pisti::ExpertView& view) {
            if (seat == expertSeat) views.push_back(view);
        };
        match.Play();
    }
    return views;
}

// Time is per decision; "longest_us" is the slowest decision by its quickest run over all
// iterations (the decision's own cost, without the moments the system took the processor).
void ExpertAtTable(benchmark::State& state, bool partners) {
    using Clock = std::chrono::steady_clock;
    const std::vector<pisti::ExpertView> views = TableViews(partners);
    std::vector<double> quickest(views.size(), 1e9);
    for (auto _ : state) {
        for (std::size_t i = 0; i < views.size(); ++i) {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(pisti::ChooseExpertCard(views[i]));
            quickest[i] =
                std::min(quickest[i],
                         std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(views.size()));
    state.counters["decisions"] = static_cast<double>(views.size());
    state.counters["longest_us"] = *std::max_element(quickest.begin(), quickest.end());
}

void BM_ExpertFourSeats(benchmark::State& state) {
    ExpertAtTable(state, false);
}
BENCHMARK(BM_ExpertFourSeats);

void BM_ExpertTwoAgainstTwo(benchmark::State& state) {
    ExpertAtTable(state, true);
}
BENCHMARK(BM_ExpertTwoAgainstTwo);

}  // namespace
