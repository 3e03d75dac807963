// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile/UsersInformation.h"

#include "profile/UserPrefsContoller.h"
#include "table/TableLookup.h"

namespace pisti {

// Each frame, copies both players' names and avatars from the key-value store onto the scene
// objects that show them. ShowAvatar skips an unset place, creates a missing picture and writes
// the path only on a change, so "M01" becomes "Images/Avatars/M01" once.
void UsersInformation::ShowAvatar(const ObjRef& place, const std::string& avatar) {
    if (!place) return;
    const std::string path = "Images/Avatars/" + avatar;
    if (!place->picture) place->picture.emplace();
    if (place->picture->path != path) place->picture->path = path;
}

void UsersInformation::OnFrame() {
    UserInfoManagement();
}

void UsersInformation::UserInfoManagement() {
    KeyValueStore& store = Store();
    SetLabel(playerNamePlace, UserPrefsContoller::GetPlayerName(store));
    SetLabel(compNamePlace, UserPrefsContoller::GetCompName(store));
    ShowAvatar(playerAvatarPlace, UserPrefsContoller::GetPlayerAvatar(store));
    ShowAvatar(compAvatarPlace, UserPrefsContoller::GetCompAvatar(store));
}

}  // namespace pisti
