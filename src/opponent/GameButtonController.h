// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "platform/App.h"

namespace pisti {

// The buttons of the game screen: the in-game settings popup (sound, home, new game, each way
// out confirmed by a yes/no question), the end-of-match buttons and three popup closers.
class GameButtonController : public Component {
  public:
    ObjRef popupCoverFirst;  // dark cover behind the settings and decision popups
    ObjRef settingPopup;
    ObjRef decisionPopup;
    ObjRef gameSound;  // sound toggle; its picture shows the sound state
    ObjRef decisionPopupContent;
    ObjRef yesButtonText, noButtonText;

    static constexpr const char* kSoundOffIcon = "Images/SettingPopup/SoundOffIcon";
    static constexpr const char* kSoundOnIcon = "Images/SettingPopup/SoundOnIcon";

    void OnLoadEarly() override;
    void OnFrame() override;
    // Escape opens the settings, or closes whatever popup is on top.
    bool OnKey(std::string_view key) override;
    // Closing the window while the match is undecided asks first, with the decision popup.
    bool OnCloseRequest() override;

    void ShowSettings();
    void HideSettings();
    Routine HideSettingsIE();
    void ChangeGameSound();
    void HomeButton();
    void NewGameButton();
    Routine HomeButtonIE();
    void YesButton();
    Routine YesButtonIE();
    void NoButton();
    Routine NoButtonIE();
    void EndGameHomeButton();
    void PlayAgain();
    void EndGameClaim();
    void HideDailyReward();
    void CloseThreeCardPopup();
    // Whether leaving now would throw away an undecided match (and a tournament stage).
    bool MatchAtStake() const;

    // The texts of the decision popup for a question and a language.
    static std::string QuestionText(std::string_view popupCase, std::string_view language);
    static std::string YesText(std::string_view popupCase, std::string_view language);
    static std::string NoText(std::string_view popupCase, std::string_view language);
    // The screen play again leads to.
    static std::string PlayAgainDestination(std::string_view gameType, int realStage,
                                            bool gameLost);

  private:
    bool AdBeforeLeaving(bool playAgain);
    Routine LeaveAfterAdIE(bool playAgain);
    void AnswerNoIfAsked();
    void HoldTable();
    void ReleaseTable();
    Routine AskToCloseIE();
    Routine StayIE();

    bool busy_ = false;           // a popup is moving; a second tap waits for it
    bool leaving_ = false;        // "yes" was pressed: the screen is being left anyway
    bool noWhenOpen_ = false;     // "no" (or Escape) came while the question was opening
    bool adAfterResult_ = false;  // the advertisement between matches had its turn
};

}  // namespace pisti
