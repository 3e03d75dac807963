#pragma once

#include "platform/App.h"

namespace pisti {

// Everything of the game that lives for the whole run, across screen loads: the class-level
// fields of the game's components. Each subsystem keeps its own block here.
struct RunState : RunStateBase {};

inline RunState& Run(App& app) {
    return app.State<RunState>();
}
inline RunState& Run(const Component& c) {
    return c.GetApp().State<RunState>();
}

}  // namespace pisti
