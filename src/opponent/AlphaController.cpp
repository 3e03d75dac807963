// SPDX-License-Identifier: GPL-3.0-or-later
#include "opponent/AlphaController.h"

#include "game/RunState.h"
#include "table/TableLookup.h"

namespace pisti {

// Reads the two capture numbers afresh on each call and turns them into opacities, so the same
// call brightens a side after its first capture and dims it again once its number is back at zero.
void AlphaController::gottenCardsAlpha() {
    const auto& table = Run(*this).table;
    struct Side {
        bool captured;
        const char* pile;
        const char* counter;
        const char* count;
    };
    const Side sides[] = {
        {table.hasGotbyCompNum != 0, "CardsGotByComp", "CardCountContainerComp", "HasGotComp"},
        {table.hasGotbyPlayerNum != 0, "CardsGotByPlayer", "CardCountContainerPlayer",
         "HasGotPlayer"},
    };
    App& app = GetApp();
    for (const Side& side : sides) {
        // Before a capture the pile is fainter than its counter, 0.4 against 0.6.
        alphaControllerImage(FindOnTable(app, side.pile), side.captured ? 1.0f : 0.4f);
        alphaControllerImage(FindOnTable(app, side.counter), side.captured ? 1.0f : 0.6f);
        alphaControllerText(FindOnTable(app, side.count), side.captured ? 1.0f : 0.6f);
    }
}

// Null objects and those without a picture are skipped.
void AlphaController::alphaControllerImage(ObjRef pathOfIt, float alphaOfIt) {
    if (pathOfIt && pathOfIt->picture) pathOfIt->picture->color.a = alphaOfIt;
}

void AlphaController::alphaControllerText(ObjRef pathOfIt, float alphaOfIt) {
    if (pathOfIt && pathOfIt->text) pathOfIt->text->color.a = alphaOfIt;
}

}  // namespace pisti
