// SPDX-License-Identifier: GPL-3.0-or-later
// Seeded matches between computers on the engine-free table: the expert against the existing
// computer and against a random thrower, each on both seats in turn (the player's seat gets
// more jacks, so every pairing sits there half the time). Prints win shares with their 95 %
// intervals and what a decision costs.
//
//   build/bench/pisti_expert_matches [matches] [first seed]

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "TableSim.h"

namespace {

using namespace pisti::sim;

struct Share {
    int wins = 0, matches = 0;
    double pointsFor = 0, pointsAgainst = 0, pistis = 0;
};

// Wilson's interval: it stays inside [0, 1] near the ends, where the plain one does not.
void Print(const char* title, const Share& s) {
    const double n = s.matches, p = s.wins / n, z = 1.96;
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    std::printf(
        "%-34s %5d of %5d  %5.1f %%  (95 %%: %5.1f - %5.1f)  points %5.1f : %5.1f  pistis %.2f\n",
        title, s.wins, s.matches, 100 * p, 100 * (centre - half), 100 * (centre + half),
        s.pointsFor / n, s.pointsAgainst / n, s.pistis / n);
}

// `a` against `b`, `a` on the player's seat in the even matches.
Share Pair(const Chooser& a, const Chooser& b, int matches, std::uint64_t firstSeed,
           int onlySeat = -1) {
    Share share;
    for (int i = 0; i < matches; ++i) {
        const int seatOfA = onlySeat >= 0 ? onlySeat : i % 2;
        std::array<Chooser, 2> seats;
        seats[seatOfA] = a;
        seats[1 - seatOfA] = b;
        Match match(firstSeed + static_cast<std::uint64_t>(i), seats);
        const MatchResult r = match.Play();
        ++share.matches;
        share.wins += r.winner == seatOfA;
        share.pointsFor += r.score[seatOfA];
        share.pointsAgainst += r.score[1 - seatOfA];
        share.pistis += r.pistis[seatOfA];
    }
    return share;
}

void TimeDecisions(int matches, std::uint64_t firstSeed) {
    using Clock = std::chrono::steady_clock;
    double total = 0, longest = 0;
    long decisions = 0;
    for (int i = 0; i < matches; ++i) {
        Match match(firstSeed + static_cast<std::uint64_t>(i),
                    {Chooser(ExpertChoice), Chooser(ClassicChoice)});
        match.onChoice = [&](int seat, const pisti::ExpertView& view) {
            if (seat != 0) return;
            const auto start = Clock::now();
            volatile int choice = pisti::ChooseExpertCard(view);
            (void)choice;
            const double us =
                std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            total += us;
            longest = std::max(longest, us);
            ++decisions;
        };
        match.Play();
    }
    std::printf("expert decision: %ld timed, mean %.2f us, longest %.1f us\n", decisions,
                total / double(decisions), longest);
}

}  // namespace

int main(int argc, char** argv) {
    const int matches = argc > 1 ? std::atoi(argv[1]) : 2000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    if (matches <= 0) {
        std::fprintf(stderr, "usage: %s [matches > 0] [first seed]\n", argv[0]);
        return 2;
    }
    const Chooser expert = ExpertChoice, classic = ClassicChoice, random = RandomChoice;
    std::printf("%d seeded matches per line, seeds %llu..\n", matches,
                static_cast<unsigned long long>(seed));
    Print("expert vs computer (seats swapped)", Pair(expert, classic, matches, seed));
    Print("  expert on the player's seat", Pair(expert, classic, matches / 2, seed, 0));
    Print("  expert on the computer's seat", Pair(expert, classic, matches / 2, seed, 1));
    Print("expert vs random (seats swapped)", Pair(expert, random, matches, seed));
    Print("computer vs random (seats swapped)", Pair(classic, random, matches, seed));
    Print("computer vs computer (player's seat)", Pair(classic, classic, matches, seed, 0));
    Print("random vs computer (player's seat)", Pair(random, classic, matches, seed, 0));
    Print("random vs expert (player's seat)", Pair(random, expert, matches, seed, 0));
    TimeDecisions(std::min(matches, 500), seed);
    return 0;
}
