// SPDX-License-Identifier: GPL-3.0-or-later
#include "daily/DaysManager.h"

#include "daily/DailyChallengeManager.h"
#include "game/RunState.h"
#include "profile/UserPrefsContoller.h"

namespace pisti {

namespace {
using Prefs = UserPrefsContoller;

// Draws one calendar cell per frame from the shown month, today's date and the list of won dates,
// and turns a tap into a date selection. StateFor makes the decision without touching the cell,
// and CheckDates applies it. The cells cooperate through tags: a won cell tags itself "Achieved",
// and TrophyState counts those tags to decide on the trophy. The highlighted date lives in the run
// state, so a tap on one cell also changes how the others draw.
bool IsFuture(int dayId, int shownMonth, int shownYear, const Date& today) {
    return shownMonth == today.month && shownYear == today.year && dayId > today.day;
}
}  // namespace

// The order of the tests decides between states that overlap. A selected date that is already won
// falls through the Selected test and shows as won, unless it lies in the future.
DaysManager::CellState DaysManager::StateFor(KeyValueStore& store, int dayId, int shownMonth,
                                             int shownYear, int daysInMonth, const Date& today,
                                             const std::string& dayIdentity) {
    // Comes before the identifier is built, so a date such as day 31 of a 30-day month is never
    // looked up in the lists.
    if (dayId > daysInMonth) return CellState::Hidden;
    const std::string id = Prefs::DayIdentifier(Date{shownYear, shownMonth, dayId});
    const std::string wonDates = store.GetString(Prefs::kWonDates);
    if (id == dayIdentity && !Prefs::DateListContains(wonDates, dayIdentity))
        return CellState::Selected;
    if (IsFuture(dayId, shownMonth, shownYear, today)) return CellState::Future;
    if (Prefs::DateListContains(wonDates, id)) return CellState::Won;
    return CellState::Past;
}

ObjRef DaysManager::Label() const {
    for (int i = 0; i < Object().ChildCount(); ++i)
        if (ObjRef c = Object().Child(i); c && c->text) return c;
    return {};
}

void DaysManager::OnFrame() {
    // Drawing sets this cell's tag, so it has to precede the trophy count. Cells that update later
    // in the same frame are still counted by their previous tags; the last cell to update sees
    // them all current.
    CheckDates();
    TrophyState();
    if (auto* calendar = GetApp().FindComponent<DailyChallengeManager>())
        calendar->CheckDailyPisti();
}

void DaysManager::CheckDates() {
    auto& daily = Run(*this).daily;
    GameObject& cell = Object();
    // Shared by the cells: each one overwrites it, so it holds the identifier of whichever cell
    // was drawn last.
    daily.individualId = Prefs::DayIdentifier(Date{daily.yearNum, daily.monthNum, dayId});
    const CellState state =
        StateFor(Store(), dayId, daily.monthNum, daily.yearNum, daily.daysInMonth,
                 GetApp().System().Today(), daily.dayIdentity);
    // Clears an "Achieved" tag from an earlier frame before the state is applied. Without this, a
    // cell won in one month would still count for the trophy after the calendar moves to another.
    cell.SetTag("Days");
    if (state == CellState::Hidden) {
        cell.localScale = {0, 0, 0};
        return;
    }
    cell.localScale = {1, 1, 1};
    // Undoes what a hidden or won state left behind, since the same object serves whichever month
    // is shown.
    cell.takesTaps = true;
    ObjRef label = Label();
    if (!label)
        GetApp().GetLog().WarnOnce("DaysManager.label", "DaysManager: a day cell has no label");
    TextLabel* text = label ? &*label->text : nullptr;
    if (text) {
        text->text = std::to_string(dayId);
        text->color = Color::Bytes(0, 24, 44, 255);
    }
    // The switch below writes through the picture in each branch, so it must exist by then.
    if (!cell.picture) cell.picture.emplace();
    const Color white = Color::Bytes(255, 255, 255, 255);
    switch (state) {
        case CellState::Selected:
            cell.picture->path = "Images/DailyChallenge/SelectedDateContainer";
            if (text) {
                text->font = "Fonts/AntonGreen";
                text->color = white;
            }
            cell.localScale = {1.05f, 1.05f, 1};
            return;
        case CellState::Future:
            if (text) text->font = "Fonts/FutureDate";
            cell.picture->color = white;
            cell.picture->path = "Images/DailyChallenge/FutureDateContainer";
            return;
        // A won cell loses its number, stops taking taps and gets the tag that TrophyState counts.
        case CellState::Won:
            if (text) {
                text->font = "Fonts/ActiveDate";
                text->text.clear();
            }
            cell.picture->color = white;
            cell.picture->path = "Images/DailyChallenge/AchievedDateContainer";
            cell.takesTaps = false;
            cell.SetTag("Achieved");
            return;
        case CellState::Past:
        // Hidden has already returned above; it is listed so that the switch names each state.
        case CellState::Hidden:
            if (text) text->font = "Fonts/ActiveDate";
            cell.picture->color = white;
            cell.picture->path = "Images/DailyChallenge/PastDateContainer";
            return;
    }
}

void DaysManager::TrophyState() {
    auto* calendar = GetApp().FindComponent<DailyChallengeManager>();
    if (!calendar) return;
    const int achieved = static_cast<int>(GetApp().FindWithTag("Achieved").size());
    // In a 31-day month, 30 achieved cells still give the unlit state and the 31st lights the
    // trophy.
    if (achieved < Run(*this).daily.daysInMonth)
        calendar->TrophyStateFalse();
    else
        calendar->TrophyStateTrue();
}

bool DaysManager::OnTap() {
    auto& daily = Run(*this).daily;
    auto* calendar = GetApp().FindComponent<DailyChallengeManager>();
    if (!calendar) return false;
    // A future day is not selected, but the tap still counts as handled and the counters are
    // refreshed.
    if (IsFuture(dayId, daily.monthNum, daily.yearNum, GetApp().System().Today())) {
        calendar->CheckDailyPisti();
        return true;
    }
    calendar->PickDayofChallenge(dayId);
    // Read back from the store after the selection, so the highlight follows what was stored
    // instead of an identifier rebuilt here. Reading it earlier would highlight the previous date.
    daily.dayIdentity = Prefs::GetDayofChallenge(Store());
    calendar->CheckDailyPisti();
    return true;
}

}  // namespace pisti
