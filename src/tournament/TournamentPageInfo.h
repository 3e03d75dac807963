// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// The player's avatar and coin balance on the tournament page.
class TournamentPageInfo : public Component {
  public:
    void OnFrame() override;  // GetPlayerInformation
    void GetPlayerInformation();

  private:
    StoreWatch watch_;  // what the store held when the page last showed it
};

}  // namespace pisti
