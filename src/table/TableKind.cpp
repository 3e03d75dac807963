// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/TableKind.h"

#include "profile/UserPrefsContoller.h"

namespace pisti {

// Turns a table's settings into stored values and label text, and back. Chosen rebuilds a table
// from the store, falling back to a default for each value it can't accept, and ForMatch decides
// whether that choice applies at all. The Next functions step through the accepted values.
std::string TableKind::PlayersValue() const {
    if (teams) return "2v2";
    return std::to_string(seats);
}

std::string TableKind::Label(bool turkish) const {
    // A fair deal alone makes a table non-classic, so two seats to 51 with it on read "1 v 1 ·
    // 51".
    if (Classic()) return {};
    std::string players;
    if (teams)
        players = "2 v 2";
    else if (seats == 2)
        players = "1 v 1";
    else
        players = std::to_string(seats) + (turkish ? " Oyuncu" : " Players");
    return players + " \xC2\xB7 " + std::to_string(target);
}

std::optional<TableKind> TableKind::FromPlayersValue(std::string_view value) {
    TableKind kind;
    // Only seats and teams are decided here; target and fairDeal keep their defaults until Chosen
    // fills them in.
    if (value == "2" || value.empty()) return kind;
    if (value == "3")
        kind.seats = 3;
    else if (value == "4")
        kind.seats = 4;
    else if (value == "2v2")
        kind.seats = 4, kind.teams = true;
    else
        return std::nullopt;
    return kind;
}

TableKind TableKind::Chosen(KeyValueStore& store) {
    TableKind kind = FromPlayersValue(store.GetString(kTablePlayers)).value_or(TableKind{});
    // An unlisted target such as 100 is dropped, leaving 51.
    if (const int target = store.GetInt(kTargetScore); ValidTarget(target)) kind.target = target;
    kind.fairDeal = store.GetInt(kFairDeal) == 1;
    return kind;
}

// Stored as given, without a check; Chosen does the checking when it reads.
void TableKind::StorePlayers(KeyValueStore& store, std::string_view value) {
    store.SetString(kTablePlayers, std::string(value));
}

void TableKind::StoreTarget(KeyValueStore& store, int target) {
    store.SetInt(kTargetScore, target);
}

TableKind TableKind::ForMatch(KeyValueStore& store, bool dailyMatch) {
    // Absent (a first run that has not written it yet) is a friendly match.
    if (dailyMatch || UserPrefsContoller::GetGameType(store) == "Tournament") return TableKind{};
    return Chosen(store);
}

std::string TableKind::NextPlayers(std::string_view value) {
    if (value == "3") return "4";
    if (value == "4") return "2v2";
    if (value == "2v2") return "2";
    // "2" lands here, and so does any unknown or empty value, so the cycle can always go on.
    return "3";
}

int TableKind::NextTarget(int target) {
    if (target == 101) return 151;
    if (target == 151) return 51;
    // 51 and any unlisted target go to 101.
    return 101;
}

}  // namespace pisti
