// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile/LandingPlayerInfo.h"

#include "profile/NumberText.h"
#include "profile/UserPreferences.h"
#include "profile/UserPrefsContoller.h"
#include "profile/UsersInformation.h"
#include "table/TableLookup.h"

namespace pisti {

namespace {
using Prefs = UserPrefsContoller;

void SetPicture(const ObjRef& object, const std::string& path) {
    if (!object) return;
    if (!object->picture) object->picture.emplace();
    if (object->picture->path != path) object->picture->path = path;
}
}  // namespace

void LandingPlayerInfo::OnLoadLate() {
    GetApp().CallIfPresent("AdsManager", "DestroyBanner");
}

void LandingPlayerInfo::OnFrame() {
    // Shown from the store: redone once it (or the page's objects) changed.
    if (!watch_.Changed(GetApp())) return;
    GetPlayerInformation();
    ApplyTheme();
}

void LandingPlayerInfo::GetPlayerInformation() {
    App& app = GetApp();
    KeyValueStore& store = Store();
    UsersInformation::ShowAvatar(app.Find("AvatarPicture"), Prefs::GetPlayerAvatar(store));
    SetLabel(app.Find("PlayerNameText"), Prefs::GetPlayerName(store));
    SetLabel(app.Find("CoinsText"), FormatAmount(Prefs::GetCoinsAmount(store)));
    SetLabel(app.Find("PistiQuantityText"), FormatAmount(Prefs::GetPistiCount(store)));
    SetLabel(app.Find("WinQuantityText"), FormatAmount(Prefs::GetWinCount(store)));
    SetLabel(app.Find("DailyChallengeReward"), "10.000");
}

// The page behind the popups follows the chosen table and board, so a choice shows at once.
void LandingPlayerInfo::ApplyTheme() {
    App& app = GetApp();
    KeyValueStore& store = Store();
    SetPicture(app.Find("LandingBG"), UserPreferences::BackgroundPicture(store));
    SetPicture(app.Find("PlayerPanelBg"),
               UserPreferences::PlayerContainerPicture(Prefs::GetGameTheme(store)));
}

}  // namespace pisti
