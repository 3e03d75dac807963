// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// Marks the object holding both hands' cards; its position is the human hand's anchor.
class PlayerCardHolder : public Component {};

}  // namespace pisti
