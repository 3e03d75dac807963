// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/App.h"

namespace pisti {

// Draws the computer opponent of the next match: never the player's own avatar, never one of
// the last six drawn; stores its name and avatar in the profile.
class OpponentPicker : public Component {
  public:
    int opponentId = 0;
    int opponentMaleId = 0;        // id - 26 for men
    std::string opponentAvatarId;  // the two digits of the avatar id

    void PickOpponent();
    void PickNumber();
    // The other computers of a table of three or four: `count` faces unlike the opponent's,
    // the player's and each other's, into the table state's seat opponents.
    static void PickSeatOpponents(App& app, int count);

  private:
    bool CheckOpponent() const;  // the drawn id is one of the recent opponents
    void LastOpponents();        // records the drawn id, keeping the last six
};

}  // namespace pisti
