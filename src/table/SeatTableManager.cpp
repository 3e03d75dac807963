// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/SeatTableManager.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/RunState.h"
#include "opponent/AlignmentManagement.h"
#include "opponent/ComputerChoice.h"
#include "opponent/ExpertChoice.h"
#include "opponent/SoundManager.h"
#include "profile/UserPrefsContoller.h"
#include "table/Cards.h"
#include "table/DealSummary.h"
#include "table/Selectable.h"
#include "table/TableLookup.h"
#include "table/ThreeCardManager.h"
#include "tournament/GameEndManager.h"
#include "tournament/OpponentPicker.h"

namespace pisti {

namespace {
using Prefs = UserPrefsContoller;

// Runs matches of the non-classic table kinds, with two to four seats, on top of the rules state
// in table_. Loading picks the kind, binds the screen objects to seats and starts MatchIE, which
// loops over deals and throws. The rules state is advanced first, and DealIE, ThrowIE and
// CaptureIE then animate the outcome, while MatchIE waits on a shared flag for each of them. The
// human's throw comes in through HumanThrow, which records a choice that MatchIE polls for. Scores
// and counts are copied into the shared table state along the way.
constexpr float kManySeatCardScale = 0.6f;
// Along a side hand the fan closes up, so it keeps clear of the deck and the plates.
constexpr float kSideAlong = 0.42f, kSideOut = 0.6f;
// Applied to the top hand when its cards are drawn smaller; a slot offset of 1 then becomes 0.62.
constexpr float kTopAlong = 0.62f, kTopOut = 0.62f;

void SetFaceUp(ObjRef card, bool faceUp) {
    if (!card) return;
    if (auto* selectable = card->GetComponent<Selectable>()) selectable->faceUp = faceUp;
}

// Side 0 gets the green tone and any other side the red one.
Color SideColour(int side) {
    return side == 0 ? Color::Bytes(120, 255, 150) : Color::Bytes(255, 150, 130);
}

// A step of the match tells the match it is over however it ends.
struct StepDone {
    // Shared between the step and the routine waiting for it, so the flag stays valid whichever of
    // them goes first.
    std::shared_ptr<bool> done;
    ~StepDone() { *done = true; }
};

// Switched-off objects are found as well, which matters because PlaceSeats activates some of them
// itself.
ObjRef FindAny(App& app, const char* name) {
    return app.GetWorld().FindIncludingInactive(name);
}
}  // namespace

// Settles the table kind before OnLoadLate needs it. For a classic table active_ stays false, so
// no match is started here and the frame and throw methods do nothing.
void SeatTableManager::OnLoadEarly() {
    KeyValueStore& store = Store();
    kind_ = TableKind::ForMatch(store, Run(*this).profile.dailyMatch);
    active_ = !kind_.Classic();
}

// Seats are bound before the plates are filled, since ShowPlates writes through the references
// PlaceSeats stores. The match state must exist before MatchIE starts dealing from it.
void SeatTableManager::OnLoadLate() {
    if (!active_) return;
    PlaceSeats();
    ShowPlates();
    rules::Rules rules = kind_.ManySeats()
                             ? rules::Rules::Table(kind_.seats, kind_.teams, kind_.target)
                             : rules::Rules::TwoPlayer(kind_.target, !kind_.fairDeal);
    table_ = rules::NewMatch(rules, 0);
    StartRoutine(MatchIE());
}

// Maps seat numbers to places on the screen. Seat 0 is the human at the bottom; with two seats,
// seat 1 is the computer opposite; with three, 1 is right and 2 is left; with four, 1 is right, 2
// is top and 3 is left. Turn order follows these numbers.
void SeatTableManager::PlaceSeats() {
    App& app = GetApp();
    const int n = kind_.seats;
    // Label names are built from the prefix, so "Player" leads to "PlayerName", "PlayerAvatar",
    // "PlayerScore" and so on. Objects that do not follow the pattern are set again after the
    // call.
    auto fill = [&](int seat, const char* tag, const char* holder, const char* plate,
                    const char* prefix) {
        Seat& s = seats_[static_cast<std::size_t>(seat)];
        s.tag = tag;
        s.holder = FindAny(app, holder);
        s.plate = FindAny(app, plate);
        const std::string p = prefix;
        s.name = FindAny(app, (p + "Name").c_str());
        s.avatar = FindAny(app, (p + "Avatar").c_str());
        s.score = FindAny(app, (p + "Score").c_str());
        s.pistiCount = FindAny(app, (p + "PistiCount").c_str());
        s.turnOn = FindAny(app, (p + "On").c_str());
        s.turnOff = FindAny(app, (p + "Off").c_str());
    };
    fill(0, "Player", "PlayerCardHolder", "PlayerPanel", "Player");
    seats_[0].turnOn = FindAny(app, "PlayerOneOn");
    seats_[0].turnOff = FindAny(app, "PlayerOneOff");
    seats_[0].pistiCount = FindAny(app, "PlayerPistiCount");
    seats_[0].pile = FindAny(app, "CardsGotByPlayer");
    seats_[0].pileCount = FindAny(app, "HasGotPlayer");
    seats_[0].faceUp = true;

    auto comp = [&](int seat, const char* tag) {
        fill(seat, tag, "CompCardHolder", "CompPanel", "Comp");
        Seat& s = seats_[static_cast<std::size_t>(seat)];
        s.turnOn = FindAny(app, "PlayerTwoOn");
        s.turnOff = FindAny(app, "PlayerTwoOff");
        s.pistiCount = FindAny(app, "CompPistiCount");
    };
    // One side name yields all the object names: "Right" gives "RightCardHolder",
    // "SeatRightPlate", "SeatRightName", "CardsGotByRight" and "HasGotRight".
    auto side = [&](int seat, const char* tag, const char* name, float angle) {
        const std::string n = name;
        fill(seat, tag, (n + "CardHolder").c_str(), ("Seat" + n + "Plate").c_str(),
             ("Seat" + n).c_str());
        Seat& s = seats_[static_cast<std::size_t>(seat)];
        s.pile = FindAny(app, ("CardsGotBy" + n).c_str());
        s.pileCount = FindAny(app, ("HasGot" + n).c_str());
        s.angle = angle;
        s.cardScale = kManySeatCardScale;
        if (s.plate) s.plate->SetActive(true);
    };

    if (n == 2) {
        comp(1, "Comp");
        seats_[1].pile = FindAny(app, "CardsGotByComp");
        seats_[1].pileCount = FindAny(app, "HasGotComp");
        // Two seats need no further layout: the opponent keeps its full card size and the screen's
        // own positions.
        return;
    }
    side(1, "CompRight", "Right", -90);
    side(n == 4 ? 3 : 2, "CompLeft", "Left", 90);
    // The two-seat capture pile of the computer gives way to the right hand.
    if (ObjRef area = FindAny(app, "CompPileArea")) area->SetActive(false);
    ObjRef board = FindAny(app, "CompBoardContainer");
    ObjRef indicator = FindAny(app, "CompTurnIndicator");
    // The opponent's place becomes the top seat of four, with smaller cards, its own pile area and
    // a board moved and shrunk to fit.
    if (n == 4) {
        comp(2, "CompTop");
        Seat& top = seats_[2];
        top.cardScale = kManySeatCardScale;
        top.pile = FindAny(app, "CardsGotByTop");
        top.pileCount = FindAny(app, "HasGotTop");
        if (ObjRef area = FindAny(app, "SeatTopPileArea")) area->SetActive(true);
        if (top.holder) top.holder->localPosition = {0, 2.5f, 0};
        if (board) {
            board->localPosition = {0, 2.5f, 0};
            board->localScale = {0.52f, 0.68f, 1};
        }
        if (indicator) indicator->localPosition = {0, 1.5f, 0};
    } else {
        // With three seats nobody sits at the top, so the opponent's panel, board and turn arrow
        // are switched off.
        if (ObjRef panel = FindAny(app, "CompPanel")) panel->SetActive(false);
        if (board) board->SetActive(false);
        if (indicator) indicator->SetActive(false);
    }
}

void SeatTableManager::ShowPlates() {
    App& app = GetApp();
    KeyValueStore& store = Store();
    // Started on the game screen itself (a test, a demonstration): draw the others here.
    if (kind_.ManySeats() &&
        static_cast<int>(Run(*this).table.seatOpponents.size()) < kind_.seats - 2)
        OpponentPicker::PickSeatOpponents(app, kind_.seats - 2);
    const auto& extra = Run(*this).table.seatOpponents;
    auto show = [&](int seat, const std::string& name, const std::string& avatar) {
        Seat& s = seats_[static_cast<std::size_t>(seat)];
        SetLabel(s.name, name);
        if (s.avatar && s.avatar->picture) s.avatar->picture->path = "Images/Avatars/" + avatar;
    };
    // If too few opponents were drawn, the plate keeps what it already shows.
    auto other = [&](std::size_t i, int seat) {
        if (i < extra.size()) show(seat, extra[i].name, extra[i].avatar);
    };
    if (kind_.seats == 3) {
        // The matchmaking's opponent sits to the right, the other one to the left.
        show(1, Prefs::GetCompName(store), Prefs::GetCompAvatar(store));
        other(0, 2);
    } else if (kind_.seats == 4) {
        other(0, 1);  // the top seat keeps the opponent's own plate
        other(1, 3);
    }
    (void)app;
    ShowScores();
}

// Gives the world position and angle at which a card rests, for a slot in a hand of `count` cards.
// The fan offsets come from AlignmentManagement and are added to the seat holder's position, or to
// the origin if there is no holder.
SeatTableManager::Rest SeatTableManager::RestOf(int seat, int count, int slot) const {
    const Seat& s = seats_[static_cast<std::size_t>(seat)];
    const Vec3 a = s.holder ? s.holder->WorldPosition() : Vec3{};
    if (seat == 0) {
        const auto f = AlignmentManagement::PlayerSlot(count, slot);
        return {{a.x + f.x, a.y + f.y, a.z}, f.angle};
    }
    const auto f = AlignmentManagement::CompSlot(count, slot);
    // Angle 0 marks the hand opposite the human. Its fan is squeezed when the cards are shrunk and
    // left as it is in a two-seat match.
    if (s.angle == 0) {
        const float along = s.cardScale < 1 ? kTopAlong : 1, out = s.cardScale < 1 ? kTopOut : 1;
        return {{a.x + f.x * along, a.y + f.y * out, a.z}, f.angle};
    }
    // A side hand: the top hand's fan turned a quarter towards the middle. Its cards keep
    // the quarter turn itself: one turned picture for the whole hand, which the software
    // canvas keeps ready, where a spread of angles would have it turn cards every frame.
    const float x = f.x * kSideAlong, y = f.y * kSideOut;
    // A quarter turn of the offset, mirrored between the sides. A fan offset of (1, 0.5) scales to
    // x = 0.42 and y = 0.3, which puts the right-hand card at (+0.3, -0.42) from its holder and
    // the left-hand one at (-0.3, +0.42).
    if (s.angle < 0) return {{a.x + y, a.y - x, a.z}, s.angle};
    return {{a.x - y, a.y + x, a.z}, s.angle};
}

// Creates the object for one card, face down on the deck and at scale zero, so it stays invisible
// until DealIE sets its size. The object's name is the card's code, which HumanMayThrow later
// turns back into a card. If no object can be created the result is empty, and the dealing loops
// skip that card.
ObjRef SeatTableManager::MakeCard(rules::Card card) {
    App& app = GetApp();
    ObjRef object = app.Instantiate("Card");
    if (!object) return {};
    object->SetName(rules::CodeOf(card));
    if (ObjRef deck = FindAny(app, "Deck")) object->SetParent(deck, false);
    if (ObjRef deck = FindAny(app, "Deck")) object->SetWorldPosition(deck->WorldPosition());
    object->localScale = {0, 0, 0};
    SetFaceUp(object, false);
    cards_[static_cast<std::size_t>(card)] = object;
    return object;
}

// Numbers outside the deck, such as the -1 used for no card, give an empty reference instead of
// reading past the array.
ObjRef SeatTableManager::CardObject(rules::Card card) const {
    if (card < 0 || card >= rules::kCards) return {};
    return cards_[static_cast<std::size_t>(card)];
}

// Lays out the cards that table_ lists for the seat at the time of the call. After a throw it must
// therefore run once the rules have processed the throw, so the fan is computed for the current
// count.
void SeatTableManager::AlignHand(int seat, float seconds) {
    const auto& hand = table_.hands[static_cast<std::size_t>(seat)];
    const int count = static_cast<int>(hand.size());
    const Seat& s = seats_[static_cast<std::size_t>(seat)];
    auto& tweens = GetApp().Tweens();
    // The human's hand lies left to right in the order it is listed; keys 1-4 follow it.
    std::vector<rules::Card> order(hand.begin(), hand.end());
    for (int i = 0; i < count; ++i) {
        ObjRef card = CardObject(order[static_cast<std::size_t>(i)]);
        if (!card) continue;
        const Rest rest = RestOf(seat, count, i);
        // Stores the x the card is heading for, not where it is now, so the slot order is right
        // even while the card is still moving.
        if (auto* c = card->GetComponent<Cards>()) c->handSlotX = rest.position.x;
        tweens.Play(MoveTo(card, rest.position, seconds));
        tweens.Play(RotateTo(card, {0, 0, rest.angle}, seconds));
        tweens.Play(ScaleTo(card, s.cardScale, seconds));
    }
}

// Animates a deal that the rules have already made: the first four to the middle if `first` is
// set, then the hands. It reads table_ without changing it, so Deal or DealHands must have run
// before.
Routine SeatTableManager::DealIE(bool first, std::shared_ptr<bool> done) {
    // Declared first so that `done` is set on every way out; MatchIE would otherwise wait for
    // ever.
    const StepDone finished{done};
    App& app = GetApp();
    auto& tweens = app.Tweens();
    auto& shared = Run(*this).table;
    // More seats mean more cards, so they go out faster: two seats take 8 cards at 0.2 s and four
    // seats take 16 at 0.1 s, 1.6 s either way.
    const float step = kind_.seats > 2 ? 0.1f : 0.2f;
    ObjRef counter = FindAny(app, "DeckParent");
    ObjRef mid = FindAny(app, "MidContainer");
    auto countDown = [&](int cardsLeft) {
        shared.deckCardCount = cardsLeft;
        SetLabel(counter, std::to_string(cardsLeft));
        if (counter) {
            Sequence pulse;
            pulse.Append(ScaleTo(counter, 1.2f, 0.05f)).Append(ScaleTo(counter, 1.0f, 0.05f));
            tweens.Play(std::move(pulse));
        }
    };
    // The rules have already taken the dealt cards out of the deck, so the counter starts from
    // their sum. With 40 in the deck, two hands of four and the first four, it starts at 40 + 8 +
    // 4 = 52 and runs down to 40.
    int left = static_cast<int>(table_.deck.size());
    for (int seat = 0; seat < kind_.seats; ++seat)
        left += static_cast<int>(table_.hands[static_cast<std::size_t>(seat)].size());
    if (first) {
        left += 4;
        shared.fourCardNames.clear();
        Vec3 m = mid ? mid->WorldPosition() : Vec3{};
        Random& random = app.GetRandom();
        for (int i = 0; i < 4; ++i) {
            ObjRef card = CardObject(table_.firstFour[static_cast<std::size_t>(i)]);
            if (!card) continue;
            shared.fourCardNames.push_back(card->Name());
            if (mid) card->SetParent(mid, true);
            card->SetTag("First4");
            card->localScale = {1, 1, 1};
            // One random value shifts both x and y, so the four cards scatter along a diagonal.
            const float o = random.Range(-0.2f, 0.2f);
            tweens.Play(RotateTo(card, {0, 0, random.Range(-15.0f, 15.0f)}, 0));
            tweens.Play(MoveTo(card, {m.x + o, m.y + o, m.z}, step * 2));
            middle_.push_back(card);
            if (auto* sound = app.FindComponent<SoundManager>()) sound->ThrowingCard();
            countDown(--left);
            co_await Wait(step);
        }
        // The last card laid is the one turned up. "F00" stands in as the last thrown card when
        // there is none.
        ObjRef up = middle_.empty() ? ObjRef{} : middle_.back();
        SetFaceUp(up, true);
        shared.lastThrownCard = up ? up->Name() : "F00";
        int points = 0;
        // The counter shows the face-up fourth card alone, since the other three are still hidden.
        if (table_.firstFour[3] >= 0) points = rules::PointsOf(table_.firstFour[3]);
        SetLabel(FindAny(app, "PointInTheMiddle"), std::to_string(points));
        shared.pointsInTheMiddle = points;
        if (ObjRef icon = FindAny(app, "ThreeCardIcon")) icon->localScale = {1.5f, 1.5f, 1.5f};
    }
    // Four cards to each seat, starting with the seat after the dealer's left: the leader.
    for (int k = 0; k < kind_.seats; ++k) {
        const int seat = (table_.leader + k) % kind_.seats;
        const Seat& s = seats_[static_cast<std::size_t>(seat)];
        const auto& hand = table_.hands[static_cast<std::size_t>(seat)];
        // Slots are computed for the full hand from the start, so a card flies straight to its
        // final place and need not move when the next one arrives.
        const int count = static_cast<int>(hand.size());
        for (int i = 0; i < count; ++i) {
            ObjRef card = CardObject(hand[static_cast<std::size_t>(i)]);
            if (!card) continue;
            if (s.holder) card->SetParent(s.holder, true);
            card->SetTag(s.tag);
            SetFaceUp(card, s.faceUp);
            const Rest rest = RestOf(seat, count, i);
            if (auto* c = card->GetComponent<Cards>()) c->handSlotX = rest.position.x;
            card->localScale = {s.cardScale, s.cardScale, s.cardScale};
            tweens.Play(RotateTo(card, {0, 0, rest.angle}, 0));
            tweens.Play(MoveTo(card, rest.position, step * 2));
            if (auto* sound = app.FindComponent<SoundManager>()) sound->ThrowingCard();
            countDown(--left);
            co_await Wait(step);
        }
    }
    if (table_.deck.empty())
        if (ObjRef holder = FindAny(app, "DeckPlaceHolder")) holder->localScale = {0, 0, 0};
    co_await Wait(0.3);
}

// Picks a computer seat's card, or -1 for an empty hand. The Expert level decides from the view
// alone; any other level also gets a random candidate and a source for further draws.
rules::Card SeatTableManager::ChooseFor(int seat) {
    const auto& hand = table_.hands[static_cast<std::size_t>(seat)];
    if (hand.empty()) return -1;
    // Only what the seat may know: its own hand, what showed face up, the counts.
    const ExpertView view = ViewFor(table_, seat);
    int index = -1;
    if (Prefs::GetComputerLevel(Store()) == "Expert") {
        index = ChooseExpertCard(view);
    } else {
        Random& random = GetApp().GetRandom();
        rules::DrawFrom<Random> redraw(random);
        const int candidate = random.Range(0, static_cast<int>(view.hand.size()));
        index = ChooseDefaultCard(view, candidate, redraw);
    }
    // An index outside the hand falls back to the first card, so the seat still throws something
    // it holds.
    if (index < 0 || index >= static_cast<int>(view.hand.size())) index = 0;
    return rules::CardOf(view.hand[static_cast<std::size_t>(index)]);
}

// Plays one throw from the rules to the screen: the card flies to the middle, then come the pişti
// display, the reveal of the hidden three and the sweep into the pile, as the result demands.
Routine SeatTableManager::ThrowIE(int seat, rules::Card card, std::shared_ptr<bool> done) {
    const StepDone finished{done};
    App& app = GetApp();
    auto& tweens = app.Tweens();
    auto& shared = Run(*this).table;
    ObjRef object = CardObject(card);
    ObjRef mid = FindAny(app, "MidContainer");
    const Vec3 p = mid ? mid->WorldPosition() : Vec3{};
    Random& random = app.GetRandom();
    const float r = random.Range(-0.2f, 0.2f);
    const float a = random.Range(-20.0f, 20.0f);
    if (auto* sound = app.FindComponent<SoundManager>()) sound->ThrowingCard();
    const int pileBefore = static_cast<int>(table_.pile.size());
    // From here on table_ describes the position after the throw, while the screen still shows the
    // one before it; the code below uses `result` to know what happened.
    const rules::ThrowResult result = rules::Throw(table_, seat, card);
    if (!object) co_return;
    if (mid) object->SetParent(mid, true);
    object->SetTag("MiddleBoard");
    SetFaceUp(object, true);
    tweens.Play(RotateTo(object, {0, 0, a}, 0.2f));
    tweens.Play(MoveTo(object, {p.x + r, p.y + r, p.z}, 0.4f));
    Sequence s;
    s.Append(ScaleTo(object, 1.5f, 0.2f)).Append(ScaleTo(object, 1.0f, 0.3f));
    tweens.Play(std::move(s));
    middle_.push_back(object);
    // The shared state knows two sides, so any seat other than the human's is reported as "Comp".
    shared.gottenBy = seat == 0 ? "Player" : "Comp";
    shared.lastThrownCard = object->Name();
    app.GetLog().Info((seat == 0 ? "Player: " : "Computer: ") + object->Name());
    AlignHand(seat, 0.2f);
    (void)pileBefore;
    if (!result.Took()) {
        // The pile's sum includes the hidden three until they are taken, so their points come off
        // again. If they are worth 1, 0 and 2 and the visible cards 1, the sum is 4 and the
        // counter shows 1.
        int middlePoints = 0;
        for (rules::Card c : table_.pile) middlePoints += rules::PointsOf(c);
        if (table_.hidden > 0)  // the face-down three count once taken
            for (int i = 0; i < 3; ++i) middlePoints -= rules::PointsOf(table_.firstFour[i]);
        shared.pointsInTheMiddle = middlePoints;
        SetLabel(FindAny(app, "PointInTheMiddle"), std::to_string(middlePoints));
        co_await Wait(0.5);
        co_return;
    }
    co_await Wait(0.5);
    if (result.IsPisti()) {
        // These totals run over the whole match and are handed on in FinishMatch. A jack pişti
        // raises both.
        if (seat == 0) {
            ++humanPistis_;
            if (result.taken == rules::Taken::JackPisti) ++humanJackPistis_;
        }
        if (auto* sound = app.FindComponent<SoundManager>()) sound->MadePisti();
        if (ObjRef icon = FindAny(app, "PistiIcon")) {
            icon->SetActive(true);
            icon->SetAlpha(1);
            icon->localScale = {4, 4, 4};
            Sequence pulse;
            pulse.Append(ScaleTo(icon, 1.5f, 0.2f))
                .Append(ScaleTo(icon, 2.0f, 0.2f))
                .Append(ScaleTo(icon, 0.4f, 0.2f));
            tweens.Play(std::move(pulse));
            // Waits out the three 0.2 s pulses, so that the flight to the thrower's counter starts
            // from the shrunken icon.
            co_await Wait(0.6);
            const Seat& thrower = seats_[static_cast<std::size_t>(seat)];
            if (thrower.pistiCount)
                tweens.Play(MoveTo(icon, thrower.pistiCount->WorldPosition(), 0.2f));
            tweens.Play(FadeTo(icon, 0, 0.3f));
            co_await Wait(0.35);
            // Checked again because the object may have gone during the waits.
            if (icon) icon->SetActive(false);
        }
    }
    if (result.firstCapture) {
        if (ObjRef icon = FindAny(app, "ThreeCardIcon")) icon->localScale = {0, 0, 0};
        shared.firstFourCondition = false;
        // The face-down three are shown only to the side that took them.
        if (table_.SideOf(seat) == table_.SideOf(0))
            if (auto* three = app.FindComponent<ThreeCardManager>()) three->showThreeCard();
    }
    // The cards are copied and middle_ is emptied before the sweep, so the next throw starts a new
    // pile and no card is swept twice.
    std::vector<ObjRef> taken = middle_;
    middle_.clear();
    {
        // This flag belongs to the capture alone. The outer one is set when ThrowIE itself ends,
        // which keeps MatchIE waiting until the sweep is through.
        auto done = std::make_shared<bool>(false);
        StartRoutine(CaptureIE(seat, taken, false, done));
        while (!*done) co_await NextFrame();
    }
}

// Moves the given cards into the seat's pile and updates counts and scores. It serves captures
// during play and the cards left over at the end of a deal, so it relies on table_ already holding
// the new scores.
Routine SeatTableManager::CaptureIE(int seat, std::vector<ObjRef> cards, bool lastPile,
                                    std::shared_ptr<bool> done) {
    const StepDone finished{done};
    App& app = GetApp();
    auto& tweens = app.Tweens();
    auto& shared = Run(*this).table;
    const Seat& s = seats_[static_cast<std::size_t>(seat)];
    ObjRef pile = s.pile;
    const Vec3 target = pile ? pile->WorldPosition() : Vec3{};
    if (auto* sound = app.FindComponent<SoundManager>()) sound->GottenBySound();
    for (ObjRef card : cards) {
        if (!card) continue;
        card->SetTag("Gotten");
        tweens.Play(MoveTo(card, target, 0.2f));
        tweens.Play(ScaleTo(card, 0.3f, 0.2f));
        tweens.Play(RotateTo(card, {0, 0, -90}, 0.2f));
        tweens.Play(FadeTo(card, 0, 0.2f));
        if (pile) card->SetParent(pile, true);
        // Destruction comes after the 0.2 s tweens have ended, and the 0.45 s wait at the end
        // lasts until the cards are due to be gone.
        app.Destroy(card, 0.4);
    }
    if (pile) {
        Sequence pulse;
        // The pulse returns to the pile's own size, whatever that is: a pile at 0.8 goes to 1.12,
        // then 0.56, then back to 0.8.
        const float rest = pile->localScale.x;
        pulse.Append(ScaleTo(pile, rest * 1.4f, 0.2f))
            .Append(ScaleTo(pile, rest * 0.7f, 0.2f))
            .Append(ScaleTo(pile, rest, 0.2f));
        tweens.Play(std::move(pulse));
    }
    // Indexed by seat, so partners in a team match have separate card counts although they share a
    // score.
    sideCards_[static_cast<std::size_t>(seat)] += static_cast<int>(cards.size());
    SetLabel(s.pileCount, std::to_string(sideCards_[static_cast<std::size_t>(seat)]));
    shared.pointsInTheMiddle = 0;
    shared.lastThrownCard = "F00";
    SetLabel(FindAny(app, "PointInTheMiddle"), "0");
    ShowScores();
    (void)lastPile;
    co_await Wait(0.45);
}

// Returns the lowest seat on a side, which speaks for that side in the summary and the standings.
// A side that no seat belongs to gives seat 0.
int SeatTableManager::SeatOfSide(int side) const {
    for (int seat = 0; seat < kind_.seats; ++seat)
        if (table_.SideOf(seat) == side) return seat;
    return 0;
}

// Writes scores and pişti counts to the seats' labels and copies them to the shared state.
// Partners show the same figures, because these are looked up by side.
void SeatTableManager::ShowScores() {
    auto& shared = Run(*this).table;
    int best = 0;
    for (int seat = 0; seat < kind_.seats; ++seat) {
        const Seat& s = seats_[static_cast<std::size_t>(seat)];
        const int side = table_.SideOf(seat);
        SetLabel(s.score, std::to_string(table_.scores[static_cast<std::size_t>(side)]));
        SetLabel(s.pistiCount, std::to_string(table_.pistis[static_cast<std::size_t>(side)]));
        if (kind_.teams && s.score && s.score->text) s.score->text->color = SideColour(side);
        // The shared state has room for one opposing score, so it gets the highest: with the human
        // on 20 and the others on 35 and 28, compScore becomes 35.
        if (side != table_.SideOf(0))
            best = std::max(best, table_.scores[static_cast<std::size_t>(side)]);
    }
    shared.playerScore = table_.scores[static_cast<std::size_t>(table_.SideOf(0))];
    shared.compScore = best;
    shared.hasGotbyPlayerNum = sideCards_[0];
    int others = 0;
    for (int seat = 1; seat < kind_.seats; ++seat)
        others += sideCards_[static_cast<std::size_t>(seat)];
    shared.hasGotbyCompNum = others;
}

// Lights the seat in turnSeat_ and dims the others. Between deals turnSeat_ is -1, which matches
// no seat, so all the lights go out.
void SeatTableManager::ShowTurn() {
    auto& tweens = GetApp().Tweens();
    for (int seat = 0; seat < kind_.seats; ++seat) {
        const Seat& s = seats_[static_cast<std::size_t>(seat)];
        const float shown = seat == turnSeat_ ? 1.0f : 0.0f;
        if (s.turnOn) tweens.Play(FadeTo(s.turnOn, shown, 0.4f));
        if (s.turnOff) tweens.Play(FadeTo(s.turnOff, 1 - shown, 0.4f));
    }
    if (ObjRef arrow = FindAny(GetApp(), "PlayerTurnIndicator"))
        tweens.Play(FadeTo(arrow, turnSeat_ == 0 ? 1.0f : 0.0f, 0.4f));
    if (ObjRef arrow = FindAny(GetApp(), "CompTurnIndicator")) {
        // The opponent's arrow serves the seat opposite the human and stays dark for side seats.
        // The test for a positive seat comes first, so -1 is not used as an index.
        const bool top =
            turnSeat_ > 0 && (seats_[static_cast<std::size_t>(turnSeat_)].tag == "Comp" ||
                              seats_[static_cast<std::size_t>(turnSeat_)].tag == "CompTop");
        tweens.Play(FadeTo(arrow, top ? 1.0f : 0.0f, 0.4f));
    }
}

void SeatTableManager::OnFrame() {
    if (!active_) return;
    ShowTurn();
}

// Accepts a card while the human's turn is open, no choice has been made yet and the rules allow
// the throw. The check on humanChoice_ turns away a second tap before MatchIE has picked up the
// first.
bool SeatTableManager::HumanMayThrow(const ObjRef& card) const {
    if (!active_ || !humanTurn_ || humanChoice_ >= 0 || !card) return false;
    const rules::Card c = rules::CardOf(card->Name());
    return card->Tag() == "Player" && rules::CanThrow(table_, 0, c);
}

// Records the choice without throwing: MatchIE sees it on a later frame and runs ThrowIE.
// Resetting playerTurn also stops autoplay from starting another throw.
bool SeatTableManager::HumanThrow(ObjRef card) {
    if (!HumanMayThrow(card)) return false;
    humanChoice_ = rules::CardOf(card->Name());
    Run(*this).table.playerTurn = 0;
    return true;
}

// Runs the match, one pass of the outer loop for each deal. Every animated step is started as its
// own routine with a fresh flag, which is polled frame by frame, so the rules move on when the
// screen has caught up.
Routine SeatTableManager::MatchIE() {
    App& app = GetApp();
    auto& shared = Run(*this).table;
    rules::DrawFrom<Random> draw(app.GetRandom());
    shared.playerTurn = 0;
    while (true) {
        // Drops the references to the previous deal's cards before MakeCard fills the slots again.
        for (auto& card : cards_) card = {};
        middle_.clear();
        sideCards_ = {};
        for (const Seat& s : seats_) SetLabel(s.pileCount, "0");
        rules::Deal(table_, draw);
        // The deal's card objects, made in the order the table lists them.
        std::vector<rules::Card> order(rules::kCards);
        // Starts as the plain sequence of card numbers and is then sorted by the rank the rules
        // gave each card.
        for (int c = 0; c < rules::kCards; ++c) order[static_cast<std::size_t>(c)] = c;
        std::stable_sort(order.begin(), order.end(), [&](int l, int r) {
            return table_.listRank[static_cast<std::size_t>(l)] <
                   table_.listRank[static_cast<std::size_t>(r)];
        });
        for (rules::Card c : order) MakeCard(c);
        shared.firstFourCondition = true;
        if (ObjRef holder = FindAny(app, "DeckPlaceHolder")) holder->localScale = {1, 1, 1};
        {
            auto done = std::make_shared<bool>(false);
            StartRoutine(DealIE(true, done));
            while (!*done) co_await NextFrame();
        }
        while (!rules::DealOver(table_)) {
            // Hands that have run out are refilled in table_ first, because DealIE shows what it
            // finds there.
            if (rules::HandsEmpty(table_)) {
                rules::DealHands(table_);
                {
                    auto done = std::make_shared<bool>(false);
                    StartRoutine(DealIE(false, done));
                    while (!*done) co_await NextFrame();
                }
            }
            const int seat = table_.turn;
            turnSeat_ = seat;
            rules::Card card = -1;
            if (seat == 0) {
                // The old choice is cleared before the turn opens; left in place, it would end the
                // wait below at once with the previous card.
                humanChoice_ = -1;
                humanTurn_ = true;
                shared.playerTurn = 1;
                while (humanChoice_ < 0) co_await NextFrame();
                humanTurn_ = false;
                shared.playerTurn = 0;
                card = humanChoice_;
            } else {
                // With more than two seats playerTurn stays 0 during the computers' turns, as the
                // value 2 means the single opponent.
                if (kind_.seats == 2) shared.playerTurn = 2;
                co_await Wait(app.GetRandom().Range(0.5f, 0.8f));
                shared.playerTurn = 0;
                card = ChooseFor(seat);
            }
            {
                auto done = std::make_shared<bool>(false);
                StartRoutine(ThrowIE(seat, card, done));
                while (!*done) co_await NextFrame();
            }
        }
        turnSeat_ = -1;
        // Read before EndOfDeal gets table_, since that call may change it and the sweep below
        // needs the seat.
        const int lastTaker = table_.lastTaker;
        const rules::DealEnd end = rules::EndOfDeal(table_);
        // The sweep needs both leftover cards and a seat that captured during the deal; otherwise
        // the cards stay in the middle until the clean-up below.
        if (end.lastPileCards > 0 && lastTaker >= 0) {
            std::vector<ObjRef> rest = middle_;
            middle_.clear();
            {
                auto done = std::make_shared<bool>(false);
                StartRoutine(CaptureIE(lastTaker, rest, true, done));
                while (!*done) co_await NextFrame();
            }
        }
        ShowScores();
        // The result popup of the match's last deal tells the rest.
        if (end.winner < 0) ShowDealSummary(end);
        co_await Wait(0.6);
        // A winner of 0 or more is a side number and ends the routine; a negative value means
        // another deal.
        if (end.winner >= 0) {
            FinishMatch(end.winner);
            co_return;
        }
        // Removes cards that no sweep took, so they do not lie under the next deal.
        for (ObjRef card : middle_)
            if (card) app.Destroy(card, 0);
        middle_.clear();
        co_await Wait(0.6);
    }
}

// Hands the human's pişti totals to the shared state before a popup opens, so they are in place if
// it reads them. The winner is a side, so a win shared with a partner counts as the human's.
void SeatTableManager::FinishMatch(int winner) {
    finished_ = true;
    auto& shared = Run(*this).table;
    shared.pistiPlayerCount = humanPistis_;
    Run(*this).opponent.playerJackPistis = humanJackPistis_;
    shared.playerTurn = 0;
    auto* end = GetApp().FindComponent<GameEndManager>();
    if (!end) return;
    if (winner == table_.SideOf(0))
        end->YouWinPopup();
    else
        end->YouLostPopup();
    if (kind_.ManySeats()) ShowStandings(winner);
}

// Collects the figures for each side from the rules state and the plates. It must run after
// EndOfDeal, which supplies the bonus and last-pile figures in `end`.
void SeatTableManager::ShowDealSummary(const rules::DealEnd& end) {
    auto* summary = GetApp().FindComponent<DealSummary>();
    if (!summary) return;
    DealFigures figures;
    figures.deal = table_.deals;
    figures.teams = kind_.teams;
    for (int side = 0; side < table_.rules.SideCount(); ++side) {
        const auto at = static_cast<std::size_t>(side);
        DealFigures::Side s;
        const int seat = SeatOfSide(side);
        const Seat& first = seats_[static_cast<std::size_t>(seat)];
        s.name = seat == 0                        ? Prefs::GetPlayerName(Store())
                 : first.name && first.name->text ? first.name->text->text
                                                  : std::string();
        // Gathers the pictures of all seats on the side, so a team shows two and a single player
        // one.
        for (int other = 0; other < kind_.seats; ++other) {
            const Seat& partner = seats_[static_cast<std::size_t>(other)];
            if (table_.SideOf(other) == side && partner.avatar && partner.avatar->picture)
                s.avatars.push_back(partner.avatar->picture->path);
        }
        s.human = side == table_.SideOf(0);
        s.cardPoints = table_.dealCardPoints[at];
        s.pistiPoints = table_.dealPistiPoints[at];
        s.mostCards = end.bonus[at];
        // The last pile's points go to the side that took it, and the others get 0.
        s.lastPile = end.lastPileSide == side ? end.lastPilePoints : 0;
        s.total = table_.scores[at];
        figures.sides.push_back(s);
    }
    summary->Show(figures);
}

// Builds one row for each side, named after its lowest seat, with the partner added in a team
// match.
void SeatTableManager::ShowStandings(int winner) {
    auto* end = GetApp().FindComponent<GameEndManager>();
    if (!end) return;
    KeyValueStore& store = Store();
    const bool turkish = Prefs::GetGameLanguage(store) == "TR";
    std::vector<GameEndManager::Standing> rows;
    for (int side = 0; side < table_.rules.SideCount(); ++side) {
        GameEndManager::Standing row;
        const int seat = SeatOfSide(side);
        auto nameOf = [&](int at) {
            const Seat& s = seats_[static_cast<std::size_t>(at)];
            return at == 0 ? Prefs::GetPlayerName(store)
                           : (s.name && s.name->text ? s.name->text->text : std::string());
        };
        auto avatarOf = [&](int at) {
            const Seat& s = seats_[static_cast<std::size_t>(at)];
            return s.avatar && s.avatar->picture ? s.avatar->picture->path : std::string();
        };
        row.name = nameOf(seat);
        row.avatar = avatarOf(seat);
        if (kind_.teams) {
            // Partners sit opposite: seats 0 and 2, 1 and 3.
            row.partnerName = nameOf(seat + 2);
            row.partnerAvatar = avatarOf(seat + 2);
        }
        row.score = table_.scores[static_cast<std::size_t>(side)];
        row.pistis = table_.pistis[static_cast<std::size_t>(side)];
        row.human = side == table_.SideOf(0);
        row.winner = side == winner;
        rows.push_back(row);
    }
    // The winner comes first, then the rest by falling score: a winner on 52 with others on 40 and
    // 47 gives 52, 47, 40. Equal scores keep their side order because the sort is stable.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& l, const auto& r) {
        if (l.winner != r.winner) return l.winner;
        return l.score > r.score;
    });
    end->ShowStandings(rows, turkish);
}

}  // namespace pisti
