// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/KeyValueStore.h"

namespace pisti {

// A strip on the landing page that says, in the stored language, what happened to the
// profile file this run (damaged, kept aside, not writable): hidden while all is well. Its
// child "StoreNoticeStrip" is shown with the text in "StoreNoticeText".
class StoreNoticeStrip : public Component {
  public:
    void OnLoadLate() override;
    void OnFrame() override;

    // The notice in "TR" or any other language (English); empty when there is nothing to say.
    static std::string TextFor(const StoreNotice& notice, const std::string& language);

  private:
    void Show();
    std::string shown_;
    bool shownOnce_ = false;
};

}  // namespace pisti
