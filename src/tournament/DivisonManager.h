// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/App.h"

namespace pisti {

// One division tile of the tournament page ("Div1".."Div12"): its lock, stage bar and
// selection, and the tap that selects it.
class DivisonManager : public Component {
  public:
    int entryFee = 0;     // coins needed to start a run
    int divisonRank = 0;  // the division number, 1..12
    ObjRef stageId;       // label showing the stage of a run under way
    ObjRef stageBar;      // shown while a run is under way

    void OnLoadLate() override;  // CompetenceCheck, TitleCheck, SelectedDivisonManager
    bool OnTap() override;
    bool AnswersTaps() const override { return true; }

    // Locked: the balance is below the fee while no run is under way.
    static bool IsLocked(int coins, int entryFee, int stage) {
        return coins < entryFee && stage == 0;
    }
    // The stage label of a run under way, for "TR" and "ENG" only; nothing otherwise.
    static std::optional<std::string> StageLabel(int stage, std::string_view language);
    // "TURNUVAYA BAŞLA"/"START TOURNAMENT" or "DEVAM ET"/"CONTINUE"; nothing for other languages.
    static std::optional<std::string> PlayButtonLabel(int stage, std::string_view language);
    // Whether a group title is lit: a run under way in one of its divisions, or enough coins.
    static bool GroupLit(KeyValueStore& store, int firstDivision, int threshold);
    // The tile of the division stored under "Last Tournament", if it is on the screen.
    static DivisonManager* CurrentTile(App& app);
    // Writes the play button label for a stage ("PlayButtonText").
    static void WritePlayButton(App& app, int stage);

    std::string StageKeyOfTile() const;

  private:
    void Press();
    void ShowTileInfo();
    static void ClearSelection(App& app);
    void CompetenceCheck();
    void TitleCheck();
    void SelectedDivisonManager();

    std::optional<Vec3> restScale_;  // the content's scale, to which every press returns
};

}  // namespace pisti
