// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/Game.h"
#include "opponent/ComputerPlayTurn.h"
#include "opponent/PistiManager.h"
#include "opponent/TableHelp.h"
#include "table/Cards.h"
#include "table/EndTurnManager.h"
#include "table/GottenCardsManager.h"
#include "table/PlayerInput.h"
#include "table/ScoreManager.h"
#include "table/SmallTurnManager.h"
#include "table/ThreeCardManager.h"

namespace pisti {

// Makes the table's components available by name, together with the fields that can be set and the
// operations that can be called from outside the class. Each string repeats the C++ identifier it
// stands for, but the compiler does not tie the two together: renaming a member leaves its old
// string in place, and whatever refers to it by name depends on that string. Members left out here
// are filled in by the components themselves.
void RegisterPlayComponents(ComponentRegistry& registry) {
    // The target's resting height and the banner are not registered because OnLoadLate works them
    // out. DismissHint is also called from OnFrame when the player's hand shrinks.
    registry.Register<TableHelp>("TableHelp")
        .Field("target", &TableHelp::target)
        .Field("hint", &TableHelp::hint)
        .Field("hintText", &TableHelp::hintText)
        .Op("DismissHint", &TableHelp::DismissHint);
    registry.Register<Cards>("Cards")
        .Op("OnClick", &Cards::OnClick)
        .Op("PistiMadeP", &Cards::PistiMadeP)
        .Op("CardsGottenByP", &Cards::CardsGottenByP)
        .Op("SmallTurnP", &Cards::SmallTurnP)
        .Op("EndofTurnP", &Cards::EndofTurnP)
        .Op("ComputerTurn", &Cards::ComputerTurn)
        .Op("AlignCardsB", &Cards::AlignCardsB);
    // deckParent is registered again for ComputerPlayTurn and PistiManager, so a change to that
    // name has to be made in all three places.
    registry.Register<GottenCardsManager>("GottenCardsManager")
        .Field("deckParent", &GottenCardsManager::deckParent)
        .Op("CardsGottenBy", &GottenCardsManager::CardsGottenBy);
    registry.Register<ThreeCardManager>("ThreeCardManager")
        .Field("threeCardPopupContainer", &ThreeCardManager::threeCardPopupContainer)
        .Field("threeCardDemContainer", &ThreeCardManager::threeCardDemContainer)
        .Field("threeCardFirst", &ThreeCardManager::threeCardFirst)
        .Field("threeCardSecond", &ThreeCardManager::threeCardSecond)
        .Field("threeCardThird", &ThreeCardManager::threeCardThird)
        .Op("showThreeCard", &ThreeCardManager::showThreeCard)
        .Op("CloseThreeCardPopup", &ThreeCardManager::CloseThreeCardPopup);
    registry.Register<SmallTurnManager>("SmallTurnManager")
        .Field("compContainer", &SmallTurnManager::compContainer)
        .Op("SmallTurn", &SmallTurnManager::SmallTurn);
    registry.Register<EndTurnManager>("EndTurnManager")
        .Field("deckPlaceHolder", &EndTurnManager::deckPlaceHolder)
        .Op("EndofTurn", &EndTurnManager::EndofTurn)
        .Op("NewGameSetup", &EndTurnManager::NewGameSetup);
    registry.Register<ScoreManager>("ScoreManager")
        .Op("AddThreeToPlayer", &ScoreManager::AddThreeToPlayer)
        .Op("AddThreeToComp", &ScoreManager::AddThreeToComp);
    // Has fields only; no operation can be called by name.
    registry.Register<PlayerInput>("PlayerInput")
        .Field("autoplayMinPause", &PlayerInput::autoplayMinPause)
        .Field("autoplayMaxPause", &PlayerInput::autoplayMaxPause);
    registry.Register<ComputerPlayTurn>("ComputerPlayTurn")
        .Field("deckParent", &ComputerPlayTurn::deckParent)
        .Field("InitialPos", &ComputerPlayTurn::InitialPos)
        .Field("midContainer", &ComputerPlayTurn::midContainer)
        .Op("FirstComputerTurn", &ComputerPlayTurn::FirstComputerTurn);
    // PistiMade is the sole entry point, since it starts the other steps in order.
    // playerCardHolder is looked up in OnLoadEarly, and deckParent supplies the deck count for the
    // hand-over.
    registry.Register<PistiManager>("PistiManager")
        .Field("pistiIcon", &PistiManager::pistiIcon)
        .Field("deckParent", &PistiManager::deckParent)
        .Op("PistiMade", &PistiManager::PistiMade);
}

}  // namespace pisti
