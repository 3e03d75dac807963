// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// Help on the table: the score to pass beside the player's panel, and on a new profile's first
// match a pointer to the hand that goes once a card is thrown or it is tapped. The pointer
// takes no taps but its own and stands clear of the cards.
class TableHelp : public Component {
  public:
    ObjRef target;    // label: "HEDEF 51+" / "TARGET 51+"
    ObjRef hint;      // the pointer, hidden unless this is the first match
    ObjRef hintText;  // its label

    static constexpr const char* kHintShown = "Help Throw Hint";

    void OnLoadLate() override;
    void OnFrame() override;
    void DismissHint();

    // Whether the pointer is due: never shown, and nothing played on this profile yet.
    static bool HintDue(KeyValueStore& store);

  private:
    int handBefore_ = -1;
    float targetRestY_ = 0;
    ObjRef banner_;  // the advertisement strip, where the screen has one
};

}  // namespace pisti
