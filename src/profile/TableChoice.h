// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// The settings popup's table for friendly matches: how many play (alone or in partnerships),
// the target score and the fair deal. Its button shows the choice; a tap opens a small popup
// of three tiles, each storing its next value at once.
class TableChoice : public Component {
  public:
    ObjRef buttonLabel;  // the settings popup button's value ("2v2·101")
    ObjRef buttonTitle;  // its small heading
    ObjRef tableCover, tablePopup;
    ObjRef title, playersTitle, playersIcon, playersText, targetTitle, targetIcon, targetText,
        fairTitle, fairIcon, fairText, note, okText;

    void OnLoadEarly() override;
    void OnLoadLate() override;
    void OnFrame() override;
    bool OnKey(std::string_view key) override;

    void ShowTable();
    void HideTable();
    void ChangePlayers();
    void ChangeTarget();
    void ChangeFairDeal();
    bool Open() const;

  private:
    void Show();
    Routine HideTableIE();
};

}  // namespace pisti
