// SPDX-License-Identifier: GPL-3.0-or-later
#include "tournament/ComponentPicker.h"

#include "profile/UserPrefsContoller.h"
#include "tournament/OpponentTable.h"

namespace pisti {

using Prefs = UserPrefsContoller;

// Draws a random opponent and stores its name, in the game language, and its avatar. PickNumber
// must run first, as both are looked up by componentId.
void ComponentPicker::PickComponent() {
    PickNumber();
    KeyValueStore& store = Store();
    Prefs::SetCompName(store, OpponentTable::Name(componentId, Prefs::GetGameLanguage(store)));
    Prefs::SetCompAvatar(store, OpponentTable::AvatarId(componentId));
}

void ComponentPicker::PickNumber() {
    const std::string playerAvatar = Prefs::GetPlayerAvatar(Store());
    // Redraws until the avatars differ, so the table needs at least one avatar other than the
    // player's.
    do {
        componentId = GetApp().GetRandom().Range(1, OpponentTable::kCount + 1);
    } while (OpponentTable::AvatarId(componentId) == playerAvatar);
}

}  // namespace pisti
