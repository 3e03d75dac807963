// SPDX-License-Identifier: GPL-3.0-or-later
#include "daily/DailyRewardManager.h"
#include "game/Game.h"
#include "opponent/GameButtonController.h"
#include "tournament/CoinsManager.h"
#include "tournament/GameEndManager.h"
#include "tournament/PayoutManager.h"

namespace pisti {

// Registers the components that act once a match is over, together with the game screen's buttons
// and the daily reward popup, under the names by which they are bound and called. The classes come
// from several folders but work as one flow: a payout case in CoinsManager leaves its amount in
// the shared TournamentState, and PayoutManager counts up to it. Nothing runs here; the function
// only fills the registry, so it has to be called before an App is built from that registry.
void RegisterResultComponents(ComponentRegistry& registry) {
    // Most fields come in player and comp pairs, and each string has to stay beside the pointer of
    // the same side. YouLostPopup and PlayAgain of GameButtonController are linked through
    // TournamentState.gameLost, not through a field.
    registry.Register<GameEndManager>("GameEndManager")
        .Field("gameEndCover", &GameEndManager::gameEndCover)
        .Field("gameEndContainer", &GameEndManager::gameEndContainer)
        .Field("playerEndScore", &GameEndManager::playerEndScore)
        .Field("compEndScore", &GameEndManager::compEndScore)
        .Field("playerEndPisti", &GameEndManager::playerEndPisti)
        .Field("compEndPisti", &GameEndManager::compEndPisti)
        .Field("playerEndTitle", &GameEndManager::playerEndTitle)
        .Field("compEndTitle", &GameEndManager::compEndTitle)
        .Field("playerEndState", &GameEndManager::playerEndState)
        .Field("compEndState", &GameEndManager::compEndState)
        .Field("endWonTitle", &GameEndManager::endWonTitle)
        .Field("endLostTitle", &GameEndManager::endLostTitle)
        .Field("endGameGreenButton", &GameEndManager::endGameGreenButton)
        .Field("playerGameEndCoinsContainer", &GameEndManager::playerGameEndCoinsContainer)
        .Field("compGameEndCoinsContainer", &GameEndManager::compGameEndCoinsContainer)
        .Field("playerEndPicture", &GameEndManager::playerEndPicture)
        .Field("compEndPicture", &GameEndManager::compEndPicture)
        .Op("YouWinPopup", &GameEndManager::YouWinPopup)
        .Op("YouLostPopup", &GameEndManager::YouLostPopup)
        .Op("DailyChallengeAction", &GameEndManager::DailyChallengeAction);

    // Has operations only: the result travels in TournamentState.payoutAmount. A case has to have
    // set it by the time the first counting step runs, one frame after ShowPayoutPopup; with an
    // amount of 0 that step ends at once and the counter stays still.
    registry.Register<CoinsManager>("CoinsManager")
        .Op("FinalWinCase", &CoinsManager::FinalWinCase)
        .Op("FinalLoseCase", &CoinsManager::FinalLoseCase)
        .Op("SemiLoseCase", &CoinsManager::SemiLoseCase)
        .Op("QuarterLoseCase", &CoinsManager::QuarterLoseCase);

    // Only payoutPopup is required: without it ShowPayoutPopup logs a warning and returns, while
    // the other objects are skipped when absent. The sparkles are animated in the order A to F, so
    // exchanging two of these pointers compiles but changes the sequence. The animation helpers
    // have no entry because ShowPayoutPopup starts them.
    registry.Register<PayoutManager>("PayoutManager")
        .Field("payoutPopup", &PayoutManager::payoutPopup)
        .Field("payoutBlackBg", &PayoutManager::payoutBlackBg)
        .Field("rewardAmountText", &PayoutManager::rewardAmountText)
        .Field("claimText", &PayoutManager::claimText)
        .Field("sparkleA", &PayoutManager::sparkleA)
        .Field("sparkleB", &PayoutManager::sparkleB)
        .Field("sparkleC", &PayoutManager::sparkleC)
        .Field("sparkleD", &PayoutManager::sparkleD)
        .Field("sparkleE", &PayoutManager::sparkleE)
        .Field("sparkleF", &PayoutManager::sparkleF)
        .Field("solidShine", &PayoutManager::solidShine)
        .Op("ShowPayoutPopup", &PayoutManager::ShowPayoutPopup)
        .Op("HidePayoutPopup", &PayoutManager::HidePayoutPopup);

    // The decision popup is shared by several questions, and TournamentState.popupCase remembers
    // which one is open, so YesButton and NoButton need no operation per question.
    registry.Register<GameButtonController>("GameButtonController")
        .Field("popupCoverFirst", &GameButtonController::popupCoverFirst)
        .Field("settingPopup", &GameButtonController::settingPopup)
        .Field("decisionPopup", &GameButtonController::decisionPopup)
        .Field("gameSound", &GameButtonController::gameSound)
        .Field("decisionPopupContent", &GameButtonController::decisionPopupContent)
        .Field("yesButtonText", &GameButtonController::yesButtonText)
        .Field("noButtonText", &GameButtonController::noButtonText)
        .Op("ShowSettings", &GameButtonController::ShowSettings)
        .Op("HideSettings", &GameButtonController::HideSettings)
        .Op("ChangeGameSound", &GameButtonController::ChangeGameSound)
        .Op("HomeButton", &GameButtonController::HomeButton)
        .Op("NewGameButton", &GameButtonController::NewGameButton)
        .Op("YesButton", &GameButtonController::YesButton)
        .Op("NoButton", &GameButtonController::NoButton)
        .Op("EndGameHomeButton", &GameButtonController::EndGameHomeButton)
        .Op("PlayAgain", &GameButtonController::PlayAgain)
        .Op("EndGameClaim", &GameButtonController::EndGameClaim)
        .Op("HideDailyReward", &GameButtonController::HideDailyReward)
        .Op("CloseThreeCardPopup", &GameButtonController::CloseThreeCardPopup);

    // HideDailyRewardPopup belongs to this component; the similar HideDailyReward above is an
    // operation of GameButtonController, and the two names are not interchangeable.
    registry.Register<DailyRewardManager>("DailyRewardManager")
        .Field("dailyRewardPopup", &DailyRewardManager::dailyRewardPopup)
        .Field("dailyBlackBg", &DailyRewardManager::dailyBlackBg)
        .Field("dailyShine", &DailyRewardManager::dailyShine)
        .Field("dailyTitle", &DailyRewardManager::dailyTitle)
        .Field("dailyRewardAmount", &DailyRewardManager::dailyRewardAmount)
        .Op("ShowDailyRewardPopup", &DailyRewardManager::ShowDailyRewardPopup)
        .Op("HideDailyRewardPopup", &DailyRewardManager::HideDailyRewardPopup);
}

}  // namespace pisti
