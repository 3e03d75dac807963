// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/Rules.h"

#include <algorithm>

namespace pisti::rules {

// Moves one Table through a deal by changing it in place. ShuffleDeck clears the last deal's state
// and fills the deck, LayDeal puts four cards on the pile and leaves the rest in dealing order,
// and DealHands cuts hands off the front of that deck. Throw then moves cards from hand to pile to
// a side's taken cards, scoring as it goes, and EndOfDeal settles what is left once deck and hands
// are empty. Randomness comes solely from the Draw passed in, so the order and number of draws
// decide which deal a seed gives.
int PointsOf(const std::vector<Card>& cards) {
    int points = 0;
    for (Card card : cards) points += PointsOf(card);
    return points;
}

// The range check on the value keeps a code from running into the next suit: "H11" gives 2 * 13 +
// 11 - 1 = 36, while "C14" would otherwise land on the first diamond.
Card CardOf(std::string_view code) {
    if (code.size() != 3) return -1;
    const std::string_view suits = "CDHS";
    const auto suit = suits.find(code[0]);
    if (suit == std::string_view::npos) return -1;
    if (code[1] < '0' || code[1] > '9' || code[2] < '0' || code[2] > '9') return -1;
    const int value = (code[1] - '0') * 10 + (code[2] - '0');
    if (value < 1 || value > 13) return -1;
    return static_cast<int>(suit) * 13 + value - 1;
}

// Inverse of CardOf for 0..51: card 24 has suit 24 / 13 = 1 and value 12, so "D12". Out-of-range
// cards become "F00", which CardOf turns back into -1.
std::string CodeOf(Card card) {
    if (card < 0 || card >= kCards) return "F00";
    const int value = ValueOf(card);
    std::string code(1, "CDHS"[card / 13]);
    code += char('0' + value / 10);
    code += char('0' + value % 10);
    return code;
}

Rules Rules::TwoPlayer(int target, bool jackDraw) {
    Rules rules;
    rules.target = target;
    rules.jackDraw = jackDraw;
    return rules;
}

Rules Rules::Table(int seats, bool partners, int target) {
    Rules rules;
    rules.seats = seats;
    // Partnerships need four seats; with any other count the request is dropped and each seat
    // plays for itself.
    rules.partners = partners && seats == 4;
    rules.target = target;
    rules.jackDraw = false;
    rules.tieSharesBonus = false;
    rules.majorityBeforeLastPile = false;
    rules.leaderByLastThrow = false;
    return rules;
}

std::optional<Rules> Rules::ForTable(std::string_view players, int target, bool fairDeal) {
    if (target < 1) return std::nullopt;
    // A fair deal for two seats turns off the jack draw alone; the tie, majority and leader
    // settings keep their two-player defaults.
    if (players == "2") return TwoPlayer(target, !fairDeal);
    if (players == "3") return Table(3, false, target);
    if (players == "4") return Table(4, false, target);
    if (players == "2v2") return Table(4, true, target);
    return std::nullopt;
}

bool Rules::Valid() const {
    if (seats < 2 || seats > kMaxSeats || target < 1) return false;
    if (partners && seats != 4) return false;
    return !jackDraw || seats == 2;
}

int Table::CardsInHands() const {
    int cards = 0;
    for (int seat = 0; seat < rules.seats; ++seat)
        cards += static_cast<int>(hands[static_cast<std::size_t>(seat)].size());
    return cards;
}

Table NewMatch(const Rules& rules, int firstLeader) {
    Table table;
    table.rules = rules;
    // A leader outside the seats in play falls back to seat 0.
    table.leader = firstLeader >= 0 && firstLeader < rules.seats ? firstLeader : 0;
    table.turn = table.leader;
    return table;
}

namespace {

std::size_t At(int i) {
    return static_cast<std::size_t>(i);
}

// Relies on the ranks ShuffleCards wrote for this deal, so a hand's order follows the shuffle and
// not the card numbers.
void SortByRank(const Table& table, std::vector<Card>& hand) {
    std::sort(hand.begin(), hand.end(),
              [&](Card a, Card b) { return table.listRank[At(a)] < table.listRank[At(b)]; });
}

bool JackDrawDeal(const Rules& rules) {
    return rules.jackDraw && rules.seats == 2;
}

// With the jack draw the 48 others are shuffled and the jacks set aside, listed first in the
// order of their suits; otherwise all 52 are shuffled.
void ShuffleCards(Table& table, Draw& draw) {
    const bool jackDraw = JackDrawDeal(table.rules);
    std::vector<Card>& deck = table.deck;
    deck.clear();
    // The deck is refilled in card order before shuffling, so the result depends on the draws and
    // not on what the previous deal left behind.
    for (Card card = 0; card < kCards; ++card)
        if (!jackDraw || !IsJack(card)) deck.push_back(card);
    Shuffle(deck, draw);
    // With the jack draw the jacks get ranks 0 to 3 and the shuffled others 4 to 51; otherwise a
    // card's rank is its place in the deck.
    int rank = 0;
    if (jackDraw)
        for (Card card = 0; card < kCards; ++card)
            if (IsJack(card)) table.listRank[At(card)] = rank++;
    for (Card card : deck) table.listRank[At(card)] = rank++;
}

// The two-player deal with the jack draw, drawing as the table screen does: (the 48 others
// shuffled,) the draw, the jacks shuffled, each side's 24 and the first four shuffled.
void LayWithJackDraw(Table& table, Draw& draw, int jackDraw) {
    const std::vector<Card> others = table.deck;
    std::vector<Card> jacks{kJack - 1, 13 + kJack - 1, 26 + kJack - 1, 39 + kJack - 1};
    // A given value in 1..100 is used without drawing, so the later shuffles then see the source
    // one number earlier. The upper bound 101 is exclusive.
    table.jackDraw = jackDraw >= 1 && jackDraw <= 100 ? jackDraw : draw.Range(1, 101);
    Shuffle(jacks, draw);
    std::vector<Card> first(others.begin(), others.begin() + 4);
    const int seatZeroJacks = JacksForSeatZero(table.jackDraw);
    // Seat 0 gets enough other cards to reach 24 with its jacks. For a draw of 60 that is 3 jacks
    // and 21 others, leaving seat 1 with 23 others and 1 jack.
    const auto split = others.begin() + 4 + (24 - seatZeroJacks);
    std::vector<Card> zero(others.begin() + 4, split), one(split, others.end());
    for (int i = 0; i < 4; ++i) (i < seatZeroJacks ? zero : one).push_back(jacks[At(i)]);
    Shuffle(zero, draw);
    Shuffle(one, draw);
    Shuffle(first, draw);

    std::copy(first.begin(), first.end(), table.firstFour.begin());
    table.deck.clear();
    // Interleaves the two sides as DealHands reads them: four for seat 0, four for seat 1, six
    // times over, whoever leads.
    for (int hand = 0; hand < 6; ++hand) {
        table.deck.insert(table.deck.end(), zero.begin() + hand * 4, zero.begin() + hand * 4 + 4);
        table.deck.insert(table.deck.end(), one.begin() + hand * 4, one.begin() + hand * 4 + 4);
    }
}

// A plainly shuffled deck: four to the middle, then four at a time to each seat in turn from
// the leader.
void LayFair(Table& table) {
    // A copy, because table.deck is cleared and rebuilt below while the iterators still read the
    // old order.
    const std::vector<Card> deck = table.deck;
    table.jackDraw = 0;
    std::copy(deck.begin(), deck.begin() + 4, table.firstFour.begin());
    // Dealt from seat 0 in DealHands; rotate so the leader's four come first.
    const int seats = table.rules.seats;
    table.deck.clear();
    const auto rest = deck.begin() + 4;
    const int hands = table.rules.HandsPerDeal();
    for (int hand = 0; hand < hands; ++hand) {
        for (int seat = 0; seat < seats; ++seat) {
            // The position of `seat` counted from the leader.
            const int order = (seat - table.leader + seats) % seats;
            // With three seats and leader 2, seat 0 has order 1, so its first hand is cards 4 to 7
            // of the rest, right after the leader's four.
            const auto from = rest + (hand * seats + order) * 4;
            table.deck.insert(table.deck.end(), from, from + 4);
        }
    }
}

}  // namespace

void Deal(Table& table, Draw& draw) {
    ShuffleDeck(table, draw);
    LayDeal(table, draw);
    DealHands(table);
}

// Resets what belongs to one deal. Scores, pişti counts, the deal count and the leader carry over,
// and the turn is set later by LayDeal.
void ShuffleDeck(Table& table, Draw& draw) {
    for (auto& hand : table.hands) hand.clear();
    for (auto& pile : table.taken) pile.clear();
    table.pile.clear();
    table.dealPoints = {};
    table.dealCardPoints = {};
    table.dealPistiPoints = {};
    table.passed = {};
    table.lastTaker = -1;
    table.lastThrower = -1;
    table.lastThrowTook = false;
    table.hiddenKnownBy = -1;
    table.dealClosed = false;
    table.shown = 0;
    table.hidden = 0;
    ShuffleCards(table, draw);
}

void LayDeal(Table& table, Draw& draw, int jackDraw) {
    // The size alone cannot reveal a second lay: with the jack draw the laid deck again holds 48
    // cards. The pile, filled by the first lay, tells the two apart.
    const bool jackDealt = JackDrawDeal(table.rules);
    // Laid without a fresh shuffle (or laid twice): shuffle first.
    if (!table.pile.empty() || table.deck.size() != At(jackDealt ? 48 : kCards))
        ShuffleDeck(table, draw);
    if (jackDealt)
        LayWithJackDraw(table, draw, jackDraw);
    else
        LayFair(table);
    table.pile.assign(table.firstFour.begin(), table.firstFour.end());
    table.hidden = 3;
    // Assigned, not added: at this point the face-up fourth card is the one card all seats have
    // seen.
    table.shown = std::uint64_t{1} << table.firstFour[3];
    ++table.deals;
    table.turn = table.leader;
}

// Of the 100 possible draws, 45 give two jacks, 35 give three and 20 give four.
int JacksForSeatZero(int jackDraw) {
    if (jackDraw <= 45) return 2;
    if (jackDraw <= 80) return 3;
    return 4;
}

bool HandsEmpty(const Table& table) {
    return table.CardsInHands() == 0;
}

bool DealOver(const Table& table) {
    return table.deck.empty() && HandsEmpty(table);
}

bool DealHands(Table& table) {
    const int seats = table.rules.seats;
    // Deals a full round or nothing: with three seats, fewer than 12 cards left in the deck means
    // no seat gets any.
    if (!HandsEmpty(table) || table.deck.size() < At(4 * seats)) return false;
    for (int seat = 0; seat < seats; ++seat) {
        auto& hand = table.hands[At(seat)];
        hand.assign(table.deck.begin() + seat * 4, table.deck.begin() + seat * 4 + 4);
        SortByRank(table, hand);
    }
    table.deck.erase(table.deck.begin(), table.deck.begin() + 4 * seats);
    // Values passed up with the old hand say nothing about the new one.
    table.passed = {};
    return true;
}

// A jack takes nothing from an empty pile, makes a plain capture of a lone card that is not a
// jack, and a JackPisti of a lone jack.
Taken TakenBy(int pileSize, Card top, Card card) {
    if (pileSize < 1 || card < 0 || card >= kCards) return Taken::Nothing;
    const bool match = top >= 0 && top < kCards && ValueOf(top) == ValueOf(card);
    if (pileSize == 1 && match) return IsJack(card) ? Taken::JackPisti : Taken::Pisti;
    return match || IsJack(card) ? Taken::Capture : Taken::Nothing;
}

bool CanThrow(const Table& table, int seat, Card card) {
    // The seat is checked before it is used as an index into the hands.
    if (seat != table.turn || seat < 0 || seat >= table.rules.seats) return false;
    const auto& hand = table.hands[At(seat)];
    return std::find(hand.begin(), hand.end(), card) != hand.end();
}

ThrowResult Throw(Table& table, int seat, Card card) {
    ThrowResult result;
    if (!CanThrow(table, seat, card)) return result;
    auto& hand = table.hands[At(seat)];
    hand.erase(std::find(hand.begin(), hand.end(), card));
    const int side = table.SideOf(seat);
    result.seat = seat;
    result.side = side;
    result.card = card;
    table.shown |= std::uint64_t{1} << card;

    // Judged before the card joins the pile, while the size and top card are still those it was
    // thrown onto.
    result.taken = TakenBy(static_cast<int>(table.pile.size()), table.Top(), card);
    if (result.IsPisti()) {
        // The two cards' own points are dropped for the pişti's worth.
        result.points = PistiPoints(result.taken);
        ++table.pistis[At(side)];
        if (result.taken == Taken::JackPisti) ++table.jackPistis[At(side)];
    } else if (result.taken == Taken::Capture) {
        // Summed while the pile is still in place: a jack taking the ten of diamonds and a five
        // scores 3 + 0 + 1 = 4.
        result.points = PointsOf(table.pile) + PointsOf(card);
        result.firstCapture = table.hidden > 0;
    } else {
        // Noted before the thrown card covers the old top: leaving a ten, value 9, sets bit 9 of
        // the seat's mask.
        if (!table.pile.empty() && !IsJack(card))
            table.passed[At(seat)] |= std::uint16_t(1u << ValueOf(table.pile.back()));
        table.pile.push_back(card);
    }
    if (result.Took()) {
        // A capturing card was not put on the pile above, so it is added here to be counted and
        // taken with the rest: a pişti gives 2 cards.
        table.pile.push_back(card);
        result.cards = static_cast<int>(table.pile.size());
        auto& taken = table.taken[At(side)];
        taken.insert(taken.end(), table.pile.begin(), table.pile.end());
        table.pile.clear();
        // Must run before hidden is cleared, as must firstCapture above, since both ask whether
        // the face-down three were still there.
        if (table.hidden > 0) table.hiddenKnownBy = side;
        table.hidden = 0;
        table.scores[At(side)] += result.points;
        table.dealPoints[At(side)] += result.points;
        (result.IsPisti() ? table.dealPistiPoints : table.dealCardPoints)[At(side)] +=
            result.points;
        table.lastTaker = seat;
    }
    table.lastThrower = seat;
    table.lastThrowTook = result.Took();
    table.turn = (seat + 1) % table.rules.seats;
    result.handsEmpty = HandsEmpty(table);
    result.dealOver = result.handsEmpty && table.deck.empty();
    return result;
}

DealEnd EndOfDeal(Table& table) {
    DealEnd end;
    const Rules& rules = table.rules;
    end.nextLeader = table.leader;
    // A table without any deal also has an empty deck and empty hands, hence the check on deals.
    // dealClosed keeps a second call from paying the last pile and bonus again; such a call
    // returns no winner and the current leader.
    if (!DealOver(table) || table.dealClosed || table.deals == 0) return end;
    table.dealClosed = true;
    const int sides = rules.SideCount();
    // Counted before the last pile moves. With 25 and 23 cards taken and 4 left for side 1, these
    // counts give side 0 the bonus; the recount below, 25 to 27, gives it to side 1.
    std::array<int, kMaxSeats> counts{};
    for (int side = 0; side < sides; ++side)
        counts[At(side)] = static_cast<int>(table.taken[At(side)].size());

    // When nobody captured in this deal, the pile stays in the middle and no side scores it.
    if (table.lastTaker >= 0) {
        const int side = table.SideOf(table.lastTaker);
        end.lastPileSide = side;
        end.lastPileCards = static_cast<int>(table.pile.size());
        end.lastPilePoints = PointsOf(table.pile);
        auto& taken = table.taken[At(side)];
        taken.insert(taken.end(), table.pile.begin(), table.pile.end());
        table.scores[At(side)] += end.lastPilePoints;
        table.dealPoints[At(side)] += end.lastPilePoints;
        table.pile.clear();
        table.hidden = 0;
    }
    if (!rules.majorityBeforeLastPile)
        for (int side = 0; side < sides; ++side)
            counts[At(side)] = static_cast<int>(table.taken[At(side)].size());
    for (int side = 0; side < sides; ++side)
        end.cards[At(side)] = static_cast<int>(table.taken[At(side)].size());

    end.bonus = MajorityBonus(rules, counts);
    for (int side = 0; side < sides; ++side) {
        table.scores[At(side)] += end.bonus[At(side)];
        table.dealPoints[At(side)] += end.bonus[At(side)];
    }

    // Reads the old leader, so it has to come before table.leader is overwritten.
    end.nextLeader = NextLeader(rules, table.leader, table.lastThrower, table.lastThrowTook);
    table.leader = end.nextLeader;
    table.turn = end.nextLeader;
    // Checked last, so the last pile and the bonus can still carry a side to the target.
    end.winner = Winner(table);
    return end;
}

std::array<int, kMaxSeats> MajorityBonus(const Rules& rules,
                                         const std::array<int, kMaxSeats>& cards) {
    std::array<int, kMaxSeats> bonus{};
    const int sides = rules.SideCount();
    // Keeps the ranges below inside the array; entries beyond the side count are ignored.
    if (sides < 1 || sides > kMaxSeats) return bonus;
    const int most = *std::max_element(cards.begin(), cards.begin() + sides);
    const int atMost = static_cast<int>(std::count(cards.begin(), cards.begin() + sides, most));
    // Counts of 26 and 26 give both sides 3 with tieSharesBonus and neither side anything without
    // it.
    if (atMost > 1 && !rules.tieSharesBonus) return bonus;
    for (int side = 0; side < sides; ++side)
        if (cards[At(side)] == most) bonus[At(side)] = kMajorityBonus;
    return bonus;
}

int NextLeader(const Rules& rules, int leader, int lastThrower, bool lastThrowTook) {
    // The two-player game: the computer leads only after it threw the last card and took
    // nothing; otherwise the lead passes round.
    if (rules.leaderByLastThrow) return lastThrower == 1 && !lastThrowTook ? 1 : 0;
    // The lead wraps round: after seat 3 of four comes seat 0.
    return rules.seats > 0 ? (leader + 1) % rules.seats : 0;
}

int Winner(const Rules& rules, const std::array<int, kMaxSeats>& scores) {
    const int sides = rules.SideCount();
    int best = -1;
    for (int side = 0; side < sides; ++side) {
        if (scores[At(side)] < rules.target) continue;
        bool above = true;
        // An equal score also blocks a win, so at most one side can pass. With target 51, 55 to 52
        // gives side 0, while 55 to 55 gives -1.
        for (int other = 0; other < sides; ++other)
            if (other != side && scores[At(other)] >= scores[At(side)]) above = false;
        if (above) best = side;
    }
    return best;
}

int Winner(const Table& table) {
    return Winner(table.rules, table.scores);
}

}  // namespace pisti::rules
