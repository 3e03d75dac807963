#pragma once

namespace pisti {

// Class-level fields of this subsystem's components that live for the whole run.
struct ShellState {
    bool autoplay = false;  // --autoplay: the human's side plays itself
};

}  // namespace pisti
