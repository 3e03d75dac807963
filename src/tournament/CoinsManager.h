// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/App.h"

namespace pisti {

// Tournament payouts: what each division pays for a lost quarter final, semi final or final
// and for a won final, plus the trophies of the three grand finals.
class CoinsManager : public Component {
  public:
    enum class Payout { QuarterLose, SemiLose, FinalLose, FinalWin };

    void FinalWinCase();
    void FinalLoseCase();
    void SemiLoseCase();
    void QuarterLoseCase();

    // The amount a stage key ("DIV4_STAGE") pays for an outcome; nothing for a key outside
    // the table.
    static std::optional<int> PayoutFor(std::string_view stageKey, Payout outcome);
    // The trophy key won with the final of a grand-final division, or empty.
    static std::string TrophyFor(std::string_view stageKey);
    // Credits the current division's amount for the outcome (and the trophy of a won grand
    // final) and remembers it in `payoutAmount`.
    static void RunCase(App& app, Payout outcome);
};

}  // namespace pisti
