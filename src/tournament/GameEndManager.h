// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/App.h"
#include "tournament/CoinsManager.h"

namespace pisti {

// The end-of-match popup and the settlement of the match into the profile: pisti and win
// totals, the tournament stage, payouts and trophies, and the daily challenge.
class GameEndManager : public Component {
  public:
    ObjRef gameEndCover;      // dark cover behind the popup, so the table no longer reacts
    ObjRef gameEndContainer;  // the popup; its picture's alpha is animated
    ObjRef playerEndScore, compEndScore;
    ObjRef playerEndPisti, compEndPisti;
    ObjRef playerEndTitle, compEndTitle;  // names
    ObjRef playerEndState, compEndState;  // tournament state of each side
    ObjRef endWonTitle, endLostTitle;
    ObjRef endGameGreenButton;  // label of the main button
    ObjRef playerGameEndCoinsContainer, compGameEndCoinsContainer;
    ObjRef playerEndPicture, compEndPicture;

    static Color WinColor() { return Color::Bytes(64, 252, 100, 255); }
    static Color LossColor() { return Color::Bytes(255, 100, 100, 255); }

    void OnLoadEarly() override;  // popup hidden: scale 0, alpha 0
    void OnLoadLate() override;   // gameLost cleared, interstitial requested

    // Called once per match when it is decided; each shows the popup and settles the match.
    void YouWinPopup();
    void YouLostPopup();
    // Lowers the selected challenge date's count by the match's pistis and pays its reward once.
    void DailyChallengeAction();
    // One side of a table of three or four, as the result popup lists it.
    struct Standing {
        std::string name, avatar;   // avatar: a picture path
        std::string partnerName;    // a partnership's second player, on a line of its own
        std::string partnerAvatar;  // a partnership's second face
        int score = 0, pistis = 0;
        bool human = false, winner = false;
    };
    // Lists every side, in the order given (the winner first), in place of the two-side view.
    void ShowStandings(const std::vector<Standing>& sides, bool turkish);

    // Whether the match was decided and stored (the popup opened).
    bool Settled() const { return settled_; }
    // A tournament match given up before its end (the close question, home, a new game)
    // counts as played and lost: its stage is gone with it.
    void RecordAbandonedMatch();

  private:
    void StableContent();
    void CoinsDemonstration();
    void NextRoundButton();
    void SpinBursts();
    void ShowPopup();
    void ShowCover();
    void SetText(ObjRef& label, const std::string& field, const std::string& text);
    void SetColor(ObjRef& label, const std::string& field, Color color);
    void ShowAvatars();
    void SetBackground(const std::string& picture);
    void OpenPayout(CoinsManager::Payout outcome);
    bool Turkish() const;
    bool StartSettling();
    void RecordStatistics(bool won, const std::string& wonDatesBefore);

    bool settled_ = false;  // a match is settled once, whichever popup opened
};

}  // namespace pisti
