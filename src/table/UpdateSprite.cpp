// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/UpdateSprite.h"

#include "game/RunState.h"
#include "profile/UserPrefsContoller.h"
#include "table/DeckManager.h"
#include "table/Selectable.h"

namespace pisti {

// Keeps a card's picture in step with its face-up flag. Loading builds the face path once from the
// card style and the object's name, and each frame picks that path or the shared back.
std::string UpdateSprite::FacePicture(const std::string& cardStyle, const std::string& code) {
    if (cardStyle == "Classic") return "Images/Cards/Classic/" + code;
    if (cardStyle == "Modern") return "Images/Cards/NewStyle/" + code;
    return {};
}

// The late phase: the card has been named with its code by then.
void UpdateSprite::OnLoadLate() {
    cardFace = FacePicture(UserPrefsContoller::GetCardStyle(Store()), Object().Name());
    deckManager = GetApp().FindComponent<DeckManager>();
    spriteRenderer = Self();
    selectable = Object().GetComponent<Selectable>();
}

void UpdateSprite::OnFrame() {
    if (!spriteRenderer) return;
    // A card without a Selectable counts as face down.
    const bool faceUp = selectable && selectable->faceUp;
    const std::string& path = faceUp ? cardFace : Run(*this).table.cardBack;
    if (!spriteRenderer->picture) spriteRenderer->picture.emplace();
    // The path is written only when it differs, so an unchanged card is left alone between flips.
    if (spriteRenderer->picture->path != path) spriteRenderer->picture->path = path;
}

}  // namespace pisti
