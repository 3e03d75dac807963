// SPDX-License-Identifier: GPL-3.0-or-later
#include "opponent/ScoreAnimation.h"

#include "table/TableLookup.h"

namespace pisti {

// Finds a score label by name and pulses it for 0.6 s, ending at scale 1.0 so that repeated pulses
// do not add up; a missing label is ignored.
void ScoreAnimation::PointAnimPlayer() {
    Pulse("PlayerScore");
}
void ScoreAnimation::PointAnimComp() {
    Pulse("CompScore");
}

void ScoreAnimation::Pulse(const char* labelName) {
    ObjRef label = FindOnTable(GetApp(), labelName);
    if (!label) return;
    Sequence pulse;
    pulse.Append(ScaleTo(label, 1.3f, 0.2f))
        .Append(ScaleTo(label, 0.8f, 0.2f))
        .Append(ScaleTo(label, 1.0f, 0.2f));
    GetApp().Tweens().Play(std::move(pulse));
}

}  // namespace pisti
