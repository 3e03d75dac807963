// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Script.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <istream>
#include <iterator>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>

#include "platform/App.h"
#include "platform/KeyboardFocus.h"
#include "platform/MemoryStore.h"

namespace pisti {

namespace {

// Slack for clock comparisons: frame steps added up in floating point can land just short of the
// target. A wait until 1.0 is over at 0.9999995, since adding 0.000001 passes 1.0, and so costs no
// extra frame.
constexpr double kTimeEpsilon = 1e-6;

// A decimal number as written in a script; a tiny one (a denormal, or one that rounds to 0)
// is a number too, one beyond a float's range is not.
bool ParseNumber(const std::string& s, double& value) {
    if (s.empty() || s.size() > 64) return false;
    const char c = s[0];
    // strtod skips leading blanks, so a quoted " 5" would get through without this check on the
    // first character.
    if (!(c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9'))) return false;
    // Exponents stay legal, so "1e3" gives 1000.
    for (char ch : s)
        if (ch == 'x' || ch == 'X' || ch == 'n' || ch == 'N' || ch == 'i' || ch == 'I')
            return false;  // no hexadecimal, no nan, no inf
    char* end = nullptr;
    value = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it can't use. The whole word must be consumed, which
    // refuses "12abc" and also a lone "-", where nothing is converted.
    if (end != s.c_str() + s.size()) return false;
    // "1e999" overflows to infinity and "1e39" is a finite double beyond float; both fail here, so
    // the later cast to float in `tapat` stays in range.
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

// Digits only, so signs are refused. Nine digits at most means the largest value is 999999999,
// which fits a 32-bit int: std::stol can't throw here, nor when Execute and Expect convert the
// same word again.
bool ParseCount(const std::string& s, long& value) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    value = std::stol(s);
    return true;
}

// Argument counts: exact, or at least `min` when `more` is set.
struct Shape {
    // Counts leave out the command word itself.
    std::size_t min;
    bool more = false;
    std::size_t max = 0;  // with `more`: at most this many (0: no limit)
};
// Execute indexes its words without checking their number, so an entry here must guarantee every
// word its branch reads. `release` is {0, true, 1}: no name or one name.
const std::map<std::string, Shape> kCommands = {
    {"wait", {1}},       {"frames", {1}}, {"tap", {1}},         {"tapat", {2}},
    {"type", {1, true}}, {"key", {1}},    {"print", {1, true}}, {"expect", {1, true}},
    {"screenshot", {1}}, {"quit", {0}},   {"press", {1}},       {"release", {0, true, 1}},
    {"close", {0}},      {"hover", {1}},
};
// print/expect: what follows the first word.
const std::map<std::string, std::size_t> kPrints = {{"screen", 0}, {"text", 1}, {"active", 1},
                                                    {"tag", 1},    {"pref", 1}, {"prefs", 0},
                                                    {"tree", 0},   {"focus", 0}};
// Counts the words after the subcommand, the expected value included: `print text` takes a name,
// `expect text` a name and the wanted text.
const std::map<std::string, std::size_t> kExpects = {{"screen", 1}, {"text", 2}, {"active", 2},
                                                     {"pref", 2},   {"tag", 2},  {"focus", 1}};

// Empty when the line is well formed.
std::string CheckLine(const std::vector<std::string>& w) {
    // The caller must pass at least one word; ParseScript skips blank lines before it gets here.
    auto it = kCommands.find(w[0]);
    if (it == kCommands.end())
        return "unknown command '" + w[0] +
               "' (wait, frames, tap, tapat, press, release, type, key, close, print, expect, "
               "screenshot, quit)";
    const std::size_t args = w.size() - 1;
    const Shape shape = it->second;
    if (shape.more && shape.max > 0 && args > shape.max)
        return "'" + w[0] + "' takes at most " + std::to_string(shape.max) + " argument" +
               (shape.max == 1 ? "" : "s") + ", got " + std::to_string(args);
    // Without `more` the count must match exactly, so `quit now` is refused just as a bare `tap`
    // is.
    if (shape.more ? args < shape.min : args != shape.min)
        return "'" + w[0] + "' takes " + (shape.more ? "at least " : "") +
               std::to_string(shape.min) + " argument" + (shape.min == 1 ? "" : "s") + ", got " +
               std::to_string(args);
    double number = 0;
    long count = 0;
    const std::string& cmd = w[0];
    if (cmd == "wait" && (!ParseNumber(w[1], number) || number < 0))
        return "'wait' needs seconds >= 0, got '" + w[1] + "'";
    if (cmd == "frames" && !ParseCount(w[1], count))
        return "'frames' needs a whole number >= 0, got '" + w[1] + "'";
    if (cmd == "tapat" && (!ParseNumber(w[1], number) || !ParseNumber(w[2], number)))
        return "'tapat' needs two numbers (world x y), got '" + w[1] + "' '" + w[2] + "'";
    // w[1] exists here because both commands require at least one argument.
    if (cmd == "print" || cmd == "expect") {
        const auto& table = cmd == "print" ? kPrints : kExpects;
        auto sub = table.find(w[1]);
        if (sub == table.end()) {
            std::string names;
            for (const auto& [name, n] : table) names += (names.empty() ? "" : ", ") + name;
            return "unknown '" + cmd + " " + w[1] + "' (" + names + ")";
        }
        // Takes the subcommand off the count. `expect text Title Hello World` has four arguments,
        // three of them after `text`, where two are allowed; quoting "Hello World" makes it fit.
        if (args - 1 != sub->second)
            return "'" + cmd + " " + w[1] + "' takes " + std::to_string(sub->second) + " argument" +
                   (sub->second == 1 ? "" : "s") + ", got " + std::to_string(args - 1) +
                   " (quote names with spaces)";
        // w[3] is there to read because the count check above has already passed.
        if (cmd == "expect" && w[1] == "active" && w[3] != "yes" && w[3] != "no")
            return "'expect active' needs yes or no, got '" + w[3] + "'";
        if (cmd == "expect" && w[1] == "tag" && !ParseCount(w[3], count))
            return "'expect tag' needs a count, got '" + w[3] + "'";
    }
    return {};
}

// Two decimals for the tree listing. Values that would round to zero are replaced by plain zero,
// otherwise -0.001 would print as "-0.00".
std::string Fixed(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", std::fabs(v) < 0.005f ? 0.0f : v);
    return buffer;
}

// %g keeps six significant digits and drops trailing zeros: a stored 0.1f reads "0.1", not the
// digits of its exact binary value.
std::string FloatText(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
    return buffer;
}

// Walks from the object up to its root, putting each parent's name in front, which gives paths
// such as "Menu/Panel/Start".
std::string PathOf(const GameObject& o) {
    std::string path = o.Name();
    for (ObjRef p = o.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

}  // namespace

// `words` is cleared first, but after a failure it still holds the words read before the open
// quote. A blank or comment-only line succeeds with no words.
bool SplitScriptLine(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Tested only where a word would begin, so `a#b` remains one word while `a #b` loses its
        // second part.
        if (c == '#') break;  // a comment runs to the end of the line
        std::string word;
        // A quote opens a quoted word only at the word's start. The closing quote ends the word
        // even with no blank after it, so `"a"b` gives two words.
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                // Just these two escapes are resolved. Before any other character the backslash is
                // kept, so "C:\dir" comes through unchanged.
                if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word.push_back(line[i++]);
                    continue;
                }
                word.push_back(q);
            }
            if (!closed) {
                error = "unterminated quote";
                return false;
            }
        } else {
            // Quotes inside an unquoted word are ordinary characters: `ab"c d"` splits at the
            // blank into `ab"c` and `d"`.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word.push_back(line[i++]);
        }
        // An empty pair of quotes still adds a word, which lets `expect text Title ""` ask for an
        // empty label.
        words.push_back(std::move(word));
    }
    return true;
}

std::optional<Script> ParseScript(std::istream& stream, const std::string& name,
                                  std::string& error) {
    // Read at most one byte past the limit: an endless stream ends here, not in memory.
    std::string all;
    char chunk[4096];
    // With exactly the limit read, one more byte is asked for: if it arrives the script is too
    // long, if not the stream has ended. A short read sets the stream's failure state and ends the
    // loop.
    while (all.size() <= kMaxScriptBytes && stream) {
        stream.read(chunk, static_cast<std::streamsize>(std::min<std::size_t>(
                               sizeof chunk, kMaxScriptBytes + 1 - all.size())));
        // The last read is normally short, so only the bytes actually delivered are appended.
        all.append(chunk, static_cast<std::size_t>(stream.gcount()));
    }
    if (all.size() > kMaxScriptBytes) {
        error = name + ": longer than " + std::to_string(kMaxScriptBytes / 1024) +
                " KiB; a script is a list of commands, one a line";
        return std::nullopt;
    }
    std::istringstream in(all);
    Script script;
    script.name = name;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        ScriptLine line;
        line.number = number;
        // Files with CRLF line ends leave a carriage return behind getline; it is removed so that
        // messages quoting `source` don't carry it.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        line.source = text;
        std::string problem;
        if (!SplitScriptLine(text, line.words, problem)) {
            error = name + ":" + std::to_string(number) + ": " + problem + ": " + text;
            return std::nullopt;
        }
        // Skipped lines were counted already, so the numbers in messages still match the file.
        if (line.words.empty()) continue;
        problem = CheckLine(line.words);
        if (!problem.empty()) {
            error = name + ":" + std::to_string(number) + ": " + problem;
            return std::nullopt;
        }
        script.lines.push_back(std::move(line));
    }
    return script;
}

std::optional<Script> ReadScriptFile(const std::string& file, std::string& error) {
    // The name "stdin" replaces "-" in messages.
    if (file == "-") return ParseScript(std::cin, "stdin", error);
    // The `struct` keyword is needed because stat is also the name of the function called below.
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        error = "cannot read script " + file;
        return std::nullopt;
    }
    // Decided before opening, so a device is never read. stat follows symbolic links, so a link to
    // a regular file is accepted.
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) {
        error = "script " + file + " is not a regular file, a pipe or '-' (stdin)";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    // A file can exist and still refuse to open, for instance for lack of permission.
    if (!in) {
        error = "cannot read script " + file;
        return std::nullopt;
    }
    return ParseScript(in, file, error);
}

// Backslashes and quotes are escaped as SplitScriptLine expects them, and a line break becomes the
// two characters \n so that each printed value stays on one line.
std::string QuoteScriptText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out.push_back(c);
    }
    return out + "\"";
}

std::optional<std::string> PrefValueText(App& app, const std::string& key, bool quoteStrings) {
    KeyValueStore& store = app.Store();
    if (!store.HasKey(key)) return std::nullopt;
    // MemoryStore keeps each value with its type, so a stored 0 or empty string is reported as
    // what it is. Other stores have to go through the guesses further down.
    if (const auto* memory = dynamic_cast<const MemoryStore*>(&store)) {
        auto it = memory->Values().find(key);
        if (it != memory->Values().end()) {
            if (const auto* i = std::get_if<std::int32_t>(&it->second)) return std::to_string(*i);
            if (const auto* f = std::get_if<float>(&it->second)) return FloatText(*f);
            const std::string& s = std::get<std::string>(it->second);
            return quoteStrings ? QuoteScriptText(s) : s;
        }
    }
    // A store that cannot say the type: whichever reading is not the default.
    if (const std::string s = store.GetString(key); !s.empty())
        return quoteStrings ? QuoteScriptText(s) : s;
    // Reached when the string reading is empty. A float that reads as zero says nothing about the
    // type, so the integer reading is the last resort.
    if (const float f = store.GetFloat(key); f != 0) return FloatText(f);
    return std::to_string(store.GetInt(key));
}

// --- Runner --------------------------------------------------------------------------------

ScriptRunner::ScriptRunner(Script script, App& app, ScriptHost& host, std::ostream& out,
                           std::ostream& err)
    : script_(std::move(script)), app_(app), host_(host), out_(out), err_(err) {}

// Each call either uses up one frame of a pause or runs commands until one needs a frame. The
// pause lives in framesLeft_ and waitUntil_, so the runner never blocks the caller's loop.
ScriptRunner::State ScriptRunner::BeforeFrame() {
    // Finished, Quit and Failed are final: further calls run nothing and return the same state.
    if (state_ != State::Running) return state_;
    // `frames 3` sets 3 and the call that runs it takes one off at once. The next two calls bring
    // it to 0, and the fourth goes on to the next command, after exactly three frames.
    if (framesLeft_ > 0) {
        --framesLeft_;
        return state_;
    }
    if (waitUntil_) {
        if (app_.Time() + kTimeEpsilon < *waitUntil_) return state_;
        waitUntil_.reset();
    }
    while (next_ < script_.lines.size()) {
        // Advanced before the command runs, so a later call resumes after it and doesn't repeat
        // it.
        const ScriptLine& line = script_.lines[next_++];
        switch (Execute(line)) {
            case Next::Continue:
                continue;
            case Next::Frames:
                // `frames 0` asks for no frame and falls through to the next command in the same
                // call.
                if (framesLeft_ > 0) {
                    --framesLeft_;  // this frame is the first of them
                    return state_;
                }
                continue;
            case Next::Wait:
                // A wait that is already over, such as `wait 0`, costs no frame either.
                if (app_.Time() + kTimeEpsilon < *waitUntil_) return state_;
                waitUntil_.reset();
                continue;
            // Execute or Fail has already set state_ to Quit or Failed.
            case Next::Stop:
                return state_;
        }
    }
    // Frames owed by the last command are stepped first: a script ending in `tap` finishes only on
    // the call after that tap's frame.
    state_ = State::Finished;
    out_.flush();
    return state_;
}

ScriptRunner::Next ScriptRunner::Fail(const ScriptLine& line, const std::string& found) {
    // Flushed before the error is written, so that earlier `print` output comes first when both
    // streams go to the same terminal.
    out_.flush();
    err_ << script_.name << ":" << line.number << ": " << line.source << "\n  found: " << found
         << '\n';
    state_ = State::Failed;
    return Next::Stop;
}

// Relies on CheckLine having passed the line: words are indexed and numbers converted here without
// testing again.
ScriptRunner::Next ScriptRunner::Execute(const ScriptLine& line) {
    const auto& w = line.words;
    const std::string& cmd = w[0];
    if (cmd == "wait") {
        double seconds = 0;
        ParseNumber(w[1], seconds);
        // Stored as an absolute time on the app's clock, so the length of the wait doesn't depend
        // on how long single frames are.
        waitUntil_ = app_.Time() + seconds;
        return Next::Wait;
    }
    if (cmd == "frames") {
        framesLeft_ = static_cast<int>(std::stol(w[1]));
        return Next::Frames;
    }
    if (cmd == "tap") {
        // Looked up when the command runs, not when the script is parsed, so the target may be
        // created by earlier commands. Without a match the script fails.
        ObjRef target = app_.Find(w[1]);
        if (!target) return Fail(line, "no active object named '" + w[1] + "'");
        const Vec3 at = target->WorldPosition();
        app_.QueueTap({at.x, at.y});
        // The tap is only queued; one frame has to be stepped before the next command may look at
        // its effect. The other input commands do the same.
        framesLeft_ = 1;
        return Next::Frames;
    }
    if (cmd == "hover") {
        ObjRef target = app_.Find(w[1]);
        if (!target) return Fail(line, "no active object named '" + w[1] + "'");
        const Vec3 at = target->WorldPosition();
        // Remembered so that a following `release` without a name acts at this spot.
        pointer_ = {at.x, at.y};
        app_.QueuePointerMove(pointer_, PointerKind::Mouse);
        framesLeft_ = 1;
        return Next::Frames;
    }
    if (cmd == "press" || cmd == "release") {
        // Only `release` can come without a name; it then uses the position left by the last
        // `hover`, `press` or named `release`.
        if (w.size() > 1) {
            ObjRef target = app_.Find(w[1]);
            if (!target) return Fail(line, "no active object named '" + w[1] + "'");
            const Vec3 at = target->WorldPosition();
            pointer_ = {at.x, at.y};
        }
        if (cmd == "press") {
            app_.QueuePointerDown(pointer_, PointerKind::Mouse);
        } else {
            // The pointer is moved before it is let go, so `press A` followed by `release B` is a
            // drag from A to B.
            app_.QueuePointerMove(pointer_, PointerKind::Mouse);
            app_.QueuePointerUp(pointer_, PointerKind::Mouse);
        }
        framesLeft_ = 1;
        return Next::Frames;
    }
    if (cmd == "close") {
        app_.RequestClose();
        // The runner stays in Running after the request: if the caller keeps stepping frames, the
        // commands after `close` still run.
        framesLeft_ = 1;
        return Next::Frames;
    }
    if (cmd == "tapat") {
        double x = 0, y = 0;
        ParseNumber(w[1], x);
        ParseNumber(w[2], y);
        // World coordinates from the script, used as they are. pointer_ isn't touched, so a later
        // bare `release` ignores this tap.
        app_.QueueTap({static_cast<float>(x), static_cast<float>(y)});
        framesLeft_ = 1;
        return Next::Frames;
    }
    if (cmd == "type") {
        std::string text = w[1];
        // Words are joined with one blank each, so wider gaps survive only inside quotes.
        for (std::size_t i = 2; i < w.size(); ++i) text += " " + w[i];
        app_.QueueText(text);
        framesLeft_ = 1;
        return Next::Frames;
    }
    if (cmd == "key") {
        app_.QueueKey(w[1]);
        framesLeft_ = 1;
        return Next::Frames;
    }
    if (cmd == "print") {
        Print(w);
        return Next::Continue;
    }
    if (cmd == "expect") return Expect(line);
    if (cmd == "screenshot") {
        std::string error;
        // Needs no frame of its own, so the next command runs in the same call. A failed
        // screenshot fails the script.
        if (!host_.Screenshot(w[1], error)) return Fail(line, "no screenshot: " + error);
        return Next::Continue;
    }
    // quit
    out_.flush();
    // Skips the remaining lines and counts as success in ExitStatus.
    state_ = State::Quit;
    return Next::Stop;
}

namespace {
// Tries the app's own lookup first and falls back to inactive objects, so that hidden ones can be
// inspected too, whereas `tap`, `hover` and `press` don't take the fallback.
ObjRef FindAny(App& app, const std::string& name) {
    ObjRef o = app.Find(name);
    return o ? o : app.GetWorld().FindIncludingInactive(name);
}

std::string TagList(App& app, const std::string& tag) {
    std::string names;
    for (ObjRef o : app.FindWithTag(tag)) names += (names.empty() ? "" : " ") + o->Name();
    return names;
}
}  // namespace

// Reports without judging: a missing object or absent key is printed as such and the script goes
// on, where Expect would fail.
void ScriptRunner::Print(const std::vector<std::string>& w) {
    const std::string& what = w[1];
    if (what == "screen") {
        out_ << "screen " << app_.CurrentScreen() << '\n';
    } else if (what == "text") {
        ObjRef o = FindAny(app_, w[2]);
        out_ << "text " << w[2] << " = "
             << (!o        ? "(missing)"
                 : o->text ? QuoteScriptText(o->text->text)
                           : "(no text)")
             << '\n';
    } else if (what == "active") {
        ObjRef o = FindAny(app_, w[2]);
        out_ << "active " << w[2] << " = "
             << (!o                  ? "(missing)"
                 : o->ActiveInTree() ? "yes"
                                     : "no")
             << '\n';
    } else if (what == "tag") {
        out_ << "tag " << w[2] << " = " << TagList(app_, w[2]) << '\n';
    } else if (what == "pref") {
        // Strings are quoted here, which tells the text "5" from the number 5.
        out_ << "pref " << w[2] << " = " << PrefValueText(app_, w[2], true).value_or("(absent)")
             << '\n';
    } else if (what == "prefs") {
        for (const std::string& key : app_.Store().Keys())
            out_ << "pref " << key << " = " << PrefValueText(app_, key, true).value_or("(absent)")
                 << '\n';
    } else if (what == "tree") {
        PrintTree();
    } else if (what == "focus") {
        ObjRef f = app_.Focus().Current();
        out_ << "focus " << (f ? f->Name() : "(none)") << '\n';
    }
}

void ScriptRunner::PrintTree() {
    World& world = app_.GetWorld();
    // A lambda can't refer to itself by name, so it receives itself as `self` for the recursion. A
    // parent is printed before its children.
    auto visit = [&](auto&& self, const GameObject& o) -> void {
        const Vec3 p = o.WorldPosition();
        const Vec3 s = o.WorldScale();
        out_ << "tree " << PathOf(o);
        if (!o.Tag().empty()) out_ << " tag=" << o.Tag();
        out_ << " active=" << (o.ActiveSelf() ? "yes" : "no");
        // Marks an object that is switched on itself but hidden by an ancestor.
        if (o.ActiveSelf() && !o.ActiveInTree()) out_ << "(parent off)";
        out_ << " pos=" << Fixed(p.x) << "," << Fixed(p.y) << " scale=" << Fixed(s.x) << ","
             << Fixed(s.y);
        // Same threshold as in Fixed, so a rotation that would show as 0.00 is left out.
        if (const float z = o.WorldRotation().z; std::fabs(z) >= 0.005f)
            out_ << " rot=" << Fixed(z);
        if (o.picture || o.text) out_ << " alpha=" << Fixed(o.Alpha());
        if (o.picture) out_ << " picture=" << o.picture->path;
        if (o.text) out_ << " text=" << QuoteScriptText(o.text->text);
        if (o.button) out_ << " button=" << o.button->call;
        out_ << '\n';
        // Ids are looked up one by one and those that no longer resolve are skipped.
        for (ObjectId id : o.ChildIds())
            if (const GameObject* child = world.Get(id)) self(self, *child);
    };
    for (ObjRef root : world.Roots()) visit(visit, *root);
}

// A match costs no frame, so several `expect` lines in a row all check the same moment.
ScriptRunner::Next ScriptRunner::Expect(const ScriptLine& line) {
    const auto& w = line.words;
    const std::string& what = w[1];
    if (what == "screen") {
        if (app_.CurrentScreen() != w[2]) return Fail(line, "screen " + app_.CurrentScreen());
    } else if (what == "text") {
        ObjRef o = FindAny(app_, w[2]);
        if (!o) return Fail(line, "no object named '" + w[2] + "'");
        if (!o->text) return Fail(line, "'" + w[2] + "' has no text label");
        if (o->text->text != w[3]) return Fail(line, "text " + QuoteScriptText(o->text->text));
    } else if (what == "active") {
        ObjRef o = FindAny(app_, w[2]);
        if (!o) return Fail(line, "no object named '" + w[2] + "'");
        // CheckLine admits only yes and no, so anything but "yes" means no.
        const bool want = w[3] == "yes";
        if (o->ActiveInTree() != want)
            return Fail(line, std::string("active ") + (o->ActiveInTree() ? "yes" : "no"));
    } else if (what == "pref") {
        // Compared as unquoted text, so numbers must be written the way PrefValueText prints them:
        // a stored float 0.5 matches `0.5` but not `0.50`.
        const auto value = PrefValueText(app_, w[2], false);
        if (!value) return Fail(line, "no value stored under '" + w[2] + "'");
        if (*value != w[3]) return Fail(line, "pref " + w[2] + " = " + QuoteScriptText(*value));
    } else if (what == "focus") {
        ObjRef f = app_.Focus().Current();
        // The placeholder can be expected as well: `expect focus (none)` checks that nothing has
        // the focus.
        const std::string name = f ? f->Name() : "(none)";
        if (name != w[2]) return Fail(line, "focus " + name);
    } else if (what == "tag") {
        const auto count = app_.FindWithTag(w[2]).size();
        // Converting the expected word to a number and back drops leading zeros, so `03` matches
        // three objects.
        if (std::to_string(count) != std::to_string(std::stol(w[3])))
            return Fail(line, std::to_string(count) + " active (" + TagList(app_, w[2]) + ")");
    }
    return Next::Continue;
}

}  // namespace pisti
