// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile/BalanceCountUp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/PopupQueue.h"
#include "game/RunState.h"
#include "profile/NumberText.h"
#include "profile/UserPrefsContoller.h"

namespace pisti {

namespace {

// Starts at the object itself and climbs through its parents, so an object counts as within
// itself. A null object gives false.
bool Within(const GameObject* object, const GameObject* ancestor) {
    for (ObjRef at = object ? object->Ref() : ObjRef{}; at; at = at->Parent())
        if (at.get() == ancestor) return true;
    return false;
}

// With these times in seconds, coin i lands at 0.035 * i + 0.18 + 0.42, so the first lands after
// 0.6 s.
constexpr float kCoinStagger = 0.035f;
constexpr float kCoinSpread = 0.18f;
constexpr float kCoinFlight = 0.42f;

}  // namespace

// Only queues the gift. The amount must already be in the stored balance, because Shown()
// subtracts queued gifts from it. OnFrame() later releases the queue as coins and a climbing
// number. Zero and negative amounts are ignored.
void BalanceCountUp::Paid(App& app, int amount, ObjRef from, std::string fromName) {
    if (amount <= 0) return;
    Run(app).profile.giftsToShow.push_back({amount, from, std::move(fromName), {}, false, 0});
}

void BalanceCountUp::OnLoadLate() {
    if (!balanceText || !balanceText->text) {
        GetApp().GetLog().WarnOnce("BalanceCountUp.balanceText",
                                   "BalanceCountUp: no balanceText label");
        return;
    }
    // The count runs on a copy of the balance label, so the label itself always reads what
    // the store holds.
    countText_ =
        GetApp().GetWorld().Create(balanceText->Name() + "Counting", balanceText->Parent());
    countText_->localPosition = balanceText->localPosition;
    countText_->localScale = balanceText->localScale;
    countText_->text = balanceText->text;
    countText_->SetActive(false);
    // Must be read before ShowCount(), which may set the label's alpha to 0.
    balanceAlpha_ = balanceText->text->color.a;
    if (coinIcon) iconRest_ = coinIcon->localScale;
    ShowCount();
}

// Gift positions are noted before the Held() check, so they keep being recorded while a popup
// still covers the balance.
void BalanceCountUp::OnFrame() {
    auto& gifts = Run(*this).profile.giftsToShow;
    // A wiped profile no longer holds what was paid: nothing is left to count up to.
    long long held = 0;
    for (const PaidGift& gift : gifts) held += gift.amount;
    // Queued gifts of 50 against a stored balance of 0 would show -50, so the whole queue is
    // dropped.
    if (held > std::max<long long>(UserPrefsContoller::GetCoinsAmount(Store()), 0)) gifts.clear();
    if (!gifts.empty()) {
        NoteWhereGiftsStand();
        if (!Held()) Release();
    }
    ShowCount();
}

bool BalanceCountUp::Busy() const {
    return running_ || !Run(*this).profile.giftsToShow.empty();
}

// The part of the released amount the number has yet to climb. Before countStart_ it is all of
// counting_, then it falls along the ease. Halfway through a count of 80, OutCubic gives 0.875,
// leaving 10.
long long BalanceCountUp::StillToCount() const {
    if (!running_) return 0;
    const double t = (GetApp().Time() - countStart_) / kCountSeconds;
    if (t >= 1) return 0;
    if (t <= 0) return counting_;
    const float eased = ApplyEase(Ease::OutCubic, static_cast<float>(t));
    return std::llround(static_cast<double>(counting_) * (1.0 - eased));
}

// With 150 stored, 30 queued and 20 still to count, this gives 100.
long long BalanceCountUp::Shown() const {
    long long shown = UserPrefsContoller::GetCoinsAmount(Store());
    for (const PaidGift& gift : Run(*this).profile.giftsToShow) shown -= gift.amount;
    return shown - StillToCount();
}

// The balance stays as it was while something covers it: the popup that paid, the ones queued
// after it, a full-screen advertisement.
bool BalanceCountUp::Held() {
    App& app = GetApp();
    if (app.Ads().FullScreenUp()) return true;
    if (auto* queue = app.FindComponent<PopupQueue>(); queue && queue->Busy()) return true;
    if (!balanceText) return false;
    const Vec3 at = balanceText->WorldPosition();
    ObjRef over = app.HitTest({at.x, at.y});
    // A hit on this component's own object or its descendants does not cover the balance, nor does
    // one that takes no taps.
    return over && over->takesTaps && !Within(over.get(), Self().get());
}

// A popup shrinks away when closed: the coins leave from where its amount stood at rest.
void BalanceCountUp::NoteWhereGiftsStand() {
    for (PaidGift& gift : Run(*this).profile.giftsToShow) {
        if (!gift.from || !gift.from->ActiveInTree()) continue;
        const float scale = gift.from->WorldScale().x;
        // The first sighting is always noted, even in mid-animation, so there is some position to
        // use. After that only a scale unchanged since the last frame updates it, so a popup
        // shrinking from 1 to 0.8 keeps its resting place.
        if (!gift.placed || std::abs(scale - gift.lastScale) < 1e-4f) {
            gift.fromAt = gift.from->WorldPosition();
            gift.placed = true;
        }
        gift.lastScale = scale;
    }
}

void BalanceCountUp::Release() {
    auto& gifts = Run(*this).profile.giftsToShow;
    long long amount = 0;
    for (const PaidGift& gift : gifts) {
        amount += gift.amount;
        // The name is looked up only for a gift that was never seen active. If that finds nothing,
        // the coins start at the origin.
        ObjRef named =
            gift.placed || gift.fromName.empty() ? ObjRef{} : GetApp().Find(gift.fromName);
        Burst(gift.placed ? gift.fromAt : named ? named->WorldPosition() : Vec3{0, 0, 0});
    }
    gifts.clear();
    // Must come before countStart_ changes, since StillToCount() depends on it. With 10 left of a
    // running count and 50 new, the count restarts at 60. The 50 leaves the queue as it enters
    // counting_, so the shown number does not jump.
    counting_ = StillToCount() + amount;
    // The number starts to climb as the first coin lands.
    countStart_ = GetApp().Time() + kCoinSpread + kCoinFlight;
    if (countText_) {
        Sequence pop;
        // Taken from the balance label because countText_ may still be mid-pop from an earlier
        // release.
        const Vec3 rest = balanceText ? balanceText->localScale : Vec3{1, 1, 1};
        pop.AppendInterval(kCoinSpread + kCoinFlight)
            .Append(ScaleTo(countText_, rest * 1.18f, 0.12f))
            .Append(ScaleTo(countText_, rest, 0.2f));
        GetApp().Tweens().Play(std::move(pop));
    }
    // A running routine picks up the new amount and start time by itself. The flag is set before
    // the routine starts because StillToCount() returns 0 without it.
    if (!running_) {
        running_ = true;
        StartRoutine(CountIE());
    }
}

// Rounding can bring the remainder to 0 slightly before the full time. The last ShowCount() runs
// with running_ cleared, which brings the real label back unless more gifts are queued.
Routine BalanceCountUp::CountIE() {
    while (StillToCount() > 0) co_await NextFrame();
    running_ = false;
    counting_ = 0;
    ShowCount();
}

void BalanceCountUp::ShowCount() {
    if (!countText_ || !balanceText || !balanceText->text) return;
    const long long stored = UserPrefsContoller::GetCoinsAmount(Store());
    const long long shown = Shown();
    const bool counting = shown != stored;
    if (counting) {
        const std::string text = FormatAmount(shown);
        if (countText_->text->text != text) countText_->text->text = text;
    }
    if (countText_->ActiveSelf() != counting) countText_->SetActive(counting);
    // The real label is hidden through its alpha and stays active, so Held() can go on using its
    // position.
    const float alpha = counting ? 0.0f : balanceAlpha_;
    if (balanceText->text->color.a != alpha) balanceText->text->color.a = alpha;
}

// The coins spring out around where the gift was paid, then fly one after another into the
// balance's coin, which gives a little bump as each lands.
void BalanceCountUp::Burst(Vec3 from) {
    App& app = GetApp();
    if (!coinIcon) return;
    const Vec3 to = coinIcon->WorldPosition();
    // The saved resting scale is used because the icon may be mid-bump, and bumps would otherwise
    // build on each other.
    const Vec3 iconScale = iconRest_;
    const float landScale = coinIcon->WorldScale().x;
    const bool sound = UserPrefsContoller::GetMasterVolume(Store()) != 0.0f;
    for (int i = 0; i < kBurstCoins; ++i) {
        const float angle = 2 * std::numbers::pi_v<float> * i / kBurstCoins + 0.4f;
        // The reach cycles through 0.45, 0.57 and 0.69, so the coins don't form an even ring.
        const float reach = 0.45f + 0.12f * (i % 3);
        ObjRef coin = app.GetWorld().Create("GiftCoin");
        coin->picture = Picture{"Images/UI/Coin", {}};
        coin->localPosition = from;
        // Zero scale keeps a coin unseen while it waits its turn; coin 3 waits 0.105 s.
        coin->localScale = {0, 0, 1};
        ++flying_;
        Sequence flight;
        flight.AppendInterval(kCoinStagger * i)
            .Append(MoveTo(coin, from + Vec3{std::cos(angle) * reach, std::sin(angle) * reach, 0},
                           kCoinSpread))
            .Join(ScaleTo(coin, 0.55f, kCoinSpread))
            .Append(MoveTo(coin, to, kCoinFlight).SetEase(Ease::InQuad))
            .Join(ScaleTo(coin, landScale, kCoinFlight).SetEase(Ease::InQuad))
            .AppendCallback([ref = Self(), icon = coinIcon, iconScale, sound, i, &app] {
                // Every second coin plays the sound, starting with the first.
                if (sound && i % 2 == 0) app.Sound().PlayClip("Sounds/TokenSound", 0.15f);
                if (!icon) return;
                Sequence bump;
                bump.Append(ScaleTo(icon, iconScale * 1.2f, 0.06f))
                    .Append(ScaleTo(icon, iconScale, 0.1f));
                app.Tweens().Play(std::move(bump));
            })
            .SetTarget(coin)
            .OnComplete([ref = Self(), coin, &app] {
                app.Destroy(coin);
                if (ref)
                    if (auto* self = ref->GetComponent<BalanceCountUp>()) --self->flying_;
            });
        app.Tweens().Play(std::move(flight));
    }
}

}  // namespace pisti
