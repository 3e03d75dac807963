// SPDX-License-Identifier: GPL-3.0-or-later
#include "tournament/TrophyManager.h"

#include "profile/UserPrefsContoller.h"
#include "tournament/PageObjects.h"

namespace pisti {

// Fills the trophy shelf from the stored win counts. ShowTrophies picks a lit or unlit picture per
// group and reveals the counter holder after the first win, and TrophyCounters writes the numbers,
// also into holders that are hidden. Both read the store afresh, so they can be repeated in either
// order.
void TrophyManager::OnLoadLate() {
    ShowTrophies();
    TrophyCounters();
}

void TrophyManager::ShowTrophies() {
    struct Shelf {
        const char* key;
        ObjRef* container;
        ObjRef* image;
        const char* group;
    };
    // The group text builds both the log name and the picture path, so the third row needs
    // "Master" although its members end in Mas: one win gives
    // "Images/TournamentPage/MasterTrophyOn".
    const Shelf shelves[] = {{"TROPHY_AMATEUR", &containerAma, &trophyAma, "Ama"},
                             {"TROPHY_PROFESSIONAL", &containerPro, &trophyPro, "Pro"},
                             {"TROPHY_MASTER", &containerMas, &trophyMas, "Master"}};
    App& app = GetApp();
    for (const Shelf& shelf : shelves) {
        const bool won = UserPrefsContoller::GetTrophy(Store(), shelf.key) > 0;
        const std::string group = shelf.group;
        page::SetActive(app, *shelf.container, "TrophyManager.container" + group, won);
        page::SetPicture(app, *shelf.image, "TrophyManager.trophy" + group,
                         "Images/TournamentPage/" + group + (won ? "TrophyOn" : "TrophyOff"));
    }
}

void TrophyManager::TrophyCounters() {
    App& app = GetApp();
    KeyValueStore& store = Store();
    page::SetText(app, countAma, "TrophyManager.countAma",
                  std::to_string(UserPrefsContoller::GetTrophy(store, "TROPHY_AMATEUR")));
    page::SetText(app, countPro, "TrophyManager.countPro",
                  std::to_string(UserPrefsContoller::GetTrophy(store, "TROPHY_PROFESSIONAL")));
    page::SetText(app, countMas, "TrophyManager.countMas",
                  std::to_string(UserPrefsContoller::GetTrophy(store, "TROPHY_MASTER")));
}

}  // namespace pisti
