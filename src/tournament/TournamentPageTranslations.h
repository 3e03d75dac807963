// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/App.h"

namespace pisti {

class DivisonManager;

// The tournament page's texts in the chosen language, and the play button's guard: a run
// that the balance cannot pay for is refused with a message instead of a negative balance.
class TournamentPageTranslations : public Component {
  public:
    ObjRef playLockedCover;  // lies over the play button while the stored division is locked
    ObjRef noCoinsMessage;   // the message shown when the locked play button is tapped

    void OnLoadLate() override;  // frame rate 60, changePlayButton, banner removed
    void OnFrame() override;     // changeTexts, play guard
    void changePlayButton();
    void changeTexts();
    // The tap on the locked play button: says why the run cannot start.
    void PlayLocked();
    // Shows for a while how many coins the division asks for.
    void NotEnoughCoins(int entryFee);

  private:
    Routine NotEnoughCoinsIE(int entryFee);
    bool Playable(const DivisonManager& tile) const;
    DivisonManager* HighlightedTile() const;
    void UpdatePlayGuard();
};

}  // namespace pisti
