// SPDX-License-Identifier: GPL-3.0-or-later
#include "opponent/TableHelp.h"

#include "game/RunState.h"
#include "platform/View.h"
#include "profile/HelpTexts.h"
#include "profile/MatchStatistics.h"
#include "profile/UserPrefsContoller.h"
#include "table/TableKind.h"
#include "table/TableLookup.h"

namespace pisti {

bool TableHelp::HintDue(KeyValueStore& store) {
    return !store.HasKey(kHintShown) && MatchStatistics::Played(store) == 0 &&
           UserPrefsContoller::GetWinCount(store) == 0 &&
           UserPrefsContoller::GetPistiCount(store) == 0;
}

void TableHelp::OnLoadLate() {
    KeyValueStore& store = GetApp().Store();
    const bool turkish = UserPrefsContoller::GetGameLanguage(store) == "TR";
    const TableKind table = TableKind::ForMatch(store, Run(*this).profile.dailyMatch);
    if (table.target == 51)
        SetLabel(target, HelpTexts::Target(turkish));
    else
        SetLabel(target, (turkish ? "HEDEF " : "TARGET ") + std::to_string(table.target) + "+");
    SetLabel(hintText, HelpTexts::ThrowHint(turkish));
    if (hint) hint->SetActive(HintDue(store));
    if (target)
        targetRestY_ =
            target->placement ? target->placement->portraitPosition.y : target->localPosition.y;
    banner_ = GetApp().GetWorld().FindIncludingInactive("HouseBanner");
}

void TableHelp::OnFrame() {
    // The advertisement strip takes the corner below the hand: the target steps above it.
    // (A wide window has room for both beside the table.)
    if (target && !GetApp().View().Wide()) {
        constexpr float kAboveBanner = -3.88f;
        target->localPosition.y = banner_ && banner_->ActiveInTree() ? kAboveBanner : targetRestY_;
    }
    if (!hint || !hint->ActiveSelf()) return;
    // A card leaving the player's hand is the throw the pointer asked for.
    const int hand = static_cast<int>(GetApp().FindWithTag("Player").size());
    if (handBefore_ > 0 && hand < handBefore_) DismissHint();
    handBefore_ = hand;
}

void TableHelp::DismissHint() {
    if (hint) hint->SetActive(false);
    KeyValueStore& store = GetApp().Store();
    if (!store.HasKey(kHintShown)) store.SetInt(kHintShown, 1);
}

}  // namespace pisti
