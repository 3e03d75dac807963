// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/App.h"

namespace pisti {

// The popup that shows the three face-down middle cards to the human at the deal's first
// capture by the human.
class ThreeCardManager : public Component {
  public:
    ObjRef threeCardPopupContainer;  // "ThreeCardPopupContainer", inactive while hidden
    ObjRef threeCardDemContainer;    // "ThreeCardDemContainer", scale 0 while hidden
    ObjRef threeCardFirst;
    ObjRef threeCardSecond;
    ObjRef threeCardThird;

    void OnLoadEarly() override;  // the panel starts at scale 0
    // Escape, Return and Enter close the popup, as a tap anywhere on it does.
    bool OnKey(std::string_view key) override;
    bool Modal() const override;  // while it shows, it alone hears keys

    void showThreeCard();
    void CloseThreeCardPopup();

    // "Classic" -> "Images/Cards/Classic/", "Modern" -> "Images/Cards/NewStyle/", else empty.
    static std::string CardFolder(const std::string& cardStyle);
};

}  // namespace pisti
