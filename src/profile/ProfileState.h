// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"

namespace pisti {

// A gift already in the stored balance that the top bar has not counted up to yet.
struct PaidGift {
    int amount = 0;
    ObjRef from;           // what it was paid from (its popup's amount or button); may be gone
    std::string fromName;  // else what stands for it on a later screen ("Div3"), if there
    Vec3 fromAt;           // where that stood last at rest
    bool placed = false;   // fromAt known
    float lastScale = 0;   // the source's drawn scale in the frame before, to see it at rest
};

// Class-level fields of this subsystem's components that live for the whole run.
struct ProfileState {
    // ButtonController: the matches now being started come from the daily challenge's play
    // button (statistics count them apart; the expert computer leaves them alone).
    bool dailyMatch = false;
    // BalanceCountUp: gifts paid on this screen or an earlier one, shown by the next top bar.
    std::vector<PaidGift> giftsToShow;
};

}  // namespace pisti
