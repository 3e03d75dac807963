// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

#include "platform/App.h"
#include "rules/Rules.h"

namespace pisti {

class DeckManager;

// What a throw does, decided before the card joins the middle pile: what the rules core says
// it takes, then what comes next on the table. Both throwers use it.
enum class ThrowOutcome {
    Pisti,           // the pile held one card of the same value
    Capture,         // a match or a jack onto a non-empty pile
    LastCardOfHand,  // takes nothing, last card of both hands, the deck holds a new hand
    LastCardOfDeal,  // takes nothing, last card of both hands, the deck is empty
    Ordinary,        // takes nothing, cards remain in the hands
};

// The human's card: a tap throws it onto the middle pile when it is the human's turn.
class Cards : public Component {
  public:
    DeckManager* deckManager = nullptr;  // the one DeckManager on the screen

    // Where the latest hand layout sends the card (world x): a hand keeps its slot order while
    // cards are still on their way. The count of layouts that took the card over lets a move
    // queued by an earlier one let go of it.
    std::optional<float> handSlotX;
    int handLayouts = 0;

    void OnLoadEarly() override;  // finds deckManager
    bool OnTap() override;        // OnClick
    // A card of the human's hand answers while it can be thrown (the pointer's highlight);
    // cards are thrown by keys 1-4, so focus passes over them.
    bool AnswersTaps() const override { return CanThrow(); }
    bool TakesFocus() const override { return false; }
    // Only the player's own cards catch taps: a computer's card or the deck's, drawn over the
    // hand while a deal flies out, lets the tap reach the player's card beneath it.
    bool LetsTapsThrough() const override { return Object().Tag() != "Player"; }
    // A card of the hand can be dragged onto the middle: released over it, it is thrown as a
    // tap throws it; anywhere else it flies back. Out of turn it shakes, as a tap would.
    bool Draggable() const override { return Object().Tag() == "Player"; }
    void OnDragBegin(Vec2 worldPoint) override;
    void OnDragMove(Vec2 worldPoint) override;
    void OnDragEnd(Vec2 worldPoint) override;
    // Whether a card released at this point lands on the middle pile.
    bool OverTheMiddle(Vec2 worldPoint) const;

    // deck: cards not yet dealt; hands: cards in both hands, the thrown one included; middle:
    // cards on the pile before the throw; top: lastThrownCard; card: the thrown card's code.
    static ThrowOutcome DecideThrow(int deck, int hands, int middle, std::string_view top,
                                    std::string_view card);
    // Decides the throw of `card` by `seat` (0 the human, 1 the computer) on the table as it
    // stands and schedules on the throw's closing scale what a take, a new hand or the end of
    // the deal does; an ordinary throw is left to the thrower.
    static ThrowOutcome ScheduleThrow(const Component& self, Tween& closing, int seat, int deck,
                                      int hands, int middle, std::string_view card);
    // The same from what the throw takes (rules::TakenBy).
    static ThrowOutcome OutcomeOf(rules::Taken taken, int deck, int hands);
    static rules::Taken TakenBy(int middle, std::string_view top, std::string_view card) {
        return rules::TakenBy(middle, rules::CardOf(top), rules::CardOf(card));
    }

    void OnClick();
    void ThrowCard();

    // Reach components on other objects from the throw's tween callbacks.
    void PistiMadeP();
    void CardsGottenByP();
    void SmallTurnP();
    void EndofTurnP();
    void ComputerTurn();
    void AlignCardsB();

  private:
    bool CanThrow() const;
    bool dragging_ = false;
    Vec3 dragFrom_, dragAngles_;
    Vec2 grip_;  // the card's centre from the pointer
};

}  // namespace pisti
