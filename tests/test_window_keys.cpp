// SPDX-License-Identifier: GPL-3.0-or-later
// The window's own keys: F11 and Alt+Enter turn fullscreen on and off and never reach the
// game; a plain Enter does. Runs on SDL's offscreen video driver, no display needed.
#include <SDL.h>
#include <stdlib.h>

#include "EngineFixture.h"
#include "platform/sdl/SdlWindow.h"

#if defined(__SANITIZE_ADDRESS__)
#define PISTI_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PISTI_LEAK_CHECKS 1
#endif
#endif
#ifdef PISTI_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace pisti::testing {
namespace {

class KeyRecorder : public Component {
  public:
    bool OnKey(std::string_view key) override {
        keys.emplace_back(key);
        return false;
    }
    std::vector<std::string> keys;
};

class WindowKeys : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
        MakeTestApp([](ComponentRegistry& r) { r.Register<KeyRecorder>("KeyRecorder"); });
        WriteScene("Keys",
                   R"({"objects": [{"name": "K", "components": [{"class": "KeyRecorder"}]}]})");
        ASSERT_TRUE(app().LoadScreenNow("Keys"));
        window_ = std::make_unique<SdlWindow>(app(), (dir_ / "assets").string());
        std::string error;
        WindowPlace want;
        want.width = 360;
        want.height = 640;
#ifdef PISTI_LEAK_CHECKS
        // The video libraries keep a few allocations until exit; our own code is leak-checked
        // by the headless runs.
        __lsan_disable();
#endif
        const bool opened = window_->Open(want, error);
#ifdef PISTI_LEAK_CHECKS
        __lsan_enable();
#endif
        if (!opened) GTEST_SKIP() << "no offscreen video: " << error;
    }
    void TearDown() override {
        window_.reset();
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("SDL_RENDER_DRIVER");
        EngineFixture::TearDown();
    }
    void Press(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        window_->PumpEvents();
        app().Step(1.0 / 60);
    }
    std::vector<std::string>& Keys() {
        return app().GetWorld().FindComponents<KeyRecorder>(true).at(0)->keys;
    }
    std::unique_ptr<SdlWindow> window_;
};

TEST_F(WindowKeys, F11AndAltEnterToggleFullscreenAndStayOutOfTheGame) {
    EXPECT_FALSE(window_->Place().fullscreen);
    Press(SDLK_F11);
    EXPECT_TRUE(window_->Place().fullscreen);
    Press(SDLK_RETURN, KMOD_LALT);
    EXPECT_FALSE(window_->Place().fullscreen);
    Press(SDLK_KP_ENTER, KMOD_RALT);
    EXPECT_TRUE(window_->Place().fullscreen);
    Press(SDLK_F11);
    EXPECT_FALSE(window_->Place().fullscreen);
    EXPECT_TRUE(Keys().empty());
    // The windowed size survives the round trips, for the next run.
    EXPECT_EQ(window_->Place().width, 360);
    EXPECT_EQ(window_->Place().height, 640);
    // A plain Return is the game's (it presses the focused button), not a fullscreen toggle.
    Press(SDLK_RETURN);
    EXPECT_FALSE(window_->Place().fullscreen);
    Press(SDLK_1);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"1"}));
}

}  // namespace
}  // namespace pisti::testing
