// SPDX-License-Identifier: GPL-3.0-or-later
#include "tournament/OpponentPicker.h"

#include <algorithm>

#include "game/RunState.h"
#include "profile/UserPrefsContoller.h"
#include "tournament/OpponentTable.h"

namespace pisti {

using Prefs = UserPrefsContoller;

// PickNumber sets opponentId, which both stored values depend on. The name is saved in the
// language selected at this moment.
void OpponentPicker::PickOpponent() {
    PickNumber();
    KeyValueStore& store = Store();
    Prefs::SetCompName(store, OpponentTable::Name(opponentId, Prefs::GetGameLanguage(store)));
    Prefs::SetCompAvatar(store, OpponentTable::AvatarId(opponentId));
}

// At most seven of the 52 ids are excluded (six recent ones and the player's own face), so
// the draw always ends.
void OpponentPicker::PickNumber() {
    const std::string playerAvatar = Prefs::GetPlayerAvatar(Store());
    while (true) {
        opponentId = GetApp().GetRandom().Range(1, OpponentTable::kCount + 1);
        if (CheckOpponent()) continue;
        const std::string avatar = OpponentTable::AvatarId(opponentId);
        // Set for men only: id 30 gives 4. After a woman is drawn it keeps its earlier value.
        if (opponentId > OpponentTable::kCount / 2)
            opponentMaleId = opponentId - OpponentTable::kCount / 2;
        // Drops the leading letter, so "M04" becomes "04".
        opponentAvatarId = avatar.substr(1);
        if (avatar == playerAvatar) continue;
        break;
    }
    // Recorded after the loop, so rejected draws don't push real opponents out of the recent list.
    LastOpponents();
}

void OpponentPicker::PickSeatOpponents(App& app, int count) {
    KeyValueStore& store = app.Store();
    auto& seats = Run(app).table.seatOpponents;
    seats.clear();
    // Each accepted face joins this list, which keeps the seats distinct. The six recent opponents
    // are neither avoided nor updated here, and count must not exceed the faces left or the loop
    // can't end.
    std::vector<std::string> taken{Prefs::GetPlayerAvatar(store), Prefs::GetCompAvatar(store)};
    while (static_cast<int>(seats.size()) < count) {
        const int id = app.GetRandom().Range(1, OpponentTable::kCount + 1);
        const std::string avatar = OpponentTable::AvatarId(id);
        if (std::find(taken.begin(), taken.end(), avatar) != taken.end()) continue;
        taken.push_back(avatar);
        seats.push_back({OpponentTable::Name(id, Prefs::GetGameLanguage(store)), avatar});
    }
}

bool OpponentPicker::CheckOpponent() const {
    const auto& recent = Run(*this).tournament.lastSixOpponent;
    return std::find(recent.begin(), recent.end(), std::to_string(opponentId)) != recent.end();
}

void OpponentPicker::LastOpponents() {
    auto& recent = Run(*this).tournament.lastSixOpponent;
    // Makes room before adding: of six entries the oldest goes and five stay, so the new one
    // brings the list back to six.
    if (recent.size() >= 6) recent.erase(recent.begin(), recent.end() - 5);
    recent.push_back(std::to_string(opponentId));
}

}  // namespace pisti
