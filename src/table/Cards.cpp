// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/Cards.h"

#include <cmath>

#include "opponent/AlignmentManagement.h"
#include "opponent/ComputerPlayTurn.h"
#include "opponent/PistiManager.h"
#include "opponent/SoundManager.h"
#include "table/DeckManager.h"
#include "table/EndTurnManager.h"
#include "table/GottenCardsManager.h"
#include "table/PlayLinks.h"
#include "table/SeatTableManager.h"
#include "table/SmallTurnManager.h"

namespace pisti {

// Runs the human's card from a tap or drag to its place on the middle pile, and works out what a
// throw sets off next. A tap, or a drag released over the middle, goes through OnClick, which
// hands the throw to the seat table when that is active and otherwise calls ThrowCard. ThrowCard
// builds the tweens, and ScheduleThrow hangs the follow-up on the closing one. Both use the shared
// TableState, whose last thrown card must be read for the outcome before the new card is written
// into it.
void Cards::OnLoadEarly() {
    deckManager = GetApp().FindComponent<DeckManager>();
}

bool Cards::OnTap() {
    OnClick();
    return true;
}

// Works from plain counts and changes nothing, unlike ScheduleThrow, which reaches its answer
// through the same OutcomeOf but also writes to the table.
ThrowOutcome Cards::DecideThrow(int deck, int hands, int middle, std::string_view top,
                                std::string_view card) {
    return OutcomeOf(TakenBy(middle, top, card), deck, hands);
}

// Call it while lastThrownCard still holds the card beneath and the counts are those from before
// the throw. The callbacks keep a plain pointer to self, so that component has to outlive the
// tween.
ThrowOutcome Cards::ScheduleThrow(const Component& self, Tween& closing, int seat, int deck,
                                  int hands, int middle, std::string_view card) {
    TableState& table = Run(self).table;
    const rules::Taken taken = TakenBy(middle, table.lastThrownCard, card);
    table.lastThrower = seat;
    table.lastThrowTook = taken != rules::Taken::Nothing;
    const Component* from = &self;
    const ThrowOutcome outcome = OutcomeOf(taken, deck, hands);
    switch (outcome) {
        // A pişti is announced as the closing scale starts; the other follow-ups scheduled here
        // wait until it has ended.
        case ThrowOutcome::Pisti:
            table.playerTurn = 0;
            if (taken == rules::Taken::JackPisti) table.pistiWithJ = true;
            closing.OnStart([from] {
                if (auto* c = Peer<PistiManager>(*from, "PistiManager")) c->PistiMade();
            });
            break;
        case ThrowOutcome::Capture:
            table.playerTurn = 0;
            closing.OnComplete([from] {
                if (auto* c = Peer<GottenCardsManager>(*from, "GottenCardsManager"))
                    c->CardsGottenBy();
            });
            break;
        case ThrowOutcome::LastCardOfHand:
            closing.OnComplete([from] {
                if (auto* c = Peer<SmallTurnManager>(*from, "SmallTurnManager")) c->SmallTurn();
            });
            break;
        case ThrowOutcome::LastCardOfDeal:
            closing.OnComplete([from] {
                if (auto* c = Peer<EndTurnManager>(*from, "EndTurnManager")) c->EndofTurn();
            });
            break;
        case ThrowOutcome::Ordinary:
            break;
    }
    return outcome;
}

ThrowOutcome Cards::OutcomeOf(rules::Taken taken, int deck, int hands) {
    switch (taken) {
        case rules::Taken::Pisti:
        case rules::Taken::JackPisti:
            return ThrowOutcome::Pisti;
        case rules::Taken::Capture:
            return ThrowOutcome::Capture;
        case rules::Taken::Nothing:
            break;
    }
    // Reached when nothing was taken, so a last card that captures counts as Capture. With hands
    // at 1, a deck of 4 gives LastCardOfHand and a deck of 0 gives LastCardOfDeal; two or fewer
    // count as used up.
    if (hands == 1) return deck > 2 ? ThrowOutcome::LastCardOfHand : ThrowOutcome::LastCardOfDeal;
    return ThrowOutcome::Ordinary;
}

bool Cards::CanThrow() const {
    if (const auto* seats = GetApp().FindComponent<SeatTableManager>(); seats && seats->Active())
        return seats->HumanMayThrow(Self());
    // At the classic table playerTurn 1 lets the human throw. ThrowCard changes both the tag and
    // the turn, so a thrown card fails both tests.
    return Object().Tag() == "Player" && Run(*this).table.playerTurn == 1;
}

void Cards::OnClick() {
    // At any table but the classic one the seat table plays the match.
    if (auto* seats = GetApp().FindComponent<SeatTableManager>(); seats && seats->Active()) {
        if (!seats->HumanThrow(Self()) && Object().Tag() == "Player") GetApp().Shake(Self());
        return;
    }
    if (!CanThrow()) {
        // Refused (not the human's turn): the card only shakes, silently.
        if (Object().Tag() == "Player") GetApp().Shake(Self());
        return;
    }
    ThrowCard();
    if (auto* sound = GetApp().FindComponent<SoundManager>()) sound->ThrowingCard();
}

void Cards::OnDragBegin(Vec2 worldPoint) {
    if (!CanThrow()) {
        GetApp().Shake(Self());
        return;
    }
    // Stays false after a refusal, so the move and end events of that drag do nothing.
    dragging_ = true;
    dragFrom_ = Object().WorldPosition();
    dragAngles_ = Object().WorldRotation();
    // Keeps the card from jumping to the pointer: a card at x 2.0 gripped at 2.3 gives -0.3, so a
    // pointer at 1.0 puts the card at 0.7.
    grip_ = {dragFrom_.x - worldPoint.x, dragFrom_.y - worldPoint.y};
    // A tween still moving the card would pull it away from the pointer.
    GetApp().Tweens().KillTarget(Self());
}

void Cards::OnDragMove(Vec2 worldPoint) {
    if (!dragging_) return;
    Object().SetWorldPosition({worldPoint.x + grip_.x, worldPoint.y + grip_.y, dragFrom_.z});
}

bool Cards::OverTheMiddle(Vec2 worldPoint) const {
    ObjRef mid = Named(*this, "MidContainer");
    if (!mid) return false;
    const Vec3 m = mid->WorldPosition();
    // About the pile and the room a thrown card scatters over.
    return std::fabs(worldPoint.x - m.x) < 1.3f && std::fabs(worldPoint.y - m.y) < 1.1f;
}

void Cards::OnDragEnd(Vec2 worldPoint) {
    if (!dragging_) return;
    dragging_ = false;
    // The turn is checked again because it can change during the drag; a card that may no longer
    // be thrown flies back.
    if (OverTheMiddle(worldPoint) && CanThrow()) {
        OnClick();
        return;
    }
    auto& tweens = GetApp().Tweens();
    tweens.Play(MoveTo(Self(), dragFrom_, 0.25f));
    tweens.Play(RotateTo(Self(), dragAngles_, 0.25f));
}

void Cards::ThrowCard() {
    if (!CanThrow()) return;
    TableState& table = Run(*this).table;
    table.playerTurn = 0;
    Random& random = GetApp().GetRandom();
    const float r = random.Range(-0.2f, 0.2f);
    const float a = random.Range(-20.0f, 20.0f);

    ObjRef mid = Named(*this, "MidContainer");
    ObjRef deck = Named(*this, "Deck");
    ObjRef holder = Named(*this, "PlayerCardHolder");
    const Vec3 p = PositionOf(mid);
    Sequence s;
    // Must come before ScheduleThrow, which sets the turn to 0 for a take; done afterwards, it
    // would overwrite that. Both values make CanThrow refuse a second throw.
    table.playerTurn = 2;

    ObjRef card = Self();
    auto& tweens = GetApp().Tweens();
    tweens.Play(RotateTo(card, {0, p.y, a}, 0.2f));
    tweens.Play(MoveTo(card, {p.x + r, p.y + r, p.z}, 0.4f));
    // Growing takes 0.2 seconds and the closing scale 0.3, while the move takes 0.4, so work that
    // waits for the closing scale to complete finds the card already in place.
    s.Append(ScaleTo(card, 1.5f, 0.2f));

    const std::string code = Object().Name();
    Tween closing = ScaleTo(card, 1.0f, 0.3f);
    // The holder still counts this card and the pile does not, because SetParent comes further
    // down. With the order reversed, a last card would count as 0 in hand and an empty pile as 1.
    if (ScheduleThrow(*this, closing, 0, ChildCount(deck), ChildCount(holder), ChildCount(mid),
                      code) == ThrowOutcome::Ordinary) {
        // An ordinary throw closes the gap in the hand as the card starts to shrink, then starts
        // the computer's turn once it has finished.
        closing.OnStart([this] { AlignCardsB(); });
        closing.OnComplete([this] { ComputerTurn(); });
    }
    s.Append(std::move(closing));
    tweens.Play(std::move(s));

    if (mid) Object().SetParent(mid, true);
    Object().SetTag("MiddleBoard");
    table.gottenBy = "Player";
    table.lastThrownCard = code;
    GetApp().GetLog().Info("Player: " + code);

    if (const int points = DeckManager::CardPoints(code); points > 0) {
        table.pointsInTheMiddle += points;
        ShowNumber(*this, Named(*this, "PointInTheMiddle"), table.pointsInTheMiddle);
    }
}

void Cards::PistiMadeP() {
    if (auto* c = Peer<PistiManager>(*this, "PistiManager")) c->PistiMade();
}

void Cards::CardsGottenByP() {
    if (auto* c = Peer<GottenCardsManager>(*this, "GottenCardsManager")) c->CardsGottenBy();
}

void Cards::SmallTurnP() {
    if (auto* c = Peer<SmallTurnManager>(*this, "SmallTurnManager")) c->SmallTurn();
}

void Cards::EndofTurnP() {
    if (auto* c = Peer<EndTurnManager>(*this, "EndTurnManager")) c->EndofTurn();
}

// The routine is started on the ComputerPlayTurn component, so it belongs to that component and
// not to the thrown card.
void Cards::ComputerTurn() {
    if (auto* c = Peer<ComputerPlayTurn>(*this, "ComputerPlayTurn"))
        c->StartRoutine(c->PlayComputerTurn());
}

void Cards::AlignCardsB() {
    if (auto* c = Peer<AlignmentManagement>(*this, "AlignmentManagement")) c->AlignCardsPlayer();
}

}  // namespace pisti
