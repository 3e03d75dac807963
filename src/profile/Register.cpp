#include "game/Game.h"
#include "profile/ButtonController.h"
#include "profile/LandingPageTranslations.h"
#include "profile/LandingPlayerInfo.h"
#include "profile/ScreenBackground.h"
#include "profile/SettingTranslations.h"
#include "profile/UserPrefsContoller.h"

namespace pisti {

void RegisterProfileComponents(ComponentRegistry& registry) {
    registry.Register<UserPrefsContoller>("UserPrefsContoller")
        .Op("PlayerName", &UserPrefsContoller::PlayerName);
    registry.Register<ButtonController>("ButtonController")
        .Field("popupCover", &ButtonController::popupCover)
        .Field("settingPopup", &ButtonController::settingPopup)
        .Field("dailyPopup", &ButtonController::dailyPopup)
        .Field("burstAction", &ButtonController::burstAction)
        .Field("settingCover", &ButtonController::settingCover)
        .Op("PlayNormalGame", &ButtonController::PlayNormalGame)
        .Op("GoTournamentGame", &ButtonController::GoTournamentGame)
        .Op("PlayTournamentGame", &ButtonController::PlayTournamentGame)
        .Op("HomeButton", &ButtonController::HomeButton)
        .Op("QuitGame", &ButtonController::QuitGame)
        .Op("ClearPrefs", &ButtonController::ClearPrefs)
        .Op("ShowSettings", &ButtonController::ShowSettings)
        .Op("HideSettings", &ButtonController::HideSettings)
        .Op("ChangeGameBg", &ButtonController::ChangeGameBg)
        .Op("ChangeTheme", &ButtonController::ChangeTheme)
        .Op("ChangeCardStyle", &ButtonController::ChangeCardStyle)
        .Op("ChangeCardColor", &ButtonController::ChangeCardColor)
        .Op("ChangePlayerAvatar", &ButtonController::ChangePlayerAvatar)
        .Op("ChangeGameLanguage", &ButtonController::ChangeGameLanguage)
        .Op("ChangeGameSound", &ButtonController::ChangeGameSound)
        .Op("ResetSettings", &ButtonController::ResetSettings)
        .Op("ChangePlayerName", &ButtonController::ChangePlayerName)
        .Op("ApplySettings", &ButtonController::ApplySettings)
        .Op("ShowDailyPopup", &ButtonController::ShowDailyPopup)
        .Op("HideDailyPopup", &ButtonController::HideDailyPopup)
        .Op("LeftArrow", &ButtonController::LeftArrow)
        .Op("RightArrow", &ButtonController::RightArrow)
        .Op("PlayPastDates", &ButtonController::PlayPastDates);
    registry.Register<LandingPageTranslations>("LandingPageTranslations");
    registry.Register<SettingTranslations>("SettingTranslations")
        .Field("namePlace", &SettingTranslations::namePlace);
    registry.Register<ScreenBackground>("ScreenBackground")
        .Field("background", &ScreenBackground::background);
    registry.Register<LandingPlayerInfo>("LandingPlayerInfo")
        .Op("GetPlayerInformation", &LandingPlayerInfo::GetPlayerInformation);
}

}  // namespace pisti
