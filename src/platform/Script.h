// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace pisti {

class App;

// An automation script: one command a line, '#' starts a comment, arguments with spaces in
// double quotes ("Game Count"; \" and \\ inside quotes). See docs/cli.md for the commands.
struct ScriptLine {
    int number = 0;      // 1-based line in the file
    std::string source;  // the line as written, for messages
    std::vector<std::string> words;
};

struct Script {
    std::string name;  // file name for messages ("-" reads stdin)
    std::vector<ScriptLine> lines;
};

// Scripts are short lists of commands; anything longer is a mistake (a device, a data file).
constexpr std::size_t kMaxScriptBytes = 1024 * 1024;

// Reads and checks the whole script before anything runs. On an unknown command, a malformed
// line or more than kMaxScriptBytes: nothing, and `error` says "file:line: what is wrong".
std::optional<Script> ParseScript(std::istream& in, const std::string& name, std::string& error);
// The same from a regular file or a pipe, or stdin for "-"; folders and devices are refused.
std::optional<Script> ReadScriptFile(const std::string& file, std::string& error);
// Splits one line into words; false with `error` on an unterminated quote.
bool SplitScriptLine(const std::string& line, std::vector<std::string>& words, std::string& error);

// What the runner needs of whoever draws: the current frame as a PNG.
class ScriptHost {
  public:
    virtual ~ScriptHost() = default;
    virtual bool Screenshot(const std::string& file, std::string& error) = 0;
};

// Runs a script against an app one frame at a time, so that the same script drives the
// headless loop and the window's real-time loop alike.
class ScriptRunner {
  public:
    enum class State { Running, Finished, Quit, Failed };

    ScriptRunner(Script script, App& app, ScriptHost& host, std::ostream& out, std::ostream& err);

    // Call before each frame: runs the commands that need no frame, up to the next one that
    // waits, taps or types. Running means "step a frame and ask again".
    State BeforeFrame();
    State GetState() const { return state_; }
    // 0 finished or quit, 1 a failed expectation or command.
    int ExitStatus() const { return state_ == State::Failed ? 1 : 0; }

  private:
    // What a command asks of the loop.
    enum class Next { Continue, Frames, Wait, Stop };
    Next Execute(const ScriptLine& line);
    Next Fail(const ScriptLine& line, const std::string& found);
    void Print(const std::vector<std::string>& words);
    Next Expect(const ScriptLine& line);
    void PrintTree();

    Script script_;
    App& app_;
    ScriptHost& host_;
    std::ostream& out_;
    std::ostream& err_;
    std::size_t next_ = 0;
    int framesLeft_ = 0;
    std::optional<double> waitUntil_;
    Vec2 pointer_;  // where `press` and `release` put the mouse last
    State state_ = State::Running;
};

// Values as the script commands show them.
std::string QuoteScriptText(const std::string& text);
// A profile value as text (ints in decimal, floats shortest, strings as they are), or
// nothing for an absent key.
std::optional<std::string> PrefValueText(App& app, const std::string& key, bool quoteStrings);

}  // namespace pisti
