// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The table rules without the engine, for playing thousands of matches between computers in a
// second: the same deal (the jack draw in favour of the first seat, the four first cards with
// three face down), throws, pistis, captures, last pile, majority bonus, match end and the
// choice of the next deal's leader. Seat 0 is the player's seat, seat 1 the computer's.

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "opponent/ExpertChoice.h"

namespace pisti::sim {

inline std::string CodeOf(int index) {
    const int value = index % 13 + 1;
    std::string code(1, "CDHS"[index / 13]);
    code += char('0' + value / 10);
    code += char('0' + value % 10);
    return code;
}
inline int ValueOf(int index) {
    return index % 13 + 1;
}
inline bool IsJack(int index) {
    return ValueOf(index) == 10;
}
inline int PointsOf(int index) {
    if (IsJack(index) || ValueOf(index) == 13) return 1;
    if (index == 0) return 2;   // C01
    if (index == 21) return 3;  // D09
    return 0;
}

// What a seat may look at when it chooses: its view (memory included) and a random source.
using Chooser = std::function<int(const ExpertView& view, std::mt19937_64& random)>;

// The existing computer's preference: a match, else a jack on a pile with points, else a
// random card re-drawn away from a jack a few times.
inline int ClassicChoice(const ExpertView& view, std::mt19937_64& random) {
    const int count = static_cast<int>(view.hand.size());
    const auto draw = [&] { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    int candidate = draw();
    const std::string top = view.top.substr(1);
    const bool empty = view.pileSize == 0;
    if (!empty)
        for (int i = 0; i < count; ++i)
            if (view.hand[i].substr(1) == top) return i;
    if (view.pilePoints > 0)
        for (int i = 0; i < count; ++i)
            if (view.hand[i].substr(1) == "10") return i;
    const auto jack = [&](int i) { return view.hand[i].substr(1) == "10"; };
    if (jack(candidate) && count > 1 && !empty) {
        for (int redraws = 0; jack(candidate) && count >= 2 && redraws <= 9; ++redraws)
            candidate = draw();
    } else if (jack(candidate) && empty) {
        for (int redraws = 0; jack(candidate) && count >= 2 && redraws <= 4; ++redraws)
            candidate = draw();
    }
    return candidate;
}

inline int RandomChoice(const ExpertView& view, std::mt19937_64& random) {
    return std::uniform_int_distribution<int>(0, static_cast<int>(view.hand.size()) - 1)(random);
}

inline int ExpertChoice(const ExpertView& view, std::mt19937_64&) {
    return ChooseExpertCard(view);
}

struct MatchResult {
    std::array<int, 2> score{};
    std::array<int, 2> pistis{};
    int deals = 0;
    int winner = -1;
};

class Match {
  public:
    Match(std::uint64_t seed, std::array<Chooser, 2> choosers)
        : random_(seed), choosers_(std::move(choosers)) {}

    // `firstLeader`: who leads the first deal (the player in a fresh run).
    MatchResult Play(int firstLeader = 0) {
        int leader = firstLeader;
        while (result_.winner < 0) {
            leader = Deal(leader);
            ++result_.deals;
            const auto& s = result_.score;
            if ((s[0] > 50 || s[1] > 50) && s[0] != s[1]) result_.winner = s[0] > s[1] ? 0 : 1;
        }
        return result_;
    }

    // Called before every choice with the seat's view, for timing or checks.
    std::function<void(int seat, const ExpertView&)> onChoice;

  private:
    // One deal; gives the leader of the next one.
    int Deal(int leader) {
        std::vector<int> others, jacks;
        for (int i = 0; i < 52; ++i) (IsJack(i) ? jacks : others).push_back(i);
        std::shuffle(others.begin(), others.end(), random_);
        std::shuffle(jacks.begin(), jacks.end(), random_);
        const int draw = std::uniform_int_distribution<int>(1, 100)(random_);
        const int playerJacks = draw <= 45 ? 2 : (draw <= 80 ? 3 : 4);
        std::vector<int> first(others.begin(), others.begin() + 4);
        std::array<std::vector<int>, 2> lists;
        auto next = others.begin() + 4;
        lists[0].assign(next, next + (24 - playerJacks));
        next += 24 - playerJacks;
        lists[1].assign(next, others.end());
        lists[0].insert(lists[0].end(), jacks.begin(), jacks.begin() + playerJacks);
        lists[1].insert(lists[1].end(), jacks.begin() + playerJacks, jacks.end());
        for (auto& list : lists) std::shuffle(list.begin(), list.end(), random_);
        std::shuffle(first.begin(), first.end(), random_);

        pile_ = first;
        hidden_.assign(first.begin(), first.begin() + 3);
        hiddenIn_ = true;
        pilePoints_ = PointsOf(first[3]);
        captured_ = {0, 0};
        lastCapturer_ = -1;
        for (auto& memory : memory_) {
            memory.Forget();
            memory.See(CodeOf(first[3]));
        }

        int lastThrower = leader;
        bool lastTook = false;
        for (int hand = 0; hand < 6; ++hand) {
            lacks_ = {};  // new hands: nothing known of them
            for (int seat = 0; seat < 2; ++seat) {
                hands_[seat].assign(lists[seat].begin() + hand * 4,
                                    lists[seat].begin() + hand * 4 + 4);
                for (int card : hands_[seat]) memory_[seat].See(CodeOf(card));
            }
            deckLeft_ = 40 - hand * 8;
            for (int turn = 0; turn < 8; ++turn) {
                const int seat = (leader + turn) % 2;
                lastTook = Throw(seat);
                lastThrower = seat;
            }
        }
        // The last pile to the last capturer; the majority counts the captures before it.
        result_.score[lastCapturer_] += pilePoints_;
        if (captured_[0] >= captured_[1]) result_.score[0] += 3;
        if (captured_[1] >= captured_[0]) result_.score[1] += 3;
        return lastThrower == 1 && !lastTook ? 1 : 0;
    }

    ExpertView ViewFor(int seat) const {
        ExpertView view;
        for (int card : hands_[seat]) view.hand.push_back(CodeOf(card));
        view.top = pile_.empty() ? "F00" : CodeOf(pile_.back());
        view.pileSize = static_cast<int>(pile_.size());
        view.pilePoints = pilePoints_;
        view.hiddenCards = hiddenIn_ ? 3 : 0;
        view.seen = memory_[seat].seen;
        view.opponentHand = static_cast<int>(hands_[1 - seat].size());
        view.deckLeft = deckLeft_;
        view.ownCaptured = captured_[seat];
        view.opponentCaptured = captured_[1 - seat];
        view.ownLastCapture = lastCapturer_ == seat;
        view.opponentLacks = lacks_[seat];
        return view;
    }

    // Whether the throw took the pile.
    bool Throw(int seat) {
        const ExpertView view = ViewFor(seat);
        if (onChoice) onChoice(seat, view);
        int slot = choosers_[seat](view, random_);
        if (slot < 0 || slot >= static_cast<int>(hands_[seat].size())) slot = 0;
        const int card = hands_[seat][slot];
        hands_[seat].erase(hands_[seat].begin() + slot);
        for (auto& memory : memory_) memory.See(CodeOf(card));

        const bool match = !pile_.empty() && ValueOf(pile_.back()) == ValueOf(card);
        if (pile_.size() == 1 && match) {
            result_.score[seat] += IsJack(card) ? 20 : 10;
            ++result_.pistis[seat];
            pilePoints_ = 0;  // the two cards' own points are dropped
            captured_[seat] += 2;
        } else if (!pile_.empty() && (match || IsJack(card))) {
            pilePoints_ += PointsOf(card);
            if (hiddenIn_)
                for (int h : hidden_) pilePoints_ += PointsOf(h);
            result_.score[seat] += pilePoints_;
            pilePoints_ = 0;
            captured_[seat] += static_cast<int>(pile_.size()) + 1;
        } else {
            // Leaving the pile shows the thrower had no card of its top's value.
            if (!pile_.empty() && !IsJack(card)) lacks_[1 - seat][ValueOf(pile_.back())] = true;
            pile_.push_back(card);
            pilePoints_ += PointsOf(card);
            return false;
        }
        if (hiddenIn_)
            for (auto& memory : memory_)
                for (int h : hidden_) memory.See(CodeOf(h));
        hiddenIn_ = false;
        pile_.clear();
        lastCapturer_ = seat;
        return true;
    }

    std::mt19937_64 random_;
    std::array<Chooser, 2> choosers_;
    MatchResult result_;
    std::array<std::vector<int>, 2> hands_;
    std::array<ExpertMemory, 2> memory_;
    std::vector<int> pile_, hidden_;
    bool hiddenIn_ = false;
    int pilePoints_ = 0;
    int deckLeft_ = 0;
    std::array<int, 2> captured_{};
    int lastCapturer_ = -1;
    std::array<std::array<bool, 14>, 2> lacks_{};  // what each seat knows the other lacks
};

}  // namespace pisti::sim
