// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// Dims the calendar's month arrows ("LeftArrow", "RightArrow") at the browsing limits.
class DateArrows : public Component {
  public:
    static constexpr float kDimmedAlpha = 80.0f / 255.0f;
    void OnFrame() override;
};

}  // namespace pisti
