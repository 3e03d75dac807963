// SPDX-License-Identifier: GPL-3.0-or-later
// A crash never loses a write the store reported done: a child process writes and reports
// each finished write through a pipe, and is killed at random moments.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "platform/sqlite/SqliteStore.h"
#include "test_store_support.h"

namespace pisti {
namespace {

std::string Key(int sequence) {
    return std::string("k").append(std::to_string(sequence));
}

// Runs in the child: continues the sequence where the last child was killed.
[[noreturn]] void WriteUntilKilled(const std::string& path, int reportFd) {
    auto store = SqliteStore::Open(path);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (int next = store->GetInt("seq") + 1; std::chrono::steady_clock::now() < deadline; ++next) {
        store->SetInt(Key(next), next);
        store->SetString("last", std::to_string(next));
        store->SetInt("seq", next);
        if (!store->Healthy() || write(reportFd, &next, sizeof next) != sizeof next) _exit(3);
    }
    _exit(4);  // never killed: the parent failed to
}

// Every sequence number the child wrote to the pipe before it died.
int HighestReported(int readFd) {
    int highest = 0, value = 0;
    while (read(readFd, &value, sizeof value) == sizeof value) highest = std::max(highest, value);
    return highest;
}

TEST(ProfileCrash, EveryReportedWriteSurvivesAKill) {
    test::ScratchDir dir;
    const std::string path = dir / "profile.db";
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> delayMicros(0, 30000);
    int reported = 0;

    for (int round = 0; round < 30; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteUntilKilled(path, fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        reported = std::max(reported, HighestReported(fds[0]));
        close(fds[0]);

        test::LogLines log;
        auto store = SqliteStore::Open(path, log.Sink());
        ASSERT_TRUE(log.lines.empty()) << "round " << round << ": " << log.lines[0];
        ASSERT_GE(store->GetInt("seq"), reported) << "round " << round;
        ASSERT_GE(std::atoi(store->GetString("last").c_str()), reported) << "round " << round;
        for (int sequence = 1; sequence <= reported; ++sequence) {
            ASSERT_EQ(store->GetInt(Key(sequence)), sequence) << "round " << round;
        }
    }
    EXPECT_GT(reported, 0);
}

}  // namespace
}  // namespace pisti
