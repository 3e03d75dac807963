// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/EndTurnManager.h"

#include <array>

#include "opponent/AlignmentManagement.h"
#include "opponent/ScoreAnimation.h"
#include "profile/UserPrefsContoller.h"
#include "rules/Rules.h"
#include "table/DealSummary.h"
#include "table/DeckManager.h"
#include "table/PlayLinks.h"
#include "table/ScoreManager.h"
#include "tournament/GameEndManager.h"

namespace pisti {

// The end rule of the rules core for the two-seat game to 51: side 0 the human, 1 the computer.
int EndTurnManager::MatchWinner(int playerScore, int compScore) {
    // Winner takes four seats, so the two unused ones are filled with 0. Its side is shifted by
    // one: -1 (nobody yet) becomes 0, the human 1, the computer 2.
    const int side = rules::Winner(rules::Rules::TwoPlayer(), {playerScore, compScore, 0, 0});
    return side < 0 ? 0 : side + 1;
}

void EndTurnManager::EndofTurn() {
    StartRoutine(EndOfTurnIE());
}

// Settles a finished deal in a fixed order: next leader, last pile, majority bonus, match winner,
// and then either the summary with a new deal or the result popup. The winner is decided last
// because both the pile and the bonus can carry a side over the line.
Routine EndTurnManager::EndOfTurnIE() {
    TableState& table = Run(*this).table;
    ObjRef pilePlayer = Named(*this, "CardsGotByPlayer");
    ObjRef pileComp = Named(*this, "CardsGotByComp");
    Sequence s;
    const rules::Rules rules = rules::Rules::TwoPlayer();
    rules::DealEnd end;
    // turnEndNum still names this deal's leader; it names the next one from here on.
    end.nextLeader = rules::NextLeader(rules, table.turnEndNum == 1 ? 1 : 0, table.lastThrower,
                                       table.lastThrowTook);
    // Written in the form DeckManager::TurnPicker reads: 1 when the computer leads next, 2 when
    // the human does.
    table.turnEndNum = end.nextLeader == 1 ? 1 : 2;

    co_await Wait(0.8);
    // PlaceHolderAppIE shrank the deck picture to zero when the last hand was dealt; at full size
    // it also brings back the stack beneath it.
    SetScale(deckPlaceHolder, 1);
    ObjRef playerScore = Named(*this, "PlayerScore");
    ObjRef compScore = Named(*this, "CompScore");
    ObjRef middlePoints = Named(*this, "PointInTheMiddle");
    DeckManager* deck = Peer<DeckManager>(*this, "DeckManager");
    auto* anim = Peer<ScoreAnimation>(*this, "ScoreAnimation");

    // The last pile goes to the side that took last.
    const bool toPlayer = table.lastGottenBy == "CardsGotByPlayer";
    // -1 stands for a deal in which neither side took a card; the middle is then left as it is and
    // nobody scores it.
    end.lastPileSide = toPlayer ? 0 : table.lastGottenBy == "CardsGotByComp" ? 1 : -1;
    if (end.lastPileSide >= 0) {
        // Cards and points are counted before DealWithLastCards, which takes the "MiddleBoard" tag
        // away and would leave nothing to find.
        for (ObjRef card : GetApp().FindWithTag("MiddleBoard")) {
            ++end.lastPileCards;
            end.lastPilePoints += DeckManager::CardPoints(card->Name());
        }
        ObjRef pile = toPlayer ? pilePlayer : pileComp;
        DealWithLastCards(pile);
        // Must follow DealWithLastCards: the count reads the pile's children 0.2 s from now, after
        // they were parented there and before they are destroyed at 0.4 s.
        if (deck) toPlayer ? deck->CardsAddToPlayer() : deck->CardsAddToComp();
        table.directionForGotten = pile;
        int& score = toPlayer ? table.playerScore : table.compScore;
        score += end.lastPilePoints;
        ShowNumber(*this, toPlayer ? playerScore : compScore, score);
        if (anim) toPlayer ? anim->PointAnimPlayer() : anim->PointAnimComp();
        table.pointsInTheMiddle = 0;
        ShowText(*this, middlePoints, "0");
    } else {
        GetApp().GetLog().WarnOnce("last pile",
                                   "deal ended without a capture: " + table.lastGottenBy);
    }

    // The capture counts run 0.2 s behind, so here they leave the last pile out, as the
    // two-player game's majority does.
    std::array<int, rules::kMaxSeats> counts{table.hasGotbyPlayerNum, table.hasGotbyCompNum};
    end.cards = counts;
    if (end.lastPileSide >= 0)
        end.cards[static_cast<std::size_t>(end.lastPileSide)] += end.lastPileCards;
    // The choice can decide the bonus: with counts of 26 and 20 and six cards left to the
    // computer, counts holds 26 and 20 while end.cards holds 26 and 26.
    end.bonus = rules::MajorityBonus(rules, rules.majorityBeforeLastPile ? counts : end.cards);
    // ShowDealSummary subtracts these threes from the rise in the score, so they have to be in the
    // table's scores by then, as they do for MatchWinner.
    if (auto* bonus = Peer<ScoreManager>(*this, "ScoreManager")) {
        if (end.bonus[1] > 0) bonus->AddThreeToComp();
        if (end.bonus[0] > 0) bonus->AddThreeToPlayer();
    }

    ObjRef pulse = table.directionForGotten;
    s.Append(ScaleTo(pulse, 1.4f, 0.2f))
        .Append(ScaleTo(pulse, 0.7f, 0.2f))
        .Append(ScaleTo(pulse, 1.0f, 0.2f));
    GetApp().Tweens().Play(std::move(s));

    matchWinner = MatchWinner(table.playerScore, table.compScore);
    // Back to the rules core's numbering: -1 while the match goes on, 0 the human, 1 the computer.
    end.winner = matchWinner - 1;
    table.dealEnd = end;
    ++deals_;
    if (matchWinner == 0) {
        // The result popup of the match's last deal tells the rest.
        std::array<int, 2> lastPile{}, bonusOf{end.bonus[0], end.bonus[1]};
        if (end.lastPileSide >= 0)
            lastPile[static_cast<std::size_t>(end.lastPileSide)] = end.lastPilePoints;
        // Has to run before NewGameSetup, which clears the deal's pişti points that the summary
        // shows.
        ShowDealSummary(lastPile, bonusOf);
        NewGameSetup();
        co_return;
    }
    GetApp().GetLog().Info(std::string("Match over: ") + (matchWinner == 1 ? "won " : "lost ") +
                           std::to_string(table.playerScore) + " to " +
                           std::to_string(table.compScore));
    if (auto* end = GetApp().FindComponent<GameEndManager>())
        matchWinner == 1 ? end->YouWinPopup() : end->YouLostPopup();
}

// Sends the middle cards to the given pile and destroys them shortly after. The new tag takes them
// out of the middle at once, so later searches for "MiddleBoard" pass them over while they still
// fly.
void EndTurnManager::DealWithLastCards(ObjRef placementObject) {
    const std::vector<ObjRef> cards = GetApp().FindWithTag("MiddleBoard");
    Sequence s2;
    const Vec3 target = PositionOf(placementObject);
    auto& tweens = GetApp().Tweens();
    for (ObjRef card : cards) {
        card->SetTag("Gotten");
        s2.Append(MoveTo(card, target, 0.2f));
        tweens.Play(ScaleTo(card, 0.3f, 0.2f));
        tweens.Play(RotateTo(card, {0, target.y, -90}, 0.2f));
        tweens.Play(FadeTo(card, 0, 0.2f));
        if (placementObject) card->SetParent(placementObject, true);
        // The delay outlasts the 0.2 s after which DeckManager counts the pile's children.
        GetApp().Destroy(card, 0.4);
    }
    if (!cards.empty()) tweens.Play(std::move(s2));
}

// Builds the two columns, the human's first as DealFigures expects. Names come from the labels on
// the table, or from the stored preferences where a label is missing.
void EndTurnManager::ShowDealSummary(const std::array<int, 2>& lastPile,
                                     const std::array<int, 2>& bonus) {
    TableState& table = Run(*this).table;
    const std::array<int, 2> score{table.playerScore, table.compScore};
    DealFigures figures;
    figures.deal = deals_;
    for (int side = 0; side < 2; ++side) {
        DealFigures::Side s;
        ObjRef name = GetApp().Find(side == 0 ? "PlayerName" : "CompName");
        s.name = name && name->text ? name->text->text
                 : side == 0        ? UserPrefsContoller::GetPlayerName(Store())
                                    : UserPrefsContoller::GetCompName(Store());
        s.human = side == 0;
        const auto i = static_cast<std::size_t>(side);
        s.pistiPoints = table.dealPistiPoints[i];
        s.mostCards = bonus[i];
        s.lastPile = lastPile[i];
        s.total = score[i];
        // Whatever else the deal added came with the piles taken in play.
        s.cardPoints = score[i] - scoreBefore_[i] - s.pistiPoints - s.mostCards - s.lastPile;
        figures.sides.push_back(s);
    }
    // Kept up to date even when no summary is shown, since the next deal's card points are
    // measured from here.
    scoreBefore_ = score;
    if (auto* summary = GetApp().FindComponent<DealSummary>()) summary->Show(figures);
}

// Deals again within the same match, so the scores stay. The flag firstTurn and the emptied name
// list must be in place before PickFirstFour, which lays nothing without the one and appends to
// the other.
void EndTurnManager::NewGameSetup() {
    TableState& table = Run(*this).table;
    table.dealPistiPoints = {};
    table.firstFourCondition = true;
    SetScale(Named(*this, "ThreeCardIcon"), 1.5f);
    table.firstTurn = true;
    table.fourCardNames.clear();
    DeckManager* deck = Peer<DeckManager>(*this, "DeckManager");
    if (deck) {
        deck->PlayCards();
        deck->DivideCards();
        deck->PickFirstFour();
    }
    table.deckCardCount = 52;
    if (deck) deck->DealCardsPlayers();
    if (auto* align = Peer<AlignmentManagement>(*this, "AlignmentManagement"))
        align->AlignCardsFirst();
    table.fourCardsPointAdded = false;
    // Clears the capture counts of the old deal 0.2 s later; the majority has been worked out from
    // them by now.
    if (deck) deck->StartRoutine(deck->ResetGottenCardsIE());
}

}  // namespace pisti
