// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// Marks the labels that show the stage of the match.
class StageText : public Component {};

}  // namespace pisti
