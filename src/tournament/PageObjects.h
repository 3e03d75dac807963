// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/App.h"

namespace pisti::page {

// Small writers for the tournament and matchmaking pages: a missing object is a content
// fault, logged once under `who`, never a crash.
inline bool Present(App& app, const ObjRef& object, const std::string& who) {
    if (object) return true;
    app.GetLog().WarnOnce("page:" + who, "no object " + who + " on screen " + app.CurrentScreen());
    return false;
}

inline void SetText(App& app, const ObjRef& object, const std::string& who,
                    const std::string& text) {
    if (!Present(app, object, who)) return;
    if (!object->text) object->text.emplace();
    object->text->text = text;
}

inline void SetPicture(App& app, const ObjRef& object, const std::string& who,
                       const std::string& path) {
    if (!Present(app, object, who)) return;
    if (!object->picture) object->picture.emplace();
    object->picture->path = path;
}

// Colour of the object's image, or of its label when it has no image.
inline void SetColor(App& app, const ObjRef& object, const std::string& who, Color color) {
    if (!Present(app, object, who)) return;
    object->SetColor(color);
}

inline void SetActive(App& app, const ObjRef& object, const std::string& who, bool active) {
    if (!Present(app, object, who)) return;
    object->SetActive(active);
}

inline const char* Pick(bool turkish, const char* tr, const char* other) {
    return turkish ? tr : other;
}

}  // namespace pisti::page
