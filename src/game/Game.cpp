// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/Game.h"

#include <ctime>

#include "game/RunState.h"
#include "platform/Builtins.h"
#include "platform/MemoryStore.h"
#include "platform/headless/Headless.h"
#include "shell/SupportUsManager.h"
#include "table/TableKind.h"

namespace pisti {

// Assembles the game: a registry of the components of each subsystem, a set of services that need
// no window, and the App that owns both along with the run state. A caller makes the services, may
// replace some of them, and hands them to MakeApp, which applies the start options before
// returning.
ComponentRegistry MakeRegistry() {
    ComponentRegistry registry;
    RegisterBuiltinComponents(registry);
    RegisterTableComponents(registry);
    RegisterPlayComponents(registry);
    RegisterResultComponents(registry);
    RegisterTournamentComponents(registry);
    RegisterProfileComponents(registry);
    RegisterDailyComponents(registry);
    RegisterShellComponents(registry);
    return registry;
}

namespace {
Date LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0, so 124, 2, 15 becomes 15 March 2024.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}
}  // namespace

AppServices MakeHeadlessServices(const GameOptions& options, Log* log) {
    AppServices services;
    services.pictures = std::make_unique<FilePictures>(options.assetsDir, log);
    services.sound = std::make_unique<SilentSound>();
    services.store = std::make_unique<MemoryStore>();
    services.ads = std::make_unique<OfflineAds>();
    // A date given in the options takes the place of the machine's local date.
    services.system = std::make_unique<FixedSystem>(options.today.value_or(LocalToday()),
                                                    options.systemTurkish.value_or(false));
    return services;
}

std::unique_ptr<App> MakeApp(const GameOptions& options, AppServices services) {
    AppConfig config;
    config.scenesDir = options.scenesDir;
    config.seed = options.seed;
    config.verbose = options.verbose;
    // Configuration and services are moved into the App and must not be used afterwards; the
    // options below are therefore written through the finished object.
    auto app = std::make_unique<App>(std::move(config), std::move(services), MakeRegistry(),
                                     std::make_unique<RunState>());
    Run(*app).shell.autoplay = options.autoplay;
    Run(*app).shell.storePage = SupportUsManager::StorePageAddress();
    Run(*app).shell.profilePath = options.profilePath;
    // An empty table or a zero target leaves the stored setting as it was.
    if (!options.table.empty()) TableKind::StorePlayers(app->Store(), options.table);
    if (options.target != 0) TableKind::StoreTarget(app->Store(), options.target);
    return app;
}

}  // namespace pisti
