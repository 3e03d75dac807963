// SPDX-License-Identifier: GPL-3.0-or-later
#include "tournament/TournamentPageInfo.h"

#include "profile/NumberText.h"
#include "profile/UserPrefsContoller.h"
#include "tournament/PageObjects.h"

namespace pisti {

void TournamentPageInfo::OnFrame() {
    // Shown from the store: redone once it (or the page's objects) changed.
    if (!watch_.Changed(GetApp())) return;
    GetPlayerInformation();
}

void TournamentPageInfo::GetPlayerInformation() {
    App& app = GetApp();
    KeyValueStore& store = Store();
    page::SetPicture(app, app.Find("AvatarPicture"), "AvatarPicture",
                     "Images/Avatars/" + UserPrefsContoller::GetPlayerAvatar(store));
    page::SetText(app, app.Find("CoinsText"), "CoinsText",
                  FormatAmount(UserPrefsContoller::GetCoinsAmount(store)));
}

}  // namespace pisti
