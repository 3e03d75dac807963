#pragma once

#include <map>
#include <string>

#include "platform/App.h"

namespace pisti {

// Fades each side's whose-turn pictures by the turn value.
class TurnIndicator : public Component {
  public:
    void PlayerTurnIndicator();

  private:
    void FadeOnChange(const std::string& name, float alpha);
    std::map<std::string, float> lastTargets_;  // the alpha each picture is fading to
};

}  // namespace pisti
