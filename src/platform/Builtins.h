// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/App.h"

namespace pisti {

// A steady endless spin about the axis facing the viewer (glows, bursts, loading marks).
class Spin : public Component {
  public:
    float degreesPerSecond = 90;
    void OnLoadLate() override;
};

// Loads another screen a fixed time after this one started.
class LoadAfter : public Component {
  public:
    float seconds = 1;
    std::string screen;
    void OnLoadLate() override;

  private:
    Routine LoadAfterIE();
};

// Breathes the object's scale up and down, e.g. to draw the eye to a button.
class Pulse : public Component {
  public:
    float scale = 1.08f;
    float period = 1.2f;
    void OnLoadLate() override;
};

// Ends the run: the button of a window that only shows a message.
class Quitter : public Component {
  public:
    void Close() { GetApp().Quit(); }
};

void RegisterBuiltinComponents(ComponentRegistry& registry);

}  // namespace pisti
