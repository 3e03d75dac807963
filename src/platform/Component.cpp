// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Component.h"

#include "platform/App.h"

namespace pisti {

// Routines run in the app under their component's address, so the destructor cancels them there; a
// component never attached has no app to ask.
Component::~Component() {
    if (object_) object_->GetApp().CancelRoutines(this);
}

KeyValueStore& Component::Store() const {
    return GetApp().Store();
}

void Component::StartRoutine(Routine routine) {
    GetApp().StartRoutine(*this, std::move(routine));
}

void Component::StopAllRoutines() {
    GetApp().CancelRoutines(this);
}

}  // namespace pisti
