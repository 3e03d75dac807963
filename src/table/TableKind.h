// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/KeyValueStore.h"

namespace pisti {

// How many sit at the table, whether they play in partnerships, and the score that ends the
// match. The default is the one-against-one game to 51 with the jack draw for the human.
struct TableKind {
    int seats = 2;          // 2, 3 or 4
    bool teams = false;     // "2v2": the human and the seat opposite against the other two
    int target = 51;        // 51, 101 or 151
    bool fairDeal = false;  // no jack draw: a plain shuffle dealt in turn

    static constexpr const char* kTablePlayers = "Table Players";
    static constexpr const char* kTargetScore = "Target Score";
    static constexpr const char* kFairDeal = "Fair Deal";

    // "2", "3", "4" or "2v2", as stored under "Table Players".
    std::string PlayersValue() const;
    // The two-seat game of old: every text, timeline and deal as it always was.
    bool Classic() const { return seats == 2 && target == 51 && !fairDeal; }
    bool ManySeats() const { return seats > 2; }
    // Sides that score: seats alone, or two teams.
    int Sides() const { return teams ? 2 : seats; }
    // For 3 and 4 seats the deal is always fair.
    bool JackDraw() const { return seats == 2 && !fairDeal; }

    // "2 v 2 · 101", "3 Oyuncu · 151", "1 v 1 · 101"; empty for the classic table.
    std::string Label(bool turkish) const;

    // The values the choices accept; nothing for anything else.
    static std::optional<TableKind> FromPlayersValue(std::string_view value);
    static bool ValidTarget(int target) { return target == 51 || target == 101 || target == 151; }

    // What the profile chose (absent or unknown values read as the defaults).
    static TableKind Chosen(KeyValueStore& store);
    static void StorePlayers(KeyValueStore& store, std::string_view value);
    static void StoreTarget(KeyValueStore& store, int target);
    // The table a match on the game screen plays: the chosen one for a friendly match, the
    // classic one for tournaments and the daily challenge.
    static TableKind ForMatch(KeyValueStore& store, bool dailyMatch);

    // The settings popup's cycles.
    static std::string NextPlayers(std::string_view value);
    static int NextTarget(int target);
};

}  // namespace pisti
