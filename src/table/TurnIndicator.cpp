// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/TurnIndicator.h"

#include "game/RunState.h"
#include "table/TableLookup.h"

namespace pisti {

void TurnIndicator::PlayerTurnIndicator() {
    const int turn = Run(*this).table.playerTurn;
    struct Side {
        int turnValue;
        const char* on[2];
        const char* off;
    };
    static constexpr Side kSides[] = {
        {1, {"PlayerTurnIndicator", "PlayerOneOn"}, "PlayerOneOff"},
        {2, {"CompTurnIndicator", "PlayerTwoOn"}, "PlayerTwoOff"},
    };
    // Six fresh fades every frame: each one starts from where the last left off, so the
    // pictures ease towards the side whose turn it is and follow any change at once.
    for (const Side& side : kSides) {
        const float shown = turn == side.turnValue ? 1.0f : 0.0f;
        Fade(side.on[0], shown);
        Fade(side.on[1], shown);
        Fade(side.off, 1.0f - shown);
    }
}

void TurnIndicator::Fade(const char* name, float alpha) {
    if (ObjRef target = FindOnTable(GetApp(), name))
        GetApp().Tweens().Play(FadeTo(target, alpha, 0.4f));
}

}  // namespace pisti
