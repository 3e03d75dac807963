// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// Tapping its object wipes the whole profile; the next load of a screen holding a
// UserPrefsContoller is a first run.
class DeletePrefs : public Component {
  public:
    bool OnTap() override;
    bool AnswersTaps() const override { return true; }
    // Also callable from a button: "DeletePrefs.DeleteAll".
    void DeleteAll();
    static void Wipe(KeyValueStore& store);
};

}  // namespace pisti
