// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/Game.h"
#include "profile/BalanceCountUp.h"
#include "profile/ButtonController.h"
#include "profile/ComputerLevelChoice.h"
#include "profile/DealSummaryChoice.h"
#include "profile/HelpPopups.h"
#include "profile/LandingPageTranslations.h"
#include "profile/LandingPlayerInfo.h"
#include "profile/ScreenBackground.h"
#include "profile/ScrollList.h"
#include "profile/SettingTranslations.h"
#include "profile/StoreNoticeStrip.h"
#include "profile/TableChoice.h"
#include "profile/UserPrefsContoller.h"

namespace pisti {

// Fills the registry with this subsystem's components, giving each type a string name and, where
// it has members to expose, string names for those too. Each Register call starts a chain: Field
// pairs a name with a pointer to a data member, Op pairs one with a pointer to a method, and the
// chain ends at its semicolon. The strings are separate from the C++ identifiers, so renaming a
// member leaves its string as it was. The member pointers are formed outside the classes, so
// whatever is listed must be accessible from here.
void RegisterProfileComponents(ComponentRegistry& registry) {
    // The string repeats the class's spelling letter for letter. Changing the string gives the
    // component another registered name; renaming the class alone does not.
    registry.Register<UserPrefsContoller>("UserPrefsContoller")
        .Op("PlayerName", &UserPrefsContoller::PlayerName);
    // A Field here is a data member of one instance. The daily match flag is therefore not in this
    // list: it sits in ProfileState, which lasts for the whole run.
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
    // Only the two object links are named. The gifts still to be counted up wait in
    // ProfileState::giftsToShow, so that they can outlast the screen they were paid on.
    registry.Register<BalanceCountUp>("BalanceCountUp")
        .Field("balanceText", &BalanceCountUp::balanceText)
        .Field("coinIcon", &BalanceCountUp::coinIcon);
    registry.Register<LandingPageTranslations>("LandingPageTranslations");
    // The name label is the one object linked by a field. The seven fixed texts are found by
    // object name when they are written, so they need no entry here.
    registry.Register<SettingTranslations>("SettingTranslations")
        .Field("namePlace", &SettingTranslations::namePlace);
    // Needs no fields: it looks up its strip and the label inside it by name, below its own
    // object.
    registry.Register<StoreNoticeStrip>("StoreNoticeStrip");
    // The link may be left empty; the component then leaves the screen as it is.
    registry.Register<ScreenBackground>("ScreenBackground")
        .Field("background", &ScreenBackground::background);
    registry.Register<LandingPlayerInfo>("LandingPlayerInfo")
        .Op("GetPlayerInformation", &LandingPlayerInfo::GetPlayerInformation);
    // The names "title" and "label" come back in the next registration. They do not clash, because
    // each chain describes its own component type.
    registry.Register<ComputerLevelChoice>("ComputerLevelChoice")
        .Field("title", &ComputerLevelChoice::title)
        .Field("label", &ComputerLevelChoice::label)
        .Op("ChangeComputerLevel", &ComputerLevelChoice::ChangeComputerLevel);
    registry.Register<DealSummaryChoice>("DealSummaryChoice")
        .Field("title", &DealSummaryChoice::title)
        .Field("label", &DealSummaryChoice::label)
        .Op("ChangeDealSummary", &DealSummaryChoice::ChangeDealSummary);
    // The players, target and fair groups are built alike: each has a title, an icon and a text,
    // and one Change operation of its own. A further group would need all four entries.
    registry.Register<TableChoice>("TableChoice")
        .Field("buttonLabel", &TableChoice::buttonLabel)
        .Field("buttonTitle", &TableChoice::buttonTitle)
        .Field("tableCover", &TableChoice::tableCover)
        .Field("tablePopup", &TableChoice::tablePopup)
        .Field("title", &TableChoice::title)
        .Field("playersTitle", &TableChoice::playersTitle)
        .Field("playersIcon", &TableChoice::playersIcon)
        .Field("playersText", &TableChoice::playersText)
        .Field("targetTitle", &TableChoice::targetTitle)
        .Field("targetIcon", &TableChoice::targetIcon)
        .Field("targetText", &TableChoice::targetText)
        .Field("fairTitle", &TableChoice::fairTitle)
        .Field("fairIcon", &TableChoice::fairIcon)
        .Field("fairText", &TableChoice::fairText)
        .Field("note", &TableChoice::note)
        .Field("okText", &TableChoice::okText)
        .Op("ShowTable", &TableChoice::ShowTable)
        .Op("HideTable", &TableChoice::HideTable)
        .Op("ChangePlayers", &TableChoice::ChangePlayers)
        .Op("ChangeTarget", &TableChoice::ChangeTarget)
        .Op("ChangeFairDeal", &TableChoice::ChangeFairDeal);
    // Fields that are not set keep the defaults of the class: a window from 3.7 down to -3.9 and a
    // step of 0.5. The top has to stay above the bottom, since their difference is used as the
    // window's height. The scroll position is private state and is not listed.
    registry.Register<ScrollList>("ScrollList")
        .Field("top", &ScrollList::top)
        .Field("bottom", &ScrollList::bottom)
        .Field("step", &ScrollList::step)
        .Field("bar", &ScrollList::bar);
    // The rules and the statistics each have their own cover, popup, body and title. The reset
    // question has separate operations for asking, resetting and keeping.
    registry.Register<HelpPopups>("HelpPopups")
        .Field("rulesCover", &HelpPopups::rulesCover)
        .Field("rulesPopup", &HelpPopups::rulesPopup)
        .Field("rulesBody", &HelpPopups::rulesBody)
        .Field("rulesTitle", &HelpPopups::rulesTitle)
        .Field("statsCover", &HelpPopups::statsCover)
        .Field("statsPopup", &HelpPopups::statsPopup)
        .Field("statsBody", &HelpPopups::statsBody)
        .Field("statsTitle", &HelpPopups::statsTitle)
        .Field("statsResetText", &HelpPopups::statsResetText)
        .Field("resetQuestion", &HelpPopups::resetQuestion)
        .Field("resetQuestionText", &HelpPopups::resetQuestionText)
        .Field("resetYesText", &HelpPopups::resetYesText)
        .Field("resetNoText", &HelpPopups::resetNoText)
        .Field("rulesButtonText", &HelpPopups::rulesButtonText)
        .Op("ShowRules", &HelpPopups::ShowRules)
        .Op("HideRules", &HelpPopups::HideRules)
        .Op("ShowStatistics", &HelpPopups::ShowStatistics)
        .Op("HideStatistics", &HelpPopups::HideStatistics)
        .Op("AskResetStatistics", &HelpPopups::AskResetStatistics)
        .Op("ResetStatistics", &HelpPopups::ResetStatistics)
        .Op("KeepStatistics", &HelpPopups::KeepStatistics);
}

}  // namespace pisti
