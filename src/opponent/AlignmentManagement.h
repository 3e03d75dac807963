// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/App.h"

namespace pisti {

// Lays cards out by tweens: the first layout of a deal and the closed-up fans after a card
// leaves a hand.
class AlignmentManagement : public Component {
  public:
    // An offset from the hand anchor and the angle about the axis facing the viewer.
    struct FanSlot {
        float x, y, angle;
    };
    // cardsInHand 1..4, slot 0..cardsInHand-1 (the hand's list order).
    static FanSlot PlayerSlot(int cardsInHand, int slot);
    static FanSlot CompSlot(int cardsInHand, int slot);

    // The cards of a hand ("Player" or "Comp") in slot order: left to right by the slots the
    // layout sends them to (where they lie before their first layout), and in dealing order
    // among cards at the same place (a hand just dealt from the deck).
    std::vector<ObjRef> CardsInSlotOrder(const std::string& tag) const;

    // A layout takes the card over for the slot at world x of hand `tag`. The answer holds
    // while the card stays in that hand and no later layout has taken it over: the layout's
    // tweens of the card run While it holds, so a card thrown or closed up in the meantime is
    // never pulled back.
    static std::function<bool()> TakeOver(ObjRef card, const std::string& tag, float slotX);
    // The same for a first middle card, until it is taken.
    static std::function<bool()> WhileFirstFour(ObjRef card);
    // The first four middle cards in the order they were laid (the fourth is the face-up one).
    std::vector<ObjRef> FirstFourInLaidOrder() const;

    void AlignCardsFirst();
    void AlignCardsPlayer();
    void AlignCardsComp();

  private:
    void AlignHand(const std::string& tag, ObjRef anchor, bool player, float rotationDuration);
};

}  // namespace pisti
