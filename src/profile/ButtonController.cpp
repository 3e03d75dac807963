// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile/ButtonController.h"

#include <span>

#include "game/PopupBounce.h"
#include "game/RunState.h"
#include "profile/SettingsChoices.h"
#include "profile/UserPrefsContoller.h"
#include "table/TableLookup.h"

#if __has_include("tournament/DivisonManager.h")
#include "tournament/DivisonManager.h"
#define PISTI_HAS_DIVISON_MANAGER 1
#endif

namespace pisti {

namespace {
using Prefs = UserPrefsContoller;

// Gives the object a picture component if it has none. The path is written only when it differs,
// because RefreshSettingsDisplay comes through here on every frame. A missing object is skipped,
// so callers can pass the result of a lookup directly.
void SetPicture(const ObjRef& object, std::string_view path) {
    if (!object) return;
    if (!object->picture) object->picture.emplace();
    if (object->picture->path != path) object->picture->path = std::string(path);
}

// Looks the stored value up in its table of choices and shows that entry's icon and its label in
// the given language. A value the table does not hold leaves both as they were.
void ShowChoice(App& app, std::span<const SettingsChoice> choices, const std::string& value,
                const std::string& language, const char* iconName, const char* labelName) {
    const SettingsChoice* choice = FindChoice(choices, value);
    if (!choice) return;
    SetPicture(app.Find(iconName), choice->icon);
    SetLabel(app.Find(labelName), std::string(ChoiceLabel(*choice, language)));
}

// Spaces of every kind around a typed name are not part of it (no-break and zero-width ones
// too); a name of spaces only is no name.
std::string TrimSpaces(const std::string& text) {
    return TrimUnicodeSpace(text);
}

// The search takes in inactive objects, so the field is found even while its popup is hidden. The
// result can still be empty or have no text, and callers test for both.
ObjRef NameField(App& app) {
    return app.GetWorld().FindIncludingInactive("NameText");
}

// An empty message hides the label and any other text shows it. Since the label is switched off
// between messages, a search of active objects alone could not find it for the next one.
void ShowNameMessage(App& app, const std::string& message) {
    ObjRef label = app.GetWorld().FindIncludingInactive("NameMessage");
    if (!label || !label->text) return;
    label->text->text = message;
    label->SetActive(!message.empty());
}
}  // namespace

// Starts the settings popup at scale zero, ready for the bounce in ShowSettings, and lets the
// trophy animation play again at the first opening of the calendar after this load.
void ButtonController::OnLoadEarly() {
    if (settingPopup) settingPopup->localScale = {0, 0, 0};
    burstAction = false;
}

// The settings display is polled: the Change methods below just write to the store, and the new
// icon or label appears at the next frame that finds the popup.
void ButtonController::OnFrame() {
    if (GetApp().Find("SettingPopup")) RefreshSettingsDisplay();
}

// True means the key was used here. One press closes one popup, and the settings are tested before
// the calendar, so with both open the calendar stays for a second press.
bool ButtonController::OnKey(std::string_view key) {
    if (key != "Escape") return false;
    // The table popup over the settings closes first, by itself.
    if (ObjRef table = GetApp().Find("TablePopup"); table && table->ActiveInTree()) return false;
    if (settingPopup && settingPopup->ActiveInTree()) {
        HideSettings();
        return true;
    }
    if (dailyPopup && dailyPopup->ActiveInTree()) {
        HideDailyPopup();
        return true;
    }
    return false;
}

void ButtonController::RefreshSettingsDisplay() {
    App& app = GetApp();
    KeyValueStore& store = Store();
    SetPicture(app.Find("SettingPlayerAvatar"), "Images/Avatars/" + Prefs::GetPlayerAvatar(store));

    // Two exact values have a picture, 0 and 1. At any volume between them the button keeps the
    // picture it has, and ChangeGameSound leaves such a volume alone too.
    const float volume = Prefs::GetMasterVolume(store);
    if (volume == 0.0f) SetPicture(app.Find("SoundButton"), "Images/SettingPopup/SoundOffIcon");
    if (volume == 1.0f) SetPicture(app.Find("SoundButton"), "Images/SettingPopup/SoundOnIcon");

    const std::string language = Prefs::GetGameLanguage(store);
    if (language == "TR") SetPicture(app.Find("LanguageButton"), "Images/SettingPopup/LanguageTR");
    if (language == "ENG")
        SetPicture(app.Find("LanguageButton"), "Images/SettingPopup/LanguageENG");

    ShowChoice(app, BackgroundChoices(), Prefs::GetGameBg(store), language, "GameBgIcon",
               "GameBgText");
    ShowChoice(app, ThemeChoices(), Prefs::GetGameTheme(store), language, "GameThemeIcon",
               "GameThemeText");
    ShowChoice(app, CardStyleChoices(), Prefs::GetCardStyle(store), language, "CardStyleIcon",
               "CardStyleText");
    ShowChoice(app, CardColorChoices(), Prefs::GetCardColor(store), language, "CardColorIcon",
               "CardColorText");
}

// Clears the daily flag that PlayPastDates sets, so that it does not carry over into a friendly
// match.
void ButtonController::PlayNormalGame() {
    Run(*this).profile.dailyMatch = false;
    Prefs::SetGameType(Store(), "Normal");
    GetApp().LoadScreen("MatchMakingPage");
}

void ButtonController::GoTournamentGame() {
    Run(*this).profile.dailyMatch = false;
    Prefs::SetGameType(Store(), "Tournament");
    GetApp().LoadScreen("TournamentPage");
}

void ButtonController::PlayTournamentGame() {
    KeyValueStore& store = Store();
    // The group lives until the method returns, so the fee and the game type are both written
    // inside it. The early return below comes before either write.
    StoreGroup entry(store);  // the fee and the match it buys
    // Zeroed before the stage is tested, so continuing a run at a later stage records 0 and not
    // the fee of an earlier entry.
    int& paid = Run(*this).tournament.entryFeePaid;
    paid = 0;
    // Only stage 0 is paid for; later stages of the same run go straight to the match.
    if (Prefs::GetDivisonStage(store, Prefs::CurrentStageKey(store)) == 0) {
        int fee = 0;
#ifdef PISTI_HAS_DIVISON_MANAGER
        // The fee is kept by the page object named after the stored division, so it has to be read
        // while this page is still loaded.
        ObjRef tile = GetApp().Find(Prefs::GetTournamentDivison(store));
        DivisonManager* division = tile ? tile->GetComponent<DivisonManager>() : nullptr;
        if (division) fee = division->entryFee;
#endif
        // A run is never bought on credit: a locked division's play does nothing.
        if (Prefs::GetCoinsAmount(store) < fee) return;
        // The fee goes in as negative earnings; the positive amount is noted in entryFeePaid.
        Prefs::SetEarnCoins(store, -fee);
        paid = fee;
    }
    Prefs::SetGameType(store, "Tournament");
    GetApp().LoadScreen("MatchMakingPage");
}

void ButtonController::HomeButton() {
    GetApp().LoadScreen("LandingPage");
}

void ButtonController::QuitGame() {
    GetApp().Quit();
}

// Empties the whole store, not just the settings, and flushes it before the page loads again.
void ButtonController::ClearPrefs() {
    Store().DeleteAll();
    Store().Flush();
    // Reloading the page writes the first-run values at once instead of showing an empty
    // profile until the next screen change.
    GetApp().LoadScreen(GetApp().CurrentScreen());
}

// ShowSettings and HideSettingsIE both ask here, so the cover that was switched on is the one
// switched off.
ObjRef ButtonController::SettingsCover() const {
    return settingCover ? settingCover : popupCover;
}

void ButtonController::ShowSettings() {
    if (!settingPopup) return;
    if (ObjRef cover = SettingsCover()) cover->SetActive(true);
    settingPopup->SetActive(true);
    // OnLoadEarly left the popup at scale zero, so making it active is not enough to show it; the
    // bounce brings it up.
    PlayPopupBounce(GetApp(), settingPopup);
}

void ButtonController::HideSettings() {
    StartRoutine(HideSettingsIE());
}

// Whatever closes the popup drops a name typed and not applied; the placeholder shows the
// stored name again.
Routine ButtonController::HideSettingsIE() {
    if (ObjRef field = NameField(GetApp()); field && field->text) field->text->text.clear();
    ShowNameMessage(GetApp(), "");
    co_await NextFrame();
    if (settingPopup) PlayPopupClose(GetApp(), settingPopup);
    // Leaves the closing animation half a second before the popup and its cover are switched off;
    // without the wait they would vanish at once.
    co_await Wait(0.5);
    if (ObjRef cover = SettingsCover()) cover->SetActive(false);
    if (settingPopup) settingPopup->SetActive(false);
}

namespace {
// Having no next value leaves the stored one untouched.
void StoreNext(KeyValueStore& store, const char* key, const std::optional<std::string>& next) {
    if (next) store.SetString(key, *next);
}
}  // namespace

// This and the next methods step from the stored value to the one after it. Each must use the same
// table as RefreshSettingsDisplay, or the new value would find no icon there.
void ButtonController::ChangeGameBg() {
    StoreNext(Store(), Prefs::kBgColor, NextChoice(BackgroundChoices(), Prefs::GetGameBg(Store())));
}

void ButtonController::ChangeTheme() {
    StoreNext(Store(), Prefs::kGameTheme, NextChoice(ThemeChoices(), Prefs::GetGameTheme(Store())));
}

void ButtonController::ChangeCardStyle() {
    StoreNext(Store(), Prefs::kCardStyle,
              NextChoice(CardStyleChoices(), Prefs::GetCardStyle(Store())));
}

void ButtonController::ChangeCardColor() {
    StoreNext(Store(), Prefs::kCardColor,
              NextChoice(CardColorChoices(), Prefs::GetCardColor(Store())));
}

void ButtonController::ChangePlayerAvatar() {
    StoreNext(Store(), Prefs::kPlayerAvatar, NextAvatar(Prefs::GetPlayerAvatar(Store())));
}

void ButtonController::ChangeGameLanguage() {
    StoreNext(Store(), Prefs::kGameLanguage, NextLanguage(Prefs::GetGameLanguage(Store())));
}

void ButtonController::ChangeGameSound() {
    KeyValueStore& store = Store();
    const float volume = Prefs::GetMasterVolume(store);
    if (volume == 1.0f)
        Prefs::SetMasterVolume(store, 0.0f);
    else if (volume == 0.0f)
        Prefs::SetMasterVolume(store, 1.0f);
    else
        return;
    // Writing the store does not change what is heard, so the sound system is given the new volume
    // as well.
    GetApp().Sound().SetMasterVolume(Prefs::GetMasterVolume(store));
}

// Language, volume and the other switches keep their values. The look names must exist in the
// choice tables, or ShowChoice would go on showing the old icon.
void ButtonController::ResetSettings() {
    KeyValueStore& store = Store();
    Prefs::SetGameTheme(store, "Brown");
    Prefs::SetGameBg(store, "BgGreen");
    Prefs::SetCardStyle(store, "Classic");
    Prefs::SetCardColor(store, "BlueBackOfCard");
    Prefs::SetPlayerName(store, "Player");
    Prefs::SetPlayerAvatar(store, "M01");
}

// Stores the typed name without its outer spaces: "  Ace  " becomes "Ace". A blank field leaves
// the stored name as it is.
void ButtonController::ChangePlayerName() {
    ObjRef field = NameField(GetApp());
    if (!field || !field->text) return;
    const std::string name = TrimSpaces(field->text->text);
    if (!name.empty()) Prefs::SetPlayerName(Store(), name);
}

void ButtonController::ApplySettings() {
    // Typed but blank: refused, the popup stays open to say so.
    if (ObjRef field = NameField(GetApp()); field && field->text && !field->text->text.empty() &&
                                            TrimSpaces(field->text->text).empty()) {
        const bool tr = Prefs::GetGameLanguage(Store()) == "TR";
        ShowNameMessage(GetApp(), tr ? "İsim boş olamaz" : "The name can't be blank");
        // With the field emptied, a second press of apply counts as nothing typed: it keeps the
        // stored name and closes the popup.
        field->text->text.clear();
        return;
    }
    // Has to come before the field is cleared, since it reads the name from there.
    ChangePlayerName();
    if (ObjRef field = NameField(GetApp()); field && field->text) field->text->text.clear();
    HideSettings();
}

// --- Daily challenge calendar -------------------------------------------------------------

void ButtonController::ShowDailyPopup() {
    if (!dailyPopup) return;
    dailyPopup->SetActive(true);
    if (popupCover) popupCover->SetActive(true);
    PlayPopupBounce(GetApp(), dailyPopup);
    GetApp().CallIfPresent("DailyChallengeManager", "SelectTodayHighlight");
    // The trophy animation plays at the first opening after a load; later openings on the same
    // screen skip it.
    if (!burstAction) {
        GetApp().CallIfPresent("DailyChallengeManager", "TrophyAnimation");
        burstAction = true;
    }
}

void ButtonController::HideDailyPopup() {
    StartRoutine(HideDailyPopupIE());
}

Routine ButtonController::HideDailyPopupIE() {
    co_await NextFrame();
    if (dailyPopup) PlayPopupClose(GetApp(), dailyPopup);
    co_await Wait(0.5);
    // Comes after the closing animation has had its time, so the selection does not jump while the
    // calendar is still in view.
    GetApp().CallIfPresent("DailyChallengeManager", "SelectTodayInShownMonth");
    if (dailyPopup) dailyPopup->SetActive(false);
    if (popupCover) popupCover->SetActive(false);
}

void ButtonController::LeftArrow() {
    GetApp().CallIfPresent("DailyChallengeManager", "LeftArrow");
}

void ButtonController::RightArrow() {
    GetApp().CallIfPresent("DailyChallengeManager", "RightArrow");
}

void ButtonController::PlayPastDates() {
    // Set before the manager is called, so the flag already stands if the manager starts the match
    // itself.
    Run(*this).profile.dailyMatch = true;
    // True means the calendar's manager was there and took the call. The lines below are for a
    // page without it: they start a match for the chosen day unless that day is already in the
    // list of won dates.
    if (GetApp().CallIfPresent("DailyChallengeManager", "PlayPastDates")) return;
    KeyValueStore& store = Store();
    Prefs::SetGameType(store, "Normal");
    if (!Prefs::DateListContains(store.GetString(Prefs::kWonDates),
                                 Prefs::GetDayofChallenge(store)))
        GetApp().LoadScreen("MatchMakingPage");
}

}  // namespace pisti
