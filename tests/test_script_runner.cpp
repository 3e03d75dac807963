// SPDX-License-Identifier: GPL-3.0-or-later
// Scripts drive the real binary as a player would: taps reach whatever is on top, typed text
// lands in the focused field, screenshots come out headless, and broken scripts or failed
// expectations end the run with a clear message and status.

#include <sstream>

#include "platform/Script.h"
#include "test_script_support.h"

namespace pisti::testing {
namespace {

// Checks scripts at three levels: splitting one line into words, parsing a whole script into
// commands or a numbered error, and playing scripts in the real binary through BinaryRun. The
// played scripts are judged by exit status, captured output and the files they leave. Status 0
// means the script ran through, 1 a failed expectation, and 2 a script or an option refused at the
// start. Run passes a fixed seed and date, and runs within one test share a scratch folder, so a
// later run overwrites the script and output of the earlier one.
TEST(ScriptLines, SplitsWordsQuotesAndComments) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    // Quotes decide most of these: an empty pair still yields an empty word, a # inside quotes is
    // text while one outside starts a comment, and \" inside quotes gives a plain quote. A
    // carriage return at the end is dropped, so scripts with Windows line ends split the same way.
    const Case cases[] = {
        {"tap PlayButton", {"tap", "PlayButton"}},
        {"  print pref \"Game Count\"  ", {"print", "pref", "Game Count"}},
        {"expect text Name \"\"", {"expect", "text", "Name", ""}},
        {"type \"say \\\"hi\\\"\" # a comment", {"type", "say \"hi\""}},
        {"# only a comment", {}},
        {"wait 0.5\r", {"wait", "0.5"}},
        {"type \"Çağrı #1\"", {"type", "Çağrı #1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> words;
        std::string error;
        ASSERT_TRUE(SplitScriptLine(c.line, words, error));
        EXPECT_EQ(words, c.words);
    }
    std::vector<std::string> words;
    std::string error;
    // An open quote makes the whole line fail instead of yielding the words read so far.
    EXPECT_FALSE(SplitScriptLine("tap \"Open", words, error));
    EXPECT_NE(error.find("quote"), std::string::npos);
}

TEST(ScriptLines, RejectsBadLinesWithTheirNumber) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"wait 1\nfly away\n", "s.txt:2: unknown command 'fly'"},
        {"\n\nwait soon\n", "s.txt:3: 'wait' needs seconds"},
        {"wait -1\n", "s.txt:1: 'wait' needs seconds"},
        {"frames 1.5\n", "s.txt:1: 'frames' needs a whole number"},
        {"tap\n", "s.txt:1: 'tap' takes 1 argument, got 0"},
        {"tapat 1\n", "s.txt:1: 'tapat' takes 2 arguments"},
        {"print pref Game Count\n", "s.txt:1: 'print pref' takes 1 argument, got 2"},
        {"expect active Logo maybe\n", "s.txt:1: 'expect active' needs yes or no"},
        {"expect tag Player four\n", "s.txt:1: 'expect tag' needs a count"},
        {"print everything\n", "s.txt:1: unknown 'print everything'"},
        {"# fine\nquit now\n", "s.txt:2: 'quit' takes 0 arguments"},
        {"tap \"Open\n", "s.txt:1: unterminated quote"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The text comes from a stream, so s.txt is only the label that ParseScript puts in front
        // of its messages and no such file is needed.
        std::istringstream in(c.script);
        std::string error;
        EXPECT_FALSE(ParseScript(in, "s.txt", error).has_value());
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

using ScriptRun = BinaryRun;

TEST_F(ScriptRun, TapsReachTheTopmostTakerAndCoversBlock) {
    // The 11 typed letters become 10 after Backspace, leaving room for 6 of the 8 in abcdefgh, so
    // the field ends at abcdef. The limit counts letters and not bytes: those first 10 letters
    // already take 20 bytes in UTF-8.
    const Result r =
        Run("tap NameField\n"
            "type ĞüşıİöçÇÖŞÜ\n"
            "key Backspace\n"  // a whole letter, never half of one
            "print text NameField\n"
            "type abcdefgh\n"  // the field holds 16 letters
            "print text NameField\n"
            "tap LockedField\n"  // under the lock's cover: the cover takes the tap
            "type nope\n"
            "print text LockedField\n"
            "quit\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "text NameField = \"ĞüşıİöçÇÖŞ\"\n"
              "text NameField = \"ĞüşıİöçÇÖŞabcdef\"\n"
              "text LockedField = \"\"\n");
}

TEST_F(ScriptRun, TapAtWorldPointsAndWaitsFollowTheSimulatedClock) {
    // The screen is checked on both sides of the 4 second mark. At 60 frames a second the 7 frames
    // add about 0.117 s, which takes 3.9 just past 4, so changing the demo's timing means changing
    // these numbers too.
    const Result r =
        Run("tapat 0 -2.7\n"  // the name field's centre
            "type Ali\n"
            "expect text NameField Ali\n"
            "wait 3.9\n"
            "expect screen Demo\n"
            "frames 7\n"  // 4 s have passed: the demo moved on
            "expect screen Demo2\n"
            "print screen\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "screen Demo2\n");
}

TEST_F(ScriptRun, ScreenshotsAreWrittenHeadless) {
    // The wait of 4.2 s carries the run past the demo's change of screen, so the two pictures must
    // differ. SetUp makes only the scratch folder itself; the shots folder has to be created by
    // the run.
    const Result r = Run("frames 2\nscreenshot shots/first.png\nwait 4.2\nscreenshot second.png\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(PngSize(dir_ / "shots/first.png"), std::make_pair(540, 960));
    EXPECT_EQ(PngSize(dir_ / "second.png"), std::make_pair(540, 960));
    EXPECT_NE(Read(dir_ / "shots/first.png"), Read(dir_ / "second.png"));
}

TEST_F(ScriptRun, AScreenshotFollowsTheSizeOption) {
    // Options given here replace Run's default string as a whole, so --headless and --screen must
    // be repeated next to --size.
    const Result r = Run("screenshot wide.png\n", "--headless --screen Demo --size 1280x720");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(PngSize(dir_ / "wide.png"), std::make_pair(1280, 720));
}

TEST_F(ScriptRun, AnUnknownCommandStopsBeforeAnythingIsPlayed) {
    const Result r = Run("screenshot before.png\nwait 1\njump 3\nquit\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("script.txt:3: unknown command 'jump'"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "before.png"));
}

TEST_F(ScriptRun, AFailedExpectationSaysWhereAndWhatWasFound) {
    const Result r =
        Run("expect screen Demo\n"
            "expect active LockCover yes\n"
            "expect text Subtitle \"Merhaba\"\n"
            "print screen\n");
    // A failed expectation ends with status 1, which sets it apart from the 2 of a script that
    // could not be parsed.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("script.txt:3: expect text Subtitle \"Merhaba\""), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("found: text \"Çağrı, şöyle"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");  // the run ended at the failure
}

TEST_F(ScriptRun, ExpectationsOfEveryKindPassOnTheDemo) {
    const Result r =
        Run("expect screen Demo\n"
            "expect active Placeholder yes\n"
            "expect active Missing no\n");
    // An object that does not exist is not the same as an inactive one: "expect active Missing no"
    // fails instead of passing. The first two lines hold, so the error is about the third.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no object named 'Missing'"), std::string::npos) << r.err;

    // The second run plays the Game screen. Its expect lines check exact values inside the script,
    // so the tests on the output below only need to see that the print commands wrote their lines.
    const Result game =
        Run("wait 4\n"
            "expect screen Game\n"
            "expect tag Player 4\n"
            "print tag Player\n"
            "print pref \"Game Count\"\n"
            "expect pref \"Game Count\" 1\n"
            "print prefs\n"
            "print tree\n",
            "--headless --screen Game");
    EXPECT_EQ(game.status, 0) << game.err;
    EXPECT_NE(game.out.find("tag Player = "), std::string::npos);
    EXPECT_NE(game.out.find("pref Game Count = 1\n"), std::string::npos) << game.out;
    EXPECT_NE(game.out.find("tree BG active=yes pos=0.00,0.00"), std::string::npos) << game.out;
}

TEST_F(ScriptRun, BadArgumentsGiveOneLineAndStatusTwo) {
    struct Case {
        const char* options;
        const char* message;
    };
    // Run adds its own valid --seed and --today after these options, so a bad value must be
    // refused even though a good one follows it. 2026-02-30 has the right form but is no calendar
    // date.
    const Case cases[] = {
        {"--headless --seed many", "--seed needs a whole number"},
        {"--headless --today 2026-02-30", "--today needs a date YYYY-MM-DD"},
        {"--headless --screen Nowhere", "no screen file"},
        {"--headless --warp", "unknown option '--warp'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const Result r = Run("quit\n", c.options);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Exactly one line break means one line of error, with no usage text or follow-up messages
        // after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace
}  // namespace pisti::testing
