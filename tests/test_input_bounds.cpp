// SPDX-License-Identifier: GPL-3.0-or-later
// What comes from outside (options, scripts) is read strictly and within bounds: a malformed
// value or an endless file gets one clear line and status 2, never a guess or a hang.

#include <sys/stat.h>

#include <sstream>
#include <thread>

#include "platform/Script.h"
#include "test_script_support.h"

namespace pisti::testing {
namespace {

// Feeds malformed, oversized and endless input to the program at three levels: ParseScript on
// in-memory streams, ReadScriptFile on real paths, and the built binary started through a shell.
// The first two levels look at the returned optional and at the text left in the error string. The
// last one looks at the exit status and at what was written to stderr. Accepted inputs stand
// beside the refused ones, so a reader that turned everything away would fail here as well.
TEST(ScriptNumbers, TinyNumbersAreNumbersAndHugeOnesAreNot) {
    struct Case {
        const char* script;
        bool ok;
    };
    const Case cases[] = {
        {"tapat 1e-320 0\n", true},   // a denormal
        {"tapat 0 -1e-400\n", true},  // rounds to zero
        {"tapat .5 +2\n", true},     {"wait 1e-320\n", true},
        {"tapat 1e39 0\n", false},  // beyond a float
        {"tapat 1e999 0\n", false},  {"tapat inf 0\n", false},
        {"tapat nan 0\n", false},    {"tapat 0x10 0\n", false},
        {"tapat 1,5 0\n", false},    {"wait 1e999\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::istringstream in(c.script);
        std::string error;
        EXPECT_EQ(ParseScript(in, "s.txt", error).has_value(), c.ok) << error;
        if (!c.ok) {
            // The message has to give the source name, the line number and then an opening quote
            // for the text it complains about. The number is 1 because these scripts have a single
            // line.
            EXPECT_NE(error.find("s.txt:1: '"), std::string::npos) << error;
        }
    }
}

TEST(ScriptSize, AScriptLongerThanTheLimitIsRefusedWithoutReadingOn) {
    // A line "frames 1\n" is 9 bytes. With the 1024 KiB that the message names, 1048576 bytes, the
    // loop stops at 1048581, just 5 bytes over.
    std::string big;
    while (big.size() <= kMaxScriptBytes) big += "frames 1\n";
    std::istringstream in(big);
    std::string error;
    EXPECT_FALSE(ParseScript(in, "big.txt", error).has_value());
    EXPECT_NE(error.find("big.txt: longer than 1024 KiB"), std::string::npos) << error;

    // Stops before a further line would cross the limit: 116508 lines make 1048572 bytes, the
    // largest multiple of 9 that still fits.
    std::string fits;
    while (fits.size() + 9 <= kMaxScriptBytes) fits += "frames 1\n";
    std::istringstream in2(fits);
    EXPECT_TRUE(ParseScript(in2, "fits.txt", error).has_value()) << error;
}

TEST(ScriptSize, DevicesAndFoldersAreRefusedAndPipesRead) {
    std::string error;
    // /dev/zero never reports an end of file, so the refusal has to come from the kind of file and
    // not from reading it through.
    EXPECT_FALSE(ReadScriptFile("/dev/zero", error).has_value());
    EXPECT_NE(error.find("/dev/zero is not a regular file, a pipe or '-'"), std::string::npos)
        << error;
    EXPECT_FALSE(ReadScriptFile("/tmp", error).has_value());
    EXPECT_NE(error.find("/tmp is not a regular file"), std::string::npos) << error;
    EXPECT_FALSE(ReadScriptFile("/no/such/script.txt", error).has_value());
    EXPECT_NE(error.find("cannot read script /no/such/script.txt"), std::string::npos) << error;

    const std::string fifo =
        (std::filesystem::temp_directory_path() / ("pisti-fifo-" + std::to_string(::getpid())))
            .string();
    // mkfifo fails when the path already exists, so a leftover under the same process id is
    // cleared first. Removing a path that is not there is no error.
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for writing blocks until someone opens it for reading, so the writer needs a
    // thread of its own. On one thread the test would wait for itself.
    std::thread writer([&] { std::ofstream(fifo) << "wait 1\nquit\n"; });
    const auto script = ReadScriptFile(fifo, error);
    writer.join();
    std::filesystem::remove(fifo);
    ASSERT_TRUE(script.has_value()) << error;
    EXPECT_EQ(script->lines.size(), 2u);
}

using OptionRun = BinaryRun;

TEST_F(OptionRun, MalformedDatesSizesAndScriptsGiveOneLineAndStatusTwo) {
    struct Case {
        const char* options;
        const char* message;
    };
    // Each case's options come after the harness's own, so the later value is the one read.
    const Case cases[] = {
        {"--headless --today '2026-12- 1'", "--today needs a date YYYY-MM-DD, got '2026-12- 1'"},
        {"--headless --today 2026-+1-01", "--today needs a date"},
        {"--headless --today 2026-12-+1", "--today needs a date"},
        {"--headless --today ' 2026-1-01'", "--today needs a date"},
        {"--headless --size ' 540x960'", "--size needs WIDTHxHEIGHT"},
        {"--headless --size '540x 960'", "--size needs WIDTHxHEIGHT"},
        {"--headless --size +540x960", "--size needs WIDTHxHEIGHT"},
        {"--headless --size 540x960x", "--size needs WIDTHxHEIGHT"},
        {"--headless --size 99999999999x960", "--size needs WIDTHxHEIGHT"},
        {"--headless --script /dev/zero", "/dev/zero is not a regular file, a pipe or '-'"},
        {"--headless --script /tmp", "/tmp is not a regular file, a pipe or '-'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        // The command runs inside the fixture's folder, so out.txt and err.txt land there. Stdin
        // is endless on purpose: a run that read it to the end before rejecting its options would
        // not come back.
        const std::string command = "cd '" + dir_.string() + "' && SDL_AUDIODRIVER=dummy '" +
                                    PISTI_BINARY "' --seed 7 --assets '" PISTI_TEST_ASSETS
                                                 "' --scenes '" PISTI_SOURCE_DIR
                                                 "/assets/scenes' " +
                                    c.options + " > out.txt 2> err.txt < /dev/zero";
        const int raw = std::system(command.c_str());
        const std::string err = Read(dir_ / "err.txt");
        // std::system returns a wait status, not an exit code. Anything but a normal exit becomes
        // -1, which cannot pass for the expected 2.
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // One newline means the message stands alone, with no second complaint or help text after
        // it.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    // An endless stdin is cut at the limit too.
    const std::string command = "cd '" + dir_.string() +
                                "' && SDL_AUDIODRIVER=dummy '" PISTI_BINARY
                                "' --headless --assets '" PISTI_TEST_ASSETS
                                "' --scenes '" PISTI_SOURCE_DIR
                                "/assets/scenes' --script - > out.txt 2> err.txt < /dev/zero";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
    // Input given as "-" is reported under the name stdin, where a script file would show its
    // path.
    EXPECT_NE(Read(dir_ / "err.txt").find("stdin: longer than"), std::string::npos);
    // Well-formed values still run.
    const Result fine = Run("quit\n", "--headless --screen Demo --size 600x1000");
    EXPECT_EQ(fine.status, 0) << fine.err;
}

}  // namespace
}  // namespace pisti::testing
