// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace pisti {

// Class-level fields of this subsystem's components that live for the whole run.
struct ShellState {
    bool autoplay = false;  // --autoplay: the human's side plays itself
    // The store page the support buttons open; empty: they open the About popup instead.
    std::string storePage;
    std::string profilePath;  // where progress is kept; empty: in memory for this run
};

}  // namespace pisti
