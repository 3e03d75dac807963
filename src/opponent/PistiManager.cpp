// SPDX-License-Identifier: GPL-3.0-or-later
#include "opponent/PistiManager.h"

#include "opponent/AlignmentManagement.h"
#include "opponent/ScoreAnimation.h"
#include "opponent/SoundManager.h"
#include "table/DeckManager.h"
#include "table/GottenCardsManager.h"
#include "table/PlayLinks.h"
#include "table/PlayerCardHolder.h"

namespace pisti {

// Plays out a pisti and books its points as timed routines that overlap. The capture starts 0.4 s
// after the call, and its side comes from the shared table state's gottenBy. The icon animation
// and the scoring then start together: points are booked 0.2 s later, and the icon flies to its
// badge 0.5 s later. gottenBy is read again for that flight, so it must still name the same side
// then. The jack flag also stays set until the scoring routine has used it.
void PistiManager::OnLoadEarly() {
    playerCardHolder = GetApp().FindComponent<PlayerCardHolder>();
    Run(*this).opponent.playerJackPistis = 0;  // a new match starts with the screen
}

// Sound and alignment happen at once and are skipped if their component is not found; the capture
// routine starts either way.
void PistiManager::PistiMade() {
    if (auto* sound = GetApp().FindComponent<SoundManager>()) sound->MadePisti();
    if (auto* align = Peer<AlignmentManagement>(*this, "AlignmentManagement")) {
        align->AlignCardsComp();
        align->AlignCardsPlayer();
    }
    StartRoutine(PistiMadeIE());
    GetApp().GetLog().Info("IT IS PISTIIIIII YEAHHHHHH!!!");
}

Routine PistiManager::PistiMadeIE() {
    co_await Wait(0.4);
    TableState& table = Run(*this).table;
    const std::vector<ObjRef> cards = GetApp().FindWithTag("MiddleBoard");
    ObjRef pileComp = Named(*this, "CardsGotByComp");
    ObjRef pilePlayer = Named(*this, "CardsGotByPlayer");
    Sequence s;

    // Any value other than "Comp" sends the cards to the player's pile.
    const bool byComp = table.gottenBy == "Comp";
    ObjRef pile = byComp ? pileComp : pilePlayer;
    table.directionForGotten = pile;

    auto& tweens = GetApp().Tweens();
    const Vec3 target = PositionOf(pile);
    for (ObjRef card : cards) {
        // The new tag keeps these cards out of later searches for "MiddleBoard".
        card->SetTag("Gotten");
        tweens.Play(MoveTo(card, target, 0.4f));
        tweens.Play(ScaleTo(card, 0.3f, 0.4f));
        tweens.Play(RotateTo(card, {0, target.y, -90}, 0.4f));
        // The fade is set to last 0.7 s, but the card is destroyed after 0.4 s, as it reaches the
        // pile.
        tweens.Play(FadeTo(card, 0, 0.7f));
        if (pile) card->SetParent(pile, true);
        // Still a child of the pile when the count runs 0.2 s from now.
        GetApp().Destroy(card, 0.4);
    }
    PistiAnim();

    s.Append(ScaleTo(pile, 1.4f, 0.2f)).Append(ScaleTo(pile, 0.7f, 0.2f));
    // Kept out of the sequence for now because HandOver takes this last step first; once moved
    // into the sequence it can no longer be passed on.
    Tween closing = ScaleTo(pile, 1.0f, 0.2f);
    DeckManager* deck = Peer<DeckManager>(*this, "DeckManager");
    // Deck and hand sizes are taken here, before the cards are counted and the turn is handed
    // over; a missing holder counts as an empty hand.
    const int d = ChildCount(deckParent);
    const int h = playerCardHolder ? playerCardHolder->Object().ChildCount() : 0;
    if (deck) byComp ? deck->CardsAddToComp() : deck->CardsAddToPlayer();
    byComp ? PistiAddToComp() : PistiAddToPlayer();
    GottenCardsManager::HandOver(*this, closing, !byComp, d, h);
    s.Append(std::move(closing));
    tweens.Play(std::move(s));

    table.lastGottenBy = pile ? pile->Name() : (byComp ? "CardsGotByComp" : "CardsGotByPlayer");
    table.lastThrownCard = "F00";
}

void PistiManager::PistiAnim() {
    StartRoutine(PistiAnimIE());
}

// The pulse lasts 0.8 s, but the flight to the badge starts after 0.5 s, so the two overlap. The
// icon is hidden 1.7 s after the start, once its 0.8 s fade has ended at 1.3 s.
Routine PistiManager::PistiAnimIE() {
    if (!pistiIcon) {
        GetApp().GetLog().WarnOnce("pisti icon", "PistiManager has no pisti icon");
        co_return;
    }
    pistiIcon->SetActive(true);
    Sequence pulse;
    pulse.Append(ScaleTo(pistiIcon, 1.5f, 0.2f))
        .Append(ScaleTo(pistiIcon, 1.3f, 0.1f))
        .Append(ScaleTo(pistiIcon, 1.5f, 0.1f))
        .Append(ScaleTo(pistiIcon, 2.0f, 0.2f))
        .Append(ScaleTo(pistiIcon, 0.4f, 0.2f));
    GetApp().Tweens().Play(std::move(pulse));
    co_await Wait(0.5);
    PistiIconAnim();
    co_await Wait(1.2);
    if (!pistiIcon) co_return;
    pistiIcon->SetActive(false);
    // Undoes the fade, shrink and flight; without this the next pisti would start with a fully
    // transparent icon lying on a badge.
    pistiIcon->SetAlpha(1);
    pistiIcon->localScale = {4, 4, 4};
    pistiIcon->SetWorldPosition({0, 0, 0});
}

// The fade starts before the side is known, so the icon disappears even when no badge is found.
// Otherwise it reaches the badge in 0.2 s, and only then does the badge pulse, ending at scale
// 0.12.
void PistiManager::PistiIconAnim() {
    ObjRef badgePlayer = Named(*this, "PistiContainerPlayer");
    ObjRef badgeComp = Named(*this, "PistiContainerComp");
    Sequence s;
    auto& tweens = GetApp().Tweens();
    tweens.Play(FadeTo(pistiIcon, 0, 0.8f));
    const std::string& side = Run(*this).table.gottenBy;
    ObjRef badge = side == "Player" ? badgePlayer : side == "Comp" ? badgeComp : ObjRef{};
    if (!badge) return;
    s.Append(MoveTo(pistiIcon, badge->WorldPosition(), 0.2f))
        .Append(ScaleTo(badge, 0.5f, 0.3f))
        .Append(ScaleTo(badge, 0.12f, 0.2f));
    tweens.Play(std::move(s));
}

void PistiManager::PistiAddToPlayer() {
    StartRoutine(PistiAddToPlayerIE());
}
void PistiManager::PistiAddToComp() {
    StartRoutine(PistiAddToCompIE());
}

namespace {
void PulseCount(App& app, ObjRef label) {
    Sequence s;
    s.Append(ScaleTo(label, 2.0f, 0.2f))
        .Append(ScaleTo(label, 0.8f, 0.2f))
        .Append(ScaleTo(label, 2.0f, 0.2f))
        .Append(ScaleTo(label, 1.0f, 0.2f));
    app.Tweens().Play(std::move(s));
}
}  // namespace

// The jack flag is cleared only after the count, score and deal points have used it. With a score
// of 12, a jack on a jack gives 32 and adds 20 to the deal's pisti points; the next ordinary pisti
// then adds 10.
Routine PistiManager::PistiAddToPlayerIE() {
    co_await Wait(0.2);
    TableState& table = Run(*this).table;
    ++table.pistiPlayerCount;
    if (table.pistiWithJ) ++Run(*this).opponent.playerJackPistis;
    table.playerScore += PistiAward(table.pistiWithJ);
    table.dealPistiPoints[0] += PistiAward(table.pistiWithJ);
    table.pistiWithJ = false;
    ShowNumber(*this, Named(*this, "PlayerScore"), table.playerScore);
    table.pointsInTheMiddle = 0;
    ShowNumber(*this, Named(*this, "PointInTheMiddle"), 0);
    ObjRef count = Named(*this, "PlayerPistiCount");
    ShowNumber(*this, count, table.pistiPlayerCount);
    if (auto* anim = Peer<ScoreAnimation>(*this, "ScoreAnimation")) anim->PointAnimPlayer();
    if (count) PulseCount(GetApp(), count);
}

// Mirrors the player's routine with index 1 of the deal points, but keeps no tally of jack pistis.
Routine PistiManager::PistiAddToCompIE() {
    co_await Wait(0.2);
    TableState& table = Run(*this).table;
    ++table.pistiCompCount;
    table.compScore += PistiAward(table.pistiWithJ);
    table.dealPistiPoints[1] += PistiAward(table.pistiWithJ);
    table.pistiWithJ = false;
    ShowNumber(*this, Named(*this, "CompScore"), table.compScore);
    table.pointsInTheMiddle = 0;
    ShowNumber(*this, Named(*this, "PointInTheMiddle"), 0);
    ObjRef count = Named(*this, "CompPistiCount");
    ShowNumber(*this, count, table.pistiCompCount);
    if (auto* anim = Peer<ScoreAnimation>(*this, "ScoreAnimation")) anim->PointAnimComp();
    if (count) PulseCount(GetApp(), count);
}

}  // namespace pisti
