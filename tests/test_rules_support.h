// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Services.h"
#include "rules/Rules.h"

namespace pisti::testing {

// Every table kind the rules know, as the profile names them.
struct TableKind {
    const char* name;
    rules::Rules rules;
    int hands;  // per deal
};
inline std::vector<TableKind> TableKinds() {
    return {
        {"2, jack draw", rules::Rules::TwoPlayer(), 6},
        {"2, fair deal", rules::Rules::TwoPlayer(101, false), 6},
        {"3", rules::Rules::Table(3, false, 101), 4},
        {"4", rules::Rules::Table(4, false, 151), 3},
        {"2v2", rules::Rules::Table(4, true, 151), 3},
    };
}

// A seeded source for the rules, the game's own.
struct SeededDraw {
    explicit SeededDraw(std::uint64_t seed) : random(seed), draw(random) {}
    Random random;
    rules::DrawFrom<Random> draw;
};

inline std::vector<rules::Card> CardsOf(std::initializer_list<const char*> codes) {
    std::vector<rules::Card> cards;
    for (const char* code : codes) cards.push_back(rules::CardOf(code));
    return cards;
}

inline std::string CodeList(const std::vector<rules::Card>& cards) {
    std::string text;
    // Appended piece by piece: "x" + a string trips GCC 12's false -Wrestrict at -O3.
    for (rules::Card card : cards) {
        if (!text.empty()) text += ' ';
        text += rules::CodeOf(card);
    }
    return text;
}

}  // namespace pisti::testing
