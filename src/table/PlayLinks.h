// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "game/RunState.h"
#include "platform/App.h"

namespace pisti {

// The play components sit together on the table manager object; anything else is the single
// live one on the screen. A missing one is a content fault: logged once, the step is skipped.
template <class T>
T* Peer(const Component& self, const char* className) {
    T* found = self.Object().GetComponent<T>();
    if (!found) found = self.GetApp().FindComponent<T>();
    if (!found)
        self.GetApp().GetLog().WarnOnce(std::string("missing component ") + className,
                                        std::string("Game screen has no ") + className);
    return found;
}

// An object the table looks up by name; logged once when the screen lacks it.
inline ObjRef Named(const Component& self, const char* name) {
    ObjRef found = self.GetApp().Find(name);
    if (!found)
        self.GetApp().GetLog().WarnOnce(std::string("missing object ") + name,
                                        std::string("Game screen has no object ") + name);
    return found;
}

inline void ShowText(const Component& self, ObjRef label, const std::string& text) {
    if (GameObject* o = label.get()) {
        if (o->text) {
            o->text->text = text;
            return;
        }
        self.GetApp().GetLog().WarnOnce("no text on " + o->Name(),
                                        "object " + o->Name() + " has no text label");
    }
}

inline void ShowNumber(const Component& self, ObjRef label, int value) {
    ShowText(self, label, std::to_string(value));
}

inline int ChildCount(ObjRef object) {
    return object ? object->ChildCount() : 0;
}
inline Vec3 PositionOf(ObjRef object) {
    return object ? object->WorldPosition() : Vec3{};
}
inline void SetScale(ObjRef object, float scale) {
    if (object) object->localScale = {scale, scale, scale};
}

}  // namespace pisti
