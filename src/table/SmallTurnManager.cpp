// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/SmallTurnManager.h"

#include "opponent/AlignmentManagement.h"
#include "opponent/ComputerPlayTurn.h"
#include "table/DeckManager.h"
#include "table/PlayLinks.h"
#include "table/PlayerCardHolder.h"

namespace pisti {

// Deals both sides a fresh hand of four and flies the cards into their fans, one after another.
// SmallTurn first has DeckManager deal, then gathers both hands by tag and builds a single tween
// sequence from them, the human's cards before the computer's. When the computer is to lead, the
// end of that sequence starts its throw. The card holder found here anchors the human's fan.
void SmallTurnManager::OnLoadEarly() {
    playerCardHolder = GetApp().FindComponent<PlayerCardHolder>();
}

void SmallTurnManager::SmallTurn() {
    TableState& table = Run(*this).table;
    // Read before anything is dealt, so the choice of who leads rests on the turn as it stood on
    // entry.
    const bool computerLeads = table.playerTurn == 2;
    if (auto* deck = Peer<DeckManager>(*this, "DeckManager")) {
        deck->DealCardsPlayers();
        deck->CardCountDown(8);
        deck->CardThrowingSound(8);
    }
    auto* align = Peer<AlignmentManagement>(*this, "AlignmentManagement");
    // The same slot order as the first layout, so a hand fills its fan alike every time.
    const std::vector<ObjRef> comp =
        align ? align->CardsInSlotOrder("Comp") : GetApp().FindWithTag("Comp");
    const std::vector<ObjRef> player =
        align ? align->CardsInSlotOrder("Player") : GetApp().FindWithTag("Player");
    Sequence s;

    const ObjRef playerAnchor = playerCardHolder ? playerCardHolder->Self() : ObjRef{};
    const Vec3 pa = PositionOf(playerAnchor);
    for (std::size_t i = 0; i < player.size() && i < 4; ++i) {
        const auto slot = AlignmentManagement::PlayerSlot(4, static_cast<int>(i));
        // The slot's x is handed over as the card's goal, and both tweens run only while the
        // returned condition holds, so a card claimed by something else in the meantime is left
        // alone.
        const auto holds = AlignmentManagement::TakeOver(player[i], "Player", pa.x + slot.x);
        s.Append(RotateTo(player[i], {0, pa.y, slot.angle}, 0).While(holds));
        s.Append(MoveTo(player[i], {pa.x + slot.x, pa.y + slot.y, pa.z}, 0.2f).While(holds));
    }
    const Vec3 ca = PositionOf(compContainer);
    for (std::size_t i = 0; i < comp.size() && i < 4; ++i) {
        const auto slot = AlignmentManagement::CompSlot(4, static_cast<int>(i));
        const auto holds = AlignmentManagement::TakeOver(comp[i], "Comp", ca.x + slot.x);
        s.Append(RotateTo(comp[i], {0, ca.y, slot.angle}, 0).While(holds));
        Tween move = MoveTo(comp[i], {ca.x + slot.x, ca.y + slot.y, ca.z}, 0.2f).While(holds);
        // Only the fourth computer card carries the callback. It is the last move appended, so the
        // computer throws once all eight cards have landed, about 8 x 0.2 = 1.6 seconds after the
        // start.
        if (computerLeads && i == 3)
            move.OnComplete([this] {
                if (auto* c = Peer<ComputerPlayTurn>(*this, "ComputerPlayTurn"))
                    c->FirstComputerTurn();
            });
        s.Append(std::move(move));
    }
    // The sequence lives with this manager rather than with the first card.
    s.SetTarget(Self());
    GetApp().Tweens().Play(std::move(s));
}

}  // namespace pisti
