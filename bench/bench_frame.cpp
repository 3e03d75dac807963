// SPDX-License-Identifier: GPL-3.0-or-later
// What one headless frame costs with a busy table (200 objects, 500 live tweens), what
// building its draw list costs, and what drawing a real screen with the software renderer
// (the offscreen screenshot path) costs.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "game/Game.h"
#include "platform/DrawList.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/SdlCanvas.h"
#include "table/TableKind.h"

namespace {

using namespace pisti;

std::unique_ptr<App> MakeBenchApp(bool autoplay = false) {
    GameOptions options;
    options.assetsDir = PISTI_BENCH_ASSETS;
    options.scenesDir = PISTI_BENCH_SCENES;
    options.today = Date{2026, 12, 22};
    options.autoplay = autoplay;
    return MakeApp(options, MakeHeadlessServices(options, nullptr));
}

// 200 card-sized objects under 20 parents, 500 endless tweens moving, scaling, turning and
// fading them.
void Populate(App& app) {
    World& world = app.GetWorld();
    std::vector<ObjRef> objects;
    for (int p = 0; p < 20; ++p) {
        ObjRef parent = world.Create("Group" + std::to_string(p));
        parent->localPosition = {-2.5f + 0.25f * static_cast<float>(p), 0, 0};
        objects.push_back(parent);
        for (int c = 0; c < 9; ++c) {
            ObjRef card = world.Create("Card" + std::to_string(p * 9 + c), parent);
            card->picture = Picture{"Images/Cards/Classic/C0" + std::to_string(1 + c % 9), {}};
            card->localPosition = {0, -4.0f + static_cast<float>(c), 0};
            objects.push_back(card);
        }
    }
    auto& tweens = app.Tweens();
    tweens.SetCapacity(2500, 250);
    for (int i = 0; i < 500; ++i) {
        ObjRef target = objects[static_cast<std::size_t>(i) % objects.size()];
        const float f = 1.0f + static_cast<float>(i % 7);
        switch (i % 4) {
            case 0:
                tweens.Play(
                    MoveTo(target, {f * 0.1f, f * 0.2f, 0}, f).SetLoops(-1, LoopType::Yoyo));
                break;
            case 1:
                tweens.Play(ScaleTo(target, 1.2f, f).SetLoops(-1, LoopType::Yoyo));
                break;
            case 2:
                tweens.Play(RotateTo(target, {0, 0, 360}, f)
                                .SetRelative()
                                .SetLoops(-1, LoopType::Incremental));
                break;
            default:
                tweens.Play(FadeTo(target, 0.5f, f).SetLoops(-1, LoopType::Yoyo));
                break;
        }
    }
    app.Step(1.0 / 60);
}

void BM_HeadlessFrame(benchmark::State& state) {
    auto app = MakeBenchApp();
    Populate(*app);
    for (auto _ : state) app->Step(1.0 / 60);
    state.counters["tweens"] = static_cast<double>(app->Tweens().ActiveCount());
    state.counters["objects"] = static_cast<double>(app->GetWorld().ObjectCount());
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

// The tween update alone: 10 000 live float tweens (each an endless fade of its own object),
// no draw list, no other frame work.
void BM_TweenUpdate10k(benchmark::State& state) {
    auto app = MakeBenchApp();
    World& world = app->GetWorld();
    auto& tweens = app->Tweens();
    tweens.SetCapacity(10000, 0);
    // Appended, not "x" + std::to_string(i): GCC 12 warns falsely (-Wrestrict) at -O3.
    for (int i = 0; i < 10000; ++i) {
        ObjRef o = world.Create(std::string("T").append(std::to_string(i)));
        o->picture = Picture{"Images/UI/Coin", {}};
        tweens.Play(FadeTo(o, 0.2f, 0.5f + 0.001f * static_cast<float>(i % 700))
                        .SetLoops(-1, LoopType::Yoyo));
    }
    tweens.StartPending();
    for (auto _ : state) tweens.Update(1.0f / 60);
    state.counters["tweens"] = static_cast<double>(tweens.ActiveCount());
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 10000,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenUpdate10k)->Unit(benchmark::kMicrosecond);

void BM_BuildDrawList(benchmark::State& state) {
    auto app = MakeBenchApp();
    Populate(*app);
    DrawList list;
    for (auto _ : state) {
        list.Build(app->GetWorld(), app->Pictures());
        benchmark::DoNotOptimize(list.Items().data());
    }
    state.counters["items"] = static_cast<double>(list.Items().size());
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

// One frame of a real screen drawn offscreen at the default window size: whole, or as the
// window draws it (leaving out what is covered, redrawing only what changed). A fixed run of
// frames after a fixed warm-up, whatever the machine's speed.
constexpr int kWarmUpFrames = 120;
constexpr int kTimedFrames = 600;
constexpr int kDealFrames = 180;
void DrawScreen(benchmark::State& state, const char* screen, bool asWindow, bool autoplay = false,
                std::vector<const char*> taps = {}, const char* table = nullptr,
                double settle = 3.0, bool fromTheStart = false, int width = 540, int height = 960) {
    SDL_Init(0);
    auto app = MakeBenchApp(autoplay);
    app->SetViewSize(width, height);
    if (table) {
        TableKind::StorePlayers(app->Store(), table);
        TableKind::StoreTarget(app->Store(), 151);
    }
    if (!app->LoadScreenNow(screen)) {
        state.SkipWithError("screen missing");
        return;
    }
    app->RunFor(settle);
    for (const char* name : taps) {
        ObjRef target = app->Find(name);
        if (!target) {
            state.SkipWithError("nothing to tap");
            return;
        }
        app->QueueTap({target->WorldPosition().x, target->WorldPosition().y});
        app->RunFor(1.5);
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");  // smooth, as the game draws
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        SdlCanvas canvas(renderer, PISTI_BENCH_ASSETS, app->GetLog());
        if (asWindow) canvas.SetTarget(surface);
        DrawList list;
        std::vector<SdlCanvas::PixelRect> areas;
        auto frame = [&] {
            app->Step(1.0 / 60);
            canvas.Tick();
            list.Build(app->GetWorld(), app->Pictures());
            if (asWindow) {
                canvas.Cull(list, width, height);
                canvas.DrawChanges(list, width, height, areas);
            } else {
                canvas.Draw(list, width, height);
            }
            SDL_RenderFlush(renderer);
        };
        // Pictures decode and copies are made in the first frames: two seconds of them go
        // first, untimed, so the timed frames are the same steady ones on every machine.
        for (int i = 0; i < kWarmUpFrames; ++i) frame();
        // The screen again from its first frame, its pictures already made: the timed frames
        // are its opening itself.
        if (fromTheStart && !app->LoadScreenNow(screen)) {
            state.SkipWithError("screen missing");
            return;
        }
        double longest = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            frame();
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            longest = std::max(longest, took.count());
        }
        state.counters["longestMs"] = longest;
        state.counters["textRenders"] = static_cast<double>(canvas.TextRenders());
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
void BM_DrawDemoSoftware(benchmark::State& state) {
    DrawScreen(state, "Demo", false);
}
void BM_DrawGameSoftware(benchmark::State& state) {
    DrawScreen(state, "Game", false);
}
// A match playing itself, as --autoplay shows it.
void BM_DrawGameAutoplaySoftware(benchmark::State& state) {
    DrawScreen(state, "Game", false, true);
}
// Well into the first deal, at the two-seat table and at a table of four (to 151, so the
// match runs on through the measurement).
void BM_DrawGameInPlaySoftware(benchmark::State& state) {
    DrawScreen(state, "Game", false, true, {}, nullptr, 10.0);
}
// The opening deal of a table of four, at the same moment as the two-seat one above.
void BM_DrawGameFourSeatsAutoplaySoftware(benchmark::State& state) {
    DrawScreen(state, "Game", false, true, {}, "4");
}
// The first three seconds of a match, the cards of the opening deal in flight: two seats,
// then four (20 cards 0.1 s apart).
void BM_DrawGameDealSoftware(benchmark::State& state) {
    DrawScreen(state, "Game", false, true, {}, nullptr, 3.0, true);
}
void BM_DrawGameFourSeatsDealSoftware(benchmark::State& state) {
    DrawScreen(state, "Game", false, true, {}, "4", 3.0, true);
}
void BM_DrawGameFourSeatsInPlaySoftware(benchmark::State& state) {
    DrawScreen(state, "Game", false, true, {}, "4", 10.0);
}
void BM_DrawGameFourSeatsAutoplayWindow(benchmark::State& state) {
    DrawScreen(state, "Game", true, true, {}, "4", 10.0);
}
void BM_DrawDemoWindow(benchmark::State& state) {
    DrawScreen(state, "Demo", true);
}
void BM_DrawGameAutoplayWindow(benchmark::State& state) {
    DrawScreen(state, "Game", true, true);
}
// The daily gift popup, its rays spinning; then the calendar over the home screen.
void BM_DrawGiftWindow(benchmark::State& state) {
    DrawScreen(state, "LandingPage", true, false, {"SevenDayClaim"});
}
void BM_DrawCalendarWindow(benchmark::State& state) {
    DrawScreen(state, "LandingPage", true, false,
               {"SevenDayClaim", "DailyTokenClaim", "CalendarButton"});
}
// The same at full HD, where wide layouts fill the whole window.
void BM_DrawGameAutoplayWindowWide(benchmark::State& state) {
    DrawScreen(state, "Game", true, true, {}, nullptr, 3.0, false, 1920, 1080);
}
void BM_DrawGiftWindowWide(benchmark::State& state) {
    DrawScreen(state, "LandingPage", true, false, {"SevenDayClaim"}, nullptr, 3.0, false, 1920,
               1080);
}
void BM_DrawCalendarWindowWide(benchmark::State& state) {
    DrawScreen(state, "LandingPage", true, false,
               {"SevenDayClaim", "DailyTokenClaim", "CalendarButton"}, nullptr, 3.0, false, 1920,
               1080);
}
BENCHMARK(BM_DrawDemoSoftware)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGameSoftware)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGameAutoplaySoftware)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGameInPlaySoftware)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGameFourSeatsAutoplaySoftware)
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGameDealSoftware)->Iterations(kDealFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGameFourSeatsDealSoftware)->Iterations(kDealFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGameFourSeatsInPlaySoftware)
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawDemoWindow)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGameAutoplayWindow)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGameFourSeatsAutoplayWindow)
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGiftWindow)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawCalendarWindow)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGameAutoplayWindowWide)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGiftWindowWide)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawCalendarWindowWide)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);

}  // namespace
