// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the fuzz targets share: a headless game over the project's own screens, and a scratch
// folder of this process.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/Game.h"

namespace pisti::fuzz {

inline std::unique_ptr<App> MakeFuzzApp(const std::string& scenesDir = PISTI_FUZZ_SCENES) {
    GameOptions options;
    options.assetsDir = PISTI_FUZZ_ASSETS;
    options.scenesDir = scenesDir;
    options.seed = 7;
    options.today = Date{2026, 12, 22};
    return MakeApp(options, MakeHeadlessServices(options, nullptr));
}

// A fresh folder for this process, in memory where the machine has /dev/shm (many files are
// written a second).
inline std::filesystem::path ScratchFolder(const std::string& what) {
    std::error_code ec;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
    const auto dir = base / ("pisti-fuzz-" + what + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    static std::vector<std::filesystem::path> made;
    if (made.empty())
        std::atexit([] {
            std::error_code ignored;
            for (const auto& d : made) std::filesystem::remove_all(d, ignored);
        });
    made.push_back(dir);
    return dir;
}

}  // namespace pisti::fuzz
