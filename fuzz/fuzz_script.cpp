// SPDX-License-Identifier: GPL-3.0-or-later
// The script parser on any bytes; a script it accepts is also run for a few seconds of game
// time on the screen its first line names ("# pisti: --screen Game", as in tests/scripts), the
// home screen otherwise. Screenshots are asked for but not drawn.

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "game/RunState.h"
#include "platform/Script.h"

namespace {

using namespace pisti;

class NoScreenshots : public ScriptHost {
  public:
    bool Screenshot(const std::string&, std::string& error) override {
        error = "no screenshots while fuzzing";
        return false;
    }
};

// The screen and autoplay of a "# pisti: ..." first line; only plain names of real screens.
std::string StartScreen(const std::string& text, bool& autoplay) {
    const std::string head = text.substr(0, text.find('\n'));
    autoplay = head.rfind("# pisti:", 0) == 0 && head.find("--autoplay") != std::string::npos;
    const auto at = head.find("--screen ");
    if (head.rfind("# pisti:", 0) != 0 || at == std::string::npos) return "LandingPage";
    std::string name;
    for (std::size_t i = at + 9;
         i < head.size() && std::isalnum(static_cast<unsigned char>(head[i])); ++i)
        name += head[i];
    std::error_code ec;
    return !name.empty() && std::filesystem::is_regular_file(
                                std::string(PISTI_FUZZ_SCENES) + "/" + name + ".json", ec)
               ? name
               : "LandingPage";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    std::string error;
    auto script = ParseScript(in, "fuzz.txt", error);
    if (!script) {
        if (error.empty()) {
            std::fprintf(stderr, "a refused script without a message\n");
            std::abort();
        }
        return 0;
    }
    bool autoplay = false;
    const std::string screen = StartScreen(text, autoplay);
    auto app = fuzz::MakeFuzzApp();
    pisti::Run(*app).shell.autoplay = autoplay;
    if (!app->LoadScreenNow(screen)) {
        std::fprintf(stderr, "the project's own screen %s does not load\n", screen.c_str());
        std::abort();
    }
    NoScreenshots host;
    std::ostringstream out, err;
    ScriptRunner runner(std::move(*script), *app, host, out, err);
    for (int frame = 0; frame < 600 && runner.BeforeFrame() == ScriptRunner::State::Running;
         ++frame)
        app->Step(1.0 / 60);
    return 0;
}
