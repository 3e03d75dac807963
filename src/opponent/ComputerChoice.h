// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "opponent/ExpertChoice.h"
#include "rules/Rules.h"

namespace pisti {

// What `seat` may know of the table: its own hand, the open pile, every card shown face up
// this deal, the face-down three only once its own side took them, how many cards each seat
// and the deck hold, the capture counts, and the values each seat showed it lacks. Never a
// card of another hand or of the deck.
ExpertView ViewFor(const rules::Table& table, int seat);

// The usual computer's throw: the first card matching the top of a pile, else the first jack
// when the pile shows points, else the random `candidate`, drawn again (with `redraw`) away
// from a jack a few times: up to 10 times on a pile without points, 5 on an empty one. The
// index into `view.hand`, -1 for an empty hand.
int ChooseDefaultCard(const ExpertView& view, int candidate, rules::Draw& redraw);

}  // namespace pisti
