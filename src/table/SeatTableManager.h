// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/App.h"
#include "rules/Rules.h"
#include "table/TableKind.h"

namespace pisti {

// Plays a friendly match at any table other than the classic one: two seats to 101 or 151 or
// with a fair deal, three or four seats each alone, or two partnerships. The rules core keeps
// the score; this component lays the seats out, deals, moves the cards, asks the computer
// seats for their throws and waits for the human's, and hands the result to the end popup.
// At the classic table it stays idle and the table components play as they always have.
class SeatTableManager : public Component {
  public:
    // One seat's objects on the screen.
    struct Seat {
        std::string tag;  // its hand's tag: "Player", "Comp", "CompRight", "CompTop", "CompLeft"
        ObjRef holder;    // the hand's anchor
        ObjRef plate;     // the name plate
        ObjRef name, avatar, score, pistiCount, turnOn, turnOff;
        ObjRef pile, pileCount;  // where its side's captures fly, and their count
        float angle = 0;         // the hand's turn towards the middle
        float cardScale = 1;     // hand cards' scale
        bool faceUp = false;
    };

    void OnLoadEarly() override;
    void OnLoadLate() override;
    void OnFrame() override;

    // Whether this match is played here (any table but the classic one).
    bool Active() const { return active_; }
    const TableKind& Kind() const { return kind_; }
    const rules::Table& Table() const { return table_; }
    const Seat& SeatAt(int seat) const { return seats_[static_cast<std::size_t>(seat)]; }

    // The human tapped a card of the hand: thrown when it is the human's turn.
    bool HumanThrow(ObjRef card);
    bool HumanMayThrow(const ObjRef& card) const;
    // The human's own pistis this match (in partnerships the side's count holds the partner's).
    int HumanPistis() const { return humanPistis_; }
    int HumanJackPistis() const { return humanJackPistis_; }
    bool Finished() const { return finished_; }

    // Where a seat's hand cards rest: world position and angle of slot `slot` of `count`.
    struct Rest {
        Vec3 position;
        float angle;
    };
    Rest RestOf(int seat, int count, int slot) const;

  private:
    void PlaceSeats();
    void ShowPlates();
    void ShowScores();
    void ShowTurn();
    Routine MatchIE();
    Routine DealIE(bool first, std::shared_ptr<bool> done);
    Routine ThrowIE(int seat, rules::Card card, std::shared_ptr<bool> done);
    Routine CaptureIE(int seat, std::vector<ObjRef> cards, bool lastPile,
                      std::shared_ptr<bool> done);
    void AlignHand(int seat, float seconds);
    ObjRef MakeCard(rules::Card card);
    ObjRef CardObject(rules::Card card) const;
    rules::Card ChooseFor(int seat);
    int SeatOfSide(int side) const;
    void FinishMatch(int winner);
    void ShowStandings(int winner);
    void ShowDealSummary(const rules::DealEnd& end);

    bool active_ = false;
    bool finished_ = false;
    TableKind kind_;
    rules::Table table_;
    std::array<Seat, rules::kMaxSeats> seats_;
    std::array<ObjRef, rules::kCards> cards_{};
    std::vector<ObjRef> middle_;  // the pile's card objects, bottom first
    int humanChoice_ = -1;        // the card the human threw, -1 while waiting
    bool humanTurn_ = false;
    int turnSeat_ = -1;  // whose turn the plates show
    int humanPistis_ = 0, humanJackPistis_ = 0;
    std::array<int, rules::kMaxSeats> sideCards_{};  // cards taken this deal, by side
};

}  // namespace pisti
