// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/App.h"

namespace pisti {

class DeckManager;
class Selectable;

// Shows the card's face or the shared card back (Run(*this).table.cardBack) by its
// Selectable's faceUp flag, every frame.
class UpdateSprite : public Component {
  public:
    std::string cardFace;   // face picture path, from the card style and the object's name
    ObjRef spriteRenderer;  // the card's own picture (its object)
    DeckManager* deckManager = nullptr;
    Selectable* selectable = nullptr;

    void OnLoadLate() override;  // the card starts: face picture and components
    void OnFrame() override;

    // "Classic" -> "Images/Cards/Classic/" + code, "Modern" -> "Images/Cards/NewStyle/" + code,
    // any other style -> no picture (empty).
    static std::string FacePicture(const std::string& cardStyle, const std::string& code);
};

}  // namespace pisti
