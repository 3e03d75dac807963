#pragma once

namespace pisti {

// Class-level fields of this subsystem's components that live for the whole run.
struct TournamentState {
    int realStage = 0;  // stage of the tournament match being played
};

}  // namespace pisti
