// SPDX-License-Identifier: GPL-3.0-or-later
// The pisti executable: reads the command line, picks the back end (a window, or headless
// with offscreen screenshots), and runs the game, optionally driven by a script.
#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "game/Game.h"
#include "game/RunState.h"
#include "platform/DataPaths.h"
#include "platform/DrawList.h"
#include "platform/FramePacing.h"
#include "platform/RunningCopy.h"
#include "platform/Script.h"
#include "platform/SystemLanguage.h"
#include "platform/WindowSettings.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/RendererNote.h"
#include "platform/sdl/SdlCanvas.h"
#include "platform/sdl/SdlSound.h"
#include "platform/sdl/SdlSystem.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/TtfLoad.h"
#include "platform/sqlite/SqliteStore.h"
#include "profile/UserPrefsContoller.h"
#include "shell/HouseAds.h"
#include "table/TableKind.h"

#ifndef PISTI_RELATIVE_DATA
#define PISTI_RELATIVE_DATA "../share/pisti"
#endif

namespace pisti {
namespace {

#ifndef PISTI_HOMEPAGE
#define PISTI_HOMEPAGE ""
#endif

constexpr const char* kUsage =
    R"(usage: pisti [options]

Pişti against the computer, in a portrait window.

options:
  -h, --help             show this help and exit
  --version              show the version and licence and exit
  --profile PATH         the profile file (default: $XDG_DATA_HOME/pisti/profile.db,
                         else ~/.local/share/pisti/profile.db; headless: in memory)
  --fresh-profile        delete the profile file first (regular files only), start as on a
                         first run
  --seed N               seed of the game's random choices (default: from the clock)
  --today YYYY-MM-DD     pretend the local date is this one
  --headless             no window, no sound; the clock steps exactly 1/60 s a frame, as
                         fast as the machine allows; needs --script or --autoplay
  --screen NAME          start on this screen instead of the splash screen
  --script FILE          run the commands of FILE ('-' reads stdin; see the manual page)
  --autoplay             the player's side throws its cards by itself (headless and with
                         no script, one match from the table, its score, and the end)
  --table 2|3|4|2v2      friendly matches at this table (stored, as the settings popup does):
                         two, three or four each alone, or two against two in partnerships
  --target 51|101|151    friendly matches play to this score (stored)
  --ads house|offline    the game's own advertisements (default in a window), or the
                         stand-in that rewards at once and draws nothing (default headless)
  --size WxH             window size, also of headless screenshots (default 540x960, or
                         the size remembered from the last run)
  --assets DIR           built pictures, fonts and sounds (default: the installed ones in
                         ../share/pisti/assets beside the binary, else the build's assets)
  --scenes DIR           screen files (default: ../share/pisti/scenes beside the binary,
                         else the source tree's assets/scenes)
  --verbose              developer log on stderr
An option's value may also follow an equals sign: --seed=7.

keys:
  1 to 4                 throw your cards, from left to right
  Escape                 the in-game settings, or close the popup on top
  F11, Alt+Enter         fullscreen on and off

files:
  profile.db             progress and settings (see --profile)
  window.ini             the window's size, place and fullscreen, beside the profile
  renderer.ini           where OpenGL runs on the CPU: drawn in software, not tried each start
  profile.db.lock        held while the game runs: one run at a time on a profile
  profile.db.sock        where a second start asks the running window to come forward

exit status: 0 done (or the window already running on the profile was brought
  forward), 1 a script expectation failed, no game data, no display, the start screen
  does not load, or the profile is in use by a run that cannot be brought forward, 2 bad
  arguments or a bad script.
)";

// GNU's form: name and version, copyright, licence, no warranty.
constexpr const char* kVersion =
    "pisti " PISTI_VERSION
    "\n"
    "Copyright (C) 2026 The Pişti developers\n"
    "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// The last line of --help: where to report bugs, when the build named a project page.
std::string ReportBugsLine() {
    const std::string page = PISTI_HOMEPAGE;
    if (page.empty())
        return "\nreport bugs: to whoever gave you this copy of the game (it was built without a "
               "project page)\n";
    return "\nreport bugs: " + page + "\n";
}

struct CommandLine {
    GameOptions game;
    bool headless = false;
    bool freshProfile = false;
    bool seedGiven = false;
    std::string screen;
    std::string script;
    std::string ads;  // empty: house in a window, offline headless
    int width = 540, height = 960;
    bool sizeGiven = false;
};

struct UsageError {
    std::string message;
};

// Digits only: no sign, no space, no more than `digits` of them.
bool ParseDigits(std::string_view s, std::size_t digits, int& value) {
    if (s.empty() || s.size() > digits) return false;
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool ParseDate(const std::string& s, Date& date) {
    int y = 0, m = 0, d = 0;
    const std::string_view v = s;
    if (s.size() != 10 || s[4] != '-' || s[7] != '-' || !ParseDigits(v.substr(0, 4), 4, y) ||
        !ParseDigits(v.substr(5, 2), 2, m) || !ParseDigits(v.substr(8, 2), 2, d))
        return false;
    if (y < 1900 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
    date = {y, m, d};
    return true;
}

bool ParseSeed(const std::string& s, std::uint64_t& seed) {
    if (s.empty() || s.size() > 20 ||
        !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    try {
        seed = std::stoull(s);
    } catch (...) {
        return false;
    }
    return true;
}

bool ParseSize(const std::string& s, int& w, int& h) {
    const auto x = s.find('x');
    if (x == std::string::npos) return false;
    const std::string_view v = s;
    if (!ParseDigits(v.substr(0, x), 5, w) || !ParseDigits(v.substr(x + 1), 5, h)) return false;
    return w >= 90 && h >= 160 && w <= 8192 && h <= 8192;
}

// Returns nothing when --help or --version was answered. GNU's forms: `--opt value` and
// `--opt=value` alike, `--` ends the options (and the game takes no other arguments).
std::optional<CommandLine> Parse(int argc, char** argv) {
    CommandLine cl;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--") {
            if (i + 1 < args.size()) throw UsageError{"unexpected argument '" + args[i + 1] + "'"};
            break;
        }
        if (args[i].size() < 2 || args[i][0] != '-')
            throw UsageError{"unexpected argument '" + args[i] + "' (see --help)"};
        std::string a = args[i];
        std::optional<std::string> attached;  // the value of --opt=value
        if (a.rfind("--", 0) == 0) {
            if (const auto eq = a.find('='); eq != std::string::npos) {
                attached = a.substr(eq + 1);
                a.resize(eq);
            }
        }
        auto value = [&]() -> std::string {
            if (attached) return *attached;
            if (i + 1 >= args.size()) throw UsageError{a + " needs a value (see --help)"};
            return args[++i];
        };
        // A switch takes no value: --headless=yes is a mistake worth naming.
        auto flag = [&]() {
            if (attached) throw UsageError{"option '" + a + "' takes no value"};
            return true;
        };
        if (a == "--help" || a == "-h") {
            flag();
            std::cout << kUsage << ReportBugsLine();
            return std::nullopt;
        } else if (a == "--version") {
            flag();
            std::cout << kVersion;
            return std::nullopt;
        } else if (a == "--profile") {
            cl.game.profilePath = value();
            if (cl.game.profilePath.empty()) throw UsageError{"--profile needs a path"};
        } else if (a == "--fresh-profile") {
            cl.freshProfile = flag();
        } else if (a == "--seed") {
            const std::string v = value();
            if (!ParseSeed(v, cl.game.seed))
                throw UsageError{"--seed needs a whole number >= 0, got '" + v + "'"};
            cl.seedGiven = true;
        } else if (a == "--today") {
            const std::string v = value();
            Date d;
            if (!ParseDate(v, d))
                throw UsageError{"--today needs a date YYYY-MM-DD, got '" + v + "'"};
            cl.game.today = d;
        } else if (a == "--headless") {
            cl.headless = flag();
        } else if (a == "--screen") {
            cl.screen = value();
        } else if (a == "--script") {
            cl.script = value();
            if (cl.script.empty()) throw UsageError{"--script needs a file ('-': stdin)"};
        } else if (a == "--autoplay") {
            cl.game.autoplay = flag();
        } else if (a == "--table") {
            cl.game.table = value();
            if (!TableKind::FromPlayersValue(cl.game.table) || cl.game.table.empty())
                throw UsageError{"--table needs 2, 3, 4 or 2v2, got '" + cl.game.table + "'"};
        } else if (a == "--target") {
            const std::string v = value();
            cl.game.target = v == "51" ? 51 : v == "101" ? 101 : v == "151" ? 151 : 0;
            if (cl.game.target == 0)
                throw UsageError{"--target needs 51, 101 or 151, got '" + v + "'"};
        } else if (a == "--ads") {
            cl.ads = value();
            if (cl.ads != "house" && cl.ads != "offline")
                throw UsageError{"--ads needs house or offline, got '" + cl.ads + "'"};
        } else if (a == "--size") {
            const std::string v = value();
            if (!ParseSize(v, cl.width, cl.height))
                throw UsageError{"--size needs WIDTHxHEIGHT (at least 90x160), got '" + v + "'"};
            cl.sizeGiven = true;
        } else if (a == "--assets") {
            cl.game.assetsDir = value();
            if (cl.game.assetsDir.empty()) throw UsageError{"--assets needs a folder"};
        } else if (a == "--scenes") {
            cl.game.scenesDir = value();
            if (cl.game.scenesDir.empty()) throw UsageError{"--scenes needs a folder"};
        } else if (a == "--verbose") {
            cl.game.verbose = flag();
        } else {
            throw UsageError{"unknown option '" + a + "' (see --help)"};
        }
    }
    std::error_code ec;
    if (!cl.game.assetsDir.empty() && !std::filesystem::is_directory(cl.game.assetsDir, ec))
        throw UsageError{"--assets: no folder " + cl.game.assetsDir};
    if (!cl.game.scenesDir.empty() && !std::filesystem::is_directory(cl.game.scenesDir, ec))
        throw UsageError{"--scenes: no folder " + cl.game.scenesDir};
    // A headless run is a test or a demonstration: it keeps its hands off the player's own
    // profile unless one is named.
    if (cl.game.profilePath.empty() && !cl.headless) {
        cl.game.profilePath = DefaultProfilePath();
        if (cl.game.profilePath.empty())
            throw UsageError{
                "no home folder (HOME is unset and the password database has none); "
                "name the profile with --profile FILE"};
    }
    if (!cl.seedGiven)
        cl.game.seed =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return cl;
}

// Deletes the profile and its journal files, but only regular files: a path naming a
// device, a folder or a link is refused whole, before anything is deleted.
bool RemoveProfile(const std::string& path, std::string& error) {
    constexpr const char* kSuffixes[] = {"", "-wal", "-shm", "-journal"};
    std::error_code ec;
    for (const char* suffix : kSuffixes) {
        const std::filesystem::file_status status =
            std::filesystem::symlink_status(path + suffix, ec);
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
            error =
                "--fresh-profile: " + path + suffix + " is not a regular file; nothing was deleted";
            return false;
        }
    }
    for (const char* suffix : kSuffixes) {
        std::filesystem::remove(path + suffix, ec);
        if (ec) {
            error = "--fresh-profile: cannot delete " + path + suffix + ": " + ec.message();
            return false;
        }
    }
    return true;
}

// Store messages come before the app (and its log) exists; they wait here until it does.
struct StoreMessages {
    Log* log = nullptr;
    std::vector<std::string> early;
    // The one place a store message reaches standard error.
    void operator()(const std::string& line) {
        std::cerr << "pisti: " << line << '\n';
        if (log)
            log->Warn(line);
        else
            early.push_back(line);
    }
};

class HeadlessHost : public ScriptHost {
  public:
    HeadlessHost(App& app, std::string assetsDir, int width, int height)
        : app_(app), assetsDir_(std::move(assetsDir)), width_(width), height_(height) {}
    bool Screenshot(const std::string& file, std::string& error) override {
        if (!canvas_) {
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
            canvas_ = std::make_unique<OffscreenCanvas>(width_, height_, assetsDir_, app_.GetLog());
        }
        list_.Build(app_.GetWorld(), app_.Pictures());
        return canvas_->Shoot(list_, file, error);
    }

  private:
    App& app_;
    std::string assetsDir_;
    int width_, height_;
    DrawList list_;
    std::unique_ptr<OffscreenCanvas> canvas_;
};

class WindowHost : public ScriptHost {
  public:
    explicit WindowHost(SdlWindow& window) : window_(window) {}
    bool Screenshot(const std::string& file, std::string& error) override {
        return window_.Screenshot(file, error);
    }

  private:
    SdlWindow& window_;
};

// SIGTERM and SIGINT end the game at once, as a Unix program ends (the profile is saved as
// it goes); only the window's close button asks first. A signal handler can only set a flag.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int signal) {
    stopSignal = signal;
}

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool StopSignalled(App& app) {
    if (stopSignal == 0) return false;
    app.GetLog().Info(std::string("stopped by ") + (stopSignal == SIGINT ? "SIGINT" : "SIGTERM"));
    return true;
}

// A later start on the profile asked for the window; a headless run has none to show.
void AnswerWithoutWindow(App& app, CopyBeacon* beacon) {
    if (beacon && beacon->Answer([](const std::string&) { return false; }) > 0)
        app.GetLog().Info("a second start asked for the window; this run has none");
}

int RunHeadless(App& app, ScriptRunner* runner, CopyBeacon* beacon) {
    constexpr double kFrame = 1.0 / 60.0;
    while (!app.QuitRequested() && !StopSignalled(app)) {
        AnswerWithoutWindow(app, beacon);
        if (runner) {
            const ScriptRunner::State state = runner->BeforeFrame();
            if (state != ScriptRunner::State::Running) return runner->ExitStatus();
        }
        app.Step(kFrame);
    }
    return runner ? runner->ExitStatus() : 0;
}

// Until the match's result popup opens (or the game quits), then the final score.
int RunOneMatch(App& app, CopyBeacon* beacon) {
    constexpr double kFrame = 1.0 / 60.0;
    constexpr double kLongestMatch = 3 * 3600;  // of game time: a stuck table ends the run
    for (double t = 0; !app.QuitRequested(); t += kFrame) {
        AnswerWithoutWindow(app, beacon);
        if (const ObjRef end = app.Find("GameEndContainer"); end && end->ActiveInTree()) {
            const TableState& table = Run(app).table;
            std::cout << "match over: player " << table.playerScore << ", computer "
                      << table.compScore << '\n';
            return 0;
        }
        if (t > kLongestMatch) {
            std::cerr << "pisti: the match did not end in " << kLongestMatch / 3600
                      << " hours of game time\n";
            return 1;
        }
        app.Step(kFrame);
    }
    return 0;
}

int RunWindow(App& app, SdlWindow& window, ScriptRunner* runner, CopyBeacon* beacon) {
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    const auto frameSeconds = [&] { return 1.0 / app.TargetFrameRate(); };
    const auto started = Clock::now();
    auto last = started;
    auto deadline = last;
    FrameStats stats;      // a developer's frame-pacing check, every 600 frames
    int still = 0;         // frames in a row that looked like the one before
    bool waited = true;    // the time since the last frame was spent waiting, not drawing
    double longest = 0.1;  // the most game time the next frame may step
    double stepSeconds = 0, drawSeconds = 0;  // of the last frame
    bool scripted = runner != nullptr;
    while (!app.QuitRequested() && !StopSignalled(app)) {
        if (!window.PumpEvents()) break;
        if (beacon && beacon->Answer([&](const std::string& startupId) {
                return window.BringForward(startupId);
            }) > 0)
            app.GetLog().Info("a second start brought the window forward");
        if (window.Paused()) {
            window.WaitForEvent(100);
            last = deadline = Clock::now();
            waited = true;
            still = 0;
            continue;
        }
        if (scripted) {
            const ScriptRunner::State state = runner->BeforeFrame();
            if (state == ScriptRunner::State::Quit || state == ScriptRunner::State::Failed)
                return runner->ExitStatus();
            if (state == ScriptRunner::State::Finished) scripted = false;  // the game goes on
        }
        const auto now = Clock::now();
        const double gap = seconds(now - last);
        if (!waited) {
            stats.Add(gap);
            if (FrameStats::Dropped(gap, frameSeconds())) {
                // What the frame before spent in the game and in drawing, to find the cause.
                char line[128];
                std::snprintf(
                    line, sizeof line, "long frame %.1f ms at %.2f s (step %.1f ms, draw %.1f ms)",
                    1000 * gap, seconds(now - started), 1000 * stepSeconds, 1000 * drawSeconds);
                app.GetLog().Info(line);
            }
        }
        const double dt = std::clamp(gap, 0.0, longest);
        last = now;
        waited = false;
        longest = 0.1;
        app.Step(dt);
        const auto stepped = Clock::now();
        still = window.Draw() ? 0 : still + 1;
        stepSeconds = seconds(stepped - now);
        drawSeconds = seconds(Clock::now() - stepped);
        if (stats.Full()) app.GetLog().Info(stats.Summary(frameSeconds()));
        // Nothing moves and nothing is due: wait for an event, or the next thing due.
        const double rest = scripted ? 0 : IdleWait(app.QuietFor(), still, frameSeconds());
        if (rest > 0) {
            window.WaitForEvent(static_cast<int>(std::ceil(rest * 1000)));
            deadline = Clock::now();
            window.Skipped(static_cast<int>(seconds(deadline - last) / frameSeconds()));
            longest = std::max(0.1, rest + frameSeconds());
            waited = true;
            continue;
        }
        // Sleep to the next frame's deadline, whether or not vsync already waited.
        deadline += std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(frameSeconds()));
        const auto after = Clock::now();
        if (deadline > after)
            std::this_thread::sleep_until(deadline);
        else if (after - deadline > std::chrono::milliseconds(100))
            deadline = after;  // far behind (a stall): don't rush to catch up
    }
    return runner ? runner->ExitStatus() : 0;
}

// The profile's own language (the running copy's), else the system's.
bool RefusalInTurkish(const CommandLine& cl) {
    if (const std::optional<std::string> language =
            PeekProfileString(cl.game.profilePath, UserPrefsContoller::kGameLanguage)) {
        if (*language == "TR") return true;
        if (*language == "ENG") return false;
    }
    return cl.game.systemTurkish.value_or(!cl.headless && SystemLanguageIsTurkish());
}

// Why this start stops: the profile is in use by a run that was not brought forward, or its
// lock cannot be taken (a guard that cannot be taken is never skipped: two runs would both
// write).
std::string StartRefusal(bool unavailable, KnockResult knock, bool turkish,
                         const std::string& profile, const std::string& problem) {
    if (unavailable)
        return turkish ? "Profil kilitlenemiyor (" + problem +
                             "); iki pencere birbirinin ilerlemesini silebilir, bu yüzden Pişti "
                             "açılmadı."
                       : "The profile cannot be locked (" + problem +
                             "); two windows could overwrite each other's progress, so Pişti "
                             "did not start.";
    if (knock == KnockResult::CannotRaise)
        return turkish ? "Pişti bu profille penceresiz (bir betikle) zaten çalışıyor (" + profile +
                             "). Önce onun bitmesini bekleyin."
                       : "Pişti is already running without a window (a script) with the profile " +
                             profile + ". Wait for it to end first.";
    return turkish ? "Pişti bu profille zaten açık (" + profile + "). Önce öbür pencereyi kapatın."
                   : "Pişti is already running with the profile " + profile +
                         ". Close the other window first.";
}

// Shows why the game does not start in its own popup, over its felt, until the player closes
// it (a script given drives that window); SDL's plain box only where it cannot be made.
void ShowRefusal(const CommandLine& cl, const std::string& message, bool turkish,
                 std::optional<Script>& script) {
    GameOptions options = cl.game;
    options.profilePath.clear();
    Log bootLog(cl.game.verbose);
    AppServices services = MakeHeadlessServices(options, &bootLog);
    services.pictures = std::make_unique<AssetPictures>(options.assetsDir);
    services.store->SetString(UserPrefsContoller::kGameLanguage, turkish ? "TR" : "ENG");
    std::unique_ptr<App> app = MakeApp(options, std::move(services));
    bool shown = false;
    if (app->ScreenExists("AlreadyOpen") && app->LoadScreenNow("AlreadyOpen")) {
        if (const ObjRef text = app->Find("AlreadyOpenText")) text->text->text = message;
        if (const ObjRef ok = app->Find("AlreadyOpenButtonText"))
            ok->text->text = turkish ? "TAMAM" : "OK";
        // The background the player chose, as the game's own screens show it.
        const std::optional<std::string> background =
            PeekProfileString(cl.game.profilePath, UserPrefsContoller::kBgColor);
        const ObjRef felt = app->Find("AlreadyOpenBG");
        if (felt && felt->picture && background && !background->empty() &&
            std::all_of(background->begin(), background->end(),
                        [](unsigned char c) { return std::isalnum(c); }) &&
            app->Pictures().PictureSize("Images/Backgrounds/" + *background))
            felt->picture->path = "Images/Backgrounds/" + *background;
        // Where the game's window would open, at its size; never fullscreen for a message.
        std::string problem;
        WindowPlace want = LoadWindowSettings(WindowSettingsPath(cl.game.profilePath), problem)
                               .value_or(WindowPlace{});
        want.fullscreen = false;
        if (cl.sizeGiven) {
            want.width = cl.width;
            want.height = cl.height;
        }
        SdlWindow window(*app, options.assetsDir);
        std::string error;
        if (window.Open(want, error)) {
            shown = true;
            WindowHost host(window);
            std::unique_ptr<ScriptRunner> runner;
            if (script)
                runner = std::make_unique<ScriptRunner>(std::move(*script), *app, host, std::cout,
                                                        std::cerr);
            RunWindow(*app, window, runner.get(), nullptr);
        }
    }
    if (!shown) ShowMessageBox("Pişti", message);
}

int Main(int argc, char** argv) {
    const auto startedAt = std::chrono::steady_clock::now();
    std::optional<CommandLine> parsed;
    try {
        parsed = Parse(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "pisti: " << e.message << '\n';
        return 2;
    }
    if (!parsed) return 0;
    CommandLine& cl = *parsed;

    // Installed data beside the binary, else the build tree's; an option names a folder itself.
    const std::string binaryDir = ExecutableFolder();
    const std::optional<DataFolders> buildTree = ReadBuildTree(binaryDir);
    const std::vector<DataFolders> places =
        DataFolderCandidates(binaryDir, PISTI_RELATIVE_DATA, buildTree ? binaryDir : "",
                             buildTree.value_or(DataFolders{}));
    const DataFolders given{cl.game.assetsDir, cl.game.scenesDir};
    const std::optional<DataFolders> data = FindDataFolders(places, given);
    if (!data) {
        std::cerr << "pisti: " << NoDataMessage(places, given) << '\n';
        return 1;
    }
    // Without fonts no label draws, without screens nothing shows: say so rather than run blank.
    if (const std::string missing = MissingData(*data); !missing.empty()) {
        std::cerr << "pisti: " << missing << '\n';
        return 1;
    }
    cl.game.assetsDir = data->assets;
    cl.game.scenesDir = data->scenes;

    // Headless with nothing to drive it would run its clock for ever without a sign.
    if (cl.headless && cl.script.empty() && !cl.game.autoplay) {
        std::cerr << "pisti: --headless needs --script FILE or --autoplay (a window needs "
                     "neither)\n";
        return 2;
    }
    // A headless demonstration: one match from the table, its score, the end.
    const bool oneMatch = cl.headless && cl.script.empty();
    if (oneMatch && cl.screen.empty()) cl.screen = "Game";

    // The whole script is checked before anything is played.
    std::optional<Script> script;
    if (!cl.script.empty()) {
        std::string error;
        script = ReadScriptFile(cl.script, error);
        if (!script) {
            std::cerr << "pisti: " << error << '\n';
            return 2;
        }
    }
    if (!cl.screen.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(cl.game.scenesDir + "/" + cl.screen + ".json", ec)) {
            std::cerr << "pisti: --screen: no screen file " << cl.game.scenesDir << "/" << cl.screen
                      << ".json\n";
            return 2;
        }
    }

    // SDL would turn the signals into a quit event, which asks during a match.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    CatchStopSignals();
    if (SDL_Init(0) != 0) {
        std::cerr << "pisti: " << SDL_GetError() << '\n';
        return 1;
    }
    // A window needs a desktop session; without one the game says so before it takes the
    // profile, instead of running where nobody can see it. When the display answers, SDL's
    // video (a hundred requests to the display, and Xlib reading its whole table of compose
    // sequences) starts only after the first screen is loaded, while its pictures decode.
    bool videoLater = false;
    const auto startVideo = [&videoLater] {
        videoLater = false;
        if (const std::string problem = NoDesktopSession(); !problem.empty()) {
            std::cerr << "pisti: " << problem << '\n';
            return false;
        }
        return true;
    };
    if (!cl.headless && !(videoLater = DisplayAnswers()) && !startVideo()) {
        SDL_Quit();
        return 1;
    }
    // The fonts' libraries load meanwhile (the first text drawn waits for them).
    struct Joined {
        std::thread thread;
        ~Joined() {
            if (thread.joinable()) thread.join();
        }
    } fontLibraries{PreloadTtf()};

    // One run per profile, held until the end of the run: a second would write over the
    // progress of the first from its own copy in memory. A second start that would open a
    // window brings the running one forward instead and ends quietly.
    std::optional<ProfileLock> profileLock;
    std::optional<CopyBeacon> beacon;
    if (!cl.game.profilePath.empty()) {
        profileLock.emplace(cl.game.profilePath);
        const ProfileLock::State state = profileLock->GetState();
        const std::string socketPath = CopySocketPath(ResolveProfilePath(cl.game.profilePath));
        if (state == ProfileLock::State::InUse || state == ProfileLock::State::Unavailable) {
            KnockResult knock = KnockResult::NoAnswer;
            if (state == ProfileLock::State::InUse && !cl.headless) {
                const char* startupId = std::getenv("DESKTOP_STARTUP_ID");
                knock = KnockOnRunningCopy(socketPath, std::chrono::seconds(3),
                                           startupId ? startupId : "");
                if (knock == KnockResult::Raised) {
                    SDL_Quit();
                    return 0;
                }
            }
            const bool turkish = RefusalInTurkish(cl);
            const std::string message =
                StartRefusal(state == ProfileLock::State::Unavailable, knock, turkish,
                             cl.game.profilePath, profileLock->Problem());
            std::cerr << "pisti: " << message << '\n';
            if (!cl.headless && (!videoLater || startVideo()))
                ShowRefusal(cl, message, turkish, script);
            SDL_Quit();
            return 1;
        }
        if (state == ProfileLock::State::Held) beacon.emplace(socketPath);
    }
    if (cl.freshProfile && !cl.game.profilePath.empty()) {
        std::string error;
        if (!RemoveProfile(cl.game.profilePath, error)) {
            std::cerr << "pisti: " << error << '\n';
            SDL_Quit();
            return 2;
        }
    }
    StoreMessages storeMessages;
    auto pictures = std::make_unique<AssetPictures>(cl.game.assetsDir);
    AssetPictures* picturesRaw = pictures.get();
    if (!cl.game.systemTurkish && !cl.headless) cl.game.systemTurkish = SystemLanguageIsTurkish();

    // The app owns the log the services write to; they get it once the app exists.
    Log bootLog(false);  // copied into the app's log, which prints it when verbose
    AppServices services = MakeHeadlessServices(cl.game, &bootLog);
    services.pictures = std::move(pictures);
    if (!cl.game.profilePath.empty())
        services.store = OpenProfileStore(cl.game.profilePath, std::ref(storeMessages));
    // Scripted headless runs keep the stand-in by default: it pays at once and covers nothing.
    if (cl.ads == "house" || (cl.ads.empty() && !cl.headless))
        services.ads = std::make_unique<HouseAds>();
    SdlSound* soundRaw = nullptr;
    if (!cl.headless) {
        // Opened once the window is: SDL starts its parts one at a time.
        auto sound = std::make_unique<SdlSound>(cl.game.assetsDir, &bootLog, !videoLater);
        soundRaw = sound.get();
        services.sound = std::move(sound);
    }
    // Headless runs keep a fixed date for the whole run and never open a browser.
    auto system = std::make_unique<SdlSystem>(
        cl.headless ? std::optional<Date>(cl.game.today.value_or(
                          SdlSystem(std::nullopt, false, false, nullptr).Today()))
                    : cl.game.today,
        cl.game.systemTurkish.value_or(false), !cl.headless, &bootLog);
    SdlSystem* systemRaw = system.get();
    services.system = std::move(system);
    int status = 0;
    {
        std::unique_ptr<App> app = MakeApp(cl.game, std::move(services));
        picturesRaw->SetLog(&app->GetLog());
        systemRaw->SetLog(&app->GetLog());
        if (soundRaw) soundRaw->SetLog(&app->GetLog());
        storeMessages.log = &app->GetLog();
        for (const std::string& line : storeMessages.early) app->GetLog().Warn(line);
        for (const std::string& line : bootLog.Lines()) app->GetLog().Info(line);
        if (beacon && beacon->TookOver())
            app->GetLog().Info("took over the socket of a run that ended without closing");
        if (beacon && !beacon->Listening())
            app->GetLog().Info("a second start cannot bring this window forward: " +
                               beacon->Problem());

        // Headless, the screenshots' size is the window the screens lay themselves out for.
        if (cl.headless) app->SetViewSize(cl.width, cl.height);
        std::string start = cl.screen;
        if (start.empty()) start = app->ScreenExists("Splash") ? "Splash" : "Game";
        if (!app->LoadScreenNow(start)) {
            // The reason is on stderr already; a window player gets it in a window too.
            const std::string message = "The screen '" + start +
                                        "' could not be loaded, so the game cannot start. Run "
                                        "pisti --verbose from a terminal to see why.";
            if (!cl.headless)
                SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Pişti", message.c_str(), nullptr);
            return 1;
        }

        std::unique_ptr<SdlWindow> window;
        const std::string windowFile = WindowSettingsPath(cl.game.profilePath);
        if (!cl.headless) {
            window = std::make_unique<SdlWindow>(*app, cl.game.assetsDir);
            window->startedAt = startedAt;
            window->SetRendererNote(RendererNotePath(cl.game.profilePath));
            WindowPlace want;
            std::string problem;
            if (std::optional<WindowPlace> remembered = LoadWindowSettings(windowFile, problem))
                want = *remembered;
            if (!problem.empty()) {
                std::cerr << "pisti: " << problem << '\n';
                app->GetLog().Warn(problem);
            }
            if (cl.sizeGiven) {
                want.width = cl.width;
                want.height = cl.height;
            }
            window->Prefetch(want);  // the first screen's pictures decode while the window opens
            if (videoLater && !startVideo()) return 1;
            std::string error;
            if (!window->Open(want, error)) {
                std::cerr << "pisti: " << error << '\n';
                return 1;
            }
            if (soundRaw) soundRaw->StartOpening();
        }

        std::unique_ptr<ScriptHost> host;
        if (window)
            host = std::make_unique<WindowHost>(*window);
        else
            host = std::make_unique<HeadlessHost>(*app, cl.game.assetsDir, cl.width, cl.height);
        std::unique_ptr<ScriptRunner> runner;
        if (script)
            runner = std::make_unique<ScriptRunner>(std::move(*script), *app, *host, std::cout,
                                                    std::cerr);
        if (window)
            status = RunWindow(*app, *window, runner.get(), beacon ? &*beacon : nullptr);
        else if (oneMatch)
            status = RunOneMatch(*app, beacon ? &*beacon : nullptr);
        else
            status = RunHeadless(*app, runner.get(), beacon ? &*beacon : nullptr);
        std::cout.flush();
        host.reset();
        if (window) {
            std::string error;
            if (!SaveWindowSettings(windowFile, window->Place(), error))
                app->GetLog().Warn("window settings not kept: " + error);
        }
        window.reset();
        // The app goes here: its store flushes before SDL closes.
    }
    SDL_Quit();
    return status;
}

}  // namespace
}  // namespace pisti

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Picture pixels are large and come and go: they are taken from the system and handed
    // straight back, instead of staying in the heap (and counted as the game's) once freed.
    mallopt(M_MMAP_THRESHOLD, 256 << 10);
#endif
    return pisti::Main(argc, argv);
}
