// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SplashScreenManager.h"

namespace pisti {

// Plays the splash from a single routine started on load: a wait, the logo animation, another
// wait, then the next screen. The waits alone set the pace, so the hand-over comes 1 + 3 = 4 s
// after the start, without asking whether any tween has finished.
void SplashScreenManager::OnLoadLate() {
    if (logoCrack) logoCrack->localScale = {0, 0, 0};
    SplashSequence();
}

void SplashScreenManager::SplashSequence() {
    StartRoutine(SplashSequenceIE());
}

// The hand-over does not depend on the logo: a splash with missing content still moves on.
Routine SplashScreenManager::SplashSequenceIE() {
    co_await Wait(kLogoDelay);
    LogoAnimation();
    co_await Wait(kHandOverDelay);
    GetApp().LoadScreen(kNextScreen);
}

void SplashScreenManager::LogoAnimation() {
    if (!gameLogo) {
        GetApp().GetLog().WarnOnce("SplashScreenManager.gameLogo",
                                   "SplashScreenManager: no gameLogo");
        return;
    }
    gameLogo->SetActive(true);
    auto& tweens = GetApp().Tweens();
    tweens.Play(FadeTo(gameLogo, 1.0f, 0.5f));
    Sequence bounce;
    // The crack starts when the first step ends, 0.2 s in, and takes 0.2 s itself, so it is done
    // before the 0.5 s bounce.
    bounce.Append(ScaleTo(gameLogo, 0.9f, 0.2f).OnComplete([this] { ShowCrack(); }))
        .Append(ScaleTo(gameLogo, 1.1f, 0.2f))
        .Append(ScaleTo(gameLogo, 1.0f, 0.1f));
    tweens.Play(std::move(bounce));
    if (logoShine) {
        logoShine->SetActive(true);
        tweens.Play(FadeTo(logoShine, 0.3f, 0.5f));
        // Each 1 s loop adds another -30 degrees to the last, so the glow keeps turning without
        // end.
        tweens.Play(RotateTo(logoShine, {0, 0, -30}, 1.0f)
                        .SetRelative()
                        .SetLoops(-1, LoopType::Incremental));
    }
}

void SplashScreenManager::ShowCrack() {
    if (!logoCrack) {
        GetApp().GetLog().WarnOnce("SplashScreenManager.logoCrack",
                                   "SplashScreenManager: no logoCrack");
        return;
    }
    logoCrack->SetActive(true);
    // Set again here because ShowCrack can also be called by name, after an earlier run left the
    // crack at full size.
    logoCrack->localScale = {0, 0, 0};
    Sequence crack;
    crack.Append(ScaleTo(logoCrack, 0.9f, 0.1f)).Append(ScaleTo(logoCrack, 1.0f, 0.1f));
    GetApp().Tweens().Play(std::move(crack));
}

}  // namespace pisti
