// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pisti {

// What the expert computer knows when it throws: its own hand, the open table and the cards
// it has seen this deal. Nothing hidden (the other hands, the deck order, the face-down middle
// cards unless its own side took them) is in here; ViewFor builds it from the rules core.
struct ExpertView {
    std::vector<std::string> hand;  // card codes, in the order the choice indexes them
    std::string top = "F00";        // the top card of the middle pile, "F00" when empty
    int pileSize = 0;               // cards on the middle pile, the face-down ones included
    int pilePoints = 0;             // points known to lie in the middle
    int hiddenCards = 0;            // face-down cards still in the pile (their points unknown)
    std::array<bool, 52> seen{};    // by CardIndex: cards seen this deal, own hand included
    int opponentHand = 0;           // cards in the other hand
    int deckLeft = 0;               // cards not yet dealt, both sides' together
    int ownCaptured = 0;            // cards captured this deal (the majority count)
    int opponentCaptured = 0;
    bool ownLastCapture = false;  // the pile left at the end of the deal would come to us
    // Values the other hand cannot hold: it left a pile of that value on top untaken since it
    // last got cards (index 1..13 by value code).
    std::array<bool, 14> opponentLacks{};
    // Face-down first cards that the other side took: unseen, yet in no hand. They hold no
    // jack when `hiddenJackless` (the jack draw's deal never lays one there).
    int hiddenGone = 0;
    bool hiddenJackless = true;

    // Tables of three or four seats. Left as they are, the view is of the two-player game and
    // the fields above tell all; otherwise `opponentHand`, `opponentLacks` are the next seat's
    // and `opponentCaptured` the best other side's.
    int seats = 2;
    bool partners = false;  // the seat opposite plays for this side
    // By seat counted on from this one in the order of play (1 throws next, 0 is this seat):
    // the cards it holds, the values it showed it lacks.
    std::array<int, 4> handOf{};
    std::array<std::array<bool, 14>, 4> lacksOf{};
    // By side counted on from this seat's (0 is its own): cards captured this deal.
    std::array<int, 4> capturedOf{};
    int lastTaker = -1;  // the seat that took last, counted on from this one; -1 nobody yet
};

// The index of a card code among the 52 ("C01" 0 ... "S13" 51), or -1.
int CardIndex(std::string_view code);

// The expert's throw: the index into `view.hand` with the best expected balance of this
// exchange (its capture now, less what the other side can expect from the pile it leaves,
// with the majority bonus and the worth of keeping a jack); once every unseen card must be in
// the other hand, an exact search to the end of the deal. At three or four seats the seats
// after this one answer in turn, the partner's takes counting for this side. -1 for an empty
// hand.
int ChooseExpertCard(const ExpertView& view);

// Keeps an ExpertView's memory over a deal: every card that showed face up once is seen.
struct ExpertMemory {
    std::array<bool, 52> seen{};
    void Forget() { seen = {}; }
    void See(std::string_view code) {
        if (const int index = CardIndex(code); index >= 0)
            seen[static_cast<std::size_t>(index)] = true;
    }
};

}  // namespace pisti
