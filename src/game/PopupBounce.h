// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// A popup shows itself by growing past its size, shrinking under it and settling at 1,
// 0.2 s each step. It comes up over everything else on the screen.
inline void AppendPopupBounce(Sequence& sequence, ObjRef popup, float peak = 1.8f) {
    if (popup) popup->GetWorld().BringPopupToFront(popup);
    sequence.Append(ScaleTo(popup, peak, 0.2f))
        .Append(ScaleTo(popup, 0.8f, 0.2f))
        .Append(ScaleTo(popup, 1.0f, 0.2f));
}

inline void PlayPopupBounce(App& app, ObjRef popup, float peak = 1.8f) {
    Sequence bounce;
    AppendPopupBounce(bounce, popup, peak);
    app.Tweens().Play(std::move(bounce));
}

// A popup goes by growing a little, then shrinking away.
inline void AppendPopupClose(Sequence& sequence, ObjRef popup, float shrinkSeconds = 0.4f) {
    sequence.Append(ScaleTo(popup, 1.4f, 0.2f)).Append(ScaleTo(popup, 0.0f, shrinkSeconds));
}

inline void PlayPopupClose(App& app, ObjRef popup) {
    Sequence close;
    AppendPopupClose(close, popup);
    app.Tweens().Play(std::move(close));
}

}  // namespace pisti
