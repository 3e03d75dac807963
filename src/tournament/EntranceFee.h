// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// Marks the entry-fee caption of each division tile.
class EntranceFee : public Component {};

}  // namespace pisti
