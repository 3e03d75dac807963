// SPDX-License-Identifier: GPL-3.0-or-later
// What one decision of the expert computer costs: a throw in the middle of a deal (the
// expectation over the unseen cards) and the first throw of the deal's last hand (the exact
// search over both hands).

#include <benchmark/benchmark.h>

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

}  // namespace
