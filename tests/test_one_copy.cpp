// SPDX-License-Identifier: GPL-3.0-or-later
// Two starts of the real game on one profile: the second brings the first's window forward and
// ends quietly with status 0; where that cannot be done, it says why in the game's own popup,
// in the profile's language. The windows run on SDL's offscreen driver (no display needed);
// the last test checks the raise and the focus in a real window under a window manager.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/sqlite/SqliteStore.h"
#include "test_script_support.h"

namespace pisti {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class OneCopy : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("pisti-copy-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        StopFirst();
        fs::remove_all(dir_);
    }

    std::string Command(const std::string& options, const std::string& script,
                        const std::string& name) const {
        std::ofstream(dir_ / (name + ".txt")) << script;
        return "cd '" + dir_.string() +
               "' && SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 "
               "exec '" PISTI_BINARY "' " +
               options + " --seed 7 --today 2026-12-22 --profile '" + Profile() +
               "' --assets '" PISTI_TEST_ASSETS "' --scenes '" PISTI_SOURCE_DIR
               "/assets/scenes' --script " +
               name + ".txt > " + name + ".out 2> " + name + ".err";
    }
    std::string Profile() const { return (dir_ / "profile.db").string(); }
    std::string Socket() const { return Profile() + ".sock"; }

    // The first copy runs in the background until StopFirst; true once it listens.
    bool StartFirst(const std::string& options) {
        const std::string command = Command(options, "wait 1000000\nquit\n", "first");
        first_ = ::fork();
        if (first_ == 0) {
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 300; ++i) {
            if (Listens()) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    // Whether a copy answers calls at the socket (a dead copy's socket file does not).
    bool Listens() const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, Socket().c_str(), Socket().size() + 1);
        const bool listens =
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return listens;
    }
    int StopFirst() {
        if (first_ <= 0) return -1;
        ::kill(first_, SIGTERM);
        int raw = 0;
        ::waitpid(first_, &raw, 0);
        first_ = -1;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    struct Second {
        int status;
        std::string out, err;
    };
    Second RunSecond(const std::string& options, const std::string& script = "quit\n") {
        const int raw = std::system(Command(options, script, "second").c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read(dir_ / "second.out"),
                Read(dir_ / "second.err")};
    }
    std::string FirstLog() const { return Read(dir_ / "first.err"); }

    fs::path dir_;
    pid_t first_ = -1;
};

// A killed copy's socket lies there too: the next copy takes it over.
TEST_F(OneCopy, ASecondStartBringsTheRunningWindowForwardAndEndsQuietly) {
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, Socket().c_str(), Socket().size() + 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    ASSERT_TRUE(StartFirst("--verbose")) << FirstLog();
    // The second's own script would run only if it started: it does not.
    const Second second = RunSecond("", "print text AlreadyOpenText\nquit\n");
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(StopFirst(), 0);
    EXPECT_NE(FirstLog().find("took over the socket"), std::string::npos) << FirstLog();
    EXPECT_NE(FirstLog().find("a second start brought the window forward"), std::string::npos)
        << FirstLog();
    EXPECT_FALSE(fs::exists(fs::symlink_status(Socket()))) << "the first removes its socket";
}

// A headless run has no window to show: the second start says so in the game's own popup, in
// the profile's language, and stops as a refused start does; a headless second start never
// knocks and is refused in one line.
TEST_F(OneCopy, WhereNoWindowCanBeBroughtForwardThePopupSaysWhy) {
    struct Case {
        const char* language;
        const char* says;
        const char* button;
        const char* refused;  // a headless second start's one line
    };
    const Case cases[] = {
        {"ENG", "Pişti is already running without a window", "OK",
         "Pişti is already running with the profile"},
        {"TR", "Pişti bu profille penceresiz", "TAMAM", "Pişti bu profille zaten açık"},
    };
    for (const Case& c : cases) {
        StopFirst();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        {
            auto store = SqliteStore::Open(Profile());
            store->SetInt("Game Count", 5);  // past its first run, which would pick a language
            store->SetString("Game Language", c.language);
        }
        ASSERT_TRUE(StartFirst("--headless --verbose")) << FirstLog();
        const Second second =
            RunSecond("",
                      "wait 0.2\nprint text AlreadyOpenText\nprint text AlreadyOpenButtonText\n"
                      "tap AlreadyOpenButton\nframes 2\n");
        EXPECT_EQ(second.status, 1) << second.err;
        EXPECT_NE(second.out.find(std::string("AlreadyOpenText = \"") + c.says), std::string::npos)
            << second.out;
        EXPECT_NE(second.out.find(std::string("AlreadyOpenButtonText = \"") + c.button + "\""),
                  std::string::npos)
            << second.out;
        EXPECT_NE(second.err.find(c.says), std::string::npos) << second.err;
        // Every way out of the popup ends that start: what follows in its script never runs.
        for (const char* closer : {"tap AlreadyOpenButton", "key Escape", "key Return", "close"}) {
            const Second closed = RunSecond(
                "", std::string("wait 0.2\n") + closer + "\nframes 3\nprint screen\nquit\n");
            EXPECT_EQ(closed.status, 1) << closer << closed.err;
            EXPECT_EQ(closed.out, "") << closer;
        }
        const Second headless = RunSecond("--headless");
        EXPECT_EQ(headless.status, 1);
        EXPECT_NE(headless.err.find(c.refused), std::string::npos) << headless.err;
        EXPECT_EQ(std::count(headless.err.begin(), headless.err.end(), '\n'), 1) << headless.err;
        StopFirst();
        EXPECT_NE(FirstLog().find("a second start asked for the window; this run has none"),
                  std::string::npos)
            << FirstLog();
    }
}

// In a real window under a window manager (openbox in Xvfb): another window has the focus
// and the game's is minimised; a second start gives the game's window back the focus.
TEST(OneCopyXvfb, ASecondStartRaisesAndFocusesTheRunningWindow) {
    for (const char* tool : {"xvfb-run", "openbox", "xdotool", "xprop"})
        if (std::system(("command -v " + std::string(tool) + " > /dev/null 2>&1").c_str()) != 0)
            GTEST_SKIP() << tool << " is not installed";
    const fs::path dir = fs::temp_directory_path() / ("pisti-raise-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // clang-format off
    std::ofstream(dir / "raise.sh") << R"sh(#!/bin/sh
game() {
  exec env SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ")sh" PISTI_BINARY R"sh(" \
    --size 270x480 --assets ")sh" PISTI_TEST_ASSETS R"sh(" \
    --scenes ")sh" PISTI_SOURCE_DIR R"sh(/assets/scenes" "$@"
}
active() { xdotool getactivewindow getwindowpid 2>/dev/null; }
)sh" PISTI_START_OPENBOX R"sh(game --profile first/profile.db > /dev/null 2>&1 &
first=$!
other=
for i in $(seq 200); do
  [ "$(active)" = "$first" ] && break
  sleep 0.1
done
game --profile other/profile.db > /dev/null 2>&1 &
other=$!
for i in $(seq 200); do
  [ "$(active)" = "$other" ] && break
  sleep 0.1
done
xdotool windowminimize "$(xdotool search --pid $first | tail -1)"
sleep 0.3
echo "before $(active) $first"
(game --profile first/profile.db > second.out 2>&1)
echo "second $?"
for i in $(seq 100); do
  [ "$(active)" = "$first" ] && break
  sleep 0.1
done
echo "after $(active) $first"
kill $first $other
wait $first $other
kill $wm
)sh";
    // clang-format on
    const std::string command = "cd '" + dir.string() +
                                "' && " PISTI_ONE_XVFB
                                "timeout 90 xvfb-run -a -s '-screen 0 1024x768x24' sh "
                                "raise.sh > raise.out 2>&1";
    std::system(command.c_str());
    const std::string out = Read(dir / "raise.out");
    std::istringstream lines(out);
    std::string word, line;
    std::string before, after, firstPid, status;
    while (std::getline(lines, line)) {
        std::istringstream l(line);
        l >> word;
        if (word == "before") l >> before >> firstPid;
        if (word == "second") l >> status;
        if (word == "after") l >> after;
    }
    EXPECT_FALSE(firstPid.empty()) << out;
    EXPECT_NE(before, firstPid) << "the other window had the focus\n" << out;
    EXPECT_EQ(status, "0") << out << Read(dir / "second.out");
    EXPECT_EQ(Read(dir / "second.out"), "");
    EXPECT_EQ(after, firstPid) << "the running window has the focus again\n" << out;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace pisti
