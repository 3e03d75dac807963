// SPDX-License-Identifier: GPL-3.0-or-later
#include "tournament/LeaveMatchMaking.h"

#include "game/PopupBounce.h"
#include "game/RunState.h"
#include "profile/UserPrefsContoller.h"
#include "tournament/MatchMakingManager.h"

namespace pisti {

using Prefs = UserPrefsContoller;

// Just the exact text "Tournament" leads to the tournament page. Another type, or an empty one,
// goes to the landing page.
std::string LeaveMatchMaking::Destination(std::string_view gameType) {
    return gameType == "Tournament" ? "TournamentPage" : "LandingPage";
}

// All three conditions must hold: a tournament with stored stage 0 and a fee of 100 gives true,
// while stage 2 with the same fee gives false.
bool LeaveMatchMaking::FeeAtStake(std::string_view gameType, int storedStage, int feePaid) {
    // A first round's fee is paid on the tournament page; later rounds keep their stage.
    return gameType == "Tournament" && storedStage == 0 && feePaid > 0;
}

// Languages other than "TR" get the English wording, so the question is never blank; YesText and
// NoText fall back the same way.
std::string LeaveMatchMaking::QuestionText(std::string_view language, bool closing) {
    if (closing)
        return language == "TR"
                   ? "Giriş Ücreti Geri Verilmez. Oyunu Kapatmak İstediğinize Emin Misiniz?"
                   : "The Entry Fee Is Not Given Back. Are You Sure You Want to Close The Game?";
    return language == "TR"
               ? "Giriş Ücreti Geri Verilmez. Turnuvadan Çıkmak İstediğinize Emin Misiniz?"
               : "The Entry Fee Is Not Given Back. Are You Sure You Want to Leave The Tournament?";
}

std::string LeaveMatchMaking::YesText(std::string_view language, bool closing) {
    if (language == "TR") return closing ? "KAPAT" : "EVET";
    return closing ? "CLOSE" : "LEAVE";
}

std::string LeaveMatchMaking::NoText(std::string_view language) {
    return language == "TR" ? "HAYIR" : "STAY";
}

void LeaveMatchMaking::OnLoadEarly() {
    if (leavePopup) {
        leavePopup->localScale = {0, 0, 0};
        leavePopup->SetActive(false);
    }
    if (leaveCover) leaveCover->SetActive(false);
}

bool LeaveMatchMaking::OnKey(std::string_view key) {
    if (key != "Escape") return false;
    // While the popup is closing it still counts as open, so a second Escape lands in Stay, which
    // ignores it.
    if (Asking())
        Stay();
    else
        AskLeave();
    return true;
}

bool LeaveMatchMaking::FeeAtStakeNow() {
    KeyValueStore& store = Store();
    return FeeAtStake(Prefs::GetGameType(store),
                      Prefs::GetDivisonStage(store, Prefs::CurrentStageKey(store)),
                      Run(*this).tournament.entryFeePaid);
}

bool LeaveMatchMaking::OnCloseRequest() {
    // Without a popup Ask would return silently, so the request is declined here rather than held
    // with no question on screen.
    if (!leavePopup || !FeeAtStakeNow()) return false;
    Ask(true);
    return true;
}

void LeaveMatchMaking::AskLeave() {
    if (!FeeAtStakeNow()) {
        Leave();
        return;
    }
    Ask(false);
}

void LeaveMatchMaking::Ask(bool closingGame) {
    if (!leavePopup) return;
    // Read before the popup is activated below, since Asking looks at that same active state.
    const bool wasAsking = Asking();
    closingGame_ = closingGame;
    if (auto* matchmaking = GetApp().FindComponent<MatchMakingManager>())
        matchmaking->holdCountdown = true;
    const std::string language = Prefs::GetGameLanguage(Store());
    for (auto [label, text] : {std::pair{&questionText, QuestionText(language, closingGame)},
                               std::pair{&yesText, YesText(language, closingGame)},
                               std::pair{&noText, NoText(language)}})
        if (*label && (*label)->text) (*label)->text->text = text;
    // A close request during the Escape question swaps the texts and the meaning of "yes", without
    // replaying the bounce.
    if (wasAsking) return;  // the open question now asks this
    if (leaveCover) leaveCover->SetActive(true);
    leavePopup->SetActive(true);
    PlayPopupBounce(GetApp(), leavePopup);
}

void LeaveMatchMaking::Leave() {
    // closingGame_ keeps its value after "no", so it counts only while the question is open. A
    // later Escape with no fee at stake therefore changes screen instead of quitting.
    if (closingGame_ && Asking()) {
        GetApp().Quit();
        return;
    }
    GetApp().LoadScreen(Destination(Prefs::GetGameType(Store())));
}

void LeaveMatchMaking::Stay() {
    // hiding_ stops a second "no" from starting another StayIE during the closing animation.
    if (hiding_ || !Asking()) return;
    hiding_ = true;
    StartRoutine(StayIE());
}

Routine LeaveMatchMaking::StayIE() {
    co_await NextFrame();
    PlayPopupClose(GetApp(), leavePopup);
    // The popup stays active for this half second so that its closing animation can be seen; the
    // countdown is released after it is hidden.
    co_await Wait(0.5);
    if (leavePopup) leavePopup->SetActive(false);
    if (leaveCover) leaveCover->SetActive(false);
    hiding_ = false;
    if (auto* matchmaking = GetApp().FindComponent<MatchMakingManager>())
        matchmaking->holdCountdown = false;
}

}  // namespace pisti
