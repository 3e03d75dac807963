// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A player's round trip through the game, played headless by taps, for memory soaks: home,
// the settings popup, the tournament page and a tournament match to its result, home, a
// friendly match to its result, home. Shared by the soak benchmark and the soak test.

#include <malloc.h>

#include <cstddef>
#include <memory>
#include <string>

#include "game/Game.h"
#include "game/RunState.h"
#include "platform/headless/Headless.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PISTI_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PISTI_SOAK_ASAN 1
#endif
#ifdef PISTI_SOAK_ASAN
// The sanitizer's allocator keeps its own books (GCC ships no header for this one).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace pisti::soak {

// Bytes the program holds on the heap right now (not what the allocator keeps cached).
inline std::size_t LiveHeapBytes() {
#ifdef PISTI_SOAK_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

inline std::unique_ptr<App> MakeSoakApp(const std::string& assetsDir,
                                        const std::string& scenesDir) {
    GameOptions options;
    options.assetsDir = assetsDir;
    options.scenesDir = scenesDir;
    options.seed = 7;
    options.today = Date{2026, 12, 22};
    auto app = MakeApp(options, MakeHeadlessServices(options, nullptr));
    pisti::Run(*app).shell.autoplay = true;
    return app;
}

class NavigationSoak {
  public:
    explicit NavigationSoak(App& app, double dt = 0.1) : app_(app), dt_(dt) {}

    // One round trip; false with `error` when the game did not get where a player would.
    bool Cycle(std::string& error) {
        if (app_.CurrentScreen() != "LandingPage") {
            if (!app_.LoadScreenNow("LandingPage")) {
                error = "the home screen does not load";
                return false;
            }
        }
        Run(1);
        // The day's gifts on the first visit, the support-us gift after a few matches: popups
        // a player closes before anything else.
        for (const char* claim : {"SevenDayClaim", "DailyTokenClaim", "SupportUsClose"})
            if (app_.Find(claim)) {
                Tap(claim);
                Run(1.5);
            }
        const bool ok = Tap("SettingsButton") && Run(0.8) && Tap("ApplyButtonImage") && Run(1) &&
                        Tap("TournamentButtonImage") && Until("TournamentPage", 5) && Run(0.5) &&
                        Tap("PlayButton") && Until("Game", 10) && MatchToHome() &&
                        Tap("PlayButtonImage") && Until("Game", 10) && MatchToHome();
        ++cycles_;
        error = error_;
        return ok;
    }

    int Matches() const { return matches_; }

  private:
    bool Fail(const std::string& what) {
        if (error_.empty())
            error_ = "cycle " + std::to_string(cycles_ + 1) + ": " + what + " (on " +
                     app_.CurrentScreen() + " at " + std::to_string(app_.Time()) +
                     " s; popups open:" + OpenPopups() + ")";
        return false;
    }
    std::string OpenPopups() const {
        std::string names;
        auto visit = [&](auto&& self, const GameObject& o) -> void {
            if (!o.ActiveSelf()) return;
            if (o.Name().find("Popup") != std::string::npos) names += " " + o.Name();
            for (ObjectId id : o.ChildIds())
                if (const GameObject* c = app_.GetWorld().Get(id)) self(self, *c);
        };
        for (ObjRef root : app_.GetWorld().Roots()) visit(visit, *root);
        return names.empty() ? " none" : names;
    }
    bool Run(double seconds) {
        const double end = app_.Time() + seconds;
        while (app_.Time() < end - 1e-9) app_.Step(dt_);
        return true;
    }
    // Active and on top where a finger would tap it.
    bool Reachable(const std::string& name) {
        ObjRef target = app_.Find(name);
        if (!target) return false;
        const Vec3 at = target->WorldPosition();
        return app_.HitTest({at.x, at.y}) == target;
    }
    bool Tap(const std::string& name) {
        ObjRef target = app_.Find(name);
        if (!target) return Fail("no active " + name + " to tap");
        const Vec3 at = target->WorldPosition();
        app_.QueueTap({at.x, at.y});
        app_.Step(dt_);
        return true;
    }
    bool Until(const std::string& screen, double seconds) {
        const double limit = app_.Time() + seconds;
        while (app_.CurrentScreen() != screen) {
            if (app_.Time() > limit) return Fail("never reached " + screen);
            app_.Step(dt_);
        }
        return true;
    }
    // Plays the match on the table to its end and leaves by the result popup's home button.
    bool MatchToHome() {
        const double limit = app_.Time() + 30 * 60;
        while (!app_.Find("EndHomeButton")) {
            if (app_.Time() > limit) return Fail("the match never ended");
            app_.Step(dt_);
        }
        ++matches_;
        // A won tournament pays out in a popup over the result, and a day's reward may come on
        // top: the player closes those first.
        const double by = app_.Time() + 10;
        while (!Reachable("EndHomeButton")) {
            if (app_.Time() > by) return Fail("the result popup's home button stays covered");
            for (const char* close : {"ClaimButton", "DailyClose"})
                if (Reachable(close)) Tap(close);
            app_.Step(dt_);
        }
        return Tap("EndHomeButton") && Until("LandingPage", 5) && Run(1);
    }

    App& app_;
    double dt_;
    int cycles_ = 0;
    int matches_ = 0;
    std::string error_;
};

}  // namespace pisti::soak
