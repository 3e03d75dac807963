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
    for (const Side& side : kSides) {
        const float shown = turn == side.turnValue ? 1.0f : 0.0f;
        FadeOnChange(side.on[0], shown);
        FadeOnChange(side.on[1], shown);
        FadeOnChange(side.off, 1.0f - shown);
    }
}

// A fade restarted every frame would crawl towards its end; one fade per change keeps 0.4 s.
void TurnIndicator::FadeOnChange(const std::string& name, float alpha) {
    ObjRef target = FindOnTable(GetApp(), name);
    if (!target) return;
    auto [it, added] = lastTargets_.try_emplace(name, alpha);
    if (!added && it->second == alpha) return;
    it->second = alpha;
    GetApp().Tweens().Play(FadeTo(target, alpha, 0.4f));
}

}  // namespace pisti
