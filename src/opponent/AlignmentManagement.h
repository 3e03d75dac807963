#pragma once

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

    void AlignCardsFirst();
    void AlignCardsPlayer();
    void AlignCardsComp();
};

}  // namespace pisti
