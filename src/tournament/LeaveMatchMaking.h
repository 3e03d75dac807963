// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "platform/App.h"

namespace pisti {

// Escape on the matchmaking page goes back: to the tournament page in a tournament, else to
// the landing page. A tournament run whose entry fee was just paid is asked about first (the
// fee is not given back), and the countdown waits for the answer; so is the window's close.
class LeaveMatchMaking : public Component {
  public:
    ObjRef leaveCover, leavePopup;
    ObjRef questionText, yesText, noText;

    void OnLoadEarly() override;  // popup and cover hidden
    bool OnKey(std::string_view key) override;
    bool OnCloseRequest() override;

    void Leave();     // "yes": back a screen (or, asked by the window's close, quit)
    void Stay();      // "no": the countdown goes on
    void AskLeave();  // Escape: leaves, or asks first

    // Where going back leads, and whether it throws away a fee paid on the way in.
    static std::string Destination(std::string_view gameType);
    static bool FeeAtStake(std::string_view gameType, int storedStage, int feePaid);
    static std::string QuestionText(std::string_view language, bool closing = false);
    static std::string YesText(std::string_view language, bool closing = false);
    static std::string NoText(std::string_view language);

    bool Asking() const { return leavePopup && leavePopup->ActiveInTree(); }

  private:
    bool FeeAtStakeNow();
    void Ask(bool closingGame);
    Routine StayIE();
    bool hiding_ = false;
    bool closingGame_ = false;  // the question came from the window's close
};

}  // namespace pisti
