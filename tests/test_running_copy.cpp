// SPDX-License-Identifier: GPL-3.0-or-later
// One running copy per profile: the copy holding the profile listens beside it, a later start
// knocks and the first brings its window forward; whatever else lies at the socket's name is
// neither followed nor removed, and no caller can hold the running copy up.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

#include "platform/RunningCopy.h"
#include "test_store_support.h"

namespace pisti {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::ScratchDir;

// A socket bound at `path` and closed at once: what a killed copy leaves behind.
void LeaveDeadSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// Knocks from another thread while this one answers as a main loop would.
struct Knocked {
    KnockResult result;
    int answered = 0;
    int raises = 0;
};
Knocked KnockWhileAnswering(CopyBeacon& beacon, const std::string& path, bool hasWindow) {
    auto knock = std::async(std::launch::async, [&] { return KnockOnRunningCopy(path, 3s); });
    Knocked k{};
    while (knock.wait_for(5ms) != std::future_status::ready)
        k.answered += beacon.Answer([&](const std::string&) {
            ++k.raises;
            return hasWindow;
        });
    k.result = knock.get();
    return k;
}

TEST(RunningCopy, AKnockIsAnsweredByTheCopyThatListens) {
    struct Case {
        bool hasWindow;
        KnockResult result;
    };
    for (const Case c : {Case{true, KnockResult::Raised}, Case{false, KnockResult::CannotRaise}}) {
        ScratchDir dir;
        const std::string path = CopySocketPath(dir / "profile.db");
        CopyBeacon beacon(path);
        ASSERT_TRUE(beacon.Listening()) << beacon.Problem();
        EXPECT_FALSE(beacon.TookOver());
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u) << "only this user may knock";

        const Knocked k = KnockWhileAnswering(beacon, path, c.hasWindow);
        EXPECT_EQ(k.result, c.result);
        EXPECT_EQ(k.answered, 1);
        EXPECT_EQ(k.raises, 1);
        // A second knock is answered as well as the first.
        EXPECT_EQ(KnockWhileAnswering(beacon, path, c.hasWindow).result, c.result);
    }
}

// What a later start finds at the socket's name when nobody answers there.
struct Lying {
    const char* name;
    std::function<void(const std::string& path, const ScratchDir& dir)> make;
    bool takenOver;  // by the next copy that holds the lock
};
const Lying kLying[] = {
    {"nothing", [](const std::string&, const ScratchDir&) {}, false},
    {"a dead copy's socket", [](const std::string& p, const ScratchDir&) { LeaveDeadSocket(p); },
     true},
    {"a regular file",
     [](const std::string& p, const ScratchDir&) { std::ofstream(p) << "keep me"; }, false},
    {"a folder", [](const std::string& p, const ScratchDir&) { fs::create_directory(p); }, false},
    {"a link to a file",
     [](const std::string& p, const ScratchDir& dir) {
         std::ofstream(dir / "target") << "keep me";
         fs::create_symlink(dir / "target", p);
     },
     false},
    {"a link to a dead socket",
     [](const std::string& p, const ScratchDir& dir) {
         LeaveDeadSocket(dir / "elsewhere.sock");
         fs::create_symlink(dir / "elsewhere.sock", p);
     },
     false},
};

TEST(RunningCopy, ADeadSocketIsTakenOverAndAnythingElseIsLeftAlone) {
    for (const Lying& c : kLying) {
        ScratchDir dir;
        const std::string path = CopySocketPath(dir / "profile.db");
        c.make(path, dir);
        const fs::file_type before = fs::symlink_status(path).type();
        const auto started = Clock::now();
        EXPECT_EQ(KnockOnRunningCopy(path, 3s), KnockResult::NoAnswer) << c.name;
        EXPECT_LT(Clock::now() - started, 2s) << c.name;
        {
            CopyBeacon beacon(path);
            const bool listens = c.takenOver || before == fs::file_type::not_found;
            EXPECT_EQ(beacon.Listening(), listens) << c.name << ": " << beacon.Problem();
            EXPECT_EQ(beacon.TookOver(), c.takenOver) << c.name;
            if (!listens) {
                EXPECT_NE(beacon.Problem().find(path), std::string::npos) << beacon.Problem();
                EXPECT_EQ(fs::symlink_status(path).type(), before) << c.name;
            } else {
                EXPECT_EQ(KnockWhileAnswering(beacon, path, true).result, KnockResult::Raised)
                    << c.name;
            }
        }
        // The copy removes its own socket when it ends, and nothing else.
        const bool mine = c.takenOver || before == fs::file_type::not_found;
        EXPECT_EQ(fs::symlink_status(path).type(), mine ? fs::file_type::not_found : before)
            << c.name;
        if (fs::exists(dir / "target")) {
            std::ifstream in(dir / "target");
            std::string text;
            std::getline(in, text);
            EXPECT_EQ(text, "keep me") << c.name;
        }
    }
}

TEST(RunningCopy, ASocketSomethingElseListensOnIsNotTakenOver) {
    ScratchDir dir;
    const std::string path = CopySocketPath(dir / "profile.db");
    CopyBeacon first(path);
    ASSERT_TRUE(first.Listening());
    CopyBeacon second(path);  // as if the lock had been broken
    EXPECT_FALSE(second.Listening());
    EXPECT_NE(second.Problem().find("listens"), std::string::npos) << second.Problem();
    EXPECT_EQ(KnockWhileAnswering(first, path, true).result, KnockResult::Raised);
}

// A copy that ended while a later one took its place removes only its own socket.
TEST(RunningCopy, AnEndingCopyLeavesAReplacedSocketAlone) {
    ScratchDir dir;
    const std::string path = CopySocketPath(dir / "profile.db");
    auto old = std::make_unique<CopyBeacon>(path);
    ASSERT_TRUE(old->Listening());
    fs::remove(path);
    CopyBeacon next(path);
    ASSERT_TRUE(next.Listening());
    old.reset();
    EXPECT_TRUE(fs::exists(fs::symlink_status(path)));
    EXPECT_EQ(KnockWhileAnswering(next, path, true).result, KnockResult::Raised);
}

TEST(RunningCopy, ALongPathIsReachedThroughItsFolderAndATooLongNameIsRefused) {
    ScratchDir dir;
    const fs::path deep = dir.Path() / std::string(120, 'd') / std::string(60, 'e');
    fs::create_directories(deep);
    {
        const std::string path = CopySocketPath((deep / "profile.db").string());
        ASSERT_GT(path.size(), sizeof(sockaddr_un::sun_path));
        CopyBeacon beacon(path);
        ASSERT_TRUE(beacon.Listening()) << beacon.Problem();
        EXPECT_TRUE(fs::exists(fs::symlink_status(path)));
        EXPECT_EQ(KnockWhileAnswering(beacon, path, true).result, KnockResult::Raised);
    }
    const std::string path = CopySocketPath((deep / (std::string(200, 'n') + ".db")).string());
    CopyBeacon beacon(path);
    EXPECT_FALSE(beacon.Listening());
    EXPECT_NE(beacon.Problem().find("too long"), std::string::npos) << beacon.Problem();
    const auto started = Clock::now();
    EXPECT_EQ(KnockOnRunningCopy(path, 3s), KnockResult::NoAnswer);
    EXPECT_LT(Clock::now() - started, 500ms);
}

// Callers that say nothing, say something else or hang up never block the running copy's
// frame and never raise its window; a real knock after them is still answered.
TEST(RunningCopy, StrayCallersAreLetGo) {
    ScratchDir dir;
    const std::string path = CopySocketPath(dir / "profile.db");
    CopyBeacon beacon(path);
    ASSERT_TRUE(beacon.Listening());
    std::vector<int> callers;
    for (const std::string said :
         {"", "pisti raise two words\n", "pisti raised\n", "GET / HTTP/1.0\r\n\r\n", "pisti"}) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        if (!said.empty()) {
            ASSERT_EQ(::send(fd, said.data(), said.size(), 0), ssize_t(said.size()));
        }
        callers.push_back(fd);
    }
    ::shutdown(callers[0], SHUT_WR);  // hung up without a word
    int raises = 0;
    const auto started = Clock::now();
    for (int frame = 0; frame < 10; ++frame)
        EXPECT_EQ(beacon.Answer([&](const std::string&) { return ++raises, true; }), 0);
    EXPECT_LT(Clock::now() - started, 100ms);
    EXPECT_EQ(raises, 0);
    const Knocked k = KnockWhileAnswering(beacon, path, true);
    EXPECT_EQ(k.result, KnockResult::Raised);
    EXPECT_EQ(k.raises, 1);
    for (int fd : callers) ::close(fd);
}

// The launcher's startup id goes along with the knock, so the window that comes forward can
// end the launch and carry its time; an id the line cannot carry is left out.
TEST(RunningCopy, TheKnockCarriesTheLaunchersStartupId) {
    struct Case {
        std::string given, heard;
    };
    const Case cases[] = {
        {"", ""},
        {"gnome-shell-1234-host-pisti-3_TIME123456", "gnome-shell-1234-host-pisti-3_TIME123456"},
        {"has a space_TIME1", ""},
        {std::string(201, 'x'), ""},
        {"newline\n_TIME1", ""},
    };
    ScratchDir dir;
    const std::string path = CopySocketPath(dir / "profile.db");
    CopyBeacon beacon(path);
    ASSERT_TRUE(beacon.Listening());
    for (const Case& c : cases) {
        auto knock =
            std::async(std::launch::async, [&] { return KnockOnRunningCopy(path, 3s, c.given); });
        std::string heard = "(none)";
        while (knock.wait_for(5ms) != std::future_status::ready)
            beacon.Answer([&](const std::string& id) { return heard = id, true; });
        EXPECT_EQ(knock.get(), KnockResult::Raised) << c.given;
        EXPECT_EQ(heard, c.heard) << c.given;
    }
}

TEST(RunningCopy, ALaunchsTimeAndItsEndAreReadFromTheStartupId) {
    struct Case {
        const char* id;
        std::optional<unsigned long> time;
        const char* remove;
    };
    const Case cases[] = {
        {"xfce4-panel-77-host-pisti-0_TIME4242", 4242,
         "remove: ID=xfce4-panel-77-host-pisti-0_TIME4242"},
        {"no-time", std::nullopt, "remove: ID=no-time"},
        {"late_TIME", std::nullopt, "remove: ID=late_TIME"},
        {"zero_TIME0", std::nullopt, "remove: ID=zero_TIME0"},
        {"a\\b\"c_TIME9x", 9, "remove: ID=a\\\\b\\\"c_TIME9x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LaunchTime(c.id), c.time) << c.id;
        EXPECT_EQ(StartupRemoveMessage(c.id), c.remove) << c.id;
    }
}

// A running copy too busy to answer (or hung) costs the later start only the timeout.
TEST(RunningCopy, ACopyThatDoesNotAnswerTimesOut) {
    ScratchDir dir;
    const std::string path = CopySocketPath(dir / "profile.db");
    CopyBeacon beacon(path);
    ASSERT_TRUE(beacon.Listening());
    const auto started = Clock::now();
    EXPECT_EQ(KnockOnRunningCopy(path, 300ms), KnockResult::NoAnswer);
    const auto took = Clock::now() - started;
    EXPECT_GE(took, 250ms);
    EXPECT_LT(took, 2s);
}

}  // namespace
}  // namespace pisti
