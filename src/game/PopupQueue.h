// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/App.h"

namespace pisti {

// The popups a screen opens by itself (the day's gifts, the support-us gift) come up one at a
// time: each waits until the one before has closed. The ones asked for while the screen
// loads open from its first frame on, in the order of their rank. A screen without a queue
// shows every popup at once.
class PopupQueue : public Component {
  public:
    // Name of an object that, while it shows, lies over every popup (an advertisement): the
    // next popup waits for it too.
    std::string holdWhileShown;

    // `show` opens `popup` (and pays what it announces); it may also decide not to.
    static void ShowInTurn(App& app, ObjRef popup, int rank, std::function<void()> show);

    void OnFrame() override;
    // Whether a queued popup is up or waiting.
    bool Busy() const;

  private:
    struct Entry {
        ObjRef popup;
        int rank;
        std::function<void()> show;
    };
    void ShowNext();
    std::deque<Entry> waiting_;
    ObjRef current_;
    bool started_ = false;
};

}  // namespace pisti
