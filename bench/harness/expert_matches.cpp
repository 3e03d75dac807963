// SPDX-License-Identifier: GPL-3.0-or-later
// Seeded matches between computers on the rules core: the expert against the usual computer
// in the two-player game (each on both seats in turn, with the face-down three as the game now
// keeps them and as it used to show them), an expert partnership against a partnership of the
// usual computer, the expert alone against two or three usual computers, with the seats and
// the first leader rotated. Prints win shares with their 95 % intervals and what a decision
// costs.
//
//   build/bench/pisti_expert_matches [matches] [first seed] [two|tables|time]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "TableSim.h"

namespace {

using namespace pisti;
using namespace pisti::sim;

struct Share {
    int wins = 0, matches = 0;
    double pointsFor = 0, pointsAgainst = 0, pistis = 0, deals = 0;
};

// Wilson's interval: it stays inside [0, 1] near the ends, where the plain one does not.
void Print(const char* title, const Share& s) {
    const double n = s.matches, p = s.wins / n, z = 1.96;
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    std::printf(
        "%-44s %5d of %5d  %5.1f %%  (95 %%: %5.1f - %5.1f)  points %5.1f : %5.1f  pistis %.2f  "
        "deals %.2f\n",
        title, s.wins, s.matches, 100 * p, 100 * (centre - half), 100 * (centre + half),
        s.pointsFor / n, s.pointsAgainst / n, s.pistis / n, s.deals / n);
}

enum class Seating {
    Swapped,   // two seats: `a` on seat 0 in the even matches, seat 1 in the odd ones
    SeatZero,  // `a` on seat 0
    SeatOne,   // `a` on seat 1
    Rotated,   // `a` on each seat (each side for partners) in turn, the first leader too
};

// `a` against `b` on `rules`; the share is `a`'s side's.
Share Play(const rules::Rules& rules, const Chooser& a, const Chooser& b, int matches,
           std::uint64_t firstSeed, Seating seating, bool leak = false) {
    Share share;
    const int seats = rules.seats, sides = rules.SideCount();
    for (int i = 0; i < matches; ++i) {
        int sideOfA = 0, leader = 0;
        switch (seating) {
            case Seating::Swapped:
                sideOfA = i % 2;
                break;
            case Seating::SeatZero:
                sideOfA = 0;
                break;
            case Seating::SeatOne:
                sideOfA = 1;
                break;
            case Seating::Rotated:
                sideOfA = i % sides;
                leader = (i / sides) % seats;
                break;
        }
        std::vector<Chooser> bySeat;
        for (int seat = 0; seat < seats; ++seat)
            bySeat.push_back(rules.SideOf(seat) == sideOfA ? a : b);
        Match match(firstSeed + static_cast<std::uint64_t>(i), rules, bySeat);
        match.leakHidden = leak;
        const MatchResult r = match.Play(leader);
        ++share.matches;
        share.wins += r.winner == sideOfA;
        share.pointsFor += r.score[static_cast<std::size_t>(sideOfA)];
        int best = 0;
        for (int side = 0; side < sides; ++side)
            if (side != sideOfA) best = std::max(best, r.score[static_cast<std::size_t>(side)]);
        share.pointsAgainst += best;
        share.pistis += r.pistis[static_cast<std::size_t>(sideOfA)];
        share.deals += r.deals;
    }
    return share;
}

// Every expert decision of `matches` matches timed, the expert on every seat in turn. Each
// decision runs three times and counts by its quickest run, so that the longest is the
// decision's own cost and not the moment the system took the processor away.
void TimeDecisions(const char* title, const rules::Rules& rules, int matches,
                   std::uint64_t firstSeed) {
    using Clock = std::chrono::steady_clock;
    double total = 0, longest = 0;
    long decisions = 0;
    for (int i = 0; i < matches; ++i) {
        std::vector<Chooser> bySeat(static_cast<std::size_t>(rules.seats), Chooser(DefaultChoice));
        const int expertSeat = i % rules.seats;
        bySeat[static_cast<std::size_t>(expertSeat)] = ExpertChoice;
        Match match(firstSeed + static_cast<std::uint64_t>(i), rules, bySeat);
        match.onChoice = [&](const rules::Table&, int seat, const ExpertView& view) {
            if (seat != expertSeat) return;
            double quickest = 1e9;
            for (int run = 0; run < 3; ++run) {
                const auto start = Clock::now();
                volatile int choice = ChooseExpertCard(view);
                (void)choice;
                quickest = std::min(
                    quickest,
                    std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            }
            total += quickest;
            longest = std::max(longest, quickest);
            ++decisions;
        };
        match.Play();
    }
    std::printf("%-44s %ld timed, mean %.2f us, longest %.1f us\n", title, decisions,
                total / double(decisions), longest);
}

}  // namespace

int main(int argc, char** argv) {
    const int matches = argc > 1 ? std::atoi(argv[1]) : 2000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    const std::string only = argc > 3 ? argv[3] : "";
    const auto part = [&](const char* name) { return only.empty() || only == name; };
    if (matches <= 0) {
        std::fprintf(stderr, "usage: %s [matches > 0] [first seed]\n", argv[0]);
        return 2;
    }
    const Chooser expert = ExpertChoice, usual = DefaultChoice, random = RandomChoice;
    const rules::Rules two = rules::Rules::TwoPlayer();
    std::printf("%d seeded matches per line, seeds %llu..\n", matches,
                static_cast<unsigned long long>(seed));
    if (part("two")) {
        std::printf("two players, to 51, the jack draw for seat 0:\n");
        Print("expert vs computer (seats swapped)",
              Play(two, expert, usual, matches, seed, Seating::Swapped));
        Print("  expert on the player's seat",
              Play(two, expert, usual, matches / 2, seed, Seating::SeatZero));
        Print("  expert on the computer's seat",
              Play(two, expert, usual, matches / 2, seed, Seating::SeatOne));
        Print("  as before: the face-down three seen",
              Play(two, expert, usual, matches, seed, Seating::Swapped, true));
        Print("expert vs random (seats swapped)",
              Play(two, expert, random, matches, seed, Seating::Swapped));
        Print("computer vs random (seats swapped)",
              Play(two, usual, random, matches, seed, Seating::Swapped));
        Print("computer vs computer (player's seat)",
              Play(two, usual, usual, matches, seed, Seating::SeatZero));
        Print("random vs computer (player's seat)",
              Play(two, random, usual, matches, seed, Seating::SeatZero));
        Print("random vs expert (player's seat)",
              Play(two, random, expert, matches, seed, Seating::SeatZero));
    }
    const rules::Rules teams = rules::Rules::Table(4, true, 101);
    const rules::Rules teams151 = rules::Rules::Table(4, true, 151);
    const rules::Rules four = rules::Rules::Table(4, false, 101);
    const rules::Rules three = rules::Rules::Table(3, false, 101);
    if (part("tables")) {
        std::printf("tables, fair deals, seats and first leader rotated:\n");
        Print("2v2 to 101: expert team vs computer team",
              Play(teams, expert, usual, matches, seed, Seating::Rotated));
        Print("2v2 to 151: expert team vs computer team",
              Play(teams151, expert, usual, matches, seed, Seating::Rotated));
        const Chooser twoSeat = TwoSeatExpertChoice;
        Print("  the two-player expert's team instead",
              Play(teams, twoSeat, usual, matches, seed, Seating::Rotated));
        Print("2v2 to 101: computer team vs computer team",
              Play(teams, usual, usual, matches, seed, Seating::Rotated));
        Print("4 to 101: expert vs three computers",
              Play(four, expert, usual, matches, seed, Seating::Rotated));
        Print("  the two-player expert instead",
              Play(four, twoSeat, usual, matches, seed, Seating::Rotated));
        Print("4 to 101: computer vs three computers",
              Play(four, usual, usual, matches, seed, Seating::Rotated));
        Print("3 to 101: expert vs two computers",
              Play(three, expert, usual, matches, seed, Seating::Rotated));
        Print("  the two-player expert instead",
              Play(three, twoSeat, usual, matches, seed, Seating::Rotated));
        Print("3 to 101: computer vs two computers",
              Play(three, usual, usual, matches, seed, Seating::Rotated));
    }
    if (part("time")) {
        const int timed = std::min(matches, 500);
        TimeDecisions("expert decision, two players:", two, timed, seed);
        TimeDecisions("expert decision, 2v2:", teams, timed, seed);
        TimeDecisions("expert decision, 4 seats:", four, timed, seed);
    }
    return 0;
}
