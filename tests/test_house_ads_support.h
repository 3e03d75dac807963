// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

#include "game/Game.h"
#include "platform/headless/Headless.h"
#include "shell/HouseAds.h"

namespace pisti::testing {

// A headless app on the real screens with the game's own advertisements, on a fixed day.
inline std::unique_ptr<App> MakeHouseAdsApp(HouseAds*& house, std::uint64_t seed = 1) {
    GameOptions options;
    options.scenesDir = PISTI_SOURCE_DIR "/assets/scenes";
    options.assetsDir = PISTI_TEST_ASSETS;
    options.today = Date{2026, 12, 22};
    options.seed = seed;
    AppServices services = MakeHeadlessServices(options, nullptr);
    auto ads = std::make_unique<HouseAds>();
    house = ads.get();
    services.ads = std::move(ads);
    return MakeApp(options, std::move(services));
}

}  // namespace pisti::testing
