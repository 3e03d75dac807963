// SPDX-License-Identifier: GPL-3.0-or-later
// Everything one event changes reaches the profile in one transaction: a child process plays
// a landing page (the seven-day gift and the daily token) and a whole tournament final (its
// settlement and payout) on a profile file and is ended, as by a kill, before each commit
// and inside each (the support-us gift comes up too); the profile it leaves is always one the
// uninterrupted run passed through, and every one of those holds whole events only.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include "daily/DailyTokenManager.h"
#include "platform/sqlite/SqliteStore.h"
#include "profile/MatchStatistics.h"
#include "shell/SupportUsManager.h"
#include "test_play_support.h"
#include "test_store_support.h"
#include "test_store_vfs.h"
#include "tournament/CoinsManager.h"

namespace pisti::testing {
namespace {

namespace fs = std::filesystem;
using Stats = MatchStatistics;
using Prefs = UserPrefsContoller;
constexpr int kBaseCoins = 40000;

// A player on the final of division 4, before today's gift.
void WriteBaseProfile(const std::string& path) {
    auto store = SqliteStore::Open(path);
    Prefs::FirstRunEarly(*store, false);
    Prefs::FirstRunLate(*store);
    store->SetInt(Prefs::kGameCount, 12);
    store->SetInt(Prefs::kCoinsAmount, kBaseCoins);
    Prefs::SetTournamentDivison(*store, "4");
    store->SetInt("DIV4_STAGE", 3);
    ASSERT_TRUE(store->Healthy());
}

// The profile as text, key by key.
using Snapshot = std::map<std::string, std::string>;
Snapshot Read(const std::string& path) {
    // A copy is opened, so that the look changes nothing.
    const std::string copy = path + ".look";
    std::error_code ec;
    for (const char* s : {"", "-wal"}) fs::remove(copy + s, ec);
    fs::copy_file(path, copy, ec);
    if (fs::exists(path + "-wal")) fs::copy_file(path + "-wal", copy + "-wal", ec);
    Snapshot out;
    {
        auto store = SqliteStore::Open(copy, [](const std::string&) {});
        for (const std::string& key : store->Keys())
            out[key] = store->GetString(key) + "|" + std::to_string(store->GetInt(key)) + "|" +
                       std::to_string(store->GetFloat(key));
    }
    for (const char* s : {"", "-wal", "-shm"}) fs::remove(copy + s, ec);
    return out;
}

int Int(const Snapshot& s, const std::string& key) {
    auto it = s.find(key);
    if (it == s.end()) return 0;
    const std::string& v = it->second;
    const auto bar = v.find('|');
    return std::atoi(v.c_str() + bar + 1);
}
std::string Text(const Snapshot& s, const std::string& key) {
    auto it = s.find(key);
    return it == s.end() ? "" : it->second.substr(0, it->second.find('|'));
}

// Whole events only: each kind's played count is its wins and losses, the totals follow the
// statistics, the payout is there exactly when the final is counted, and a gift's tokens
// exactly when its day is marked.
void ExpectWholeEvents(const Snapshot& s, const std::string& what) {
    int won = 0;
    for (Stats::Kind kind : {Stats::Kind::Friendly, Stats::Kind::Tournament, Stats::Kind::Daily}) {
        EXPECT_EQ(Int(s, Stats::PlayedKey(kind)),
                  Int(s, Stats::WonKey(kind)) + Int(s, Stats::LostKey(kind)))
            << what;
        won += Int(s, Stats::WonKey(kind));
    }
    EXPECT_EQ(Int(s, Prefs::kWinCount), won) << what;
    EXPECT_EQ(Int(s, Prefs::kPistiCount), Int(s, "Stats Pistis") + Int(s, "Stats Jack Pistis"))
        << what;
    int coins = Int(s, Prefs::kCoinsAmount) - kBaseCoins;
    if (Int(s, Stats::PlayedKey(Stats::Kind::Tournament)) == 1) {
        const bool champion = Int(s, Stats::WonKey(Stats::Kind::Tournament)) == 1;
        coins -= *CoinsManager::PayoutFor("DIV4_STAGE", champion ? CoinsManager::Payout::FinalWin
                                                                 : CoinsManager::Payout::FinalLose);
        EXPECT_EQ(Int(s, "TROPHY_AMATEUR"), champion ? 1 : 0) << what;
        EXPECT_EQ(Int(s, "DIV4_STAGE"), 0) << what;
    } else {
        EXPECT_EQ(Int(s, "TROPHY_AMATEUR"), 0) << what;
    }
    // The support-us gift: shown and paid together.
    if (Text(s, Prefs::kSupportUs) == "1") coins -= SupportUsManager::kGiftTokens;
    if (Text(s, "DAY_ONE") == "1") {
        EXPECT_EQ(Int(s, "REG_YEAR"), 2026) << what;
        coins -= DailyTokenManager::kSeriesTokens[0];
        // The daily token comes after the seven-day gift, paid whole or not at all.
        EXPECT_TRUE(coins == 0 || coins == DailyTokenManager::kDailyTokens)
            << what << ": " << coins;
    } else {
        EXPECT_EQ(Int(s, "REG_YEAR"), 0) << what;
        EXPECT_EQ(coins, 0) << what;
    }
}

// Runs in the child: the landing page, then the final, all on the profile at `path`.
[[noreturn]] void PlayEvents(const std::string& path, test::FaultyDisk& disk) {
    GameOptions options;
    options.scenesDir = PISTI_SOURCE_DIR "/assets/scenes";
    options.assetsDir = PISTI_TEST_ASSETS;
    options.seed = 5;
    options.today = Date{2026, 3, 14};
    AppServices services = MakeHeadlessServices(options, nullptr);
    services.store = SqliteStore::Open(path, [](const std::string&) {});
    auto app = MakeApp(options, std::move(services));
    if (!app->LoadScreenNow("LandingPage")) _exit(3);
    for (int i = 0; i < 600; ++i) app->Step(1.0 / 60);
    // Both gift popups come up in turn; closing them lets the next one show.
    for (const char* hide : {"HideSevenDay", "HideDailyToken"}) {
        app->CallIfPresent("DailyTokenManager", hide);
        for (int i = 0; i < 120; ++i) app->Step(1.0 / 60);
    }
    Prefs::SetGameType(app->Store(), "Tournament");
    pisti::Run(*app).shell.autoplay = true;
    if (!LoadGame(*app)) _exit(4);
    auto* end = app->FindComponent<EndTurnManager>();
    while (end && end->matchWinner == 0 && app->Time() < 30 * 60) app->Step(0.1);
    for (int i = 0; i < 60; ++i) app->Step(1.0 / 60);
    const bool ended = end && end->matchWinner != 0;
    app.reset();
    (void)disk;
    _exit(ended ? 0 : 5);
}

struct Reference {
    std::string path, snapshots;
};

void KeepSnapshot(int commit, void* user) {
    const auto* ref = static_cast<const Reference*>(user);
    const std::string to = ref->snapshots + "/" + std::to_string(commit) + ".db";
    std::error_code ec;
    fs::copy_file(ref->path, to, ec);
    fs::copy_file(ref->path + "-wal", to + "-wal", ec);
}

int RunChild(const std::function<void(test::FaultyDisk&)>& arrange, const std::string& path) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        test::FaultyDisk disk;
        arrange(disk);
        PlayEvents(path, disk);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StoreEvents, AKillBeforeOrInsideAnyCommitLeavesWholeEventsOnly) {
    test::ScratchDir dir;
    const std::string base = dir / "base.db";
    WriteBaseProfile(base);
    const Snapshot before = Read(base);
    ExpectWholeEvents(before, "before");

    // The uninterrupted run, keeping the profile as it stands after each commit.
    Reference ref{dir / "ref.db", dir / "snapshots"};
    fs::create_directory(ref.snapshots);
    fs::copy_file(base, ref.path);
    int commits = 0;
    ASSERT_EQ(
        RunChild([&](test::FaultyDisk& disk) { disk.OnCommit(&KeepSnapshot, &ref); }, ref.path), 0);
    std::vector<Snapshot> states{before};
    for (int k = 1; fs::exists(ref.snapshots + "/" + std::to_string(k) + ".db"); ++k) {
        states.push_back(Read(ref.snapshots + "/" + std::to_string(k) + ".db"));
        ExpectWholeEvents(states.back(), "after commit " + std::to_string(k));
        commits = k;
    }
    const Snapshot& last = states.back();
    ASSERT_GE(commits, 3);
    ASSERT_EQ(Int(last, Stats::PlayedKey(Stats::Kind::Tournament)), 1);
    ASSERT_EQ(Text(last, "DAY_ONE"), "1");
    ASSERT_EQ(Text(last, Prefs::kSupportUs), "1");
    ASSERT_EQ(Int(last, Prefs::kCoinsAmount) - kBaseCoins - SupportUsManager::kGiftTokens -
                  DailyTokenManager::kSeriesTokens[0] - DailyTokenManager::kDailyTokens,
              *CoinsManager::PayoutFor("DIV4_STAGE", Int(last, "TROPHY_AMATEUR")
                                                         ? CoinsManager::Payout::FinalWin
                                                         : CoinsManager::Payout::FinalLose));

    // Ended before each commit, and before the second write inside it.
    for (int k = 1; k <= commits; ++k) {
        for (const bool inside : {false, true}) {
            const std::string path = dir / ("kill-" + std::to_string(k) + (inside ? "b" : "a"));
            fs::copy_file(base, path);
            const int status = RunChild(
                [&](test::FaultyDisk& disk) {
                    if (inside)
                        disk.DieInsideCommit(k);
                    else
                        disk.DieBeforeCommit(k);
                },
                path);
            ASSERT_EQ(status, test::FaultyDisk::kKilled) << "commit " << k;
            const Snapshot after = Read(path);
            bool known = false;
            for (const Snapshot& s : states) known = known || s == after;
            EXPECT_TRUE(known) << "a kill before commit " << k
                               << " left a profile the game never had";
            EXPECT_EQ(after, states[k - 1]) << "commit " << k;
        }
    }
}

}  // namespace
}  // namespace pisti::testing
