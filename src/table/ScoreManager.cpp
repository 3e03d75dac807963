// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/ScoreManager.h"

#include "opponent/ScoreAnimation.h"
#include "rules/Rules.h"
#include "table/PlayLinks.h"

namespace pisti {

// Adds the majority bonus to one side's score, then refreshes that side's label, looked up here at
// load, and plays its score animation; the plain methods just start the matching routine.
void ScoreManager::OnLoadEarly() {
    playerScoreContainer = GetApp().Find("PlayerScore");
    compScoreContainer = GetApp().Find("CompScore");
}

void ScoreManager::AddThreeToPlayer() {
    StartRoutine(AddThreeToPlayerIE());
}
void ScoreManager::AddThreeToComp() {
    StartRoutine(AddThreeToCompIE());
}

Routine ScoreManager::AddThreeToPlayerIE() {
    TableState& table = Run(*this).table;
    table.playerScore += rules::kMajorityBonus;
    co_await Wait(0.2);
    // The score is read again after the wait, so points added in the meantime show up in the label
    // too.
    ShowNumber(*this, playerScoreContainer, table.playerScore);
    if (auto* anim = Peer<ScoreAnimation>(*this, "ScoreAnimation")) anim->PointAnimPlayer();
}

Routine ScoreManager::AddThreeToCompIE() {
    TableState& table = Run(*this).table;
    table.compScore += rules::kMajorityBonus;
    co_await Wait(0.2);
    ShowNumber(*this, compScoreContainer, table.compScore);
    if (auto* anim = Peer<ScoreAnimation>(*this, "ScoreAnimation")) anim->PointAnimComp();
}

}  // namespace pisti
