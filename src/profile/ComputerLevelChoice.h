// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// The settings popup's opponent for friendly matches: the usual computer or the expert. Shows
// the stored choice on its button; a tap stores the other one at once.
class ComputerLevelChoice : public Component {
  public:
    ObjRef title;  // the button's small heading
    ObjRef label;  // the button's text

    void OnLoadLate() override;
    void OnFrame() override;
    void ChangeComputerLevel();

  private:
    void Show();
};

}  // namespace pisti
