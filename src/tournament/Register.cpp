// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/Game.h"
#include "tournament/ComponentPicker.h"
#include "tournament/DivisonManager.h"
#include "tournament/EntranceFee.h"
#include "tournament/LeaveMatchMaking.h"
#include "tournament/MatchMakingManager.h"
#include "tournament/OpponentPicker.h"
#include "tournament/SelectedDivison.h"
#include "tournament/TournamentPageInfo.h"
#include "tournament/TournamentPageTranslations.h"
#include "tournament/TrophyManager.h"

namespace pisti {

// Makes the components of the tournament and matchmaking pages known to the registry by name. Each
// Register call ties a text name to a class, Field ties a name to a data member and Op ties one to
// a method that can be called by name. The strings are independent of the C++ identifiers, so
// renaming a member does not rename its entry, and spellings such as "Divison" are part of the
// name.
void RegisterTournamentComponents(ComponentRegistry& registry) {
    // divisonRank is a number here but is saved as decimal text when PlayLocked changes the stored
    // division, so rank 3 becomes "3". entryFee decides whether the tile is playable.
    registry.Register<DivisonManager>("DivisonManager")
        .Field("entryFee", &DivisonManager::entryFee)
        .Field("divisonRank", &DivisonManager::divisonRank)
        .Field("stageId", &DivisonManager::stageId)
        .Field("stageBar", &DivisonManager::stageBar);
    // An empty marker class, so there is nothing to bind; it is useful only through its type.
    registry.Register<SelectedDivison>("SelectedDivison");
    registry.Register<EntranceFee>("EntranceFee");
    // The nine members are all ObjRef, so swapping two pointers still compiles and would light the
    // wrong shelf. OnLoadLate already runs both operations; registering them lets them be run
    // again by name.
    registry.Register<TrophyManager>("TrophyManager")
        .Field("trophyAma", &TrophyManager::trophyAma)
        .Field("trophyPro", &TrophyManager::trophyPro)
        .Field("trophyMas", &TrophyManager::trophyMas)
        .Field("containerAma", &TrophyManager::containerAma)
        .Field("containerPro", &TrophyManager::containerPro)
        .Field("containerMas", &TrophyManager::containerMas)
        .Field("countAma", &TrophyManager::countAma)
        .Field("countPro", &TrophyManager::countPro)
        .Field("countMas", &TrophyManager::countMas)
        .Op("ShowTrophies", &TrophyManager::ShowTrophies)
        .Op("TrophyCounters", &TrophyManager::TrophyCounters);
    // No fields, because the avatar and coin label are looked up by object name at each refresh.
    registry.Register<TournamentPageInfo>("TournamentPageInfo")
        .Op("GetPlayerInformation", &TournamentPageInfo::GetPlayerInformation);
    // NotEnoughCoins takes the fee as an argument and is reached through PlayLocked, so it has no
    // entry here.
    registry.Register<TournamentPageTranslations>("TournamentPageTranslations")
        .Field("playLockedCover", &TournamentPageTranslations::playLockedCover)
        .Field("noCoinsMessage", &TournamentPageTranslations::noCoinsMessage)
        .Op("changePlayButton", &TournamentPageTranslations::changePlayButton)
        .Op("changeTexts", &TournamentPageTranslations::changeTexts)
        .Op("PlayLocked", &TournamentPageTranslations::PlayLocked);

    // PickNumber is also an operation of ComponentPicker below; the component name in front keeps
    // the two apart, as in "ButtonController.PlayTournamentGame".
    registry.Register<OpponentPicker>("OpponentPicker")
        .Op("PickOpponent", &OpponentPicker::PickOpponent)
        .Op("PickNumber", &OpponentPicker::PickNumber);
    registry.Register<ComponentPicker>("ComponentPicker")
        .Op("PickComponent", &ComponentPicker::PickComponent)
        .Op("PickNumber", &ComponentPicker::PickNumber);
    // The word order differs from TrophyManager: amaTrophy and masterTrophy here, trophyAma and
    // trophyMas there.
    registry.Register<MatchMakingManager>("MatchMakingManager")
        .Field("playerAvatar", &MatchMakingManager::playerAvatar)
        .Field("compAvatar", &MatchMakingManager::compAvatar)
        .Field("playerNameText", &MatchMakingManager::playerNameText)
        .Field("compNameText", &MatchMakingManager::compNameText)
        .Field("gameType", &MatchMakingManager::gameType)
        .Field("stageText", &MatchMakingManager::stageText)
        .Field("friendlyMatch", &MatchMakingManager::friendlyMatch)
        .Field("tournamentStage", &MatchMakingManager::tournamentStage)
        .Field("amaCoins", &MatchMakingManager::amaCoins)
        .Field("proCoins", &MatchMakingManager::proCoins)
        .Field("masterCoins", &MatchMakingManager::masterCoins)
        .Field("amaTrophy", &MatchMakingManager::amaTrophy)
        .Field("proTrophy", &MatchMakingManager::proTrophy)
        .Field("masterTrophy", &MatchMakingManager::masterTrophy)
        .Field("numberThree", &MatchMakingManager::numberThree)
        .Field("numberTwo", &MatchMakingManager::numberTwo)
        .Field("numberOne", &MatchMakingManager::numberOne);
    registry.Register<LeaveMatchMaking>("LeaveMatchMaking")
        .Field("leaveCover", &LeaveMatchMaking::leaveCover)
        .Field("leavePopup", &LeaveMatchMaking::leavePopup)
        .Field("questionText", &LeaveMatchMaking::questionText)
        .Field("yesText", &LeaveMatchMaking::yesText)
        .Field("noText", &LeaveMatchMaking::noText)
        .Op("Leave", &LeaveMatchMaking::Leave)
        .Op("Stay", &LeaveMatchMaking::Stay);
}

}  // namespace pisti
