// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// Marks the selection covers of the division tiles, so all of them can be cleared at once.
class SelectedDivison : public Component {};

}  // namespace pisti
