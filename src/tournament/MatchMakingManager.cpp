// SPDX-License-Identifier: GPL-3.0-or-later
#include "tournament/MatchMakingManager.h"

#include "game/RunState.h"
#include "profile/UserPrefsContoller.h"
#include "table/TableKind.h"
#include "tournament/OpponentPicker.h"
#include "tournament/PageObjects.h"

namespace pisti {

using Prefs = UserPrefsContoller;

namespace {

// Changes only a to z, so "div4" becomes "DIV4"; the bytes of accented UTF-8 letters pass through
// untouched.
std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Expects upper case, which both callers get from UpperAscii. The divisions come in groups of
// four, and the fourth of each group ends in the grand final.
bool IsGrandFinal(const std::string& division) {
    return division == "DIV4" || division == "DIV8" || division == "DIV12";
}

}  // namespace

// The draw comes first because the later steps read its result: PickSeatOpponents avoids the
// stored opponent's face, and UserInformationCheck shows the stored name and avatar.
void MatchMakingManager::OnLoadLate() {
    if (auto* picker = GetApp().FindComponent<OpponentPicker>())
        picker->PickOpponent();
    else
        GetApp().GetLog().WarnOnce("MatchMakingManager.picker",
                                   "MatchMakingManager: no OpponentPicker");
    const TableKind table = TableKind::ForMatch(Store(), Run(*this).profile.dailyMatch);
    // Cleared for every match, so a two-seat table doesn't keep the extra opponents of an earlier,
    // larger one.
    Run(*this).table.seatOpponents.clear();
    // The player and the drawn opponent already fill two seats, so a table of three needs one more
    // face and a table of four needs two.
    if (table.ManySeats()) OpponentPicker::PickSeatOpponents(GetApp(), table.seats - 2);
    UserInformationCheck();
    GeneralInformationCheck();
    CountDown();
    GetApp().CallIfPresent("AdsManager", "DestroyBanner");
    // The rays behind the two players turn slowly while the countdown runs.
    if (ObjRef rays = GetApp().Find("BurstBack"))
        GetApp().Tweens().Play(
            RotateTo(rays, {0, 0, 1}, 0.06f).SetRelative().SetLoops(-1, LoopType::Incremental));
}

void MatchMakingManager::UserInformationCheck() {
    App& app = GetApp();
    KeyValueStore& store = Store();
    page::SetPicture(app, playerAvatar, "MatchMakingManager.playerAvatar",
                     "Images/Avatars/" + Prefs::GetPlayerAvatar(store));
    page::SetText(app, playerNameText, "MatchMakingManager.playerNameText",
                  Prefs::GetPlayerName(store));
    page::SetPicture(app, compAvatar, "MatchMakingManager.compAvatar",
                     "Images/Avatars/" + Prefs::GetCompAvatar(store));
    page::SetText(app, compNameText, "MatchMakingManager.compNameText", Prefs::GetCompName(store));
    // Comes last because a partnership table replaces the opponent picture and name set just
    // above.
    TableOthers();
}

// A table of three or four names everyone sitting at it; in partnerships the opponent shown
// across is one of the other side, and the matchmaking's own draw sits opposite as partner.
void MatchMakingManager::TableOthers() {
    App& app = GetApp();
    KeyValueStore& store = Store();
    // The line may still be switched off, as it is activated only at the end of this method, so
    // the search has to include inactive objects.
    ObjRef line = app.GetWorld().FindIncludingInactive("TableOthers");
    const TableKind table = TableKind::ForMatch(store, Run(*this).profile.dailyMatch);
    const auto& others = Run(*this).table.seatOpponents;
    // The page keeps its two-player look unless the line exists with a text, the table has more
    // than two seats and extra opponents were drawn.
    if (!line || !line->text || !table.ManySeats() || others.empty()) return;
    const bool turkish = Prefs::GetGameLanguage(store) == "TR";
    std::string text;
    // Both opponents are read by index here, so two entries are required. The stored opponent
    // becomes the partner, others[0] takes the place across from the player, and both others are
    // listed as opponents.
    if (table.teams && others.size() >= 2) {
        page::SetPicture(app, compAvatar, "MatchMakingManager.compAvatar",
                         "Images/Avatars/" + others[0].avatar);
        page::SetText(app, compNameText, "MatchMakingManager.compNameText", others[0].name);
        text = std::string(turkish ? "Ortağınız: " : "Your partner: ") + Prefs::GetCompName(store) +
               "\n" + (turkish ? "Rakipler: " : "Opponents: ") + others[0].name + ", " +
               others[1].name;
    } else {
        text = turkish ? "Masada ayrıca: " : "Also at the table: ";
        // The comma goes before every name but the first, so one name stands alone and two read
        // "A, B".
        for (std::size_t i = 0; i < others.size(); ++i) text += (i ? ", " : "") + others[i].name;
    }
    line->text->text = text;
    line->SetActive(true);
}

// The stage is ignored for a friendly match, and grandFinal matters only at stage 3. A tournament
// stage outside 0 to 3 gives an empty label.
std::string MatchMakingManager::StageLabel(bool tournament, int stage, bool grandFinal,
                                           bool turkish) {
    if (!tournament) return page::Pick(turkish, "DOSTLUK MAÇI", "FRIENDLY GAME");
    switch (stage) {
        case 0:
            return page::Pick(turkish, "İLK TUR", "FIRST ROUND");
        case 1:
            return page::Pick(turkish, "ÇEYREK FİNAL", "QUARTER FINAL");
        case 2:
            return page::Pick(turkish, "YARI FİNAL", "SEMI FINAL");
        case 3:
            return grandFinal ? page::Pick(turkish, "BÜYÜK FİNAL", "GRAND FINAL")
                              : page::Pick(turkish, "FİNAL", "FINAL");
        default:
            return {};
    }
}

void MatchMakingManager::GeneralInformationCheck() {
    App& app = GetApp();
    KeyValueStore& store = Store();
    const std::string language = Prefs::GetGameLanguage(store);
    const bool turkish = language == "TR";
    // Only "TR" and "ENG" are handled; with another language the labels and stage objects stay as
    // the page had them.
    if (!turkish && language != "ENG") return;

    // Any stored type other than "Normal" is shown as a tournament.
    const bool tournament = Prefs::GetGameType(store) != "Normal";
    if (!tournament) {
        page::SetText(app, gameType, "MatchMakingManager.gameType",
                      page::Pick(turkish, "NORMAL MAÇ", "NORMAL GAME"));
        const TableKind table = TableKind::ForMatch(store, Run(*this).profile.dailyMatch);
        // A classic table shows the friendly match label, for which the stage and grand final
        // arguments have no effect; other kinds of table show their own label.
        page::SetText(
            app, stageText, "MatchMakingManager.stageText",
            table.Classic() ? StageLabel(false, 0, false, turkish) : table.Label(turkish));
        page::SetActive(app, friendlyMatch, "MatchMakingManager.friendlyMatch", true);
        return;
    }
    page::SetText(app, gameType, "MatchMakingManager.gameType",
                  page::Pick(turkish, "TURNUVA MAÇI", "TOURNAMENT GAME"));
    const std::string division = UpperAscii(Prefs::GetTournamentDivison(store));
    const int stage = Prefs::GetDivisonStage(store, Prefs::CurrentStageKey(store));
    // Stops before the stage text is written, so an out-of-range stage leaves that label alone
    // instead of blanking it.
    if (stage < 0 || stage > 3) return;
    page::SetText(app, stageText, "MatchMakingManager.stageText",
                  StageLabel(true, stage, IsGrandFinal(division), turkish));
    // Stages 0 to 2 show the common stage object; the final, stage 3, shows the prize of its
    // division instead.
    if (stage < 3)
        page::SetActive(app, tournamentStage, "MatchMakingManager.tournamentStage", true);
    else
        ConclusionCheck();
}

void MatchMakingManager::ConclusionCheck() {
    const std::string division = UpperAscii(Prefs::GetTournamentDivison(Store()));
    // Points at the member to switch on, while field carries its name for the key passed to
    // SetActive. Both stay unset for an unknown division, and then no prize is shown.
    ObjRef* prize = nullptr;
    const char* field = "";
    if (division == "DIV1" || division == "DIV2" || division == "DIV3") {
        prize = &amaCoins, field = "amaCoins";
    } else if (division == "DIV5" || division == "DIV6" || division == "DIV7") {
        prize = &proCoins, field = "proCoins";
    } else if (division == "DIV9" || division == "DIV10" || division == "DIV11") {
        prize = &masterCoins, field = "masterCoins";
    } else if (division == "DIV4") {
        prize = &amaTrophy, field = "amaTrophy";
    } else if (division == "DIV8") {
        prize = &proTrophy, field = "proTrophy";
    } else if (division == "DIV12") {
        prize = &masterTrophy, field = "masterTrophy";
    }
    if (prize) page::SetActive(GetApp(), *prize, std::string("MatchMakingManager.") + field, true);
}

void MatchMakingManager::CountDown() {
    StartRoutine(CountDownIE());
}

// Each digit takes 0.9 seconds, so with the opening 0.2 the game loads after about 2.9 seconds.
// holdCountdown doesn't pause the digits; it is checked only after the last one, and the load then
// waits frame by frame until it is cleared.
Routine MatchMakingManager::CountDownIE() {
    App& app = GetApp();
    auto& tweens = app.Tweens();
    co_await Wait(0.2);
    for (ObjRef* digit : {&numberThree, &numberTwo, &numberOne}) {
        if (page::Present(app, *digit, "MatchMakingManager.countdown digit")) {
            (*digit)->SetActive(true);
            tweens.Play(ScaleTo(*digit, 1.6f, 1.0f));
        }
        // The waits lie outside the check for the digit, so a missing one leaves a gap but doesn't
        // shorten the countdown.
        co_await Wait(0.45);
        if (*digit) tweens.Play(FadeTo(*digit, 0, 0.4f));
        co_await Wait(0.45);
    }
    while (holdCountdown) co_await NextFrame();
    app.LoadScreen("Game");
}

}  // namespace pisti
