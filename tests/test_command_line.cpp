// SPDX-License-Identifier: GPL-3.0-or-later
// The command line as GNU programs have it (--opt=value, a stray argument named, --version
// with the licence, --help ending with where bugs go), and the runs that cannot do anything
// useful: headless with nothing to drive it, a window without a display, data without fonts
// or screens. Each is one line and a status, before the profile is touched.

#include <filesystem>
#include <fstream>

#include "test_script_support.h"

namespace pisti::testing {
namespace {

namespace fs = std::filesystem;

class CommandLine : public BinaryRun {
  protected:
    // The binary with exactly these arguments (and the build's data unless they name some),
    // from the scratch folder, with the environment `env` puts in front.
    Result Raw(const std::string& args, const std::string& env = "") {
        const std::string command = "cd '" + dir_.string() + "' && " + env +
                                    " SDL_AUDIODRIVER=dummy '" PISTI_BINARY "' " + args +
                                    " > out.txt 2> err.txt";
        const int raw = std::system(command.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Read(dir_ / "out.txt");
        r.err = Read(dir_ / "err.txt");
        return r;
    }
    static std::string Data() {
        return "--assets '" PISTI_TEST_ASSETS "' --scenes '" PISTI_SOURCE_DIR "/assets/scenes'";
    }
    static int Lines(const std::string& s) {
        return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
    }
};

TEST_F(CommandLine, AValueFollowsAnEqualsSignAsWellAsASpace) {
    std::ofstream(dir_ / "s.txt") << "expect screen Demo\nprint pref \"Game Count\"\nquit\n";
    for (const char* form :
         {"--screen=Demo --script=s.txt --seed=7", "--screen Demo --script s.txt --seed 7"}) {
        SCOPED_TRACE(form);
        const Result r = Raw(std::string("--headless ") + form + " --today=2026-12-22 " + Data());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("pref Game Count = "), std::string::npos) << r.out;
    }
}

TEST_F(CommandLine, MistakesAreOneLineAndStatusTwo) {
    struct Case {
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"stray", "pisti: unexpected argument 'stray' (see --help)"},
        {"--headless -- more", "pisti: unexpected argument 'more'"},
        {"--headless=yes --autoplay", "pisti: option '--headless' takes no value"},
        {"--version=2", "pisti: option '--version' takes no value"},
        {"--seed=", "pisti: --seed needs a whole number >= 0, got ''"},
        {"--seed", "pisti: --seed needs a value (see --help)"},
        {"--assets=", "pisti: --assets needs a folder"},
        {"--warp=9", "pisti: unknown option '--warp' (see --help)"},
        // Nothing would ever end such a run, and nobody would see it.
        {"--headless", "pisti: --headless needs --script FILE or --autoplay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = Raw(Data() + " " + c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_EQ(Lines(r.err), 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CommandLine, VersionAndHelpSayWhatGnuProgramsSay) {
    const Result version = Raw("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("pisti ", 0), 0u);
    for (const char* line : {"\nCopyright (C) 2026 The Pişti developers\n",
                             "\nLicense GPLv3+: GNU GPL version 3 or later",
                             "\nThere is NO WARRANTY, to the extent permitted by law.\n"})
        EXPECT_NE(version.out.find(line), std::string::npos) << line;

    const Result help = Raw("--help"), shortHelp = Raw("-h");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(shortHelp.out, help.out);
    EXPECT_NE(help.out.find("\n  -h, --help "), std::string::npos);
    // The last line says where bugs go, an address or not.
    const std::string last = help.out.substr(help.out.rfind('\n', help.out.size() - 2) + 1);
    EXPECT_EQ(last.rfind("report bugs: ", 0), 0u) << last;
    EXPECT_EQ(help.out.find("pisti.example"), std::string::npos);
}

TEST_F(CommandLine, HeadlessAutoplayPlaysOneMatchAndSaysTheScore) {
    const Result r = Raw("--headless --autoplay --seed 7 --today 2026-12-22 " + Data());
    EXPECT_EQ(r.status, 0) << r.err;
    int player = -1, computer = -1;
    ASSERT_EQ(
        std::sscanf(r.out.c_str(), "match over: player %d, computer %d\n", &player, &computer), 2)
        << r.out;
    EXPECT_EQ(Lines(r.out), 1) << r.out;
    // A match ends with a winner above 50.
    EXPECT_GT(std::max(player, computer), 50);
    EXPECT_NE(player, computer);
}

TEST_F(CommandLine, AWindowWithoutADisplayIsRefusedBeforeTheProfileIsTouched) {
    const std::string profile = (dir_ / "p" / "profile.db").string();
    // No session at all, and a display that is not there (SDL then has nothing to show on).
    // SDL keeps its D-Bus connection for the life of the process: no leak report for it.
    for (const char* env :
         {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0",
          "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:9876 ASAN_OPTIONS=detect_leaks=0"}) {
        SCOPED_TRACE(env);
        const Result r = Raw("--profile " + profile + " " + Data(), env);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("pisti: no display", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("needs a desktop session"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
        EXPECT_EQ(Lines(r.err), 1) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir_ / "p" / "profile.db"));
    EXPECT_FALSE(fs::exists(dir_ / "p" / "profile.db.lock"));
}

TEST_F(CommandLine, DataWithoutFontsOrScreensIsOneLineAndStatusOne) {
    fs::create_directories(dir_ / "empty");
    const std::string scenes = "--scenes '" PISTI_SOURCE_DIR "/assets/scenes'";
    const std::string assets = "--assets '" PISTI_TEST_ASSETS "'";
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"--assets empty " + scenes, "pisti: no game data in empty: no fonts (Fonts/*.json)"},
        {assets + " --scenes empty", "pisti: no game data in empty: no screen files (*.json)"},
    };
    for (const Case& c : cases) {
        for (const char* verbose : {"", " --verbose"}) {
            SCOPED_TRACE(c.args + verbose);
            const Result r = Raw("--headless --autoplay " + c.args + verbose);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, c.message + "\n");
        }
    }
}

}  // namespace
}  // namespace pisti::testing
