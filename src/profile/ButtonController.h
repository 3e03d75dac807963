#pragma once

#include <string>

#include "platform/App.h"

namespace pisti {

// The controls of the landing page and the tournament page: the play buttons, home and quit,
// the settings popup and its choices, and the daily calendar's buttons. Every choice is
// stored at once; the screens that use it read it when they load or every frame.
class ButtonController : public Component {
  public:
    ObjRef popupCover;         // dark cover behind the settings or calendar popup
    ObjRef settingPopup;       // the settings popup
    ObjRef dailyPopup;         // the daily challenge calendar popup
    bool burstAction = false;  // the calendar's trophy glow has been started on this screen

    void OnLoadEarly() override;
    void OnFrame() override;

    // Play buttons and screen changes.
    void PlayNormalGame();
    void GoTournamentGame();
    void PlayTournamentGame();
    void HomeButton();
    void QuitGame();
    void ClearPrefs();

    // Settings popup.
    void ShowSettings();
    void HideSettings();
    Routine HideSettingsIE();
    void ChangeGameBg();
    void ChangeTheme();
    void ChangeCardStyle();
    void ChangeCardColor();
    void ChangePlayerAvatar();
    void ChangeGameLanguage();
    void ChangeGameSound();
    void ResetSettings();
    void ChangePlayerName();
    // Refreshes the settings popup's icons and labels from the store (every frame while shown).
    void RefreshSettingsDisplay();

    // Daily challenge calendar. The calendar's own rules (date selection, the shown month,
    // the trophy) belong to DailyChallengeManager; these reach it by operation name, so the
    // landing page works whether or not the calendar is on it:
    //   DailyChallengeManager.PickDayofChallenge (int day), .TrophyAnimation, .TrophyStateFalse,
    //   .CheckDailyPisti, and for the arrows and the highlight
    //   DailyChallengeManager.LeftArrow, .RightArrow, .SelectTodayHighlight.
    void ShowDailyPopup();
    void HideDailyPopup();
    Routine HideDailyPopupIE();
    void LeftArrow();
    void RightArrow();
    void PlayPastDates();
};

}  // namespace pisti
