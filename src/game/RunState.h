// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "daily/DailyState.h"
#include "opponent/OpponentState.h"
#include "platform/App.h"
#include "profile/ProfileState.h"
#include "shell/ShellState.h"
#include "table/TableState.h"
#include "tournament/TournamentState.h"

namespace pisti {

// Everything of the game that lives for the whole run, across screen loads: the class-level
// fields of the game's components, one block per subsystem. A fresh app starts fresh.
struct RunState : RunStateBase {
    TableState table;
    OpponentState opponent;
    TournamentState tournament;
    ProfileState profile;
    DailyState daily;
    ShellState shell;
};

inline RunState& Run(App& app) { return app.State<RunState>(); }
inline RunState& Run(const Component& c) { return c.GetApp().State<RunState>(); }

}  // namespace pisti
