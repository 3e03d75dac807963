// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/App.h"
#include "profile/HelpTexts.h"

namespace pisti {

class ScrollList;

// The how-to-play page (landing page and game screen) and the statistics page with its reset
// question (landing page). Each page is filled in the profile's language when it opens.
class HelpPopups : public Component {
  public:
    ObjRef rulesCover, rulesPopup, rulesBody, rulesTitle;
    ObjRef statsCover, statsPopup, statsBody, statsTitle, statsResetText;
    ObjRef resetQuestion, resetQuestionText, resetYesText, resetNoText;
    ObjRef rulesButtonText;  // the in-game settings popup's way here

    void OnLoadEarly() override;  // every page closed
    void OnLoadLate() override;
    bool OnKey(std::string_view key) override;
    bool Modal() const override;  // a page is up: it alone hears keys

    void ShowRules();
    void HideRules();
    void ShowStatistics();
    void HideStatistics();
    void AskResetStatistics();
    void ResetStatistics();  // the question's yes
    void KeepStatistics();   // the question's no

  private:
    bool Turkish() const;
    void FillRules();
    void AddFigure(ScrollList& list, HelpTexts::Figure figure, bool turkish);
    void FillStatistics();
    void Open(ObjRef cover, ObjRef popup);
    void Close(ObjRef cover, ObjRef popup);
    Routine CloseIE(ObjRef cover, ObjRef popup);
    ScrollList* List(ObjRef body) const;

    bool rulesOpen_ = false, statsOpen_ = false;
};

}  // namespace pisti
