// SPDX-License-Identifier: GPL-3.0-or-later
#include "daily/DateArrows.h"

#include "daily/DailyChallengeManager.h"
#include "game/RunState.h"

namespace pisti {

// Compares the calendar's shown month in the run state with today's date on each frame and fades
// an arrow at its limit. It changes opacity alone; an arrow that isn't found is skipped.
void DateArrows::OnFrame() {
    const auto& daily = Run(*this).daily;
    const Date today = GetApp().System().Today();
    const DailyChallengeManager::YearMonth shown{daily.yearNum, daily.monthNum};
    if (ObjRef left = GetApp().Find("LeftArrow"))
        left->SetAlpha(DailyChallengeManager::AtEarliestMonth(shown, today) ? kDimmedAlpha : 1.0f);
    if (ObjRef right = GetApp().Find("RightArrow"))
        right->SetAlpha(DailyChallengeManager::AtCurrentMonth(shown, today) ? kDimmedAlpha : 1.0f);
}

}  // namespace pisti
