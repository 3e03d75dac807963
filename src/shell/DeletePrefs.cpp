// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/DeletePrefs.h"

namespace pisti {

// Empties the store and flushes it straight away; a tap and the named DeleteAll call both end
// here.
void DeletePrefs::Wipe(KeyValueStore& store) {
    store.DeleteAll();
    store.Flush();
}

bool DeletePrefs::OnTap() {
    DeleteAll();
    return true;
}

void DeletePrefs::DeleteAll() {
    Wipe(Store());
    GetApp().GetLog().Info("DeletePrefs: profile deleted");
}

}  // namespace pisti
