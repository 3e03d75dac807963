// SPDX-License-Identifier: GPL-3.0-or-later
#include "daily/DailyButtonsShade.h"

namespace pisti {

// Each frame the first cover found darkens the buttons to one minus its alpha (0.75 leaves 0.25),
// keeping their own alpha; with no cover, full brightness and taps return.
void DailyButtonsShade::OnFrame() {
    ObjRef cover;
    for (const std::string& name : covers)
        if ((cover = GetApp().Find(name))) break;
    const bool covered = static_cast<bool>(cover);
    float shade = 1.0f;
    if (covered && cover->picture) shade = 1.0f - cover->picture->color.a;
    for (ObjRef& b : buttons) {
        if (!b) continue;
        if (b->picture) b->picture->color = Color{shade, shade, shade, b->picture->color.a};
        if (b->button) b->button->interactable = !covered;
    }
}

}  // namespace pisti
