// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// Pulses a side's score label when points reach it.
class ScoreAnimation : public Component {
  public:
    void PointAnimPlayer();
    void PointAnimComp();

  private:
    void Pulse(const char* labelName);
};

}  // namespace pisti
