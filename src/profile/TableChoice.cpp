// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile/TableChoice.h"

#include "game/PopupBounce.h"
#include "profile/UserPrefsContoller.h"
#include "table/TableKind.h"
#include "table/TableLookup.h"

namespace pisti {

namespace {
// Both texts must outlive the call, because one of the two pointers is handed back uncopied;
// callers here pass string literals.
const char* Pick(bool turkish, const char* tr, const char* eng) {
    return turkish ? tr : eng;
}

// Partnerships are tested before the seat count, or a team table would show only its number of
// seats. Three seats without teams gives "3".
std::string PlayersIcon(const TableKind& kind) {
    if (kind.teams) return "2v2";
    if (kind.seats == 2) return "1v1";
    return std::to_string(kind.seats);
}

std::string PlayersName(const TableKind& kind, bool turkish) {
    if (kind.teams) return Pick(turkish, "Eşli 2 v 2", "Partners 2 v 2");
    return std::to_string(kind.seats) + Pick(turkish, " Oyuncu", " Players");
}

// The order of the tests carries meaning: teams first, then more than two seats, and only then the
// fair deal. The last two texts are therefore reached only by a table of two seats or fewer
// without teams, where the fair deal is a real choice.
std::string Note(const TableKind& kind, bool turkish) {
    if (kind.teams)
        return Pick(
            turkish, "Karşınızdaki bilgisayar ortağınız. 3 ve 4 oyuncuda dağıtım her zaman adil.",
            "The computer opposite is your partner. With 3 or 4 players the deal is always fair.");
    if (kind.seats > 2)
        return Pick(turkish, "Herkes kendi için oynar. 3 ve 4 oyuncuda dağıtım her zaman adil.",
                    "Everyone plays alone. With 3 or 4 players the deal is always fair.");
    if (kind.fairDeal)
        return Pick(turkish, "Karılan deste sırayla dörder dörder dağıtılır, vale çekilişi yok.",
                    "A shuffled deck dealt four at a time in turn, no jack draw.");
    return Pick(turkish, "Vale çekilişi sizden yana. Turnuva ve günlük görev hep 1 v 1, 51.",
                "The jack draw favours you. Tournaments and daily challenges: 1 v 1 to 51.");
}
}  // namespace

// With zero scale the popup has no size even while active, until something scales it up; ShowTable
// starts the bounce for that.
void TableChoice::OnLoadEarly() {
    if (tablePopup) tablePopup->localScale = {0, 0, 0};
}

void TableChoice::OnLoadLate() {
    Show();
}

// The labels are rebuilt from the store each frame, so a language or table choice changed
// elsewhere shows up without any notification.
void TableChoice::OnFrame() {
    Show();
}

// Stays true while the popup is closing, since HideTableIE deactivates it only after its wait.
bool TableChoice::Open() const {
    return tablePopup && tablePopup->ActiveInTree();
}

// Returns true only when the key was used to close the popup; otherwise it reports the key as not
// handled.
bool TableChoice::OnKey(std::string_view key) {
    if (key != "Escape" || !Open()) return false;
    HideTable();
    return true;
}

void TableChoice::ShowTable() {
    if (!tablePopup) return;
    if (tableCover) tableCover->SetActive(true);
    tablePopup->SetActive(true);
    // Has to follow the activation above: Show leaves the popup's labels alone while Open() is
    // false.
    Show();
    PlayPopupBounce(GetApp(), tablePopup, 1.3f);
}

void TableChoice::HideTable() {
    StartRoutine(HideTableIE());
}

Routine TableChoice::HideTableIE() {
    if (tablePopup) PlayPopupClose(GetApp(), tablePopup);
    // Cover and popup stay active during this wait so the closing effect can play; deactivating
    // them at once would cut it off.
    co_await Wait(0.5);
    if (tableCover) tableCover->SetActive(false);
    if (tablePopup) tablePopup->SetActive(false);
}

void TableChoice::ChangePlayers() {
    KeyValueStore& store = Store();
    // The next value is worked out from the stored choice, as this class keeps no copy of its own.
    TableKind::StorePlayers(store, TableKind::NextPlayers(TableKind::Chosen(store).PlayersValue()));
    Show();
}

void TableChoice::ChangeTarget() {
    KeyValueStore& store = Store();
    TableKind::StoreTarget(store, TableKind::NextTarget(TableKind::Chosen(store).target));
    Show();
}

void TableChoice::ChangeFairDeal() {
    KeyValueStore& store = Store();
    // Three and four seats are always dealt fair; the choice is kept for the two-seat table.
    if (TableKind::Chosen(store).ManySeats()) return;
    // Stored as an integer flag: a fair deal that is on writes 0, one that is off writes 1.
    store.SetInt(TableKind::kFairDeal, TableKind::Chosen(store).fairDeal ? 0 : 1);
    Show();
}

// Works in two parts: the button's labels are set on every call, the popup's tiles only while it
// is open.
void TableChoice::Show() {
    KeyValueStore& store = Store();
    const TableKind kind = TableKind::Chosen(store);
    const bool turkish = UserPrefsContoller::GetGameLanguage(store) == "TR";
    SetLabel(buttonTitle, Pick(turkish, "MASA", "TABLE"));
    // The two escaped bytes are the UTF-8 form of the middle dot.
    SetLabel(buttonLabel, PlayersIcon(kind) + "\xC2\xB7" + std::to_string(kind.target));
    if (!Open()) return;
    SetLabel(title, Pick(turkish, "MASA", "TABLE"));
    SetLabel(playersTitle, Pick(turkish, "Oyuncular", "Players"));
    SetLabel(playersIcon, PlayersIcon(kind));
    SetLabel(playersText, PlayersName(kind, turkish));
    SetLabel(targetTitle, Pick(turkish, "Hedef Skor", "Target Score"));
    SetLabel(targetIcon, std::to_string(kind.target));
    SetLabel(targetText, std::to_string(kind.target) + "+");
    SetLabel(fairTitle, Pick(turkish, "Adil Dağıtım", "Fair Deal"));
    // Must agree with the refusal in ChangeFairDeal: with three seats and a stored 0, the tile
    // still reads "ON" and "Always".
    const bool fair = kind.fairDeal || kind.ManySeats();
    SetLabel(fairIcon, fair ? Pick(turkish, "AÇIK", "ON") : Pick(turkish, "KAPALI", "OFF"));
    SetLabel(fairText, kind.ManySeats() ? Pick(turkish, "Her Zaman", "Always")
                       : fair           ? Pick(turkish, "Vale Çekilişsiz", "No Jack Draw")
                                        : Pick(turkish, "Vale Çekilişi", "Jack Draw"));
    SetLabel(note, Note(kind, turkish));
    SetLabel(okText, Pick(turkish, "TAMAM", "OK"));
}

}  // namespace pisti
