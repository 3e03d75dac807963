// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/App.h"
#include "rules/Rules.h"
#include "table/TableState.h"

namespace pisti {

class PlayerCardHolder;

// Makes the card objects of every deal of a match and deals them as the rules core deals
// (rules::ShuffleDeck, rules::LayDeal), and owns the small table services the other
// components call: deck counter, dealing sound, capture counts, the leader pick, and the
// per-frame turn indicator, pile dimming and score colours. The shared table state lives in
// Run(*this).table so it outlives a reload of the screen.
class DeckManager : public Component {
  public:
    // --- Content fields -------------------------------------------------------------------
    TemplateRef cardTemplate;  // "cardTemplate": the card object template
    ObjRef deckParent;         // the deck container ("Deck")
    ObjRef midContainer;       // "MidContainer", parent of the middle pile
    ObjRef deckPlaceHolder;    // the face-down deck picture ("DeckPlaceHolder")

    // --- Instance state -------------------------------------------------------------------
    PlayerCardHolder* playerCardHolder = nullptr;  // found when the screen loads
    ObjRef hasGotContainerP;                       // "CardsGotByPlayer" once counted
    ObjRef hasGotContainerC;                       // "CardsGotByComp" once counted
    std::vector<ObjRef> somelist;                  // the deal's 48 non-jacks while divided
    std::vector<ObjRef> jackList;                  // the deal's 4 jacks while divided
    std::vector<ObjRef> playerCardList;            // the human's 24 cards, dealing order
    std::vector<ObjRef> computerCardList;          // the computer's 24 cards, dealing order
    std::vector<ObjRef> firstFourCards;            // the 4 first middle cards until laid
    std::vector<std::string> deck;                 // the 48 non-jack codes, shuffled
    std::vector<std::string> deckJack{"C10", "D10", "H10", "S10"};
    int jackForPlayer = 0;  // the jack draw of the deal, 1..100
    rules::Table dealt;     // the deal as the rules core shuffled and laid it

    // --- Phases ---------------------------------------------------------------------------
    void OnLoadEarly() override;  // 60 fps target, ResetData
    void OnLoadLate() override;   // the first deal of the match
    void OnFrame() override;      // turn indicator, pile dimming, score colours

    // --- Card codes (class-level) ---------------------------------------------------------
    // Characters 2 and 3 of the code: "S10" -> "10". "F00" gives "00", which no card has.
    static std::string_view CardValue(std::string_view code);
    // Jacks and aces 1, "C01" 2, "D09" 3, every other card 0.
    static int CardPoints(std::string_view code);
    // The 48 non-jack codes, suit by suit in the order of `suits`, each in the order of `values`.
    static std::vector<std::string> GenerateDeck(const TableState& table);
    // The rules core's shuffle on the game's random source.
    template <class T>
    static void Shuffle(std::vector<T>& list, Random& random);
    template <class T>
    void Shuffle(std::vector<T>& list) {
        Shuffle(list, GetApp().GetRandom());
    }

    // How the jack draw splits a deal (the rules core's split): non-jacks to the human and
    // jacks to the human (the computer gets 24 minus / 4 minus those).
    struct JackSplit {
        int playerNonJacks;
        int playerJacks;
    };
    static JackSplit JackSplitFor(int jackDraw);

    // --- Operations -----------------------------------------------------------------------
    void ResetData();
    void PlayCards();
    void DealCards();
    void DivideCards();
    // DivideCards with a given jack draw (1..100) instead of a random one.
    void DivideCardsWithDraw(int jackDraw);
    void PickFirstFour();
    void DealCardsPlayers();
    void PickCardsForPlayer();
    void PickCardsForComp();
    void PlaceHolderApp();
    void TurnPicker();
    void PlayTurnOne();
    void PlayTurnTwo();
    void CardCountDown(int c);
    void CardThrowingSound(int c);
    void CardsAddToPlayer();
    void CardsAddToComp();
    void CheckingFourCards();
    void ResetGottenCards();

    // Timed sequences; NewGameSetup starts ResetGottenCardsIE directly:
    //   deck->StartRoutine(deck->ResetGottenCardsIE());
    Routine ResetGottenCardsIE();
    Routine CardsAddToPlayerIE();
    Routine CardsAddToCompIE();

  private:
    Routine PlaceHolderAppIE();
    Routine CardCountDownIE(int i);
    Routine CardThrowingSoundIE(int i);
    void ScoreColours();
    void RequestBanner();
    void RecordTournamentStage();

  private:
    ObjRef deckStack_;  // the picture of the stack beneath the deck's top card
};

template <class T>
void DeckManager::Shuffle(std::vector<T>& list, Random& random) {
    rules::DrawFrom<Random> draw(random);
    rules::Shuffle(list, draw);
}

}  // namespace pisti
