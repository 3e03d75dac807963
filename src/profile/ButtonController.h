// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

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
    // Optional cover of the settings popup alone, when it must lie over objects that
    // `popupCover` lies under; without it the settings popup uses `popupCover`.
    ObjRef settingCover;

    void OnLoadEarly() override;
    void OnFrame() override;
    // The back key closes the popup that is open.
    bool OnKey(std::string_view key) override;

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
    // The apply button: keeps a typed name, clears the field and closes the popup.
    void ApplySettings();
    // Refreshes the settings popup's icons and labels from the store (every frame while shown).
    void RefreshSettingsDisplay();

    // Daily challenge calendar. The calendar's own rules (date selection, the shown month,
    // the trophy) belong to DailyChallengeManager; these reach it by operation name, so the
    // landing page works whether or not the calendar is on it:
    //   DailyChallengeManager.SelectTodayHighlight, .TrophyAnimation, .SelectTodayInShownMonth,
    //   .LeftArrow, .RightArrow, .PlayPastDates.
    void ShowDailyPopup();
    void HideDailyPopup();
    Routine HideDailyPopupIE();
    void LeftArrow();
    void RightArrow();
    void PlayPastDates();

  private:
    ObjRef SettingsCover() const;
};

}  // namespace pisti
