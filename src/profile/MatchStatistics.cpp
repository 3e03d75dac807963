// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile/MatchStatistics.h"

#include <algorithm>
#include <climits>

namespace pisti {

namespace {

// Keeps the player's record as integer counters in the profile store. Record turns one settled
// match into updates of several keys, through Add for sums and Raise for records, and the reading
// methods add the per-kind counters up again. Key names are put together from the prefix and the
// names below, so changing a name leaves the values stored under the old one unread. AllKeys lists
// the whole set, and Reset clears just what it lists, so a new counter has to be added there as
// well.
const char* KindName(MatchStatistics::Kind kind) {
    switch (kind) {
        case MatchStatistics::Kind::Tournament:
            return "Tournament";
        case MatchStatistics::Kind::Daily:
            return "Daily";
        case MatchStatistics::Kind::Friendly:
            break;
    }
    // Friendly leaves the switch to end here, so the function returns a name on every path.
    return "Friendly";
}

const char* RunEndName(MatchStatistics::RunEnd end) {
    switch (end) {
        case MatchStatistics::RunEnd::QuarterFinal:
            return "Quarter Final";
        case MatchStatistics::RunEnd::SemiFinal:
            return "Semi Final";
        case MatchStatistics::RunEnd::Final:
            return "Final";
        case MatchStatistics::RunEnd::Champion:
            return "Champion";
        case MatchStatistics::RunEnd::FirstRound:
            break;
    }
    return "First Round";
}

// Counters stop at the 32-bit limit instead of wrapping round.
void Add(KeyValueStore& store, const std::string& key, long long amount) {
    // The sum is made in long long so that it cannot overflow before it is clamped; a negative
    // result becomes 0.
    const long long value = std::clamp<long long>(store.GetInt(key) + amount, 0, INT_MAX);
    store.SetInt(key, static_cast<int>(value));
}

// Writes only when the value beats the stored one, so an equal or lower result leaves the store
// untouched.
void Raise(KeyValueStore& store, const std::string& key, int value) {
    if (value > store.GetInt(key)) store.SetInt(key, value);
}

// AllKeys and the three totals loop over this list. A kind missing from it would still be
// recorded, but neither reset nor counted in the totals.
constexpr MatchStatistics::Kind kKinds[] = {MatchStatistics::Kind::Friendly,
                                            MatchStatistics::Kind::Tournament,
                                            MatchStatistics::Kind::Daily};

}  // namespace

std::string MatchStatistics::PlayedKey(Kind kind) {
    return std::string(kPrefix) + KindName(kind) + " Played";
}
std::string MatchStatistics::WonKey(Kind kind) {
    return std::string(kPrefix) + KindName(kind) + " Won";
}
std::string MatchStatistics::LostKey(Kind kind) {
    return std::string(kPrefix) + KindName(kind) + " Lost";
}
std::string MatchStatistics::RunsStartedKey(int division) {
    return std::string(kPrefix) + "Div" + std::to_string(division) + " Runs Started";
}
// For example, division 3 and SemiFinal give "Stats Div3 Ended Semi Final".
std::string MatchStatistics::RunEndKey(int division, RunEnd end) {
    return std::string(kPrefix) + "Div" + std::to_string(division) + " Ended " + RunEndName(end);
}

std::string MatchStatistics::TableKey(std::string_view table, std::string_view what) {
    return std::string(kPrefix) + "Table " + std::string(table) + " " + std::string(what);
}
std::string MatchStatistics::TargetKey(int target, std::string_view what) {
    return std::string(kPrefix) + "Target " + std::to_string(target) + " " + std::string(what);
}

// Yields 111 keys: 9 for the kinds, 9 single ones, 12 × 6 for the divisions and 3 × 7 for tables
// and targets.
std::vector<std::string> MatchStatistics::AllKeys() {
    std::vector<std::string> keys;
    for (Kind kind : kKinds) {
        keys.push_back(PlayedKey(kind));
        keys.push_back(WonKey(kind));
        keys.push_back(LostKey(kind));
    }
    for (const char* key : {kStreak, kBestStreak, kPistis, kJackPistis, kHighestScore,
                            kHighestMargin, kScoreTotal, kTrophies, kDatesWon})
        keys.emplace_back(key);
    for (int division = 1; division <= kDivisions; ++division) {
        keys.push_back(RunsStartedKey(division));
        // The cast needs RunEnd to stay numbered from 0 without gaps and kRunEnds to match its
        // size.
        for (int end = 0; end < kRunEnds; ++end)
            keys.push_back(RunEndKey(division, static_cast<RunEnd>(end)));
    }
    for (const char* what : {"Played", "Won", "Lost"}) {
        for (const char* table : kTables) keys.push_back(TableKey(table, what));
        for (int target : kTargets) keys.push_back(TargetKey(target, what));
    }
    return keys;
}

void MatchStatistics::Record(KeyValueStore& store, const Match& match) {
    // The played count goes first: a match half written still shows as played.
    Add(store, PlayedKey(match.kind), 1);
    Add(store, match.won ? WonKey(match.kind) : LostKey(match.kind), 1);
    if (match.won) {
        Add(store, kStreak, 1);
        // Must follow the line above, so that the best streak sees this win: a streak going from 4
        // to 5 lifts a best of 4 to 5.
        Raise(store, kBestStreak, store.GetInt(kStreak));
        Raise(store, kHighestMargin, match.playerScore - match.compScore);
    } else if (store.GetInt(kStreak) != 0) {
        store.SetInt(kStreak, 0);
    }
    if (match.pistis > 0) Add(store, kPistis, match.pistis);
    if (match.jackPistis > 0) Add(store, kJackPistis, match.jackPistis);
    Raise(store, kHighestScore, match.playerScore);
    // A negative score adds nothing, so the total never shrinks.
    Add(store, kScoreTotal, std::max(0, match.playerScore));

    if (match.kind == Kind::Tournament && match.division >= 1 && match.division <= kDivisions) {
        // Stage 0 is the first match of a run, so each run is counted as started once.
        if (match.stage == 0) Add(store, RunsStartedKey(match.division), 1);
        // A run ends with a loss at any stage or a win in the final. Losing at stage 2 counts as
        // SemiFinal; winning at stage 1 records no end, as the run goes on.
        if (!match.won || match.stage == 3) {
            // For a loss the stage number doubles as the RunEnd value, so both must keep the same
            // order. The clamp to 3 keeps a loss from ever being cast to Champion.
            const RunEnd end =
                match.won ? RunEnd::Champion : static_cast<RunEnd>(std::clamp(match.stage, 0, 3));
            Add(store, RunEndKey(match.division, end), 1);
        }
    }
    Add(store, TableKey(match.table, "Played"), 1);
    Add(store, TableKey(match.table, match.won ? "Won" : "Lost"), 1);
    Add(store, TargetKey(match.target, "Played"), 1);
    Add(store, TargetKey(match.target, match.won ? "Won" : "Lost"), 1);
    if (match.trophy) Add(store, kTrophies, 1);
    if (match.dateWon) Add(store, kDatesWon, 1);
}

void MatchStatistics::Reset(KeyValueStore& store) {
    StoreGroup reset(store);
    // Keys that were never written stay absent instead of being created with 0.
    for (const std::string& key : AllKeys())
        if (store.HasKey(key)) store.SetInt(key, 0);
    store.Flush();
}

int MatchStatistics::Played(KeyValueStore& store) {
    // Each counter may reach INT_MAX by itself, so they are summed in long long and capped on
    // return.
    long long total = 0;
    for (Kind kind : kKinds) total += store.GetInt(PlayedKey(kind));
    return static_cast<int>(std::min<long long>(total, INT_MAX));
}
int MatchStatistics::Won(KeyValueStore& store) {
    long long total = 0;
    for (Kind kind : kKinds) total += store.GetInt(WonKey(kind));
    return static_cast<int>(std::min<long long>(total, INT_MAX));
}
int MatchStatistics::Lost(KeyValueStore& store) {
    long long total = 0;
    for (Kind kind : kKinds) total += store.GetInt(LostKey(kind));
    return static_cast<int>(std::min<long long>(total, INT_MAX));
}

int MatchStatistics::AverageScore(KeyValueStore& store) {
    const long long played = Played(store);
    if (played <= 0) return 0;
    // Adding half the divisor rounds to the nearest whole number: 250 points in 4 matches give
    // (250 + 2) / 4 = 63 for an average of 62.5.
    return static_cast<int>((store.GetInt(kScoreTotal) + played / 2) / played);
}

}  // namespace pisti
