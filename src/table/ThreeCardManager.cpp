// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/ThreeCardManager.h"

#include "game/PopupBounce.h"
#include "game/RunState.h"
#include "profile/UserPrefsContoller.h"

namespace pisti {

// Shows and hides a popup with three card pictures, kept hidden both by an inactive container and
// by a panel at scale 0. Loading sets the zero scale, showThreeCard undoes both and fills the
// pictures from the table state, and CloseThreeCardPopup restores both. Modal and OnKey read the
// container's active state, so no separate open flag has to be kept in step.
void ThreeCardManager::OnLoadEarly() {
    if (threeCardDemContainer) threeCardDemContainer->localScale = {0, 0, 0};
}

std::string ThreeCardManager::CardFolder(const std::string& cardStyle) {
    if (cardStyle == "Classic") return "Images/Cards/Classic/";
    if (cardStyle == "Modern") return "Images/Cards/NewStyle/";
    return {};
}

bool ThreeCardManager::OnKey(std::string_view key) {
    if (key != "Escape" && key != "Return" && key != "Enter") return false;
    // With the popup hidden the key is reported as unused.
    if (!threeCardPopupContainer || !threeCardPopupContainer->ActiveInTree()) return false;
    CloseThreeCardPopup();
    return true;
}

bool ThreeCardManager::Modal() const {
    return threeCardPopupContainer && threeCardPopupContainer->ActiveInTree();
}

void ThreeCardManager::showThreeCard() {
    // Both objects are checked before either is changed, so the popup is never left half open.
    if (!threeCardDemContainer || !threeCardPopupContainer) {
        GetApp().GetLog().WarnOnce("three card popup", "three-card popup content is missing");
        return;
    }
    threeCardDemContainer->localScale = {1, 1, 1};
    threeCardPopupContainer->SetActive(true);
    PlayPopupBounce(GetApp(), threeCardDemContainer, 1.4f);
    if (ObjRef caption = threeCardDemContainer->FindChild("ThreeCardCaption");
        caption && caption->text)
        caption->text->text = UserPrefsContoller::GetGameLanguage(Store()) == "TR"
                                  ? "Aldığın üç kapalı kart"
                                  : "The three face-down cards you took";

    const std::string folder = CardFolder(UserPrefsContoller::GetCardStyle(Store()));
    // A style without a folder leaves the popup open with the pictures it already has.
    if (folder.empty()) return;
    const auto& names = Run(*this).table.fourCardNames;
    const ObjRef pictures[3] = {threeCardFirst, threeCardSecond, threeCardThird};
    // Bounded by the slots and by the names: two names fill two slots, and a fourth name is not
    // shown.
    for (std::size_t i = 0; i < 3 && i < names.size(); ++i) {
        if (GameObject* o = pictures[i].get()) {
            if (!o->picture) o->picture.emplace();
            o->picture->path = folder + names[i];
        }
    }
}

void ThreeCardManager::CloseThreeCardPopup() {
    if (threeCardDemContainer) threeCardDemContainer->localScale = {0, 0, 0};
    if (threeCardPopupContainer) threeCardPopupContainer->SetActive(false);
}

}  // namespace pisti
