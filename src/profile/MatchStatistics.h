// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/KeyValueStore.h"

namespace pisti {

// The player's record, kept under profile keys of its own (all starting with "Stats ") so that
// resetting it touches nothing else. A match is counted once, when its result is settled.
class MatchStatistics {
  public:
    static constexpr const char* kPrefix = "Stats ";
    static constexpr int kDivisions = 12;

    enum class Kind { Friendly, Tournament, Daily };

    struct Match {
        Kind kind = Kind::Friendly;
        bool won = false;
        int playerScore = 0, compScore = 0;
        int pistis = 0, jackPistis = 0;  // the player's pistis worth 10 and worth 20
        int division = 0;                // 1..12 for a tournament match
        int stage = 0;                   // the stage the match was played at, 0..3
        bool trophy = false;             // the match won a trophy
        bool dateWon = false;            // the match completed a daily challenge date
        std::string table = "2";         // "2", "3", "4" or "2v2": who sat at the table
        int target = 51;                 // the score the match was played to
    };
    // The table kinds and targets counted on their own.
    static constexpr const char* kTables[] = {"2", "3", "4", "2v2"};
    static constexpr int kTargets[] = {51, 101, 151};
    // "Stats Table 2v2 Played" and so on; "Stats Target 101 Won" and so on.
    static std::string TableKey(std::string_view table, std::string_view what);
    static std::string TargetKey(int target, std::string_view what);

    // How far a tournament run went: where it ended.
    enum class RunEnd { FirstRound, QuarterFinal, SemiFinal, Final, Champion };
    static constexpr int kRunEnds = 5;

    static void Record(KeyValueStore& store, const Match& match);
    // Sets every statistics key to 0; nothing else in the profile changes.
    static void Reset(KeyValueStore& store);

    // The key names, for the popup and for tests.
    static std::string PlayedKey(Kind kind);
    static std::string WonKey(Kind kind);
    static std::string LostKey(Kind kind);
    static std::string RunsStartedKey(int division);
    static std::string RunEndKey(int division, RunEnd end);
    static constexpr const char* kStreak = "Stats Streak";
    static constexpr const char* kBestStreak = "Stats Best Streak";
    static constexpr const char* kPistis = "Stats Pistis";
    static constexpr const char* kJackPistis = "Stats Jack Pistis";
    static constexpr const char* kHighestScore = "Stats Highest Score";
    static constexpr const char* kHighestMargin = "Stats Highest Margin";
    static constexpr const char* kScoreTotal = "Stats Score Total";
    static constexpr const char* kTrophies = "Stats Trophies";
    static constexpr const char* kDatesWon = "Stats Daily Dates Won";

    static std::vector<std::string> AllKeys();

    // Derived figures.
    static int Played(KeyValueStore& store);
    static int Won(KeyValueStore& store);
    static int Lost(KeyValueStore& store);
    // The average match score, rounded to a whole number; 0 before any match.
    static int AverageScore(KeyValueStore& store);
};

}  // namespace pisti
