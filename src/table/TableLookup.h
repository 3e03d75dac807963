// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/App.h"

namespace pisti {

// A named object of the screen; a missing one is a content fault, logged once.
inline ObjRef FindOnTable(App& app, const std::string& name) {
    ObjRef found = app.Find(name);
    if (!found)
        app.GetLog().WarnOnce("table:" + name,
                              "screen '" + app.CurrentScreen() + "' has no object '" + name + "'");
    return found;
}

inline void SetLabel(ObjRef label, const std::string& text) {
    if (label && label->text && label->text->text != text) label->text->text = text;
}

}  // namespace pisti
