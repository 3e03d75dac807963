// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// The trophy shelf of the tournament page: one trophy per division group, lit once won, with
// the number of grand finals won.
class TrophyManager : public Component {
  public:
    ObjRef trophyAma, trophyPro, trophyMas;           // trophy images
    ObjRef containerAma, containerPro, containerMas;  // counter holders
    ObjRef countAma, countPro, countMas;              // counter labels

    void OnLoadLate() override;  // ShowTrophies, then TrophyCounters
    void ShowTrophies();
    void TrophyCounters();
};

}  // namespace pisti
