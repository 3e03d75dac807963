// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// The settings popup's switch for the summary at the end of each deal. Shows the stored
// choice on its button; a tap stores the other one at once.
class DealSummaryChoice : public Component {
  public:
    ObjRef title;  // the button's small heading
    ObjRef label;  // the button's text: on or off

    void OnLoadLate() override;
    void OnFrame() override;
    void ChangeDealSummary();

  private:
    void Show();
};

}  // namespace pisti
