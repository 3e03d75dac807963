// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"
#include "rules/Rules.h"

namespace pisti {

class PlayerCardHolder;

// Awards a pisti: the two cards to the capturer's pile, the icon to its badge, the count and
// 10 points (20 for a jack on a jack), then the hand-over of the turn.
class PistiManager : public Component {
  public:
    ObjRef pistiIcon;                              // set in content, hidden at rest
    PlayerCardHolder* playerCardHolder = nullptr;  // found when the screen loads
    ObjRef deckParent;                             // the deck container, set in content

    void OnLoadEarly() override;

    void PistiMade();
    Routine PistiMadeIE();
    void PistiAnim();
    Routine PistiAnimIE();
    void PistiIconAnim();
    void PistiAddToPlayer();
    void PistiAddToComp();
    Routine PistiAddToPlayerIE();
    Routine PistiAddToCompIE();

    static int PistiAward(bool withJack) {
        return rules::PistiPoints(withJack ? rules::Taken::JackPisti : rules::Taken::Pisti);
    }
};

}  // namespace pisti
