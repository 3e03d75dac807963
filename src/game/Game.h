// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/App.h"

namespace pisti {

struct GameOptions {
    std::string assetsDir;    // built pictures, fonts, sounds
    std::string scenesDir;    // screen files; default: the source tree's assets/scenes
    std::string profilePath;  // empty: an in-memory profile
    std::uint64_t seed = 1;
    std::optional<Date> today;          // default: the machine's local date
    std::optional<bool> systemTurkish;  // default: from the locale variables
    bool verbose = false;
    bool autoplay = false;  // the human's side throws by itself (demonstrations, soak runs)
    std::string table;      // "2", "3", "4" or "2v2": stored as the settings popup does
    int target = 0;         // 51, 101 or 151 (0: leave the stored one)
};

ComponentRegistry MakeRegistry();
// The game with headless services; a window back end replaces pictures and sound.
AppServices MakeHeadlessServices(const GameOptions& options, Log* log);
std::unique_ptr<App> MakeApp(const GameOptions& options, AppServices services);

// Each subsystem registers its components and their operations.
void RegisterTableComponents(ComponentRegistry& registry);   // deck, cards, layout, feedback
void RegisterPlayComponents(ComponentRegistry& registry);    // throws, captures, computer
void RegisterResultComponents(ComponentRegistry& registry);  // match end, payouts, controls
void RegisterTournamentComponents(ComponentRegistry& registry);
void RegisterProfileComponents(ComponentRegistry& registry);
void RegisterDailyComponents(ComponentRegistry& registry);
void RegisterShellComponents(ComponentRegistry& registry);

}  // namespace pisti
