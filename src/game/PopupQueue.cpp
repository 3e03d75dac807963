// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/PopupQueue.h"

#include <algorithm>

namespace pisti {

// Requests wait in the screen's queue component, and its frame step opens the next one once the
// current popup is no longer active; with no such component, show runs on the spot.
void PopupQueue::ShowInTurn(App& app, ObjRef popup, int rank, std::function<void()> show) {
    PopupQueue* queue = app.FindComponent<PopupQueue>();
    if (!queue) {
        if (show) show();
        return;
    }
    queue->waiting_.push_back({popup, rank, std::move(show)});
}

bool PopupQueue::Busy() const {
    return (current_ && current_->ActiveInTree()) || !waiting_.empty();
}

void PopupQueue::OnFrame() {
    if (!started_) {
        started_ = true;
        // Equal ranks keep the order they were asked in; a request made after this one sort goes
        // to the back, whatever its rank.
        std::stable_sort(waiting_.begin(), waiting_.end(),
                         [](const Entry& a, const Entry& b) { return a.rank < b.rank; });
    }
    if (current_ && current_->ActiveInTree()) return;
    if (!holdWhileShown.empty() && !waiting_.empty())
        if (ObjRef over = GetApp().Find(holdWhileShown); over && over->ActiveInTree()) return;
    ShowNext();
}

void PopupQueue::ShowNext() {
    current_ = {};
    while (!waiting_.empty()) {
        Entry next = std::move(waiting_.front());
        // The entry is off the queue before show runs, so a request made inside show joins the
        // back, for this loop or a later frame.
        waiting_.pop_front();
        if (next.show) next.show();
        // A popup that decided not to show lets the next one come at once.
        if (next.popup && next.popup->ActiveInTree()) {
            current_ = next.popup;
            return;
        }
    }
}

}  // namespace pisti
