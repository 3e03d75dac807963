// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/PlayerInput.h"

#include "opponent/AlignmentManagement.h"
#include "platform/KeyboardFocus.h"
#include "table/Cards.h"
#include "table/DealSummary.h"
#include "table/PlayLinks.h"
#include "table/ThreeCardManager.h"

namespace pisti {

std::vector<ObjRef> PlayerInput::HandLeftToRight() const {
    if (auto* align = GetApp().FindComponent<AlignmentManagement>())
        return align->CardsInSlotOrder("Player");
    return GetApp().FindWithTag("Player");
}

bool PlayerInput::ThrowNth(int n) {
    const std::vector<ObjRef> hand = HandLeftToRight();
    if (n < 1 || n > static_cast<int>(hand.size())) return false;
    auto* card = hand[n - 1]->GetComponent<Cards>();
    if (!card || Covered(hand[n - 1])) return false;
    card->OnClick();
    return true;
}

bool PlayerInput::Covered(ObjRef card) {
    // A popup's cover over the card swallows a tap there; a neighbouring card does not, nor
    // the deal's summary, which a throw takes away.
    const Vec3 p = card->WorldPosition();
    ObjRef hit = GetApp().HitTest({p.x, p.y});
    return hit && !hit->GetComponent<Cards>() && !hit->GetComponent<DealSummary>();
}

bool PlayerInput::OnKey(std::string_view key) {
    if (key.size() != 1 || key[0] < '1' || key[0] > '4') return false;
    // A card played by key is play, not navigation: the ring (and its tip) left on the
    // settings button would otherwise stay lit over the whole match.
    if (ThrowNth(key[0] - '0')) GetApp().Focus().HideRing();
    return true;
}

void PlayerInput::OnFrame() {
    if (!Run(*this).shell.autoplay) return;
    if (!autoplayPending_ && Run(*this).table.playerTurn == 1 &&
        !GetApp().FindWithTag("Player").empty()) {
        autoplayPending_ = true;
        StartRoutine(AutoplayIE());
    }
    // A demonstration closes the hidden-three popup by itself after a look.
    auto* three = GetApp().FindComponent<ThreeCardManager>();
    if (!closePending_ && three && three->threeCardPopupContainer &&
        three->threeCardPopupContainer->ActiveInTree()) {
        closePending_ = true;
        StartRoutine(ClosePopupIE());
    }
}

Routine PlayerInput::AutoplayIE() {
    Random& random = GetApp().GetRandom();
    co_await Wait(random.Range(autoplayMinPause, autoplayMaxPause));
    autoplayPending_ = false;
    if (Run(*this).table.playerTurn != 1) co_return;
    const int count = static_cast<int>(GetApp().FindWithTag("Player").size());
    if (count > 0) ThrowNth(random.Range(0, count) + 1);
}

Routine PlayerInput::ClosePopupIE() {
    co_await Wait(1.5);
    closePending_ = false;
    if (auto* three = GetApp().FindComponent<ThreeCardManager>()) three->CloseThreeCardPopup();
}

}  // namespace pisti
