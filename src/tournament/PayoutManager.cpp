// SPDX-License-Identifier: GPL-3.0-or-later
#include "tournament/PayoutManager.h"

#include "game/PopupBounce.h"
#include "game/RunState.h"
#include "opponent/SoundManager.h"
#include "profile/NumberText.h"
#include "profile/UserPrefsContoller.h"

namespace pisti {

// Runs the payout popup: a counter climbs from 0 towards the run's payoutAmount while sparkles and
// a shine loop beside it. ShowPayoutPopup starts timed routines that wait, act once and hand the
// motion to tween sequences. The sparkle and shine loops restart themselves when their sequence
// completes, whereas the counter is a fixed batch of steps. Its value sits in the run state, not
// in the component, so loading has to set it back to 0. Sparkles load at scale 0 because their
// cycle grows them from nothing.
void PayoutManager::OnLoadEarly() {
    Run(*this).tournament.rewardAmount = 0;
    for (ObjRef* sparkle : {&sparkleA, &sparkleB, &sparkleC, &sparkleD, &sparkleE, &sparkleF})
        if (*sparkle) (*sparkle)->localScale = {0, 0, 0};
}

// The step grows with the value, so large payouts stay quick: 500 takes 10 steps of 1, 9 of 10 and
// 8 of 50, 27 in all, and 10.000.000 takes 109, within kCountingSteps.
int PayoutManager::StepSize(int rewardAmount) {
    if (rewardAmount < 10) return 1;
    if (rewardAmount < 100) return 10;
    if (rewardAmount < 1000) return 50;
    if (rewardAmount < 10000) return 500;
    if (rewardAmount < 100000) return 5000;
    if (rewardAmount < 1000000) return 50000;
    if (rewardAmount < 10000000) return 500000;
    return 0;
}

void PayoutManager::ShowPayoutPopup() {
    // Checked before the background is activated, so a missing popup cannot leave the screen
    // covered.
    if (!payoutPopup) {
        GetApp().GetLog().WarnOnce("PayoutManager.payoutPopup", "PayoutManager: no payoutPopup");
        return;
    }
    if (payoutBlackBg) payoutBlackBg->SetActive(true);
    payoutPopup->SetActive(true);
    PlayPopupBounce(GetApp(), payoutPopup);

    RewardAnim();
    SparkleAnim();
    ShineAnim();

    if (claimText && claimText->text)
        claimText->text->text =
            UserPrefsContoller::GetGameLanguage(Store()) == "TR" ? "TOPLA" : "CLAIM";
}

// Every step is started now and waits for its own time; the amount to reach is read only
// when a step runs, which is never in the frame the popup opened.
void PayoutManager::RewardAnim() {
    for (int step = 0; step < kCountingSteps; ++step) StartRoutine(RewardAnimIE(step));
}

Routine PayoutManager::RewardAnimIE(int step) {
    if (step == 0)
        co_await NextFrame();
    else
        co_await Wait(step * kStepInterval);

    auto& run = Run(*this).tournament;
    // Steps left over once the amount is reached end here without a sound: for 500, steps 27 to
    // 199 do nothing.
    if (run.rewardAmount >= run.payoutAmount) co_return;
    run.rewardAmount += StepSize(run.rewardAmount);
    if (auto* sound = GetApp().FindComponent<SoundManager>()) sound->TokenSound();
    if (!rewardAmountText || !rewardAmountText->text) co_return;
    rewardAmountText->text->text = FormatAmount(run.rewardAmount);
    Sequence pulse;
    pulse.Append(ScaleTo(rewardAmountText, 2.0f, 0.1f))
        .Append(ScaleTo(rewardAmountText, 1.0f, 0.1f));
    GetApp().Tweens().Play(std::move(pulse));
}

void PayoutManager::SparkleAnim() {
    StartRoutine(SparkleAnimIE());
}

Routine PayoutManager::SparkleAnimIE() {
    co_await Wait(0.2);
    Sequence cycle;
    bool any = false;
    for (ObjRef sparkle : {sparkleA, sparkleB, sparkleC, sparkleD, sparkleE, sparkleF}) {
        if (!sparkle) continue;
        cycle.Append(ScaleTo(sparkle, 1.5f, 0.5f)).Append(ScaleTo(sparkle, 0.0f, 0.5f));
        any = true;
    }
    // With no sparkle bound the loop ends here instead of restarting with an empty sequence.
    if (!any) co_return;
    cycle.SetTarget(Self()).OnComplete([this] { SparkleAnim(); });
    GetApp().Tweens().Play(std::move(cycle));
}

void PayoutManager::ShineAnim() {
    StartRoutine(ShineAnimIE());
}

Routine PayoutManager::ShineAnimIE() {
    co_await Wait(3.0);
    if (!solidShine) co_return;
    ShineAlpha();
    ShineSize();
    // The shine crosses in 0.8 s while the fade and growth started above run alongside, then jumps
    // back. ShineSize has returned the scale to 1 by then, so the 2 s ScaleTo only holds the
    // pause; with the 3 s wait the cycle takes 5.8 s.
    Sequence sweep;
    sweep.Append(MoveXTo(solidShine, 4.0f, 0.8f))
        .Append(MoveXTo(solidShine, -4.0f, 0.0f))
        .Append(ScaleTo(solidShine, 1.0f, 2.0f))
        .OnComplete([this] { ShineAnim(); });
    GetApp().Tweens().Play(std::move(sweep));
}

void PayoutManager::ShineAlpha() {
    Sequence alpha;
    alpha.Append(FadeTo(solidShine, 0.0f, 0.0f))
        .Append(FadeTo(solidShine, 0.5f, 0.4f))
        .Append(FadeTo(solidShine, 0.0f, 0.2f));
    GetApp().Tweens().Play(std::move(alpha));
}

void PayoutManager::ShineSize() {
    Sequence size;
    size.Append(ScaleTo(solidShine, 3.0f, 0.4f)).Append(ScaleTo(solidShine, 1.0f, 0.4f));
    GetApp().Tweens().Play(std::move(size));
}

void PayoutManager::HidePayoutPopup() {
    StartRoutine(HidePayoutPopupIE());
}

Routine PayoutManager::HidePayoutPopupIE() {
    co_await Wait(0.4);
    if (payoutPopup) {
        Sequence close;
        close.Append(ScaleTo(payoutPopup, 1.8f, 0.2f)).Append(ScaleTo(payoutPopup, 0.0f, 0.2f));
        GetApp().Tweens().Play(std::move(close));
    }
    // The popup has shrunk to nothing 0.8 s after the claim; it goes 0.4 s later.
    co_await Wait(0.4);
    co_await Wait(0.4);
    if (payoutBlackBg) payoutBlackBg->SetActive(false);
    if (payoutPopup) payoutPopup->SetActive(false);
}

}  // namespace pisti
