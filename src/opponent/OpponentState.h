#pragma once

namespace pisti {

// Class-level fields of this subsystem's components that live for the whole run.
struct OpponentState {
    // ComputerPlayTurn: the random candidate of the current choice and the re-draw counters.
    int randomCard = 0;
    int jackControl = 0;   // re-draws away from a jack on a pile without points
    int jackControlB = 0;  // re-draws away from a jack on an empty pile
};

}  // namespace pisti
