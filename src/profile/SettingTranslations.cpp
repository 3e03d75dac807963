// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile/SettingTranslations.h"

#include "profile/UserPrefsContoller.h"
#include "table/TableLookup.h"

namespace pisti {

// Keeps the settings popup's labels in step with the store. OnFrame waits until the watch reports
// a change, writes the player's name, then asks TextsFor for the set of fixed texts and hands each
// to the label found by its object name. The initialisers follow the member order of SettingTexts,
// so a new text must go in the same place in both languages.
std::optional<SettingTranslations::SettingTexts> SettingTranslations::TextsFor(
    const std::string& language) {
    if (language == "TR")
        return SettingTexts{"AYARLAR",     "Kart Stili", "Kart Rengi", "Arkaplan Rengi",
                            "Board Rengi", "SIFIRLA",    "UYGULA"};
    if (language == "ENG")
        return SettingTexts{"SETTINGS",    "Card Style", "Card Color", "Background Color",
                            "Board Color", "RESET",      "APPLY"};
    return std::nullopt;
}

void SettingTranslations::OnFrame() {
    // Shown from the store: redone once it (or the page's objects) changed.
    if (!watch_.Changed(GetApp())) return;
    KeyValueStore& store = Store();
    SetLabel(namePlace, UserPrefsContoller::GetPlayerName(store));
    const auto texts = TextsFor(UserPrefsContoller::GetGameLanguage(store));
    // The name is already written by now; for an unknown language the other labels keep the text
    // they have.
    if (!texts) return;
    App& app = GetApp();
    SetLabel(app.Find("SettingsTitle"), texts->title);
    SetLabel(app.Find("CardStyleSubText"), texts->cardStyle);
    SetLabel(app.Find("CardColorSubText"), texts->cardColor);
    SetLabel(app.Find("GameBgSubText"), texts->gameBg);
    SetLabel(app.Find("GameThemeSubText"), texts->gameTheme);
    SetLabel(app.Find("ResetButtonText"), texts->reset);
    SetLabel(app.Find("ApplyButtonText"), texts->apply);
}

}  // namespace pisti
