// SPDX-License-Identifier: GPL-3.0-or-later
#include "opponent/ComputerPlayTurn.h"

#include <algorithm>

#include "game/RunState.h"
#include "opponent/AlignmentManagement.h"
#include "opponent/ComputerChoice.h"
#include "opponent/ExpertChoice.h"
#include "opponent/SoundManager.h"
#include "profile/UserPrefsContoller.h"
#include "table/Cards.h"
#include "table/DeckManager.h"
#include "table/PlayLinks.h"
#include "table/PlayerCardHolder.h"
#include "table/Selectable.h"

namespace pisti {

// Plays the computer's turns and keeps the expert level's memory of the deal. OnFrame compares
// deck, hand and pile with what it stored on the previous frame to notice new deals, shown cards
// and values the player lacks. A turn is a routine that waits, picks a card, starts its tweens and
// schedules the outcome, and only then moves the card into the pile and updates the table state.
// That order matters, since the pick and the outcome both need the pile as it was before the
// throw. The memory lives in the run state, so loading has to clear it explicitly.
void ComputerPlayTurn::OnLoadEarly() {
    playerCardHolder = GetApp().FindComponent<PlayerCardHolder>();
    OpponentState& state = Run(*this).opponent;
    state.expertMemory.Forget();
    state.expertDeckSeen = 0;
    state.expertPlayerLacks = {};
    state.expertPlayerHand = 0;
    state.expertPileBefore = 0;
    state.expertHiddenTaker = 0;
}

// False for any other level or game type and in a daily match. OnFrame then records nothing and
// the pick goes to ChooseDefaultCard.
bool ComputerPlayTurn::ExpertPlays() const {
    KeyValueStore& store = GetApp().Store();
    return UserPrefsContoller::GetComputerLevel(store) == "Expert" &&
           UserPrefsContoller::GetGameType(store) == "Normal" && !Run(*this).profile.dailyMatch;
}

// Whatever showed face up on the table this deal, and the own hand; never the player's hand.
void ComputerPlayTurn::OnFrame() {
    if (!ExpertPlays()) return;
    OpponentState& state = Run(*this).opponent;
    const TableState& table = Run(*this).table;
    const int deck = ChildCount(deckParent);
    // Dealing only shrinks the deck, so a count above the last one seen means it was refilled.
    // Going from 40 to 28 keeps the memory, going from 0 to 40 clears it.
    if (deck > state.expertDeckSeen) state.expertMemory.Forget();  // a new deal was made
    state.expertDeckSeen = deck;
    for (const char* tag : {"MiddleBoard", "First4", "Comp"}) {
        for (ObjRef card : GetApp().FindWithTag(tag)) {
            const auto* selectable = card->GetComponent<Selectable>();
            if (std::string_view(tag) == "Comp" || (selectable && selectable->faceUp))
                state.expertMemory.See(card->Name());
        }
    }
    // The face-down three go face down into the pile of whoever took them: only the side
    // that took them may look. The first capture is the last thrower's (no throw runs
    // while a pile is being taken).
    if (table.firstFourCondition)
        state.expertHiddenTaker = 0;
    else if (state.expertHiddenTaker == 0)
        state.expertHiddenTaker = table.gottenBy == "Comp" ? 2 : 1;
    if (state.expertHiddenTaker == 2)
        for (std::size_t i = 0; i < table.fourCardNames.size() && i < 3; ++i)
            state.expertMemory.See(table.fourCardNames[i]);
    WatchPlayerThrows();
}

// A player who leaves a pile untaken has no card of its top's value: any player takes a
// match when it can.
void ComputerPlayTurn::WatchPlayerThrows() {
    OpponentState& state = Run(*this).opponent;
    const TableState& table = Run(*this).table;
    const int hand = static_cast<int>(GetApp().FindWithTag("Player").size());
    // A growing hand holds fresh cards, so what was learned about the old one no longer counts.
    if (hand > state.expertPlayerHand) state.expertPlayerLacks = {};
    // A smaller hand with the player as last thrower means a throw since the previous frame. It
    // tells something only if there was a pile to take.
    if (hand < state.expertPlayerHand && table.gottenBy == "Player" && state.expertPileBefore > 0) {
        // lastThrownCard already names the new throw by now, so the card it had to match comes
        // from the copy stored a frame earlier.
        const int top = CardIndex(state.expertTopBefore), thrown = CardIndex(table.lastThrownCard);
        // Maps a card index to 1..13, whatever the suit: index 14 gives 14 % 13 + 1 = 2.
        const auto value = [](int index) { return index % 13 + 1; };
        if (top >= 0 && thrown >= 0 && value(thrown) != value(top) && value(thrown) != 10)
            state.expertPlayerLacks[static_cast<std::size_t>(value(top))] = true;
    }
    // Stored after the comparison; stored earlier, the hand would equal its own copy and no throw
    // would be noticed.
    state.expertPlayerHand = hand;
    state.expertPileBefore = ChildCount(midContainer);
    state.expertTopBefore = table.lastThrownCard;
}

void ComputerPlayTurn::PickExpertCard() {
    OnFrame();  // what changed since the last frame counts too
    const TableState& table = Run(*this).table;
    ExpertView view;
    // Same order as computerCards, so the index that comes back picks the matching object.
    for (ObjRef card : computerCards) view.hand.push_back(card->Name());
    view.top = table.lastThrownCard;
    view.pileSize = ChildCount(midContainer);
    view.pilePoints = table.pointsInTheMiddle;
    view.hiddenCards = table.firstFourCondition ? 3 : 0;
    view.seen = Run(*this).opponent.expertMemory.seen;
    view.opponentHand = static_cast<int>(GetApp().FindWithTag("Player").size());
    view.deckLeft = ChildCount(deckParent);
    view.ownCaptured = table.hasGotbyCompNum;
    view.opponentCaptured = table.hasGotbyPlayerNum;
    view.ownLastCapture = table.lastGottenBy == "CardsGotByComp";
    view.opponentLacks = Run(*this).opponent.expertPlayerLacks;
    if (!table.firstFourCondition && Run(*this).opponent.expertHiddenTaker == 1)
        view.hiddenGone = 3;
    const int choice = ChooseExpertCard(view);
    // A negative choice falls back to the first card, which exists because PickCardsToPlay returns
    // early on an empty hand.
    pickedCard = computerCards[static_cast<std::size_t>(std::max(choice, 0))];
}

void ComputerPlayTurn::FirstComputerTurn() {
    StartRoutine(PlayComputerTurn());
}

Routine ComputerPlayTurn::PlayComputerTurn() {
    Random& random = GetApp().GetRandom();
    co_await Wait(random.Range(0.5f, 0.8f));
    // A new hand of a redeal still on its way from the deck, answered at once by the player,
    // is laid out first (the first hand of a deal has its own layout that sees to it).
    constexpr int kDeckAfterFirstHand = 40;
    if (ChildCount(deckParent) < kDeckAfterFirstHand)
        while (GetApp().Tweens().MovesAny(GetApp().FindWithTag("Comp"))) co_await NextFrame();
    const float o = random.Range(-0.3f, 0.3f);
    const float a = random.Range(-20.0f, 20.0f);
    const Vec3 p = PositionOf(InitialPos);
    if (auto* sound = GetApp().FindComponent<SoundManager>()) sound->ThrowingCard();
    TableState& table = Run(*this).table;
    // Set before the pick, so the turn changes even when there turns out to be no card to throw.
    table.playerTurn = 1;

    PickCardsToPlay();
    if (!pickedCard) {
        GetApp().GetLog().WarnOnce("computer without cards", "computer's turn with an empty hand");
        co_return;
    }
    auto& tweens = GetApp().Tweens();
    tweens.Play(RotateTo(pickedCard, {0, p.y, a}, 0.2f));
    // One random offset serves both axes, so thrown cards scatter along a diagonal around the
    // pile's point.
    tweens.Play(MoveTo(pickedCard, {p.x + o, p.y + o, p.z}, 0.4f));

    // Has to run before the card is reparented: the pile count it hands to ScheduleThrow must not
    // include the card being thrown.
    GottenActions();

    if (midContainer) pickedCard->SetParent(midContainer, true);
    // Takes the card out of the "Comp" hand at once, so the close-up that starts later in the
    // scale sequence lays out only the cards left.
    pickedCard->SetTag("MiddleBoard");
    if (auto* selectable = pickedCard->GetComponent<Selectable>()) selectable->faceUp = true;
    table.gottenBy = "Comp";
    // Overwritten only now, because the pick needed the previous name as the top of the pile.
    table.lastThrownCard = pickedCard->Name();
    GetApp().GetLog().Info("Computer: " + pickedCard->Name());
    AddingPointToMiddle();
}

void ComputerPlayTurn::PickCardsToPlay() {
    TableState& table = Run(*this).table;
    OpponentState& state = Run(*this).opponent;
    Random& random = GetApp().GetRandom();
    computerCards = GetApp().FindWithTag("Comp");
    const int count = static_cast<int>(computerCards.size());
    state.randomCard = random.Range(0, count);
    pickedCard = {};
    if (count == 0) return;
    if (ExpertPlays()) {
        PickExpertCard();
        return;
    }
    // Holds just the fields ChooseDefaultCard reads; the rest keep their defaults.
    ExpertView view;
    for (ObjRef card : computerCards) view.hand.push_back(card->Name());
    view.top = table.lastThrownCard;
    view.pileSize = ChildCount(midContainer);
    view.pilePoints = table.pointsInTheMiddle;
    // Lets the chooser draw again from the same generator that gave the first candidate.
    rules::DrawFrom<Random> redraw(random);
    state.randomCard = ChooseDefaultCard(view, state.randomCard, redraw);
    pickedCard = computerCards[static_cast<std::size_t>(std::max(state.randomCard, 0))];
}

void ComputerPlayTurn::GottenActions() {
    const int d = ChildCount(deckParent);
    const int h = playerCardHolder ? playerCardHolder->Object().ChildCount() : 0;
    const int m = ChildCount(midContainer);
    const std::string code = pickedCard->Name();
    Sequence s;
    s.Append(ScaleTo(pickedCard, 1.5f, 0.2f));
    Tween closing = ScaleTo(pickedCard, 1.0f, 0.3f);
    // ScheduleThrow gets the closing tween while it is still a separate object, before it is moved
    // into the sequence. Only an ordinary throw closes up the hand from here, once the 0.2 second
    // growth is over and the card starts to shrink back.
    if (Cards::ScheduleThrow(*this, closing, 1, d, h, m, code) == ThrowOutcome::Ordinary)
        closing.OnStart([this] {
            if (auto* c = Peer<AlignmentManagement>(*this, "AlignmentManagement"))
                c->AlignCardsComp();
        });
    s.Append(std::move(closing));
    GetApp().Tweens().Play(std::move(s));
}

void ComputerPlayTurn::AddingPointToMiddle() {
    TableState& table = Run(*this).table;
    ObjRef label = Named(*this, "PointInTheMiddle");
    // Cards worth nothing leave both the total and its label untouched. With 3 points in the
    // middle, a card worth 1 makes the label show 4.
    if (const int points = DeckManager::CardPoints(pickedCard->Name()); points > 0) {
        table.pointsInTheMiddle += points;
        ShowNumber(*this, label, table.pointsInTheMiddle);
    }
}

}  // namespace pisti
