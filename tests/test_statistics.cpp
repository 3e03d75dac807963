// SPDX-License-Identifier: GPL-3.0-or-later
// The player's record: every counter after seeded matches of each kind against a tally kept by
// watching the table, the reset that touches nothing else, and a kill after the result popup.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>

#include "platform/MemoryStore.h"
#include "platform/sqlite/SqliteStore.h"
#include "profile/MatchStatistics.h"
#include "shell/DeletePrefs.h"
#include "test_play_support.h"
#include "test_store_support.h"
#include "tournament/CoinsManager.h"

namespace pisti::testing {
namespace {

using Stats = MatchStatistics;
using Kind = Stats::Kind;

// Compares the stored match record with counts made independently of it. PlayOne runs a match on
// the real game screen and returns an Outcome read from the table, and Tally adds up outcomes and
// checks them against the store's keys. Other tests feed Record chosen scores, check the key
// prefix, and reset or wipe the record. The last one kills a forked child after its result popup
// and reads the profile file it leaves behind.
struct Outcome {
    bool finished = false;
    bool won = false;
    int playerScore = 0, compScore = 0;
    int pistis = 0, jackPistis = 0;
    int stage = 0;
};

// Plays one match on a freshly loaded game screen, counting the player's pistis by their
// award: a pisti worth 20 raises the score by 20 in the frame its count goes up.
Outcome PlayOne(App& app) {
    Outcome o;
    EXPECT_TRUE(LoadGame(app));
    // A reference, so each read below sees the table as the last step left it.
    const TableState& t = pisti::Run(app).table;
    // Copied before play, because the outcome must name the stage this match was played in, even
    // if the end of the match moves the run on.
    o.stage = pisti::Run(app).tournament.realStage;
    int count = t.pistiPlayerCount, score = t.playerScore;
    auto* end = app.FindComponent<EndTurnManager>();
    // Twenty simulated minutes at most: a match that gets stuck comes back with finished false
    // instead of hanging the test.
    const double limit = app.Time() + 20 * 60;
    while (end && end->matchWinner == 0 && app.Time() < limit) {
        app.Step(0.1);
        // With the count going from 1 to 2, a score going from 12 to 32 adds to jackPistis and one
        // going from 12 to 22 adds to pistis. The whole rise goes to one kind, so a step must be
        // short enough not to hold two different pistis.
        if (t.pistiPlayerCount > count) {
            (t.playerScore - score >= 20 ? o.jackPistis : o.pistis) += t.pistiPlayerCount - count;
        }
        // Both baselines move on every step, so points from ordinary captures are not added to the
        // next pisti's award.
        count = t.pistiPlayerCount;
        score = t.playerScore;
    }
    app.RunFor(0.5, 0.1);  // the result popup opens
    o.finished = end && end->matchWinner != 0;
    // A matchWinner of 1 is the player and 0 means no result yet; any other value counts as a
    // loss.
    o.won = o.finished && end->matchWinner == 1;
    o.playerScore = t.playerScore;
    o.compScore = t.compScore;
    return o;
}

// What the record should say, kept apart from the game's own counting.
struct Tally {
    std::array<int, 3> played{}, won{}, lost{};
    int streak = 0, best = 0, pistis = 0, jackPistis = 0, highScore = 0, highMargin = 0, total = 0;
    // Thirteen slots let divisions 1 to 12 be used directly as indexes; slot 0 is not used.
    std::array<int, 13> started{};
    // The second index is the run's end: 0 to 3 for the stage it was lost in, 4 for a won final.
    std::array<std::array<int, 5>, 13> ended{};
    int trophies = 0, datesWon = 0;

    void Add(Kind kind, const Outcome& o) {
        const auto k = static_cast<std::size_t>(kind);
        ++played[k];
        ++(o.won ? won : lost)[k];
        streak = o.won ? streak + 1 : 0;
        best = std::max(best, streak);
        pistis += o.pistis;
        jackPistis += o.jackPistis;
        highScore = std::max(highScore, o.playerScore);
        // A lost match leaves the highest margin as it was.
        if (o.won) highMargin = std::max(highMargin, o.playerScore - o.compScore);
        total += o.playerScore;
    }
    void Check(KeyValueStore& store) const {
        for (Kind kind : {Kind::Friendly, Kind::Tournament, Kind::Daily}) {
            const auto k = static_cast<std::size_t>(kind);
            SCOPED_TRACE("kind " + std::to_string(k));
            EXPECT_EQ(store.GetInt(Stats::PlayedKey(kind)), played[k]);
            EXPECT_EQ(store.GetInt(Stats::WonKey(kind)), won[k]);
            EXPECT_EQ(store.GetInt(Stats::LostKey(kind)), lost[k]);
        }
        EXPECT_EQ(store.GetInt(Stats::kStreak), streak);
        EXPECT_EQ(store.GetInt(Stats::kBestStreak), best);
        EXPECT_EQ(store.GetInt(Stats::kPistis), pistis);
        EXPECT_EQ(store.GetInt(Stats::kJackPistis), jackPistis);
        EXPECT_EQ(store.GetInt(Stats::kHighestScore), highScore);
        EXPECT_EQ(store.GetInt(Stats::kHighestMargin), highMargin);
        EXPECT_EQ(store.GetInt(Stats::kScoreTotal), total);
        // Divisions that were not played are checked too, so a counter written under the wrong
        // division shows up as an unexpected non-zero value.
        for (int d = 1; d <= 12; ++d) {
            EXPECT_EQ(store.GetInt(Stats::RunsStartedKey(d)), started[d]) << "division " << d;
            for (int e = 0; e < 5; ++e)
                EXPECT_EQ(store.GetInt(Stats::RunEndKey(d, static_cast<Stats::RunEnd>(e))),
                          ended[d][e])
                    << "division " << d << ", end " << e;
        }
        EXPECT_EQ(store.GetInt(Stats::kTrophies), trophies);
        EXPECT_EQ(store.GetInt(Stats::kDatesWon), datesWon);
    }
};

TEST(Statistics, SeededMatchesOfEveryKindCountExactly) {
    auto app = MakeGameApp(20261224, true);
    KeyValueStore& store = app->Store();
    Tally tally;
    const std::string day = "1432026";
    int jackPistis = 0;

    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE("match " + std::to_string(i));
        // The kind changes with every match, which gives ten matches of each over the thirty.
        const Kind kind = static_cast<Kind>(i % 3);
        const int division = i % 2 == 0 ? 4 : 7;  // 4 ends a group: its final wins a trophy
        // The daily flag and the game type are both set each time, since the values from the
        // previous match would otherwise carry over.
        pisti::Run(*app).profile.dailyMatch = kind == Kind::Daily;
        UserPrefsContoller::SetGameType(store, kind == Kind::Tournament ? "Tournament" : "Normal");
        UserPrefsContoller::SetTournamentDivison(store, std::to_string(division));
        const std::string stageKey = UserPrefsContoller::StageKey("Div" + std::to_string(division));
        // i % 4 == 1 holds for odd i alone, so these forced finals are all in division 7. A final
        // in division 4 has to be reached through the earlier stages.
        if (kind == Kind::Tournament && i % 4 == 1)
            store.SetInt(stageKey, 3);  // straight to a final
        // A daily date that a match or two can complete.
        UserPrefsContoller::SetDayofChallenge(store, day);
        // Every ninth match sets the date back to two pistis to go and clears the won dates, so
        // the date can be won more than once in the run.
        if (i % 9 == 0) {
            store.SetInt(day, 2);
            store.SetString(UserPrefsContoller::kWonDates, "");
        }
        // The remaining pistis and the won dates are read before the match, which may change both.
        const int remaining = store.GetInt(day);
        const bool wonBefore = UserPrefsContoller::DateListContains(
            store.GetString(UserPrefsContoller::kWonDates), day);

        const Outcome o = PlayOne(*app);
        ASSERT_TRUE(o.finished);
        tally.Add(kind, o);
        jackPistis += o.jackPistis;
        // With 2 remaining, one pisti of each sort gives 2 - 1 - 1 = 0 and wins the date, while a
        // single pisti leaves 1 and does not. The kind of match does not matter, and a date
        // already won is not counted again.
        if (!wonBefore && remaining - o.pistis - o.jackPistis <= 0) ++tally.datesWon;
        if (kind == Kind::Tournament) {
            // A run starts at stage 0, so a match sent straight to the final adds an end without a
            // start.
            if (o.stage == 0) ++tally.started[division];
            if (!o.won) ++tally.ended[division][o.stage];
            if (o.won && o.stage == 3) {
                ++tally.ended[division][4];
                if (division == 4) ++tally.trophies;
            }
        }
        tally.Check(store);
        // After one mismatch the later matches would repeat it, so the first failing match ends
        // the loop.
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(tally.trophies + tally.ended[7][3], 0)
        << "no final was played: the seeds cover too little";
    EXPECT_GT(tally.datesWon, 0);
    EXPECT_GT(jackPistis, 0) << "no pisti worth 20: the seeds cover too little";
    EXPECT_EQ(Stats::Played(store), 30);
    // Adding half of 30 before the integer division rounds to the nearest: a total of 1010 gives
    // 1025 / 30 = 34, where plain division would give 33.
    EXPECT_EQ(Stats::AverageScore(store), (tally.total + 15) / 30);
}

TEST(Statistics, RecordFollowsStreaksMarginsAndRuns) {
    MemoryStore store;
    struct Step {
        bool won;
        int player, comp, stage;
        int streak, best, margin;
    };
    // Each row holds the match and then the streak, best streak and margin expected after it. The
    // loss in row three resets the streak to 0 but leaves the best at 2 and the margin at 40; the
    // last win, 53 to 12, raises them to 3 and 41.
    const Step steps[] = {
        {true, 55, 40, 0, 1, 1, 15}, {true, 60, 20, 1, 2, 2, 40}, {false, 30, 52, 2, 0, 2, 40},
        {true, 51, 50, 0, 1, 2, 40}, {true, 70, 68, 3, 2, 2, 40}, {true, 53, 12, 0, 3, 3, 41},
    };
    for (const Step& s : steps) {
        Stats::Match m;
        m.kind = Kind::Tournament;
        m.won = s.won;
        m.playerScore = s.player;
        m.compScore = s.comp;
        m.division = 12;
        m.stage = s.stage;
        Stats::Record(store, m);
        EXPECT_EQ(store.GetInt(Stats::kStreak), s.streak);
        EXPECT_EQ(store.GetInt(Stats::kBestStreak), s.best);
        EXPECT_EQ(store.GetInt(Stats::kHighestMargin), s.margin);
    }
    // Three of the six matches are at stage 0. The loss at stage 2 is the semi-final end, and the
    // win at stage 3 makes the champion.
    EXPECT_EQ(store.GetInt(Stats::RunsStartedKey(12)), 3);
    EXPECT_EQ(store.GetInt(Stats::RunEndKey(12, Stats::RunEnd::SemiFinal)), 1);
    EXPECT_EQ(store.GetInt(Stats::RunEndKey(12, Stats::RunEnd::Champion)), 1);
    EXPECT_EQ(store.GetInt(Stats::kHighestScore), 70);
    // The scores add up to 319, and (319 + 3) / 6 gives 53.
    EXPECT_EQ(Stats::AverageScore(store), (55 + 60 + 30 + 51 + 70 + 53 + 3) / 6);

    // A division out of range counts the match but no run.
    Stats::Match odd;
    odd.kind = Kind::Tournament;
    odd.division = 13;
    Stats::Record(store, odd);
    EXPECT_EQ(store.GetInt(Stats::PlayedKey(Kind::Tournament)), 7);
    for (const std::string& key : store.Keys())
        EXPECT_EQ(key.find("Div13"), std::string::npos) << key;
}

TEST(Statistics, EveryKeyHasAPrefixNoOtherKeyHas) {
    auto app = MakeGameApp(1, false);
    ASSERT_TRUE(LoadGame(*app));  // the first run writes the profile's own keys
    // rfind with position 0 can match at the start of the key alone, so it works as a starts-with
    // test: 0 for a match, npos otherwise.
    for (const std::string& key : app->Store().Keys())
        EXPECT_NE(key.rfind(Stats::kPrefix, 0), 0u) << key;
    for (const std::string& key : Stats::AllKeys())
        EXPECT_EQ(key.rfind(Stats::kPrefix, 0), 0u) << key;
}

TEST(Statistics, ResetZeroesTheRecordAndNothingElseAndDeletePrefsRemovesIt) {
    auto app = MakeGameApp(5, true);
    KeyValueStore& store = app->Store();
    ASSERT_TRUE(PlayOne(*app).finished);
    ASSERT_EQ(Stats::Played(store), 1);
    std::map<std::string, std::string> before;
    MemoryStore copy;
    // Each key is read as all three types because its own type is not known here. A read with the
    // wrong type gives the default, so the joined text still shows any change of value.
    for (const std::string& key : store.Keys())
        if (key.rfind(Stats::kPrefix, 0) != 0)
            before[key] = store.GetString(key) + "|" + std::to_string(store.GetInt(key)) + "|" +
                          std::to_string(store.GetFloat(key));

    Stats::Reset(store);
    for (const std::string& key : Stats::AllKeys()) EXPECT_EQ(store.GetInt(key), 0) << key;
    std::map<std::string, std::string> after;
    for (const std::string& key : store.Keys())
        if (key.rfind(Stats::kPrefix, 0) != 0)
            after[key] = store.GetString(key) + "|" + std::to_string(store.GetInt(key)) + "|" +
                         std::to_string(store.GetFloat(key));
    // Comparing whole maps also catches keys that the reset added or removed, not just changed
    // values.
    EXPECT_EQ(before, after);

    ASSERT_TRUE(PlayOne(*app).finished);
    EXPECT_EQ(Stats::Played(store), 1);
    DeletePrefs::Wipe(store);
    // Stricter than after the reset, where a key may stay as long as it reads 0: here the keys
    // themselves must be gone.
    for (const std::string& key : Stats::AllKeys()) EXPECT_FALSE(store.HasKey(key)) << key;
}

// The child plays one friendly match on a profile file and reports through the pipe once the
// result popup shows, then keeps running until it is killed.
[[noreturn]] void PlayUntilKilled(const std::string& path, std::uint64_t seed, int reportFd) {
    GameOptions options;
    options.scenesDir = PISTI_SOURCE_DIR "/assets/scenes";
    options.assetsDir = PISTI_TEST_ASSETS;
    options.seed = seed;
    options.today = Date{2026, 3, 14};
    AppServices services = MakeHeadlessServices(options, nullptr);
    services.store = SqliteStore::Open(path);
    auto app = MakeApp(options, std::move(services));
    UserPrefsContoller::SetGameType(app->Store(), "Normal");
    pisti::Run(*app).shell.autoplay = true;
    // _exit skips the exit handlers and static destructors the child inherited from the test
    // process. The codes 3, 4 and 5 show in the parent's failure message which step stopped the
    // child.
    if (!LoadGame(*app)) _exit(3);
    auto* end = app->FindComponent<EndTurnManager>();
    while (end && end->matchWinner == 0 && app->Time() < 20 * 60) app->Step(0.1);
    ObjRef popup = app->Find("GameEndContainer");
    if (!popup) _exit(4);
    const int won = end->matchWinner == 1 ? 1 : 0;
    // The parent kills the child on receiving this, so it is sent after the popup has been found
    // and not before.
    if (write(reportFd, &won, sizeof won) != sizeof won) _exit(5);
    // Stepping on without returning keeps the app and its store from being destroyed, so no
    // orderly close can save the match before the kill.
    for (;;) app->Step(1.0 / 60);
}

TEST(StatisticsCrash, AKillAfterTheResultPopupKeepsTheMatch) {
    test::ScratchDir dir;
    const std::string path = dir / "profile.db";
    int wins = 0;
    for (int round = 1; round <= 3; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // Output still buffered at the fork would be copied into the child and could be printed
        // twice.
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            PlayUntilKilled(path, 100 + static_cast<std::uint64_t>(round), fds[1]);
        }
        // The parent must drop its own write end, or the read below would wait forever when the
        // child exits without reporting.
        close(fds[1]);
        int won = -1;
        const bool reported = read(fds[0], &won, sizeof won) == sizeof won;
        // SIGKILL cannot be caught, so what the file holds now is what had been written while the
        // match was running.
        kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure the child is gone before its profile file is opened here.
        waitpid(child, &status, 0);
        close(fds[0]);
        // Checked after the child is reaped and the pipe closed, because a failed ASSERT leaves
        // the test at once.
        ASSERT_TRUE(reported) << "round " << round << ": the child stopped, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status));
        wins += won;

        // All rounds share one file, so the counts add up: two rounds with one win must read 2
        // played, 1 won and 1 lost.
        auto store = SqliteStore::Open(path);
        EXPECT_EQ(store->GetInt(Stats::PlayedKey(Kind::Friendly)), round);
        EXPECT_EQ(store->GetInt(Stats::WonKey(Kind::Friendly)), wins);
        EXPECT_EQ(store->GetInt(Stats::LostKey(Kind::Friendly)), round - wins);
    }
}

}  // namespace
}  // namespace pisti::testing
