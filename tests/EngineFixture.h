// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/RunState.h"
#include "platform/App.h"
#include "platform/MemoryStore.h"
#include "platform/headless/Headless.h"

namespace pisti::testing {

// A scratch folder of screen files and a fresh app over it, with headless services.
class EngineFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep test processes running side by side out of each other's
        // folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("pisti-engine-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same id and name may have left behind.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "assets/Images");
    }
    void TearDown() override {
        // The app goes first, so it is destroyed while its files still exist.
        app_.reset();
        std::filesystem::remove_all(dir_);
    }

    void WriteScene(const std::string& name, const std::string& json) {
        // The temporary stream closes at the end of this statement, so the file is complete when
        // the call returns.
        std::ofstream(dir_ / "scenes" / (name + ".json")) << json;
    }

    // A PNG header of the given pixel size under assets/, by resource path: enough for layout
    // and taps, which read only the size.
    void WritePicture(const std::string& path, int width, int height) {
        const auto file = dir_ / "assets" / (path + ".png");
        std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps the newline bytes of the header from being translated on platforms
        // that do so.
        std::ofstream out(file, std::ios::binary);
        const unsigned char head[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                        0,    0,   0,   13,  'I',  'H',  'D',  'R'};
        out.write(reinterpret_cast<const char*>(head), sizeof head);
        // Width, then height, each with the highest byte first: 300 is written as 0, 0, 1, 44.
        for (int v : {width, height}) {
            const unsigned char be[4] = {
                static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
            out.write(reinterpret_cast<const char*>(be), 4);
        }
    }

    // Builds the app on the standard registry plus whatever registerMore adds. Another call
    // replaces the app, its store and its run state, so references from an earlier call become
    // invalid.
    App& MakeTestApp(std::function<void(ComponentRegistry&)> registerMore = {}) {
        ComponentRegistry registry = MakeRegistry();
        // Calling an empty std::function would throw, and the default argument is empty.
        if (registerMore) registerMore(registry);
        AppServices services;
        services.pictures = std::make_unique<FilePictures>((dir_ / "assets").string(), nullptr);
        services.sound = std::make_unique<SilentSound>();
        services.store = std::make_unique<MemoryStore>();
        services.ads = std::make_unique<OfflineAds>();
        // A fixed date gives date-dependent code the same result on each run.
        services.system = std::make_unique<FixedSystem>(Date{2026, 12, 22}, false);
        AppConfig config;
        config.scenesDir = (dir_ / "scenes").string();
        app_ = std::make_unique<App>(config, std::move(services), std::move(registry),
                                     std::make_unique<RunState>());
        return *app_;
    }

    // Valid only after MakeTestApp; before that app_ is null.
    App& app() { return *app_; }
    std::filesystem::path dir_;
    std::unique_ptr<App> app_;
};

}  // namespace pisti::testing
