// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace pisti {

// Class-level fields of this subsystem's components that live for the whole run.
struct ProfileState {
    // ButtonController: the matches now being started come from the daily challenge's play
    // button (statistics count them apart; the expert computer leaves them alone).
    bool dailyMatch = false;
};

}  // namespace pisti
