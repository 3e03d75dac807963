// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile/UserPreferences.h"

#include "game/RunState.h"
#include "profile/UserPrefsContoller.h"
#include "table/StageText.h"
#include "table/TableKind.h"
#include "table/TableLookup.h"

namespace pisti {

namespace {
// Creates the picture if the object has none, otherwise changes only its path and leaves its other
// settings alone. A missing object is skipped, so callers can pass a lookup's result unchecked.
void SetPicture(ObjRef object, const std::string& path) {
    if (!object) return;
    if (!object->picture) object->picture.emplace();
    object->picture->path = path;
}
}  // namespace

// Runs after DeckManager's late phase (it comes first in the screen), so the tournament stage
// of the match has been recorded.
void UserPreferences::OnLoadLate() {
    // The deck's place marks a screen with a game table; on a screen without it, nothing is themed
    // or labelled.
    if (!GetApp().Find("DeckPlaceHolder")) return;
    ThemeForBackOfCards();
    ThemeForBg();
    ThemeForContainers();
    StageLabel();
}

void UserPreferences::ThemeForBackOfCards() {
    // The stored colour is the picture's file name: "BlueBackOfCard" gives
    // "Images/Cards/BackOfCards/BlueBackOfCard".
    const std::string back =
        "Images/Cards/BackOfCards/" + UserPrefsContoller::GetCardColor(Store());
    for (const char* name : {"DeckPlaceHolder", "CardsGotByComp", "CardsGotByPlayer"})
        SetPicture(FindOnTable(GetApp(), name), back);
    // The same path is kept in the run state, so code reading table.cardBack matches the three
    // piles set above.
    Run(*this).table.cardBack = back;
}

void UserPreferences::ThemeForBg() {
    KeyValueStore& store = Store();
    SetPicture(FindOnTable(GetApp(), "BG"), BackgroundPicture(store));
    // Found by path too: the badge may already be hidden.
    ObjRef badge = GetApp().GetWorld().FindPath("TournamentIndicator");
    // Second lookup for a badge that is not at the top-level path.
    if (!badge) badge = FindOnTable(GetApp(), "TournamentIndicator");
    if (!badge) return;
    const std::string type = UserPrefsContoller::GetGameType(store);
    // Any game type other than the two tested here leaves the badge as the screen had it.
    if (type == "Normal") badge->SetActive(false);
    if (type == "Tournament") {
        badge->SetActive(true);
        SetPicture(badge, UserPrefsContoller::GetGameLanguage(store) == "TR"
                              ? "Images/StableImages/TurnuvaMaciIcon"
                              : "Images/StableImages/TournamentGameIcon");
    }
}

// One stored theme picks two picture families, one for the board containers and one for the player
// data containers.
void UserPreferences::ThemeForContainers() {
    const std::string theme = UserPrefsContoller::GetGameTheme(Store());
    for (const char* name : {"PlayerBoardContainer", "CompBoardContainer"})
        SetPicture(FindOnTable(GetApp(), name), CardContainerPicture(theme));
    for (const char* name : {"PlayerDataContainerBg", "CompDataContainerBg"})
        SetPicture(FindOnTable(GetApp(), name), PlayerContainerPicture(theme));
}

// The stored name goes into the path as it is, with no fallback like the one in ThemeColour.
std::string UserPreferences::BackgroundPicture(KeyValueStore& store) {
    return "Images/Backgrounds/" + UserPrefsContoller::GetGameBg(store);
}

// Limits the theme to names that have pictures: an empty or unknown theme such as "Blue" becomes
// "Brown", so both container paths end in one of three known words.
std::string UserPreferences::ThemeColour(const std::string& theme) {
    return theme == "Gold" ? "Gold" : theme == "Red" ? "Red" : "Brown";
}

std::string UserPreferences::CardContainerPicture(const std::string& theme) {
    return "Images/Containers/CardContainer" + ThemeColour(theme);
}

std::string UserPreferences::PlayerContainerPicture(const std::string& theme) {
    return "Images/Containers/PlayerContainer" + ThemeColour(theme);
}

// The stage matters only for a tournament; a normal game gets its white label whatever number is
// passed.
std::optional<UserPreferences::StageLabelLook> UserPreferences::StageLabelFor(
    const std::string& gameType, int stage, const std::string& language) {
    const bool tr = language == "TR";
    if (gameType == "Normal")
        return StageLabelLook{tr ? "Normal Maç" : "Normal Game", Color::Bytes(255, 255, 255)};
    // An unknown or empty game type yields no label, and StageLabel then leaves the screen's text
    // untouched.
    if (gameType != "Tournament") return std::nullopt;
    switch (stage) {
        case 0:
            return StageLabelLook{tr ? "İlk Tur" : "First Round", Color::Bytes(149, 255, 249)};
        case 1:
            return StageLabelLook{tr ? "Çeyrek Final" : "Quarter Final",
                                  Color::Bytes(155, 255, 169)};
        case 2:
            return StageLabelLook{tr ? "Yarı Final" : "Semi Final", Color::Bytes(255, 171, 155)};
        case 3:
            // The final reads the same in both languages.
            return StageLabelLook{"* Final *", Color::Bytes(255, 208, 65)};
        default:
            return std::nullopt;
    }
}

// Takes the stage from the run state and the type and language from the store, builds one look,
// then writes it to each StageText found.
void UserPreferences::StageLabel() {
    KeyValueStore& store = Store();
    auto look =
        StageLabelFor(UserPrefsContoller::GetGameType(store), Run(*this).tournament.realStage,
                      UserPrefsContoller::GetGameLanguage(store));
    if (!look) return;
    // A friendly match at another table says which one ("2 v 2 · 101").
    const TableKind table = TableKind::ForMatch(store, Run(*this).profile.dailyMatch);
    // Only the text is replaced, so the label keeps the white of a normal game. Tournament labels
    // are never overridden.
    if (UserPrefsContoller::GetGameType(store) == "Normal" && !table.Classic())
        look->text = table.Label(UserPrefsContoller::GetGameLanguage(store) == "TR");
    for (StageText* marker : GetApp().GetWorld().FindComponents<StageText>(true)) {
        GameObject& label = marker->Object();
        // A marker may sit on an object without text; it is skipped and the rest are still
        // updated.
        if (!label.text) continue;
        label.text->color = look->color;
        label.text->text = look->text;
    }
}

}  // namespace pisti
