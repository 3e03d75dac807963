// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Goes before `xvfb-run -a` in a command: it picks its display by the lock files it finds free,
// so two started at once can pick the same one; the window tests take turns instead.
#define PISTI_ONE_XVFB "flock /tmp/pisti-tests-xvfb.lock "

// Shell lines that start openbox and wait until it manages the screen (`$wm` is its pid); a
// window mapped while the manager still starts up may never be managed, hence the last pause.
#define PISTI_START_OPENBOX                                                         \
    "openbox > /dev/null 2>&1 &\n"                                                  \
    "wm=$!\n"                                                                       \
    "tries=0\n"                                                                     \
    "until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; do\n" \
    "  tries=$((tries + 1))\n"                                                      \
    "  [ $tries -gt 100 ] && break\n"                                               \
    "  sleep 0.05\n"                                                                \
    "done\n"                                                                        \
    "sleep 0.5\n"

namespace pisti::testing {

// Runs the real pisti binary with a script, in a scratch folder, and keeps what it said.
class BinaryRun : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("pisti-run-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    struct Result {
        int status = -1;
        std::string out, err;
    };

    // `prefix` goes before the binary (e.g. "xvfb-run -a"); headless unless it is given.
    Result Run(const std::string& script, const std::string& options = "--headless --screen Demo",
               const std::string& prefix = "") {
        std::ofstream(dir_ / "script.txt") << script;
        const std::string command =
            "cd '" + dir_.string() + "' && SDL_AUDIODRIVER=dummy " + prefix +
            " '" PISTI_BINARY "' " + options + " --seed 7 --today 2026-12-22 --profile '" +
            (dir_ / "profile.db").string() +
            "' --fresh-profile --assets '" PISTI_TEST_ASSETS "' --scenes '" PISTI_SOURCE_DIR
            "/assets/scenes' --script script.txt > out.txt 2> err.txt";
        const int raw = std::system(command.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Read(dir_ / "out.txt");
        r.err = Read(dir_ / "err.txt");
        return r;
    }

    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Width and height from a PNG header; {0, 0} when the file is not a PNG.
    static std::pair<int, int> PngSize(const std::filesystem::path& file) {
        const std::string bytes = Read(file);
        if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
        auto be32 = [&](std::size_t at) {
            int v = 0;
            for (std::size_t i = 0; i < 4; ++i)
                v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
            return v;
        };
        return {be32(16), be32(20)};
    }

    std::filesystem::path dir_;
};

}  // namespace pisti::testing
