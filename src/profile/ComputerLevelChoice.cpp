// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile/ComputerLevelChoice.h"

#include "profile/HelpTexts.h"
#include "profile/UserPrefsContoller.h"
#include "table/TableLookup.h"

namespace pisti {

namespace {
using Prefs = UserPrefsContoller;
}  // namespace

// The button is redrawn from the store on load, on every frame and right after a tap, so a
// language change made elsewhere in the popup reaches it without being told.
void ComputerLevelChoice::OnLoadLate() {
    Show();
}

void ComputerLevelChoice::OnFrame() {
    Show();
}

// Whatever is stored other than "Expert" counts as the usual opponent, so a tap then stores
// "Expert".
void ComputerLevelChoice::ChangeComputerLevel() {
    KeyValueStore& store = GetApp().Store();
    Prefs::SetComputerLevel(store,
                            Prefs::GetComputerLevel(store) == "Expert" ? "Normal" : "Expert");
    Show();
}

void ComputerLevelChoice::Show() {
    KeyValueStore& store = GetApp().Store();
    const bool expert = Prefs::GetComputerLevel(store) == "Expert";
    const bool turkish = Prefs::GetGameLanguage(store) == "TR";
    SetLabel(title, HelpTexts::OpponentTitle(turkish));
    SetLabel(label, HelpTexts::OpponentName(turkish, expert));
    const char* picture = expert ? "Images/UI/RoundButtonGold" : "Images/UI/RoundButtonGreen";
    if (Object().picture && Object().picture->path != picture) Object().picture->path = picture;
    // White does not read on gold: the Expert state writes in dark brown (over 7:1).
    const Color ink = expert ? Color::Bytes(58, 30, 0) : Color::Bytes(255, 255, 255);
    // Only the colour changes; each text keeps its own alpha, so a fade running on it is not
    // undone by this redraw.
    for (const ObjRef& text : {title, label})
        if (text && text->text) text->text->color = Color{ink.r, ink.g, ink.b, text->text->color.a};
}

}  // namespace pisti
