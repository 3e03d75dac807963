// SPDX-License-Identifier: GPL-3.0-or-later
#include "opponent/ComputerChoice.h"

#include <algorithm>

namespace pisti {

namespace {
// Reduces a full table to what one seat may know, and picks a throw from such a view. ViewFor
// numbers seats and sides relative to the asking seat, which is 0 in the arrays. ChooseDefaultCard
// reads only the hand, top, pile size and pile points, so a caller may fill in just those. Chance
// comes from outside, through the candidate and the redraw source.
std::size_t At(int i) {
    return static_cast<std::size_t>(i);
}

// Bit v of the mask stands for card value v: a mask with only bit 5 set gives lacks[5] = true.
// Index 0 is unused and stays false.
std::array<bool, 14> Lacks(std::uint16_t passed) {
    std::array<bool, 14> lacks{};
    for (int value = 1; value <= 13; ++value) lacks[At(value)] = (passed >> value) & 1u;
    return lacks;
}

bool IsJackCode(const std::string& code) {
    const rules::Card card = rules::CardOf(code);
    return card >= 0 && rules::IsJack(card);
}
}  // namespace

ExpertView ViewFor(const rules::Table& table, int seat) {
    const rules::Rules& r = table.rules;
    const int seats = r.seats, sides = r.SideCount(), side = r.SideOf(seat);
    ExpertView view;
    for (rules::Card card : table.hands[At(seat)]) view.hand.push_back(rules::CodeOf(card));
    // On an empty pile the code is only a filler; the chooser goes by pileSize before it tries a
    // match.
    view.top = table.pile.empty() ? "F00" : rules::CodeOf(table.pile.back());
    view.pileSize = static_cast<int>(table.pile.size());
    // Starts above the face-down cards: with 3 hidden in a pile of 5, only cards 3 and 4 add
    // points, so the sum gives nothing away.
    for (std::size_t i = At(table.hidden); i < table.pile.size(); ++i)
        view.pilePoints += rules::PointsOf(table.pile[i]);
    view.hiddenCards = table.hidden;
    for (rules::Card card = 0; card < rules::kCards; ++card)
        view.seen[At(card)] = table.Shown(card);
    for (rules::Card card : table.hands[At(seat)]) view.seen[At(card)] = true;
    if (table.hidden == 0 && table.hiddenKnownBy >= 0) {
        if (table.hiddenKnownBy == side) {
            for (int i = 0; i < 3; ++i) view.seen[At(table.firstFour[At(i)])] = true;
        } else {
            // Taken face down by another side: out of play, unknown which.
            for (int i = 0; i < 3; ++i)
                if (!view.seen[At(table.firstFour[At(i)])]) ++view.hiddenGone;
        }
    }
    view.hiddenJackless = r.jackDraw;
    view.deckLeft = static_cast<int>(table.deck.size());

    view.seats = seats;
    view.partners = r.partners;
    for (int k = 0; k < seats; ++k) {
        // From seat 3 of 4, k = 1 gives (3 + 1) % 4 = 0, the next seat round.
        const int other = (seat + k) % seats;
        view.handOf[At(k)] = static_cast<int>(table.hands[At(other)].size());
        view.lacksOf[At(k)] = Lacks(table.passed[At(other)]);
    }
    for (int k = 0; k < sides; ++k)
        view.capturedOf[At(k)] = static_cast<int>(table.taken[At((side + k) % sides)].size());
    view.opponentHand = view.handOf[1];
    view.opponentLacks = view.lacksOf[1];
    view.ownCaptured = view.capturedOf[0];
    // The largest count among the other sides. The lower bound of 2 keeps the range from being
    // empty, as the result is dereferenced.
    view.opponentCaptured = *std::max_element(view.capturedOf.begin() + 1,
                                              view.capturedOf.begin() + std::max(sides, 2));
    if (table.lastTaker >= 0) {
        // Adding seats keeps the dividend from going negative: taker 0 seen from seat 2 of 4 is (0
        // - 2 + 4) % 4 = 2.
        view.lastTaker = (table.lastTaker - seat + seats) % seats;
        view.ownLastCapture = r.SideOf(table.lastTaker) == side;
    }
    return view;
}

int ChooseDefaultCard(const ExpertView& view, int candidate, rules::Draw& redraw) {
    const int count = static_cast<int>(view.hand.size());
    if (count == 0) return -1;
    if (candidate < 0 || candidate >= count) candidate = 0;
    const bool empty = view.pileSize == 0;
    const rules::Card top = rules::CardOf(view.top);
    if (!empty && top >= 0) {
        for (int i = 0; i < count; ++i) {
            const rules::Card card = rules::CardOf(view.hand[At(i)]);
            if (card >= 0 && rules::ValueOf(card) == rules::ValueOf(top)) return i;
        }
    }
    if (view.pilePoints > 0)
        for (int i = 0; i < count; ++i)
            if (IsJackCode(view.hand[At(i)])) return i;
    // Captures candidate by reference, so the loops test each new draw.
    const auto jack = [&] { return IsJackCode(view.hand[At(candidate)]); };
    // A jack is kept for a pile worth it: drawn again, a few times at most.
    if (jack() && count > 1 && !empty) {
        // The limit ends the loop for a hand of nothing but jacks, so the result may still be one.
        for (int redraws = 0; jack() && count >= 2 && redraws <= 9; ++redraws)
            candidate = redraw.Range(0, count);
    } else if (jack() && empty) {
        for (int redraws = 0; jack() && count >= 2 && redraws <= 4; ++redraws)
            candidate = redraw.Range(0, count);
    }
    return candidate;
}

}  // namespace pisti
