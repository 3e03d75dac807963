// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>
#include <vector>

#include "platform/App.h"

namespace pisti {

// The human's side without a finger: keys "1" to "4" throw the hand's cards from left to
// right, and the autoplay mode throws a random card of the hand after a short pause. Both go
// through the card's own tap path, so they are ignored whenever a tap would be.
class PlayerInput : public Component {
  public:
    float autoplayMinPause = 0.3f;  // seconds before an autoplayed throw
    float autoplayMaxPause = 0.8f;

    bool OnKey(std::string_view key) override;
    void OnFrame() override;  // autoplay

    // The human's hand from left to right (the slot order of the layout).
    std::vector<ObjRef> HandLeftToRight() const;
    // Taps the n-th card (1-based) from the left; false when there is no such card or a popup
    // covers it.
    bool ThrowNth(int n);

  private:
    bool Covered(ObjRef card);
    Routine AutoplayIE();
    Routine ClosePopupIE();
    bool autoplayPending_ = false;
    bool closePending_ = false;
};

}  // namespace pisti
