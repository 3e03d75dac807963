// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/DeckManager.h"

#include "game/RunState.h"
#include "opponent/AlignmentManagement.h"
#include "opponent/AlphaController.h"
#include "opponent/SoundManager.h"
#include "profile/UserPrefsContoller.h"
#include "rules/Rules.h"
#include "table/PlayerCardHolder.h"
#include "table/SeatTableManager.h"
#include "table/Selectable.h"
#include "table/TableLookup.h"
#include "table/TurnIndicator.h"

namespace pisti {

namespace {
// A null card, or one without a Selectable, is passed over quietly, so callers need not check
// first.
void SetFaceUp(ObjRef card, bool faceUp) {
    if (!card) return;
    if (auto* selectable = card->GetComponent<Selectable>()) selectable->faceUp = faceUp;
}

// Takes the first card of a list, or nothing when the list ran dry.
ObjRef TakeFront(std::vector<ObjRef>& list) {
    if (list.empty()) return {};
    ObjRef card = list.front();
    list.erase(list.begin());
    return card;
}
}  // namespace

// The view points into the caller's string, so it must not outlive the code passed in. A code
// shorter than three characters gives an empty view.
std::string_view DeckManager::CardValue(std::string_view code) {
    return code.size() >= 3 ? code.substr(1, 2) : std::string_view{};
}

// The rules core's card points; "F00" and anything else that is no card carries none.
int DeckManager::CardPoints(std::string_view code) {
    // CardOf answers with a negative number for a code that is no card, so the sign is checked
    // before the value reaches PointsOf.
    const rules::Card card = rules::CardOf(code);
    return card < 0 ? 0 : rules::PointsOf(card);
}

std::vector<std::string> DeckManager::GenerateDeck(const TableState& table) {
    std::vector<std::string> codes;
    codes.reserve(table.suits.size() * table.values.size());
    for (const auto& suit : table.suits)
        for (const auto& value : table.values) codes.push_back(suit + value);
    return codes;
}

// Four of the 52 cards go to the middle and each side gets 24 of the other 48, so the human's
// non-jacks are whatever the jacks leave: three jacks give {21, 3}.
DeckManager::JackSplit DeckManager::JackSplitFor(int jackDraw) {
    const int jacks = rules::JacksForSeatZero(jackDraw);
    return {24 - jacks, jacks};
}

void DeckManager::OnLoadEarly() {
    GetApp().SetTargetFrameRate(60);
    ResetData();
}

// Sets up the match's first deal. Each step feeds the next: PlayCards makes the objects,
// DivideCards sorts them into lists, PickFirstFour and DealCardsPlayers draw from those lists, and
// the alignment comes once the cards have their parents. The card holder is looked up before that,
// as both hands are parented to it. An active seat table gets the banner and the tournament record
// but none of the dealing.
void DeckManager::OnLoadLate() {
    auto& table = Run(*this).table;
    RequestBanner();
    GetApp().Tweens().SetCapacity(2500, 250);
    playerCardHolder = GetApp().FindComponent<PlayerCardHolder>();
    if (auto* seats = GetApp().FindComponent<SeatTableManager>(); seats && seats->Active()) {
        RecordTournamentStage();
        return;  // the seat table deals its own match
    }
    // PickFirstFour appends to this list, so names left over from an earlier match would otherwise
    // be counted as this deal's middle cards.
    table.fourCardNames.clear();
    table.fourCardsPointAdded = false;
    PlayCards();
    DivideCards();
    table.deckCardCount = 52;
    PickFirstFour();
    DealCardsPlayers();
    if (auto* alignment = GetApp().FindComponent<AlignmentManagement>())
        alignment->AlignCardsFirst();
    RecordTournamentStage();
}

void DeckManager::RequestBanner() {
    GetApp().CallIfPresent("AdsManager", "RequestBanner");
}

// Moves the division's stage out of the store and into the run, leaving 0 stored for as long as
// the match is open. The read has to come before the write, and a second call without a new stage
// stored in between would overwrite realStage with that 0.
void DeckManager::RecordTournamentStage() {
    KeyValueStore& store = Store();
    if (UserPrefsContoller::GetGameType(store) != "Tournament") return;
    const std::string key =
        UserPrefsContoller::StageKey(UserPrefsContoller::GetTournamentDivison(store));
    Run(*this).tournament.realStage = UserPrefsContoller::GetDivisonStage(store, key);
    UserPrefsContoller::SetDivisonStage(store, key, 0);
}

// The table state outlives a reload of the screen, so a new match starts from zero only because
// these fields are cleared one by one. A new field that must not carry over from match to match
// belongs here too; what changes from deal to deal is reset in EndTurnManager::NewGameSetup.
void DeckManager::ResetData() {
    auto& table = Run(*this).table;
    table.pistiCompCount = 0;
    table.pistiPlayerCount = 0;
    table.playerScore = 0;
    table.compScore = 0;
    table.dealPistiPoints = {};
    table.hasGotbyCompNum = 0;
    table.hasGotbyPlayerNum = 0;
    table.firstFourCondition = true;
    // A match left in the middle of a deal must not hand its middle points, its last throw
    // or its last deal's end to the next one.
    table.pointsInTheMiddle = 0;
    table.lastThrower = -1;
    table.lastThrowTook = false;
    table.dealEnd = {};
}

// Starts a fresh shuffled table in the rules core and copies its codes into deck, which is cleared
// first so that a second deal does not double the cards. The four jacks are not among these codes:
// DealCards adds them from deckJack, which makes 48 + 4 = 52 objects.
void DeckManager::PlayCards() {
    rules::DrawFrom<Random> draw(GetApp().GetRandom());
    dealt = rules::NewMatch(rules::Rules::TwoPlayer());
    rules::ShuffleDeck(dealt, draw);
    deck.clear();
    for (rules::Card card : dealt.deck) deck.push_back(rules::CodeOf(card));
    DealCards();
}

void DeckManager::DealCards() {
    if (!cardTemplate) {
        GetApp().GetLog().WarnOnce("table:cardTemplate", "DeckManager has no card template");
        return;
    }
    const Vec3 origin = Object().WorldPosition();
    // The object's name is its card code, which DivideCardsWithDraw later matches against the
    // core's deal. Cards start face down at scale zero, so they stay unseen until one of the Pick
    // methods sets the scale to 1.
    auto make = [&](const std::string& code, bool jack) {
        ObjRef card = GetApp().Instantiate(cardTemplate.name);
        if (!card) return;
        card->SetName(code);
        card->SetParent(deckParent, false);
        card->localPosition = origin;
        card->localRotation = {};
        card->localScale = {0, 0, 0};
        SetFaceUp(card, false);
        // Other cards keep the tag the template gave them; DivideCardsWithDraw looks for them
        // under "CardsInDeck", so the template has to carry that tag.
        if (jack) card->SetTag("Jacks");
    };
    for (const auto& code : deckJack) make(code, true);
    for (const auto& code : deck) make(code, false);
}

// The draw runs from 1 to 100; the upper bound of Range is exclusive.
void DeckManager::DivideCards() {
    DivideCardsWithDraw(GetApp().GetRandom().Range(1, 101));
}

// Needs the objects of PlayCards to be in place, and dealt still as shuffled. LayDeal settles the
// order of all the cards, and the objects are then sorted into three lists to match it, so the
// order in which FindWithTag returns them does not matter.
void DeckManager::DivideCardsWithDraw(int jackDraw) {
    jackList = GetApp().FindWithTag("Jacks");
    somelist = GetApp().FindWithTag("CardsInDeck");
    rules::DrawFrom<Random> draw(GetApp().GetRandom());
    rules::LayDeal(dealt, draw, jackDraw);
    jackForPlayer = dealt.jackDraw;

    // The objects follow the core's deal: the first four as laid, then each side's four of
    // every hand in dealing order.
    auto take = [this](rules::Card card, std::vector<ObjRef>& into) {
        // Moves the object with this code from its source list to the target, so no object can be
        // handed out twice. A code without an object adds nothing, which leaves the target list
        // one short.
        const std::string code = rules::CodeOf(card);
        for (auto* list : {&somelist, &jackList}) {
            for (auto it = list->begin(); it != list->end(); ++it) {
                if (!*it || (*it)->Name() != code) continue;
                into.push_back(*it);
                list->erase(it);
                return;
            }
        }
    };
    firstFourCards.clear();
    playerCardList.clear();
    computerCardList.clear();
    for (rules::Card card : dealt.firstFour) take(card, firstFourCards);
    // The core's deck runs in blocks of eight: places 0 to 3 go to the human, 4 to 7 to the
    // computer, 8 to 11 to the human again. Forty-eight cards make six hands of four for each
    // side.
    for (std::size_t i = 0; i < dealt.deck.size(); ++i)
        take(dealt.deck[i], i % 8 < 4 ? playerCardList : computerCardList);
}

void DeckManager::PickFirstFour() {
    auto& table = Run(*this).table;
    // The middle is laid once per deal, while firstTurn is still set; later hands of the same deal
    // leave it alone.
    if (!table.firstTurn) return;
    for (int i = 0; i < 4; ++i) {
        ObjRef card = TakeFront(firstFourCards);
        if (!card) return;
        card->SetParent(midContainer, true);
        card->localScale = {1, 1, 1};
        card->SetTag("First4");
        SetFaceUp(card, false);
        // The names are kept in laying order, and CheckingFourCards relies on it: it counts the
        // first three and leaves out the fourth.
        table.fourCardNames.push_back(card->Name());
    }
}

// PlaceHolderApp comes last because it looks at what the two picks left: after the sixth hand both
// lists are empty and the deck picture goes.
void DeckManager::DealCardsPlayers() {
    PickCardsForPlayer();
    PickCardsForComp();
    PlaceHolderApp();
}

void DeckManager::PickCardsForPlayer() {
    if (playerCardList.empty()) return;
    ObjRef holder = playerCardHolder ? playerCardHolder->Self() : ObjRef{};
    for (int i = 0; i < 4; ++i) {
        ObjRef card = TakeFront(playerCardList);
        if (!card) return;
        card->SetParent(holder, true);
        card->localScale = {1, 1, 1};
        // The new tag replaces "Jacks" or "CardsInDeck", so the next deal's search by tag does not
        // pick up cards already dealt. It also tells the two hands apart, as both hang under the
        // same holder.
        card->SetTag("Player");
        SetFaceUp(card, true);
    }
}

void DeckManager::PickCardsForComp() {
    ObjRef holder = playerCardHolder ? playerCardHolder->Self() : ObjRef{};
    for (int i = 0; i < 4; ++i) {
        ObjRef card = TakeFront(computerCardList);
        if (!card) return;
        card->SetParent(holder, true);
        card->localScale = {1, 1, 1};
        card->SetTag("Comp");
        SetFaceUp(card, false);
    }
}

void DeckManager::PlaceHolderApp() {
    if (playerCardList.empty() && computerCardList.empty()) StartRoutine(PlaceHolderAppIE());
}

// Scale zero is more than a look here: OnFrame reads it as the sign that the deck is used up and
// hides the stack beneath. EndTurnManager sets the scale back to 1 for the next deal.
Routine DeckManager::PlaceHolderAppIE() {
    co_await Wait(0.4);
    if (deckPlaceHolder) deckPlaceHolder->localScale = {0, 0, 0};
}

// turnEndNum names the leader the other way round from playerTurn: 1 means the computer leads,
// which is playerTurn 2, and any other value gives the human the turn, playerTurn 1.
void DeckManager::TurnPicker() {
    auto& table = Run(*this).table;
    table.playerTurn = table.turnEndNum == 1 ? 2 : 1;
}

void DeckManager::PlayTurnOne() {
    Run(*this).table.playerTurn = 1;
}
void DeckManager::PlayTurnTwo() {
    Run(*this).table.playerTurn = 2;
}

// One routine per card, 0.2 s apart, so the number ticks down instead of jumping: four cards
// change 52 to 48 at 0, 0.2, 0.4 and 0.6 s.
void DeckManager::CardCountDown(int c) {
    for (int i = 0; i < c; ++i) StartRoutine(CardCountDownIE(i));
}

Routine DeckManager::CardCountDownIE(int i) {
    co_await Wait(i * 0.2);
    auto& table = Run(*this).table;
    // The count drops even when no counter is on the table, so the state stays right without the
    // label.
    --table.deckCardCount;
    if (ObjRef counter = FindOnTable(GetApp(), "DeckParent")) {
        Sequence pulse;
        pulse.Append(ScaleTo(counter, 1.2f, 0.1f)).Append(ScaleTo(counter, 1.0f, 0.1f));
        GetApp().Tweens().Play(std::move(pulse));
        SetLabel(counter, std::to_string(table.deckCardCount));
    }
}

void DeckManager::CardThrowingSound(int c) {
    for (int i = 0; i < c; ++i) StartRoutine(CardThrowingSoundIE(i));
}

Routine DeckManager::CardThrowingSoundIE(int i) {
    co_await Wait(i * 0.185);
    if (auto* sound = GetApp().FindComponent<SoundManager>()) sound->ThrowingCard();
}

void DeckManager::CardsAddToPlayer() {
    StartRoutine(CardsAddToPlayerIE());
}
void DeckManager::CardsAddToComp() {
    StartRoutine(CardsAddToCompIE());
}

// Adds however many cards hang under the pile after 0.2 s. They must be parented to it by then and
// not yet destroyed, and cards of an earlier capture must be gone, or they would be counted twice.
Routine DeckManager::CardsAddToPlayerIE() {
    co_await Wait(0.2);
    auto& table = Run(*this).table;
    hasGotContainerP = FindOnTable(GetApp(), "CardsGotByPlayer");
    if (hasGotContainerP) table.hasGotbyPlayerNum += hasGotContainerP->ChildCount();
    SetLabel(FindOnTable(GetApp(), "HasGotPlayer"), std::to_string(table.hasGotbyPlayerNum));
}

Routine DeckManager::CardsAddToCompIE() {
    co_await Wait(0.2);
    auto& table = Run(*this).table;
    hasGotContainerC = FindOnTable(GetApp(), "CardsGotByComp");
    if (hasGotContainerC) table.hasGotbyCompNum += hasGotContainerC->ChildCount();
    SetLabel(FindOnTable(GetApp(), "HasGotComp"), std::to_string(table.hasGotbyCompNum));
}

// Adds the points of the first three middle cards: S01, D09 and H05 give 1 + 3 + 0 = 4, whatever
// the fourth is. Each call adds them again, so it belongs once in a deal.
void DeckManager::CheckingFourCards() {
    auto& table = Run(*this).table;
    for (std::size_t i = 0; i < 3 && i < table.fourCardNames.size(); ++i) {
        const int points = CardPoints(table.fourCardNames[i]);
        if (points == 0) continue;
        table.pointsInTheMiddle += points;
        table.fourCardsPointAdded = true;
    }
}

void DeckManager::ResetGottenCards() {
    StartRoutine(ResetGottenCardsIE());
}

// The wait equals that of CardsAddToPlayerIE and CardsAddToCompIE, so a last pile's count started
// earlier is due no later than this zeroing.
Routine DeckManager::ResetGottenCardsIE() {
    co_await Wait(0.2);
    SetLabel(FindOnTable(GetApp(), "HasGotPlayer"), "0");
    SetLabel(FindOnTable(GetApp(), "HasGotComp"), "0");
    auto& table = Run(*this).table;
    table.hasGotbyCompNum = 0;
    table.hasGotbyPlayerNum = 0;
}

void DeckManager::OnFrame() {
    // The stack under the deck goes with the deck: an empty deck leaves its slot empty.
    if (deckPlaceHolder) {
        if (!deckStack_) deckStack_ = FindOnTable(GetApp(), "DeckStack");
        // This local dealt means that the deck picture has been scaled away; it is not the rules
        // table of the same name.
        const bool dealt = deckPlaceHolder->localScale.x == 0;
        // Active and dealt being equal means the stack is in the wrong state, so SetActive is
        // called on a change and not in every frame.
        if (deckStack_ && deckStack_->ActiveSelf() == dealt) deckStack_->SetActive(!dealt);
    }
    if (auto* seats = GetApp().FindComponent<SeatTableManager>(); seats && seats->Active()) return;
    if (auto* indicator = GetApp().FindComponent<TurnIndicator>()) indicator->PlayerTurnIndicator();
    if (auto* alpha = GetApp().FindComponent<AlphaController>()) alpha->gottenCardsAlpha();
    ScoreColours();
}

// Colours the scores once a side has passed 50: 55 to 52 shows gold and red, a tie such as 52 to
// 52 leaves both cyan. Up to 50 the labels keep the colour they have.
void DeckManager::ScoreColours() {
    const auto& table = Run(*this).table;
    if (table.playerScore <= 50 && table.compScore <= 50) return;
    const Color gold = Color::Bytes(255, 199, 27), red = Color::Bytes(255, 61, 61),
                cyan = Color::Bytes(82, 233, 255);
    Color player = cyan, comp = cyan;
    if (table.playerScore > table.compScore) player = gold, comp = red;
    if (table.compScore > table.playerScore) player = red, comp = gold;
    if (ObjRef label = FindOnTable(GetApp(), "PlayerScore"); label && label->text)
        label->text->color = player;
    if (ObjRef label = FindOnTable(GetApp(), "CompScore"); label && label->text)
        label->text->color = comp;
}

}  // namespace pisti
