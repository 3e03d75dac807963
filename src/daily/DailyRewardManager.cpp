// SPDX-License-Identifier: GPL-3.0-or-later
#include "daily/DailyRewardManager.h"

#include "game/PopupBounce.h"
#include "profile/UserPrefsContoller.h"

namespace pisti {

// Raises the daily challenge popup over a dark cover and takes it down again with a short closing
// animation. Showing returns before it changes anything when no popup is set; the cover, shine and
// title may each be absent. Hiding starts a routine, so the caller gets control back while the
// popup is still closing.
void DailyRewardManager::ShowDailyRewardPopup() {
    if (!dailyRewardPopup) {
        GetApp().GetLog().WarnOnce("DailyRewardManager.dailyRewardPopup",
                                   "DailyRewardManager: no dailyRewardPopup");
        return;
    }
    // The rotation loops without end and nothing here stops it, so the flag keeps a second showing
    // from stacking another one on the same shine.
    if (dailyShine && !shineSpinning_) {
        shineSpinning_ = true;
        GetApp().Tweens().Play(RotateTo(dailyShine, {0, 0, 1}, 0.05f)
                                   .SetRelative()
                                   .SetLoops(-1, LoopType::Incremental));
    }
    if (dailyBlackBg) dailyBlackBg->SetActive(true);
    dailyRewardPopup->SetActive(true);
    PlayPopupBounce(GetApp(), dailyRewardPopup);
    if (dailyTitle && dailyTitle->text)
        dailyTitle->text->text = UserPrefsContoller::GetGameLanguage(Store()) == "TR"
                                     ? "GÜNLÜK GÖREV TAMAMLANDI"
                                     : "DAILY CHALLENGE COMPLETED";
}

void DailyRewardManager::HideDailyRewardPopup() {
    StartRoutine(HideDailyRewardPopupIE());
}

Routine DailyRewardManager::HideDailyRewardPopupIE() {
    co_await Wait(0.1);
    if (dailyRewardPopup) {
        Sequence close;
        close.Append(ScaleTo(dailyRewardPopup, 1.8f, 0.2f))
            .Append(ScaleTo(dailyRewardPopup, 0.0f, 0.2f));
        GetApp().Tweens().Play(std::move(close));
    }
    // The two scalings take 0.2 + 0.2 = 0.4 s, so popup and cover are switched off once the
    // closing has played.
    co_await Wait(0.4);
    if (dailyBlackBg) dailyBlackBg->SetActive(false);
    if (dailyRewardPopup) dailyRewardPopup->SetActive(false);
}

}  // namespace pisti
