// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The rules of pişti for 2, 3 or 4 seats, each alone or two partnerships, without the engine:
// no objects, no tweens, no clock. One value type holds a whole table; pure functions deal,
// check and apply a throw, close a deal and tell the winner. The table screen drives it and
// animates what it returns, the computer players read a view of it, the bench plays thousands
// of matches on it.
//
// Seats are numbered in the order of play (anticlockwise): 0 the human, then the seat to the
// human's right, the top, the left. In two partnerships seats 0 and 2 are side 0, seats 1 and
// 3 side 1; otherwise every seat is its own side.
//
// A match:
//   Table t = NewMatch(Rules::TwoPlayer(), 0);
//   Deal(t, draw);                          // shuffle, four to the middle, the first hands
//   while (!DealOver(t)) {
//       if (HandsEmpty(t)) DealHands(t);    // the next four to every seat
//       ThrowResult r = Throw(t, t.turn, t.hands[t.turn][choice]);
//   }
//   DealEnd end = EndOfDeal(t);             // last pile, majority bonus, next leader
//   if (end.winner < 0) Deal(t, draw);      // another deal, scores carried over
//
// A screen that keeps its own objects asks the same rules piece by piece: TakenBy for a throw,
// PistiPoints, MajorityBonus, NextLeader and Winner at the end of a deal, and Deal in its two
// steps (ShuffleDeck, LayDeal) when it makes the card objects in between.
//
// With Rules::TwoPlayer() (2 seats, target 51, the jack draw) this is the two-player game of
// the table screen exactly, down to the random numbers a deal draws, so one seed gives the
// same deal either way.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pisti::rules {

// A card: suit * 13 + value - 1, suits C D H S, values 1 (two) ... 9 (ten), 10 jack, 11 queen,
// 12 king, 13 ace; "C01" is 0, "S13" 51, as the card codes of the table.
using Card = int;
constexpr int kCards = 52;
constexpr int kJack = 10;
constexpr int kMaxSeats = 4;
constexpr int kMajorityBonus = 3;  // for the side that took the most cards of a deal

constexpr int ValueOf(Card card) {
    return card % 13 + 1;
}
constexpr bool IsJack(Card card) {
    return ValueOf(card) == kJack;
}
// Jacks and aces 1, the two of clubs 2, the ten of diamonds 3, every other card 0.
constexpr int PointsOf(Card card) {
    if (IsJack(card) || ValueOf(card) == 13) return 1;
    if (card == 0) return 2;       // C01
    if (card == 13 + 8) return 3;  // D09
    return 0;
}
int PointsOf(const std::vector<Card>& cards);
// "C01" ... "S13"; -1 for anything else (including "F00", the table's no-card).
Card CardOf(std::string_view code);
std::string CodeOf(Card card);

// Where the random numbers come from: minInclusive <= n < maxExclusive. The game hands in its
// own seeded source, so a deal draws exactly what the table screen would.
class Draw {
  public:
    virtual ~Draw() = default;
    virtual int Range(int minInclusive, int maxExclusive) = 0;
};
// Any source with int Range(int, int).
template <class Source>
class DrawFrom : public Draw {
  public:
    explicit DrawFrom(Source& source) : source_(source) {}
    int Range(int minInclusive, int maxExclusive) override {
        return source_.Range(minInclusive, maxExclusive);
    }

  private:
    Source& source_;
};

// Fisher-Yates as the table does it: n - 1 draws of k in [0, n), k swapped with the shrinking end.
template <class T>
void Shuffle(std::vector<T>& list, Draw& draw) {
    int n = static_cast<int>(list.size());
    while (n > 1) {
        const int k = draw.Range(0, n);
        --n;
        std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
    }
}

struct Rules {
    int seats = 2;          // 2, 3 or 4
    bool partners = false;  // 4 seats only: 0 and 2 against 1 and 3
    int target = 51;        // a side needs at least this at the end of a deal
    // Two seats only: the jack draw of the two-player game (seat 0 gets 2, 3 or 4 jacks, the
    // four first cards hold none). Otherwise the deck is shuffled plainly and dealt in turn.
    bool jackDraw = true;
    // The two-player game's own ways, kept as they have always been played there:
    bool tieSharesBonus = true;          // equal most cards give every side tied the 3 points
    bool majorityBeforeLastPile = true;  // the last pile's cards do not count for the 3
    bool leaderByLastThrow = true;       // see EndOfDeal
    // The table rules: none on a tie for most, every card counts, the lead passes round.

    // The two-player game: the jack draw unless a fair deal is asked for.
    static Rules TwoPlayer(int target = 51, bool jackDraw = true);
    // 3 or 4 seats each alone, or 4 in partnerships: a fair deal, the table rules.
    static Rules Table(int seats, bool partners, int target);
    // The profile's words: "2", "3", "4" or "2v2"; nothing for anything else.
    static std::optional<Rules> ForTable(std::string_view players, int target, bool fairDeal);

    int SideCount() const { return partners ? 2 : seats; }
    int SideOf(int seat) const { return partners ? seat % 2 : seat; }
    int HandsPerDeal() const { return 48 / (4 * seats); }  // 6, 4 or 3
    bool Valid() const;
};

// What a throw did.
enum class Taken {
    Nothing,
    Capture,    // a match of the top card, or a jack onto a pile of any size
    Pisti,      // a pile of one card taken by its match: 10
    JackPisti,  // a jack on a lone jack: 20
};

// What `card` takes, thrown onto a pile of `pileSize` cards whose top card is `top` (-1 for
// none). The first throw of a deal meets four cards, so it is never a pişti.
Taken TakenBy(int pileSize, Card top, Card card);
// A pişti's worth, instead of its two cards' points: 10, or 20 for a jack on a jack.
constexpr int PistiPoints(Taken taken) {
    return taken == Taken::JackPisti ? 20 : taken == Taken::Pisti ? 10 : 0;
}

struct ThrowResult {
    Taken taken = Taken::Nothing;
    int seat = -1;
    int side = -1;
    Card card = -1;
    int points = 0;             // added to the side's score: the pile's card points, or 10 / 20
    int cards = 0;              // cards taken, the thrown one included
    bool firstCapture = false;  // took the face-down three of the deal's first four
    bool handsEmpty = false;    // every hand is empty now
    bool dealOver = false;      // and the deck too: EndOfDeal is due
    bool Took() const { return taken != Taken::Nothing; }
    bool IsPisti() const { return taken == Taken::Pisti || taken == Taken::JackPisti; }
};

struct Table {
    Rules rules;
    std::array<std::vector<Card>, kMaxSeats> hands;  // in the order the table lists them
    std::vector<Card> pile;                          // bottom first, the top card last
    int hidden = 0;  // face-down cards at the bottom of the pile: 3 until the first capture
    std::array<Card, 4> firstFour{};                 // as laid: three face down, the fourth face up
    std::vector<Card> deck;                          // cards still to deal, front first
    std::array<std::vector<Card>, kMaxSeats> taken;  // by side, this deal
    std::array<int, kMaxSeats> scores{};             // by side, the match
    std::array<int, kMaxSeats> pistis{};             // by side, the match
    std::array<int, kMaxSeats> jackPistis{};         // by side, the match: the 20s among them
    std::array<int, kMaxSeats> dealPoints{};         // by side, what this deal added to the score
    // By side, this deal's captures in play: their card points, and the 10s and 20s of its
    // pistis. With the last pile and the bonus of EndOfDeal they make up dealPoints.
    std::array<int, kMaxSeats> dealCardPoints{};
    std::array<int, kMaxSeats> dealPistiPoints{};
    int turn = 0;        // the seat to throw
    int leader = 0;      // leads this deal (set for the next one by EndOfDeal)
    int lastTaker = -1;  // seat of this deal's last capture, -1 before the first
    int lastThrower = -1;
    bool lastThrowTook = false;
    bool dealClosed = false;  // EndOfDeal has run for this deal
    int deals = 0;            // deals dealt in this match
    int jackDraw = 0;         // this deal's jack draw (1..100), 0 for a fair deal
    // The order in which the table creates the deal's card objects, which is the order it
    // lists a hand in: the four jacks then the shuffled others with the jack draw, the shuffled
    // deck otherwise. Hands are kept in this order.
    std::array<int, kCards> listRank{};
    // What every seat has seen this deal: cards thrown, the fourth first card, face up.
    std::uint64_t shown = 0;
    int hiddenKnownBy = -1;  // the side that took the face-down three, -1 while they lie there
    // By seat: values it left untaken on top since its hand was last dealt (bit per value).
    std::array<std::uint16_t, kMaxSeats> passed{};

    int SideOf(int seat) const { return rules.SideOf(seat); }
    bool Shown(Card card) const { return (shown >> card) & 1u; }
    Card Top() const { return pile.empty() ? -1 : pile.back(); }
    int CardsInHands() const;
};

// A match before its first deal: scores at 0, `firstLeader` to lead the first deal.
Table NewMatch(const Rules& rules, int firstLeader = 0);

// A new deal: the deck shuffled, four cards to the middle (the fourth face up), the first hand
// of four to every seat, the leader to throw. Scores and pistis run on.
void Deal(Table& table, Draw& draw);
// Deal in two steps, drawing the same numbers. ShuffleDeck starts the deal: `deck` holds the
// cards shuffled (with the jack draw the 48 others, the jacks set aside), `listRank` their
// order. LayDeal draws the jack draw (or takes `jackDraw`, 1..100, when given), lays the first
// four and leaves `deck` in dealing order, four cards a seat hand after hand, nothing dealt
// yet (DealHands deals the first hands).
void ShuffleDeck(Table& table, Draw& draw);
void LayDeal(Table& table, Draw& draw, int jackDraw = 0);
// The jack draw (1..100): seat 0 gets 2 jacks up to 45, 3 up to 80, else all four.
int JacksForSeatZero(int jackDraw);

bool HandsEmpty(const Table& table);
bool DealOver(const Table& table);  // the deck and every hand empty
// The next four cards to every seat once every hand is empty; false when none are due.
bool DealHands(Table& table);

// `seat` may throw `card`: its turn, the card in its hand.
bool CanThrow(const Table& table, int seat, Card card);
// Throws it (nothing happens when CanThrow is false: the result's seat stays -1), scores a
// capture or a pişti at once and passes the turn to the next seat.
ThrowResult Throw(Table& table, int seat, Card card);

struct DealEnd {
    int lastPileSide = -1;  // who got the cards left in the middle, -1 when nobody took
    int lastPileCards = 0;
    int lastPilePoints = 0;
    std::array<int, kMaxSeats> bonus{};  // the majority bonus by side: 3 or 0
    std::array<int, kMaxSeats> cards{};  // cards taken this deal by side, the last pile included
    int nextLeader = 0;
    int winner = -1;  // Winner() once the deal is closed
};
// Closes a deal: the last pile to the side that took last, the 3 points for the side with
// strictly most cards, the next deal's leader (with leaderByLastThrow, as the two-player game
// has it: seat 1 when it threw the last card and took nothing, else seat 0; otherwise the
// seat after this deal's leader). Nothing happens before DealOver.
DealEnd EndOfDeal(Table& table);
// The majority bonus by side for the cards each side took: kMajorityBonus for the side with
// strictly most, or with tieSharesBonus for every side tied for most.
std::array<int, kMaxSeats> MajorityBonus(const Rules& rules,
                                         const std::array<int, kMaxSeats>& cards);
// Who leads the next deal (see EndOfDeal); `lastThrower` -1 when nobody threw.
int NextLeader(const Rules& rules, int leader, int lastThrower, bool lastThrowTook);

// The side with at least the target and strictly more than every other side, or -1: then
// another deal is played.
int Winner(const Table& table);
int Winner(const Rules& rules, const std::array<int, kMaxSeats>& scores);

}  // namespace pisti::rules
