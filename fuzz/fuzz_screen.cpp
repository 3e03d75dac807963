// SPDX-License-Identifier: GPL-3.0-or-later
// The screen loader on any bytes, as a screen file beside copies of the project's own screens
// (so that includes resolve): a load either succeeds or says what is wrong, and never throws
// or crashes; a screen that loads is run for a few frames.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FuzzSupport.h"

namespace {

std::filesystem::path g_scenes;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_scenes = pisti::fuzz::ScratchFolder("screens");
    for (const auto& entry : std::filesystem::directory_iterator(PISTI_FUZZ_SCENES))
        if (entry.path().extension() == ".json")
            std::filesystem::copy_file(entry.path(), g_scenes / entry.path().filename());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(g_scenes / "Fuzz.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto app = pisti::fuzz::MakeFuzzApp(g_scenes.string());
    const std::size_t logged = app->GetLog().Lines().size();
    if (!app->LoadScreenNow("Fuzz")) {
        // Refused: with a message naming the file.
        const auto& lines = app->GetLog().Lines();
        bool named = false;
        for (std::size_t i = logged; i < lines.size(); ++i)
            named = named || lines[i].find("Fuzz.json") != std::string::npos;
        if (!named) {
            std::fprintf(stderr, "a refused screen without a message naming its file\n");
            std::abort();
        }
        return 0;
    }
    for (int frame = 0; frame < 3; ++frame) app->Step(1.0 / 60);
    return 0;
}
