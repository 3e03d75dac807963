// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/Game.h"
#include "opponent/AlignmentManagement.h"
#include "opponent/AlphaController.h"
#include "opponent/ScoreAnimation.h"
#include "opponent/SoundManager.h"
#include "profile/UserPreferences.h"
#include "profile/UsersInformation.h"
#include "table/DealSummary.h"
#include "table/DeckManager.h"
#include "table/PlayerCardHolder.h"
#include "table/SeatTableManager.h"
#include "table/Selectable.h"
#include "table/StageText.h"
#include "table/TurnIndicator.h"
#include "table/UpdateSprite.h"

namespace pisti {

// The table and its presentation: deck, card views, layout, feedback, themes.
void RegisterTableComponents(ComponentRegistry& registry) {
    // Binds the table and presentation components to string names, together with the fields and
    // operations that can be reached by name. Each Register call opens an entry, and the Field and
    // Op calls chained to it add to that entry. The strings are plain literals that the compiler
    // does not compare with the members, so renaming a member in C++ leaves its registered name as
    // it was.
    registry.Register<SeatTableManager>("SeatTableManager");
    // Hide is bound by name, while Show takes a DealFigures and is called directly by
    // SeatTableManager.
    registry.Register<DealSummary>("DealSummary")
        .Field("panel", &DealSummary::panel)
        .Op("Hide", &DealSummary::Hide);
    // Some of these operations, such as PlayTurnOne, CardsAddToPlayer and CardsAddToComp, are also
    // called directly by GottenCardsManager, so a change to them must suit both routes.
    registry.Register<DeckManager>("DeckManager")
        .Field("cardTemplate", &DeckManager::cardTemplate)
        .Field("deckParent", &DeckManager::deckParent)
        .Field("midContainer", &DeckManager::midContainer)
        .Field("deckPlaceHolder", &DeckManager::deckPlaceHolder)
        .Op("PlayCards", &DeckManager::PlayCards)
        .Op("DealCards", &DeckManager::DealCards)
        .Op("DivideCards", &DeckManager::DivideCards)
        .Op("PickFirstFour", &DeckManager::PickFirstFour)
        .Op("DealCardsPlayers", &DeckManager::DealCardsPlayers)
        .Op("TurnPicker", &DeckManager::TurnPicker)
        .Op("PlayTurnOne", &DeckManager::PlayTurnOne)
        .Op("PlayTurnTwo", &DeckManager::PlayTurnTwo)
        .Op("CardCountDown", &DeckManager::CardCountDown)
        .Op("CardThrowingSound", &DeckManager::CardThrowingSound)
        .Op("CardsAddToPlayer", &DeckManager::CardsAddToPlayer)
        .Op("CardsAddToComp", &DeckManager::CardsAddToComp)
        .Op("CheckingFourCards", &DeckManager::CheckingFourCards)
        .Op("ResetGottenCards", &DeckManager::ResetGottenCards);
    registry.Register<Selectable>("Selectable").Field("faceUp", &Selectable::faceUp);
    registry.Register<UpdateSprite>("UpdateSprite");
    // The class is an empty marker, so there is nothing to bind; GottenCardsManager looks it up to
    // count the cards in hand.
    registry.Register<PlayerCardHolder>("PlayerCardHolder");
    registry.Register<TurnIndicator>("TurnIndicator")
        .Op("PlayerTurnIndicator", &TurnIndicator::PlayerTurnIndicator);
    registry.Register<StageText>("StageText");

    // GottenCardsManager calls the player and computer alignments directly when a capture begins.
    registry.Register<AlignmentManagement>("AlignmentManagement")
        .Op("AlignCardsFirst", &AlignmentManagement::AlignCardsFirst)
        .Op("AlignCardsPlayer", &AlignmentManagement::AlignCardsPlayer)
        .Op("AlignCardsComp", &AlignmentManagement::AlignCardsComp);
    // Both operations are also called from C++, by GottenCardsManager after a scoring capture and
    // by ScoreManager after the majority bonus.
    registry.Register<ScoreAnimation>("ScoreAnimation")
        .Op("PointAnimPlayer", &ScoreAnimation::PointAnimPlayer)
        .Op("PointAnimComp", &ScoreAnimation::PointAnimComp);
    registry.Register<AlphaController>("AlphaController")
        .Op("gottenCardsAlpha", &AlphaController::gottenCardsAlpha);
    // Field and operation names here can differ by the case of one letter, as with throwingCard
    // and ThrowingCard or madePisti and MadePisti, so the spelling must be kept exactly.
    registry.Register<SoundManager>("SoundManager")
        .Field("throwingCard", &SoundManager::throwingCard)
        .Field("madePisti", &SoundManager::madePisti)
        .Field("winGame", &SoundManager::winGame)
        .Field("applause", &SoundManager::applause)
        .Field("cardLanded", &SoundManager::cardLanded)
        .Field("tokenSound", &SoundManager::tokenSound)
        .Op("ThrowingCard", &SoundManager::ThrowingCard)
        .Op("MadePisti", &SoundManager::MadePisti)
        .Op("GottenBySound", &SoundManager::GottenBySound)
        .Op("TokenSound", &SoundManager::TokenSound)
        .Op("WinGameSound", &SoundManager::WinGameSound)
        .Op("YouLoseSound", &SoundManager::YouLoseSound);

    // This entry has operations and no fields; the next one has fields and no operations.
    registry.Register<UserPreferences>("UserPreferences")
        .Op("ThemeForBackOfCards", &UserPreferences::ThemeForBackOfCards)
        .Op("ThemeForBg", &UserPreferences::ThemeForBg)
        .Op("ThemeForContainers", &UserPreferences::ThemeForContainers);
    registry.Register<UsersInformation>("UsersInformation")
        .Field("playerNamePlace", &UsersInformation::playerNamePlace)
        .Field("compNamePlace", &UsersInformation::compNamePlace)
        .Field("playerAvatarPlace", &UsersInformation::playerAvatarPlace)
        .Field("compAvatarPlace", &UsersInformation::compAvatarPlace);
}

}  // namespace pisti
