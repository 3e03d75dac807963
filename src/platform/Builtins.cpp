// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Builtins.h"

#include <cmath>

namespace pisti {

// Gives screens ready-made behaviours that start themselves in OnLoadLate: endless tweens handed
// to the app's tween player, or a routine that waits and then loads a screen.
// RegisterBuiltinComponents ties the classes and their fields to names in a registry.
void Spin::OnLoadLate() {
    if (degreesPerSecond == 0) return;
    // Seconds for one full turn: 90 degrees per second gives 360 / 90 = 4. The sign goes into the
    // turn instead, since a duration must be positive.
    const float period = 360.0f / std::fabs(degreesPerSecond);
    const float turn = degreesPerSecond > 0 ? 360.0f : -360.0f;
    GetApp().Tweens().Play(
        RotateTo(Self(), {0, 0, turn}, period).SetRelative().SetLoops(-1, LoopType::Incremental));
}

void LoadAfter::OnLoadLate() {
    StartRoutine(LoadAfterIE());
}

Routine LoadAfter::LoadAfterIE() {
    co_await Wait(seconds);
    GetApp().LoadScreen(screen);
}

void Pulse::OnLoadLate() {
    const Vec3 base = Object().localScale;
    Sequence s;
    s.Append(ScaleTo(Self(), base * scale, period / 2).SetEase(Ease::InOutQuad));
    // Returning to the scale read at load makes each loop end where the next begins.
    s.Append(ScaleTo(Self(), base, period / 2).SetEase(Ease::InOutQuad));
    s.SetLoops(-1);
    GetApp().Tweens().Play(std::move(s));
}

void RegisterBuiltinComponents(ComponentRegistry& registry) {
    registry.Register<Spin>("Spin").Field("degreesPerSecond", &Spin::degreesPerSecond);
    registry.Register<LoadAfter>("LoadAfter")
        .Field("seconds", &LoadAfter::seconds)
        .Field("screen", &LoadAfter::screen);
    registry.Register<Pulse>("Pulse").Field("scale", &Pulse::scale).Field("period", &Pulse::period);
    registry.Register<Quitter>("Quitter").Op("Close", &Quitter::Close);
}

}  // namespace pisti
