// SPDX-License-Identifier: GPL-3.0-or-later
// A fault-injection run over the profile store, too long for the test suite:
//   kills   the game is ended before and inside every commit of a landing page's gifts and a
//           tournament final, over several seeds, and at random journal writes;
//   damage  a played profile of a few hundred keys, with and without a journal of recent
//           saves, is damaged (flipped bytes, pages of noise or zeros, truncation) and opened;
//   i/o     reads and writes fail with I/O errors at chosen calls.
// Each opening runs in a child with an alarm, so a hang or a crash is counted, not suffered.
// Prints the figures; exits 1 when anything was lost, inconsistent, hung, crashed or untrue.
//
//   build/bench/pisti_store_faults [ROUNDS]   (ROUNDS scales every part; 1 by default)

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "daily/DailyTokenManager.h"
#include "game/Game.h"
#include "game/RunState.h"
#include "platform/sqlite/ProfileFile.h"
#include "platform/sqlite/SqliteStore.h"
#include "profile/MatchStatistics.h"
#include "profile/UserPrefsContoller.h"
#include "shell/SupportUsManager.h"
#include "table/EndTurnManager.h"
#include "table/PlayerInput.h"
#include "test_store_vfs.h"
#include "tournament/CoinsManager.h"

namespace pisti {
namespace {

namespace fs = std::filesystem;
using Prefs = UserPrefsContoller;
using Stats = MatchStatistics;
using Snapshot = std::map<std::string, std::string>;

// One set of counters for the whole run, kept in the parent process. A forked child gets its own
// copy, so what it adds here is lost; children report by exit status and the parent does the
// counting.
struct Figures {
    // `killsExact`, `inconsistent` and `lostSaved` sort the kills by the state found afterwards;
    // `inconsistent` also counts reference states that break the rules of `WholeEvents`.
    int kills = 0, killsExact = 0, inconsistent = 0, lostSaved = 0;
    int damaged = 0, damagedWithJournal = 0, intactLost = 0, wrongValues = 0, silent = 0;
    // Rounds where only the final journal save vanished without a notice. They are printed but do
    // not fail the run.
    int tornLike = 0;
    // The i/o figures for changed and lost values grow once per key, so a single bad run can add
    // many.
    int ioRuns = 0, ioTouched = 0, ioLost = 0, ioSilent = 0;
    int hangs = 0, crashes = 0, untrue = 0;
} g;

// A file that cannot be opened gives an empty string, which callers rely on for a profile without
// a `-wal`.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<long>(bytes.size()));
}
// Joins the text, whole-number and fractional readings of a key, so two values compare equal only
// when all three agree. `Int` takes the number after the first `|`, which needs a text without
// that sign.
std::string Value(const KeyValueStore& s, const std::string& key) {
    return s.GetString(key) + "|" + std::to_string(s.GetInt(key)) + "|" +
           std::to_string(s.GetFloat(key));
}
// Opens a copy, never the file itself, because opening a database with a journal can replay the
// journal into it and so change the evidence. The `-wal` is copied under the matching name, or the
// newest commits would be missing; SQLite rebuilds the `-shm`.
Snapshot Read(const std::string& path) {
    const std::string copy = path + ".look";
    std::error_code ec;
    // A `-wal` left from an earlier look would otherwise be paired with the new copy.
    for (const char* s : {"", "-wal", "-shm"}) fs::remove(copy + s, ec);
    fs::copy_file(path, copy, ec);
    if (fs::exists(path + "-wal")) fs::copy_file(path + "-wal", copy + "-wal", ec);
    Snapshot out;
    {
        // The inner block closes the store before its files are deleted.
        auto store = SqliteStore::Open(copy, [](const std::string&) {});
        for (const std::string& key : store->Keys()) out[key] = Value(*store, key);
    }
    for (const char* s : {"", "-wal", "-shm"}) fs::remove(copy + s, ec);
    return out;
}
// A missing key reads as 0, so a statistic never written and one stored as zero count alike in
// `WholeEvents`.
int Int(const Snapshot& s, const std::string& key) {
    auto it = s.find(key);
    return it == s.end() ? 0 : std::atoi(it->second.c_str() + it->second.find('|') + 1);
}

// Runs `body` in a child; its status, or -1 for a crash, -2 for a hang (an alarm).
int InChild(int seconds, const std::function<int()>& body) {
    // Buffered output is written out before the fork, so that the child does not inherit text it
    // could print a second time.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The alarm's default action ends the child with SIGALRM, which is how the parent tells a
        // hang from a crash.
        alarm(static_cast<unsigned>(seconds));
        // `_exit` skips the exit handlers and static destructors inherited from the parent. Only
        // the low eight bits of the result survive, so `body` must return 0 to 255; that leaves
        // the negative results free for crashes and hangs.
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) {
        if (WTERMSIG(status) == SIGALRM) {
            ++g.hangs;
            return -2;
        }
        ++g.crashes;
        return -1;
    }
    return WEXITSTATUS(status);
}

// --- kills ------------------------------------------------------------------------------

constexpr int kBaseCoins = 40000;

// Tells whether a snapshot holds only whole events. Each event writes several keys, so a
// half-saved one shows as figures that disagree. The coin check starts from the gain over
// `kBaseCoins`, takes off what each recorded event pays and expects nothing to remain; a payout
// without its record, or a record without its payout, leaves a remainder.
bool WholeEvents(const Snapshot& s) {
    int won = 0;
    for (Stats::Kind kind : {Stats::Kind::Friendly, Stats::Kind::Tournament, Stats::Kind::Daily}) {
        if (Int(s, Stats::PlayedKey(kind)) !=
            Int(s, Stats::WonKey(kind)) + Int(s, Stats::LostKey(kind)))
            return false;
        won += Int(s, Stats::WonKey(kind));
    }
    if (Int(s, Prefs::kWinCount) != won) return false;
    if (Int(s, Prefs::kPistiCount) != Int(s, "Stats Pistis") + Int(s, "Stats Jack Pistis"))
        return false;
    int coins = Int(s, Prefs::kCoinsAmount) - kBaseCoins;
    // The profile starts without tournament matches and the run plays one, so a count of 1 means
    // its result was saved. The payout and the trophy must then be there too.
    if (Int(s, Stats::PlayedKey(Stats::Kind::Tournament)) == 1) {
        const bool champion = Int(s, Stats::WonKey(Stats::Kind::Tournament)) == 1;
        coins -= *CoinsManager::PayoutFor("DIV4_STAGE", champion ? CoinsManager::Payout::FinalWin
                                                                 : CoinsManager::Payout::FinalLose);
        if (Int(s, "TROPHY_AMATEUR") != (champion ? 1 : 0)) return false;
    }
    auto it = s.find(Prefs::kSupportUs);
    // `rfind` with position 0 is a starts-with test: the text part of the value must be exactly
    // "1".
    if (it != s.end() && it->second.rfind("1|", 0) == 0) coins -= SupportUsManager::kGiftTokens;
    it = s.find("DAY_ONE");
    if (it != s.end() && it->second.rfind("1|", 0) == 0) {
        if (Int(s, "REG_YEAR") != 2026) return false;
        coins -= DailyTokenManager::kSeriesTokens[0];
        // The daily gift has no mark of its own among the keys checked here, so a snapshot from
        // before it and one from after it are both accepted, but no amount in between.
        return coins == 0 || coins == DailyTokenManager::kDailyTokens;
    }
    // Without the first-day mark no registration year may be stored either: the two belong to the
    // same event.
    return coins == 0 && Int(s, "REG_YEAR") == 0;
}

// Plays the landing page and one tournament match on the profile at `path`, then ends the process,
// so it may only be called in a child. The seed, the date and the step lengths are fixed so that
// each run with one seed makes the same commits in the same order; `Kills` depends on this when it
// matches commit n of a killed run to state n of the reference.
[[noreturn]] void PlayEvents(const std::string& path, std::uint64_t seed) {
    GameOptions options;
    options.scenesDir = PISTI_BENCH_SCENES;
    options.assetsDir = PISTI_BENCH_ASSETS;
    options.seed = seed;
    options.today = Date{2026, 3, 14};
    AppServices services = MakeHeadlessServices(options, nullptr);
    services.store = SqliteStore::Open(path, [](const std::string&) {});
    auto app = MakeApp(options, std::move(services));
    if (!app->LoadScreenNow("LandingPage")) _exit(3);
    // Ten seconds of game time at 60 steps a second for the landing page, then two seconds after
    // each panel is hidden.
    for (int i = 0; i < 600; ++i) app->Step(1.0 / 60);
    for (const char* hide : {"HideSevenDay", "HideDailyToken"}) {
        app->CallIfPresent("DailyTokenManager", hide);
        for (int i = 0; i < 120; ++i) app->Step(1.0 / 60);
    }
    Prefs::SetGameType(app->Store(), "Tournament");
    pisti::Run(*app).shell.autoplay = true;
    if (!app->LoadScreenNow("Game")) _exit(4);
    // Without the pauses the autoplay needs far fewer steps, which matters because the whole match
    // is replayed for each kill.
    for (auto* input : app->GetWorld().FindComponents<PlayerInput>(true))
        input->autoplayMinPause = input->autoplayMaxPause = 0;
    // The loop below stops at a winner or after 30 minutes of game time, whichever comes first, so
    // a match that never ends cannot keep it going.
    auto* end = app->FindComponent<EndTurnManager>();
    while (end && end->matchWinner == 0 && app->Time() < 30 * 60) app->Step(0.1);
    // One more second of game time lets work that follows the end of the match run before the app
    // goes.
    for (int i = 0; i < 60; ++i) app->Step(1.0 / 60);
    // `_exit` runs no destructors, so the app and the store it owns must be released by hand to
    // close the database.
    app.reset();
    _exit(0);
}

// Handed to `KeepSnapshot` through the `void*` of the commit hook; it must outlive the reference
// run.
struct Reference {
    std::string path, snapshots;
};
// Copies the database and its journal under the number of the commit. Both are needed, since
// recent commits may still be only in the journal. Errors are ignored because the `-wal` need not
// exist.
void KeepSnapshot(int commit, void* user) {
    const auto* ref = static_cast<const Reference*>(user);
    const std::string to = ref->snapshots + "/" + std::to_string(commit) + ".db";
    std::error_code ec;
    fs::copy_file(ref->path, to, ec);
    fs::copy_file(ref->path + "-wal", to + "-wal", ec);
}

// For each seed, one undisturbed run records the state after each commit, then the same run is
// repeated from the same base and killed at chosen points. What a kill leaves must equal one of
// the recorded states. With 5 commits there are 6 states, counting the base, and 5 * 2 + 10 = 20
// kill points.
void Kills(const std::string& dir, int rounds) {
    for (int seed = 1; seed <= 12 * rounds; ++seed) {
        const std::string base = dir + "/base.db";
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directories(dir + "/snapshots");
        {
            // Closing this store at the end of the block folds its journal into `base.db`, which
            // is why copying that one file is enough further down.
            auto store = SqliteStore::Open(base);
            Prefs::FirstRunEarly(*store, false);
            Prefs::FirstRunLate(*store);
            store->SetInt(Prefs::kGameCount, 12);
            store->SetInt(Prefs::kCoinsAmount, kBaseCoins);
            Prefs::SetTournamentDivison(*store, "4");
            store->SetInt("DIV4_STAGE", 3);
        }
        // State 0 is the untouched base, so `states[k]` is what commit k saved.
        std::vector<Snapshot> states{Read(base)};
        Reference ref{dir + "/ref.db", dir + "/snapshots"};
        fs::copy_file(base, ref.path);
        // The faulty disk is created inside the child, so its hooks never reach the stores the
        // parent opens.
        InChild(120, [&]() -> int {
            test::FaultyDisk disk;
            disk.OnCommit(&KeepSnapshot, &ref);
            PlayEvents(ref.path, static_cast<std::uint64_t>(seed));
        });
        int writes = 0;
        // Snapshots are numbered from 1 without gaps, so the first missing number ends the list.
        for (int k = 1; fs::exists(ref.snapshots + "/" + std::to_string(k) + ".db"); ++k)
            states.push_back(Read(ref.snapshots + "/" + std::to_string(k) + ".db"));
        for (const Snapshot& s : states)
            if (!WholeEvents(s)) ++g.inconsistent;
        const int commits = static_cast<int>(states.size()) - 1;
        // Journal writes of the whole run, for kills at random writes.
        writes = commits * 4;
        // Seeded by the round's own seed, so the random kill points repeat from run to run.
        std::mt19937 random(static_cast<unsigned>(seed));
        std::vector<std::pair<int, int>> points;  // (mode, n): 0 before commit, 1 inside, 2 write
        for (int k = 1; k <= commits; ++k) points.push_back({0, k}), points.push_back({1, k});
        // With 10 commits the write number falls between 1 and 40. One past the last real write
        // kills nothing, and that run is skipped below.
        for (int i = 0; i < 10; ++i) points.push_back({2, 1 + static_cast<int>(random() % writes)});
        for (const auto& [mode, n] : points) {
            const std::string path = dir + "/kill.db";
            for (const char* s : {"", "-wal", "-shm"}) fs::remove(path + s, ec);
            fs::copy_file(base, path);
            // `mode` and `n` are copied by name because C++17 does not let a lambda capture
            // structured bindings directly.
            const int status = InChild(120, [&, mode = mode, n = n]() -> int {
                test::FaultyDisk disk;
                if (mode == 0) disk.DieBeforeCommit(n);
                if (mode == 1) disk.DieInsideCommit(n);
                if (mode == 2) disk.DieBeforeWrite(n);
                PlayEvents(path, static_cast<std::uint64_t>(seed));
            });
            if (status != test::FaultyDisk::kKilled) continue;  // the run ended first
            ++g.kills;
            const Snapshot after = Read(path);
            int at = -1;
            // The whole snapshot is compared, so one differing key is enough to reject a state.
            for (std::size_t i = 0; i < states.size(); ++i)
                if (states[i] == after) at = static_cast<int>(i);
            // No recorded state fits: the file holds part of a commit or something no commit
            // wrote. A kill at a random write can fall anywhere, so for mode 2 any recorded state
            // will do, while modes 0 and 1 must give exactly state n - 1.
            if (at < 0) {
                ++g.inconsistent;
            } else if (mode != 2 && at != n - 1) {
                ++g.lostSaved;  // a kill before commit n must leave what commit n-1 saved
            } else {
                ++g.killsExact;
            }
        }
    }
}

// --- damage -----------------------------------------------------------------------------

// A profile as a long-time player's: the first-run values, statistics and a year of dates.
void WritePlayedProfile(const std::string& path, bool withJournal,
                        std::map<std::string, std::string>& truth, int& gameCountInMain) {
    // Builds the profile in two stages: the bulk goes into the main file, then, if asked, 13 later
    // saves stay in the journal: counts 379 to 390 and the name. `truth` is read from the open
    // store, so it includes those saves.
    std::error_code ec;
    for (const char* s : {"", "-wal", "-shm"}) fs::remove(path + s, ec);
    {
        auto store = SqliteStore::Open(path);
        StoreGroup group(*store);
        Prefs::FirstRunEarly(*store, true);
        Prefs::FirstRunLate(*store);
        for (const std::string& key : Stats::AllKeys()) store->SetInt(key, 3);
        for (int day = 0; day < 300; ++day) {
            std::string key = std::to_string(day);  // built in steps: GCC's -O3 -Wrestrict
            key.insert(0, 1, 'D');                  // misreads "D" + ... + "2026"
            key.append("2026");
            // Day 45, for example, becomes key `D452026` with value 3. The 300 keys spread the
            // data over several pages, so that one damaged page hits only some of them.
            store->SetInt(key, day % 21);
        }
        store->SetString(Prefs::kRegDates, std::string(3000, 'r'));
        store->SetInt(Prefs::kGameCount, 378);
        store->SetInt(Prefs::kCoinsAmount, 3585050);
    }
    gameCountInMain = 378;
    std::string wal, main;
    // Opened again after the block above has closed, so the journal starts with nothing from the
    // bulk of the profile.
    auto store = SqliteStore::Open(path);
    if (withJournal) {
        for (int i = 1; i <= 12; ++i) store->SetInt(Prefs::kGameCount, 378 + i);
        store->SetString("Player Name", "Son Oyuncu");
        // Both files are read while the store is open: closing it would move the journal into the
        // main file and delete it.
        wal = ReadBytes(path + "-wal");
        main = ReadBytes(path);
    }
    truth.clear();
    for (const std::string& key : store->Keys()) truth[key] = Value(*store, key);
    store.reset();
    // Puts back the pair as it was before the close, which is the state of a game that stopped
    // without closing its store.
    if (withJournal) {
        WriteBytes(path, main);
        WriteBytes(path + "-wal", wal);
    }
}

// Each round damages a fresh profile, opens it in a child and compares it with `truth`. The
// generator has a fixed seed, so a round number in the verbose output can be found again. Odd
// rounds have a journal.
void Damage(const std::string& dir, int rounds) {
    std::mt19937 random(2026);
    const std::string path = dir + "/profile.db";
    fs::create_directories(dir);
    for (int round = 0; round < 320 * rounds; ++round) {
        const bool withJournal = round % 2 == 1;
        std::map<std::string, std::string> truth;
        int inMain = 0;
        WritePlayedProfile(path, withJournal, truth, inMain);
        std::string main = ReadBytes(path);
        std::string wal = withJournal ? ReadBytes(path + "-wal") : "";
        const std::size_t pages = main.size() / 4096;
        // Which keys live on which page of the main file: each page blanked in turn.
        std::map<std::size_t, std::set<std::string>> onPage;
        // The keys found with nothing blanked are the baseline; a key that disappears when page p
        // is blanked depends on page p. A key whose page also has a copy in the journal is still
        // found, and so is not tied to the main file's page.
        const Salvage all = SalvageRows(main, wal);
        for (std::size_t p = 0; p < pages; ++p) {
            std::string blank = main;
            blank.replace(p * 4096, 4096, std::string(4096, '\0'));
            const Salvage some = SalvageRows(blank, wal);
            for (const auto& [key, value] : all.values)
                if (!some.values.count(key)) onPage[p].insert(key);
        }
        // Kind 4 needs a journal; without one it falls through to the last branch, so there 2 of
        // the 6 values damage two pages.
        const int kind = static_cast<int>(random() % 6);
        std::set<std::size_t> hurt;
        bool inJournal = false;
        auto pick = [&] { return static_cast<std::size_t>(random() % pages); };
        if (kind == 0) {  // a few bytes flipped in one page
            const std::size_t p = pick();
            hurt.insert(p);
            // The limit is drawn anew at each test, giving one to eight flips. The XOR mask is 1
            // to 255 and never 0, so each flip changes its byte.
            for (int i = 0; i < 1 + static_cast<int>(random() % 8); ++i)
                main[p * 4096 + random() % 4096] ^= static_cast<char>(1 + random() % 255);
        } else if (kind == 1) {  // a page of noise
            const std::size_t p = pick();
            hurt.insert(p);
            for (std::size_t i = 0; i < 4096; ++i) main[p * 4096 + i] = static_cast<char>(random());
        } else if (kind == 2) {  // a page of zeros
            const std::size_t p = pick();
            hurt.insert(p);
            main.replace(p * 4096, 4096, std::string(4096, '\0'));
        } else if (kind == 3) {  // cut short
            // At least one page stays and at least one goes, which needs a profile of two pages or
            // more.
            const std::size_t keep = 1 + random() % (pages - 1);
            for (std::size_t p = keep; p < pages; ++p) hurt.insert(p);
            main.resize(keep * 4096 - (random() % 2) * 1000);
            // Half of the cuts take 1000 bytes more, which also hurts the last kept page. With
            // `keep` 4 the size is 16384 or 15384; divided by 4096 that gives page 4, already in
            // the set, or page 3, the one cut into.
            hurt.insert(main.size() / 4096);
        } else if (kind == 4 && withJournal) {  // bytes of the journal
            inJournal = true;
            // The first 32 bytes are the journal's own header and are spared, so the damage lands
            // in the frames.
            for (int i = 0; i < 1 + static_cast<int>(random() % 4); ++i)
                wal[32 + random() % (wal.size() - 32)] ^= static_cast<char>(1 + random() % 255);
        } else {  // a byte in each of two pages
            // Both draws may pick the same page; the set then holds it once.
            for (int i = 0; i < 2; ++i) {
                const std::size_t p = pick();
                hurt.insert(p);
                main[p * 4096 + random() % 4096] ^= static_cast<char>(1 + random() % 255);
            }
        }
        WriteBytes(path, main);
        if (withJournal) WriteBytes(path + "-wal", wal);
        ++g.damaged;
        if (withJournal) ++g.damagedWithJournal;

        // Keys that must survive, since none of their pages was hurt. Damage to the journal marks
        // all keys as touched, so those rounds are judged only by wrong values and by what the
        // notice says.
        std::set<std::string> intact;
        for (const auto& [key, value] : truth) {
            bool touched = inJournal;
            for (std::size_t p : hurt) touched = touched || onPage[p].count(key);
            // A page's newest copy may be in the journal, which is not damaged here.
            if (!touched) intact.insert(key);
        }
        const int status = InChild(30, [&] {
            std::vector<std::string> lines;
            auto store = SqliteStore::Open(path, [&](const std::string& l) { lines.push_back(l); });
            // The findings travel home as bits of the exit status: 1 an intact value lost, 2 a
            // wrong value, 4 a silent change, 8 an untrue message, 32 a torn last write.
            int code = 0;
            const StoreNotice notice = store->Notice();
            bool differs = false;
            for (const auto& [key, value] : truth) {
                const bool has = store->HasKey(key);
                if (has && Value(*store, key) != value) {
                    // Saves the journal's break took back (older counts) are said, not silent.
                    const bool wentBack = (key == Prefs::kGameCount || key == "Player Name") &&
                                          notice.kind == StoreNotice::Kind::JournalDamaged;
                    if (!wentBack) code |= 2;  // a wrong value
                    if (!wentBack && std::getenv("PISTI_FAULTS_VERBOSE")) {
                        std::fprintf(stderr, "round %d kind %d: %s is '%s', was '%s' (notice %d)\n",
                                     round, kind, key.c_str(), Value(*store, key).c_str(),
                                     value.c_str(), static_cast<int>(notice.kind));
                        for (const std::string& l : lines)
                            std::fprintf(stderr, "    %s\n", l.c_str());
                    }
                }
                // The count and the name are left out because the journal's saves change them, so
                // going back to an older state can remove them even when their page is whole.
                if (!has && intact.count(key) && key != Prefs::kGameCount && key != "Player Name")
                    code |= 1;  // an intact value lost
                differs = differs || !has || Value(*store, key) != value;
            }
            // Only the last save gone, with nothing said: its frame failed its checksum at the
            // end of the journal, which is what a torn last write looks like; SQLite drops it.
            bool onlyLast = store->GetInt(Prefs::kGameCount) == 390;
            for (const auto& [key, value] : truth)
                if (key != "Player Name" && (!store->HasKey(key) || Value(*store, key) != value))
                    onlyLast = false;
            // A lost name with the count still at 390 first sets bit 2 if an older name is found;
            // here it gets 32 and the next line clears the 2, so the case is counted once.
            if (differs && notice.kind == StoreNotice::Kind::None) code |= onlyLast ? 32 : 4;
            if (code & 32) code &= ~2;  // counted as a torn last write instead
            // If the count went back to 385 and the name is gone, 5 + 1 = 6 saves were lost, and
            // the notice must say 6.
            if (notice.kind == StoreNotice::Kind::JournalDamaged) {
                // How far back it went: the counts not reached, and the name when it is gone.
                const int lost = 390 - store->GetInt(Prefs::kGameCount) +
                                 (store->GetString("Player Name") != "Son Oyuncu");
                if (notice.savesLost != lost) {
                    code |= 8;
                    if (std::getenv("PISTI_FAULTS_VERBOSE"))
                        std::fprintf(stderr, "round %d: said %d saves, went back %d\n", round,
                                     notice.savesLost, lost);
                }
            }
            if (notice.kind != StoreNotice::Kind::None && lines.empty()) code |= 8;  // untrue
            // A `kept` of zero is not checked; any other figure must equal the number of keys now
            // in the store.
            if (notice.kind == StoreNotice::Kind::Damaged && notice.kept &&
                notice.kept != static_cast<int>(store->Keys().size()))
                code |= 8;
            return code;
        });
        // Hangs and crashes come back negative and were counted by `InChild`. They must not reach
        // the bit tests, as -1 has all bits set.
        if (status > 0) {
            if (status & 1) ++g.intactLost;
            if (status & 2) ++g.wrongValues;
            if (status & 4) ++g.silent;
            if (status & 8) ++g.untrue;
            if (status & 32) ++g.tornLike;
        }
        // Deletes by prefix, so that files an opening left beside the profile under a longer name
        // do not reach the next round.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.path().filename().string().find("profile.db") == 0)
                fs::remove(entry.path(), ec);
    }
}

// --- i/o errors -------------------------------------------------------------------------

void IoErrors(const std::string& dir, int rounds) {
    fs::create_directories(dir);
    const std::string path = dir + "/profile.db";
    std::mt19937 random(7);
    for (int round = 0; round < 100 * rounds; ++round) {
        std::map<std::string, std::string> truth;
        int inMain = 0;
        WritePlayedProfile(path, round % 2 == 1, truth, inMain);
        // The bytes of both files together, to tell later whether a run with failing reads wrote
        // anything.
        const std::string before = ReadBytes(path) + ReadBytes(path + "-wal");
        // Rounds 0 and 1 of every three fail reads, round 2 fails writes. As the journal
        // alternates by twos, six rounds cover each pairing.
        const bool reads = round % 3 != 2;
        const int from = 1 + static_cast<int>(random() % 12);
        const int to = from + static_cast<int>(random() % 8);
        const int files = 1 + static_cast<int>(random() % 3);
        ++g.ioRuns;
        const int status = InChild(30, [&] {
            test::FaultyDisk disk;
            // Read faults are set before the store opens, so that opening itself meets them; write
            // faults come only after a good open.
            if (reads) disk.FailReads(from, to, files);
            std::vector<std::string> lines;
            auto store = SqliteStore::Open(path, [&](const std::string& l) { lines.push_back(l); });
            int code = 0;
            if (!store->Healthy() && lines.empty()) code |= 8;
            if (!reads) {
                disk.FailWrites(true);
                store->SetInt("Coins Amount", 1);
                if (store->Healthy()) code |= 8;  // a failed write reported saved
                disk.FailWrites(false);
                store->SetInt("Win Count", 99);  // catches up, the failed write with it
            }
            return code;
        });
        if (status < 0) continue;
        if (status & 8) ++g.untrue;
        // Changed bytes alone are no fault: the values are compared, and only those that differ
        // count.
        if (reads && ReadBytes(path) + ReadBytes(path + "-wal") != before) {
            // Only a read error may have changed nothing; a retried open that worked may
            // replay the journal into the file, which loses nothing.
            auto check = SqliteStore::Open(path, [](const std::string&) {});
            for (const auto& [key, value] : truth)
                if (Value(*check, key) != value) ++g.ioTouched;
        }
        // Opened in the parent with no faults active, so a value missing now is really gone from
        // the file.
        auto after = SqliteStore::Open(path, [](const std::string&) {});
        for (const auto& [key, value] : truth) {
            // The write rounds change these two keys on purpose; they are checked on their own
            // after the loop.
            if (!reads && (key == "Coins Amount" || key == "Win Count")) continue;
            if (!after->HasKey(key) || Value(*after, key) != value) {
                ++g.ioLost;
                if (std::getenv("PISTI_FAULTS_VERBOSE"))
                    std::fprintf(
                        stderr, "i/o round %d (%s %d-%d, %d files): %s is '%s', was '%s'\n", round,
                        reads ? "reads" : "writes", from, to, files, key.c_str(),
                        after->HasKey(key) ? Value(*after, key).c_str() : "absent", value.c_str());
            }
        }
        // Coins of 1 show that the save made during the failure was written with the later one,
        // and wins of 99 that the later one was kept.
        if (!reads && (after->GetInt("Coins Amount") != 1 || after->GetInt("Win Count") != 99))
            ++g.ioLost;
        after.reset();
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.path().filename().string().find("profile.db") == 0)
                fs::remove(entry.path(), ec);
    }
}

}  // namespace
}  // namespace pisti

int main(int argc, char** argv) {
    using namespace pisti;
    // Zero, a negative number or text that is not a number all give one round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    // `mkdtemp` writes the chosen name over the six X's, so the pattern must be an array that can
    // be changed.
    char pattern[] = "/tmp/pisti-store-faults-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    Kills(dir + "/kills", rounds);
    std::printf("kills at commits and writes: %d (exact %d), inconsistent %d, saves lost %d\n",
                g.kills, g.killsExact, g.inconsistent, g.lostSaved);
    Damage(dir + "/damage", rounds);
    std::printf(
        "damaged profiles: %d (%d with a journal): intact values lost %d, wrong values %d, "
        "silent %d; last save's frame damaged, dropped as a torn write %d\n",
        g.damaged, g.damagedWithJournal, g.intactLost, g.wrongValues, g.silent, g.tornLike);
    IoErrors(dir + "/io", rounds);
    std::printf("i/o error runs: %d: file changed %d, values lost %d\n", g.ioRuns, g.ioTouched,
                g.ioLost);
    // These three cover all parts of the run, so they are printed last.
    std::printf("hangs %d, crashes %d, untrue messages %d\n", g.hangs, g.crashes, g.untrue);
    std::error_code ec;
    fs::remove_all(dir, ec);
    // Torn last writes are left out on purpose: dropping an incomplete final frame is what SQLite
    // does after a power cut as well.
    const bool clean = !g.inconsistent && !g.lostSaved && !g.intactLost && !g.wrongValues &&
                       !g.silent && !g.ioTouched && !g.ioLost && !g.hangs && !g.crashes &&
                       !g.untrue;
    return clean ? 0 : 1;
}
