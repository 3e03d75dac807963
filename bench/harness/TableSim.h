// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whole matches between computers on the rules core, thousands a second: any table kind, each
// seat choosing from the view of the table its seat may know (ViewFor) with the game's own
// seeded random source.

#include <array>
#include <functional>
#include <vector>

#include "opponent/ComputerChoice.h"
#include "opponent/ExpertChoice.h"
#include "platform/Services.h"
#include "rules/Rules.h"

namespace pisti::sim {

// A seat's choice: an index into view.hand.
using Chooser = std::function<int(const ExpertView& view, rules::Draw& draw)>;

// The usual computer, drawing as the game does: the random candidate first.
inline int DefaultChoice(const ExpertView& view, rules::Draw& draw) {
    const int candidate = draw.Range(0, static_cast<int>(view.hand.size()));
    return ChooseDefaultCard(view, candidate, draw);
}

inline int RandomChoice(const ExpertView& view, rules::Draw& draw) {
    return draw.Range(0, static_cast<int>(view.hand.size()));
}

// The expert; the game draws a candidate for every computer turn, the expert's too.
inline int ExpertChoice(const ExpertView& view, rules::Draw& draw) {
    draw.Range(0, static_cast<int>(view.hand.size()));
    return ChooseExpertCard(view);
}

// The expert as it plays two players, on any table: the next seat taken for the only other one.
inline int TwoSeatExpertChoice(const ExpertView& view, rules::Draw& draw) {
    draw.Range(0, static_cast<int>(view.hand.size()));
    ExpertView two = view;
    two.seats = 2;
    return ChooseExpertCard(two);
}

struct MatchResult {
    std::array<int, rules::kMaxSeats> score{};   // by side
    std::array<int, rules::kMaxSeats> pistis{};  // by side
    int deals = 0;
    int winner = -1;  // side
};

class Match {
  public:
    Match(std::uint64_t seed, const rules::Rules& rules, std::vector<Chooser> bySeat)
        : random_(seed), draw_(random_), rules_(rules), choosers_(std::move(bySeat)) {}

    // The view as the game gave it before the face-down three were kept to their taker: every
    // seat knew them once taken.
    bool leakHidden = false;
    // Called before every choice with the seat's view, for timing or checks.
    std::function<void(const rules::Table& table, int seat, const ExpertView& view)> onChoice;

    // `firstLeader`: who leads the first deal (the player in a fresh run).
    MatchResult Play(int firstLeader = 0) {
        rules::Table table = rules::NewMatch(rules_, firstLeader);
        MatchResult result;
        // A match of a hundred deals is no match: every kind ends long before.
        while (result.winner < 0 && result.deals < 100) {
            rules::Deal(table, draw_);
            while (!rules::DealOver(table)) {
                if (rules::HandsEmpty(table)) rules::DealHands(table);
                const int seat = table.turn;
                ExpertView view = ViewFor(table, seat);
                if (leakHidden && table.hiddenKnownBy >= 0) {
                    for (int i = 0; i < 3; ++i)
                        view.seen[static_cast<std::size_t>(
                            table.firstFour[static_cast<std::size_t>(i)])] = true;
                    view.hiddenGone = 0;
                }
                if (onChoice) onChoice(table, seat, view);
                const auto& hand = table.hands[static_cast<std::size_t>(seat)];
                int slot = choosers_[static_cast<std::size_t>(seat)](view, draw_);
                if (slot < 0 || slot >= static_cast<int>(hand.size())) slot = 0;
                rules::Throw(table, seat, hand[static_cast<std::size_t>(slot)]);
            }
            result.winner = rules::EndOfDeal(table).winner;
            ++result.deals;
        }
        result.score = table.scores;
        result.pistis = table.pistis;
        return result;
    }

  private:
    Random random_;
    rules::DrawFrom<Random> draw_;
    rules::Rules rules_;
    std::vector<Chooser> choosers_;
};

}  // namespace pisti::sim
