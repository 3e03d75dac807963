// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile/DealSummaryChoice.h"

#include "profile/UserPrefsContoller.h"
#include "table/DealSummary.h"
#include "table/TableLookup.h"

namespace pisti {

// Show draws the button from the store on load, on every frame and after a tap, so the switch and
// the language are always read fresh and no copy is kept here.
void DealSummaryChoice::OnLoadLate() {
    Show();
}

void DealSummaryChoice::OnFrame() {
    Show();
}

void DealSummaryChoice::ChangeDealSummary() {
    KeyValueStore& store = GetApp().Store();
    DealSummary::SetEnabled(store, !DealSummary::Enabled(store));
    Show();
}

void DealSummaryChoice::Show() {
    KeyValueStore& store = GetApp().Store();
    const bool on = DealSummary::Enabled(store);
    const bool turkish = UserPrefsContoller::GetGameLanguage(store) == "TR";
    SetLabel(title, turkish ? "EL ÖZETİ" : "SUMMARY");
    SetLabel(label, on ? (turkish ? "AÇIK" : "ON") : (turkish ? "KAPALI" : "OFF"));
    const char* picture = on ? "Images/UI/RoundButtonGreen" : "Images/UI/RoundButtonGrey";
    // Compared first because this runs on every frame and the path seldom changes.
    if (Object().picture && Object().picture->path != picture) Object().picture->path = picture;
}

}  // namespace pisti
