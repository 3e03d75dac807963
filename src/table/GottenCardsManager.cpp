// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/GottenCardsManager.h"

#include "opponent/AlignmentManagement.h"
#include "opponent/ComputerPlayTurn.h"
#include "opponent/ScoreAnimation.h"
#include "opponent/SoundManager.h"
#include "table/DeckManager.h"
#include "table/EndTurnManager.h"
#include "table/PlayLinks.h"
#include "table/PlayerCardHolder.h"
#include "table/SmallTurnManager.h"
#include "table/ThreeCardManager.h"

namespace pisti {

// Resolves a capture of the middle pile and decides what play comes next. CardsGottenBy re-fans
// both hands, then starts CardsGottenByIE, which pauses, gathers the middle cards, adds their
// points to the side named in table.gottenBy and sweeps the cards into that side's pile. Deck and
// hand counts then go to HandOver, which hooks the next step onto the last tween of the pile's
// pulse. The holder found here supplies the hand count, so while it is null both hands read as
// empty.
void GottenCardsManager::OnLoadEarly() {
    playerCardHolder = GetApp().FindComponent<PlayerCardHolder>();
}

void GottenCardsManager::CardsGottenBy() {
    if (auto* align = Peer<AlignmentManagement>(*this, "AlignmentManagement")) {
        align->AlignCardsComp();
        align->AlignCardsPlayer();
    }
    StartRoutine(CardsGottenByIE());
    if (auto* sound = GetApp().FindComponent<SoundManager>()) sound->GottenBySound();
}

void GottenCardsManager::HandOver(const Component& self, Tween& closing, bool byHuman, int deck,
                                  int hands) {
    // The callbacks run after this function has returned, so they hold a pointer to the component,
    // which must still exist when the tween fires them.
    const Component* from = &self;
    auto smallTurn = [from] {
        if (auto* c = Peer<SmallTurnManager>(*from, "SmallTurnManager")) c->SmallTurn();
    };
    auto endOfTurn = [from] {
        if (auto* c = Peer<EndTurnManager>(*from, "EndTurnManager")) c->EndofTurn();
    };
    // With 8 cards in the deck and empty hands a new hand follows; with 0 and 0 the deal is over;
    // with 40 in the deck and 3 in hand neither holds and play passes on.
    const bool newHand = deck >= 8 && hands == 0, dealOver = deck == 0 && hands == 0;
    if (byHuman) {
        Run(self).table.playerTurn = 2;
        // After the human's take exactly one callback is attached: the computer's throw is not
        // hooked up when a new hand or the end of the deal follows.
        if (newHand)
            closing.OnComplete(smallTurn);
        else if (!dealOver)
            closing.OnStart([from] {
                if (auto* c = Peer<ComputerPlayTurn>(*from, "ComputerPlayTurn"))
                    c->FirstComputerTurn();
            });
        else
            closing.OnComplete(endOfTurn);
        return;
    }
    auto humanTurn = [from] {
        if (auto* c = Peer<DeckManager>(*from, "DeckManager")) c->PlayTurnOne();
    };
    // After the computer's take the same tween can carry two callbacks: PlayTurnOne at its start
    // and, for a new hand, SmallTurn at its completion.
    if (!dealOver) closing.OnStart(humanTurn);
    if (newHand)
        closing.OnComplete(smallTurn);
    else if (dealOver)
        closing.OnComplete(endOfTurn);
}

Routine GottenCardsManager::CardsGottenByIE() {
    co_await Wait(0.4);
    TableState& table = Run(*this).table;
    // The tags are read after the pause, so the capture takes what lies in the middle at that
    // moment.
    std::vector<ObjRef> cards = GetApp().FindWithTag("MiddleBoard");
    for (ObjRef first : GetApp().FindWithTag("First4")) cards.push_back(first);
    ObjRef pileComp = Named(*this, "CardsGotByComp");
    ObjRef pilePlayer = Named(*this, "CardsGotByPlayer");
    ObjRef icon = Named(*this, "ThreeCardIcon");
    ObjRef playerScore = Named(*this, "PlayerScore");
    ObjRef compScore = Named(*this, "CompScore");
    ObjRef middlePoints = Named(*this, "PointInTheMiddle");
    Sequence s;
    DeckManager* deck = Peer<DeckManager>(*this, "DeckManager");
    auto* scores = Peer<ScoreAnimation>(*this, "ScoreAnimation");

    // The pile's card points as the rules count them, the face-down three's included.
    int points = 0;
    for (ObjRef card : cards)
        if (card) points += DeckManager::CardPoints(card->Name());

    // Any value other than "Player" counts as the computer's capture.
    const bool byPlayer = table.gottenBy == "Player";
    if (table.firstFourCondition) {
        // Only the human gets to see the hidden three.
        if (byPlayer)
            if (auto* three = Peer<ThreeCardManager>(*this, "ThreeCardManager"))
                three->showThreeCard();
        SetScale(icon, 0);
    }
    // Cleared so that later captures in the deal skip the reveal and leave the icon alone.
    table.firstFourCondition = false;
    table.directionForGotten = byPlayer ? pilePlayer : pileComp;
    table.lastGottenBy = byPlayer ? "Player" : "Comp";
    // A reference, so the addition below writes straight into the shared table state.
    int& score = byPlayer ? table.playerScore : table.compScore;
    score += points;
    ShowNumber(*this, byPlayer ? playerScore : compScore, score);
    if (points > 0 && scores) {
        if (byPlayer)
            scores->PointAnimPlayer();
        else
            scores->PointAnimComp();
    }
    table.pointsInTheMiddle = 0;
    ShowText(*this, middlePoints, "0");

    ObjRef pile = table.directionForGotten;
    const Vec3 target = PositionOf(pile);
    auto& tweens = GetApp().Tweens();
    for (ObjRef card : cards) {
        if (!card) continue;
        // The new tag keeps the card out of the next search for "MiddleBoard" or "First4" while it
        // still exists.
        card->SetTag("Gotten");
        tweens.Play(MoveTo(card, target, 0.2f));
        tweens.Play(ScaleTo(card, 0.3f, 0.2f));
        tweens.Play(RotateTo(card, {0, target.y, -90}, 0.2f));
        tweens.Play(FadeTo(card, 0, 0.2f));
        if (pile) card->SetParent(pile, true);
        // The 0.4 s delay outlasts the 0.2 s tweens, so the card is still there while they run.
        GetApp().Destroy(card, 0.4);
    }

    s.Append(ScaleTo(pile, 1.4f, 0.2f)).Append(ScaleTo(pile, 0.7f, 0.2f));
    // Kept apart from the sequence because HandOver must attach its callbacks before the tween is
    // moved in.
    Tween closing = ScaleTo(pile, 1.0f, 0.2f);
    const int d = ChildCount(deckParent);
    const int h = playerCardHolder ? playerCardHolder->Object().ChildCount() : 0;
    if (deck) byPlayer ? deck->CardsAddToPlayer() : deck->CardsAddToComp();
    HandOver(*this, closing, byPlayer, d, h);
    s.Append(std::move(closing));
    tweens.Play(std::move(s));

    // Replaces the short "Player" or "Comp" set above with the pile object's name, after the card
    // counts have been updated.
    table.lastGottenBy = pile ? pile->Name() : (byPlayer ? "CardsGotByPlayer" : "CardsGotByComp");
    table.lastThrownCard = "F00";
}

}  // namespace pisti
