// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile/ScreenBackground.h"

#include "profile/UserPreferences.h"

namespace pisti {

// Writes the stored background's path into the linked object once at load, adding a picture if it
// has none.
void ScreenBackground::OnLoadLate() {
    if (!background) return;
    if (!background->picture) background->picture.emplace();
    background->picture->path = UserPreferences::BackgroundPicture(Store());
}

}  // namespace pisti
