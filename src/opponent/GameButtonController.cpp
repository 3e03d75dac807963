// SPDX-License-Identifier: GPL-3.0-or-later
#include "opponent/GameButtonController.h"

#include "daily/DailyRewardManager.h"
#include "game/PopupBounce.h"
#include "game/RunState.h"
#include "profile/HelpPopups.h"
#include "profile/ScrollList.h"
#include "profile/UserPrefsContoller.h"
#include "shell/HouseAdsView.h"
#include "shell/Tooltips.h"
#include "tournament/GameEndManager.h"
#include "tournament/PayoutManager.h"

namespace pisti {

namespace {
using Prefs = UserPrefsContoller;

// A missing popup counts as not shown, so callers can pass a reference that was never filled in.
bool Shown(const ObjRef& popup) {
    return popup && popup->ActiveInTree();
}

// Does nothing when the label is missing or carries no text, which is why callers pass their
// labels unchecked.
void SetLabel(const ObjRef& label, const std::string& text) {
    if (label && label->text) label->text->text = text;
}
}  // namespace

// Each language other than "TR" gets the English text, and an unknown case gives an empty string.
// Callers put the result on the label themselves, since OnFrame rewrites the two buttons but not
// the question.
std::string GameButtonController::QuestionText(std::string_view popupCase,
                                               std::string_view language) {
    const bool turkish = language == "TR";
    if (popupCase == "QuitGame")
        return turkish ? "Oyundan Çıkmak İstediğinize Emin Misiniz?"
                       : "Are You Sure You Want to Quit The Game?";
    if (popupCase == "NewGame")
        return turkish ? "Yeni Oyuna Başlamak İstediğinizden Emin Misiniz?"
                       : "Are You Sure You Want to Play New Game?";
    if (popupCase == "CloseGame")
        return turkish ? "Maç Yarıda Kalacak. Oyunu Kapatmak İstediğinize Emin Misiniz?"
                       : "The Match Will Be Lost. Are You Sure You Want to Close The Game?";
    return {};
}

// In English, each case other than "CloseGame" and "NewGame" falls through to "QUIT", so a new
// kind of question needs its own branch here as well as in QuestionText and in the check in
// OnFrame.
std::string GameButtonController::YesText(std::string_view popupCase, std::string_view language) {
    if (language == "TR") return popupCase == "CloseGame" ? "KAPAT" : "EVET";
    if (popupCase == "CloseGame") return "CLOSE";
    return popupCase == "NewGame" ? "PLAY" : "QUIT";
}

std::string GameButtonController::NoText(std::string_view popupCase, std::string_view language) {
    if (language == "TR") return popupCase == "CloseGame" ? "DEVAM" : "HAYIR";
    return popupCase == "CloseGame" ? "PLAY ON" : "STAY";
}

// Uses nothing but its arguments. In a tournament, stage 2 won gives "MatchMakingPage" for the
// next match, while stage 2 lost, or stage 3 with either result, gives "TournamentPage". For other
// game types the stage and the loss are ignored.
std::string GameButtonController::PlayAgainDestination(std::string_view gameType, int realStage,
                                                       bool gameLost) {
    if (gameType == "Tournament" && (realStage == 3 || gameLost)) return "TournamentPage";
    return "MatchMakingPage";
}

// Both popups start at scale zero and inactive. One that is missing is logged and skipped, and the
// rest of the class therefore checks these references before using them.
void GameButtonController::OnLoadEarly() {
    for (ObjRef* popup : {&decisionPopup, &settingPopup}) {
        if (!*popup) {
            GetApp().GetLog().WarnOnce("GameButtonController.popups",
                                       "GameButtonController: settings or decision popup missing");
            continue;
        }
        (*popup)->localScale = {0, 0, 0};
        (*popup)->SetActive(false);
    }
}

// Reads the stored volume and the current question afresh on each call, so the icon and button
// labels follow a change wherever it was made. Without a settings popup it returns early, and the
// labels of the question are then not updated either.
void GameButtonController::OnFrame() {
    if (!settingPopup) return;
    const float volume = Prefs::GetMasterVolume(Store());
    if (gameSound) {
        if (!gameSound->picture) gameSound->picture.emplace();
        // These are exact comparisons: a volume between the two ends, such as 0.5, leaves the icon
        // as it was.
        if (volume == 0.0f)
            gameSound->picture->path = kSoundOffIcon;
        else if (volume == 1.0f)
            gameSound->picture->path = kSoundOnIcon;
    }
    const std::string& popupCase = Run(*this).tournament.popupCase;
    if (popupCase == "QuitGame" || popupCase == "NewGame" || popupCase == "CloseGame") {
        const std::string language = Prefs::GetGameLanguage(Store());
        SetLabel(yesButtonText, YesText(popupCase, language));
        SetLabel(noButtonText, NoText(popupCase, language));
    }
}

// Escape is reported as handled on each path, even when the method called ignores it because a
// popup is still moving. The order of the checks is the order in which popups are dismissed, so a
// new popup must be placed by what it covers.
bool GameButtonController::OnKey(std::string_view key) {
    if (key != "Escape") return false;
    App& app = GetApp();
    // Topmost first: the popups that open over the end of the match, then the settings pair.
    if (auto* daily = app.FindComponent<DailyRewardManager>();
        daily && Shown(daily->dailyRewardPopup)) {
        HideDailyReward();
        return true;
    }
    if (auto* payout = app.FindComponent<PayoutManager>(); payout && Shown(payout->payoutPopup)) {
        EndGameClaim();
        return true;
    }
    // Must come before the settings check: while one popup is swapped for the other both can be
    // active, and Escape should then answer the question. NoButton remembers that answer if the
    // swap is still running.
    if (Shown(decisionPopup)) {
        NoButton();
        return true;
    }
    if (Shown(settingPopup)) {
        HideSettings();
        return true;
    }
    if (Shown(app.Find("ThreeCardPopupContainer"))) {
        CloseThreeCardPopup();
        return true;
    }
    // The end-of-match popup has its own buttons; the settings stay behind it.
    if (auto* end = app.FindComponent<GameEndManager>(); end && Shown(end->gameEndContainer))
        return true;
    ShowSettings();
    return true;
}

// The table waits behind the settings and the questions: no card moves, the computer does
// not throw, until the player is back.
void GameButtonController::HoldTable() {
    App& app = GetApp();
    // Whatever has to keep working during the standstill belongs in this list. This object is in
    // it because its own routines do the closing and swapping of the popups.
    std::vector<ObjRef> awake{Self(), popupCoverFirst, settingPopup, decisionPopup};
    for (auto* help : app.GetWorld().FindComponents<HelpPopups>(true))
        awake.push_back(help->Self());
    for (auto* list : app.GetWorld().FindComponents<ScrollList>(true))
        awake.push_back(list->Self());
    for (auto* tips : app.GetWorld().FindComponents<Tooltips>(true)) awake.push_back(tips->Self());
    for (auto* ads : app.GetWorld().FindComponents<HouseAdsView>(true)) {
        awake.push_back(ads->Self());
        awake.push_back(ads->adRoot);
    }
    app.StandStillExcept(awake);
}

// Lets the table go on only when neither popup is shown, so a routine must deactivate its popup
// before calling this, or the table stays held.
void GameButtonController::ReleaseTable() {
    if (!Shown(settingPopup) && !Shown(decisionPopup)) GetApp().EndStandstill();
}

// Opening does not set busy_, so the buttons already answer while the popup bounces in. A second
// call while the settings are shown is ignored.
void GameButtonController::ShowSettings() {
    if (busy_ || !settingPopup || Shown(settingPopup)) return;
    HoldTable();
    if (popupCoverFirst) {
        popupCoverFirst->SetActive(true);
        GetApp().GetWorld().BringToFront(popupCoverFirst);
    }
    settingPopup->SetActive(true);
    Sequence show;
    AppendPopupBounce(show, settingPopup);
    GetApp().Tweens().Play(std::move(show));
}

// busy_ is set here and not inside the routine, because the routine waits a frame before doing
// anything and a second press in that time must not start another one.
void GameButtonController::HideSettings() {
    if (busy_) return;
    busy_ = true;
    StartRoutine(HideSettingsIE());
}

// The popup and its cover stay active for half a second so that the closing movement can be seen,
// and only then are they switched off.
Routine GameButtonController::HideSettingsIE() {
    co_await NextFrame();
    if (settingPopup) PlayPopupClose(GetApp(), settingPopup);
    co_await Wait(0.5);
    if (popupCoverFirst) popupCoverFirst->SetActive(false);
    if (settingPopup) settingPopup->SetActive(false);
    busy_ = false;
    ReleaseTable();
}

// Flips between full volume and silence. Any value in between is left alone and nothing is
// written; the icon follows in OnFrame.
void GameButtonController::ChangeGameSound() {
    const float volume = Prefs::GetMasterVolume(Store());
    if (volume == 1.0f)
        Prefs::SetMasterVolume(Store(), 0.0f);
    else if (volume == 0.0f)
        Prefs::SetMasterVolume(Store(), 1.0f);
    else
        return;
    Store().Flush();
}

void GameButtonController::HomeButton() {
    if (busy_) return;
    busy_ = true;
    // Recorded before the routine starts, because the same routine serves both questions. This
    // value alone later tells YesButtonIE which screen to load.
    Run(*this).tournament.popupCase = "QuitGame";
    StartRoutine(HomeButtonIE());
    SetLabel(decisionPopupContent, QuestionText("QuitGame", Prefs::GetGameLanguage(Store())));
}

void GameButtonController::NewGameButton() {
    if (busy_) return;
    busy_ = true;
    Run(*this).tournament.popupCase = "NewGame";
    StartRoutine(HomeButtonIE());
    SetLabel(decisionPopupContent, QuestionText("NewGame", Prefs::GetGameLanguage(Store())));
}

// Shared by the quit and new game questions. It places no hold on the table itself but relies on
// the one ShowSettings made.
Routine GameButtonController::HomeButtonIE() {
    co_await NextFrame();
    // One sequence: the settings shrink away, then the question bounces in.
    Sequence swap;
    if (settingPopup) AppendPopupClose(swap, settingPopup, 0.2f);
    if (decisionPopup) AppendPopupBounce(swap, decisionPopup);
    GetApp().Tweens().Play(std::move(swap.SetTarget(Self())));
    // Longer than the 0.2 seconds the settings take to shrink, so the question becomes active only
    // after they have gone.
    co_await Wait(0.3);
    if (decisionPopup) decisionPopup->SetActive(true);
    co_await Wait(0.4);
    if (settingPopup) settingPopup->SetActive(false);
    // Must be cleared before AnswerNoIfAsked, since NoButton would otherwise find it set and
    // merely note the answer again.
    busy_ = false;
    AnswerNoIfAsked();
}

// False on a screen without a GameEndManager, once the result is settled, or after the player has
// said yes to leaving, so that a departure under way is not questioned again.
bool GameButtonController::MatchAtStake() const {
    auto* end = GetApp().FindComponent<GameEndManager>();
    return end && !end->Settled() && !leaving_;
}

bool GameButtonController::OnCloseRequest() {
    if (!MatchAtStake()) return false;
    // A reference into the run state: assigning to it below also turns a quit or new game question
    // that is already open into this one, and OnFrame then changes its buttons.
    std::string& popupCase = Run(*this).tournament.popupCase;
    if (popupCase == "CloseGame" && Shown(decisionPopup)) return true;  // already asking
    popupCase = "CloseGame";
    SetLabel(decisionPopupContent, QuestionText(popupCase, Prefs::GetGameLanguage(Store())));
    StartRoutine(AskToCloseIE());
    return true;
}

Routine GameButtonController::AskToCloseIE() {
    while (busy_) co_await NextFrame();   // a popup still moving finishes first
    // No wait lies between the end of the loop and setting busy_ below, so when several requests
    // are waiting only one can go on to open the popup.
    if (Shown(decisionPopup)) co_return;  // a question was open: now it asks this
    busy_ = true;
    HoldTable();
    if (popupCoverFirst) {
        popupCoverFirst->SetActive(true);
        GetApp().GetWorld().BringToFront(popupCoverFirst);
    }
    Sequence swap;
    // Remembered before the waits, since it decides both how the question comes in and whether
    // there are settings to switch off at the end.
    const bool settingsOpen = Shown(settingPopup);
    if (settingsOpen) AppendPopupClose(swap, settingPopup, 0.2f);
    if (decisionPopup) {
        // With no settings to shrink first, the bounce begins at once, so the question has to be
        // active now and not 0.3 seconds later.
        if (!settingsOpen) decisionPopup->SetActive(true);
        AppendPopupBounce(swap, decisionPopup);
    }
    GetApp().Tweens().Play(std::move(swap.SetTarget(Self())));
    co_await Wait(0.3);
    if (decisionPopup) decisionPopup->SetActive(true);
    co_await Wait(0.4);
    if (settingsOpen && settingPopup) settingPopup->SetActive(false);
    busy_ = false;
    AnswerNoIfAsked();
}

// The remembered answer is used up even if the question is no longer shown, so it cannot dismiss a
// later one.
void GameButtonController::AnswerNoIfAsked() {
    if (!noWhenOpen_) return;
    noWhenOpen_ = false;
    if (Shown(decisionPopup)) NoButton();
}

// Unlike NoButtonIE, this does not bring the settings back, even if they were open when the
// question came. The cover goes and the table is released, unless the settings are shown.
Routine GameButtonController::StayIE() {
    co_await NextFrame();
    if (decisionPopup) PlayPopupClose(GetApp(), decisionPopup);
    co_await Wait(0.5);
    if (decisionPopup) decisionPopup->SetActive(false);
    if (popupCoverFirst && !Shown(settingPopup)) popupCoverFirst->SetActive(false);
    busy_ = false;
    ReleaseTable();
}

void GameButtonController::YesButton() {
    if (busy_) return;
    // Done before the cases part, so the match is recorded as abandoned whether the player quits,
    // starts a new game or closes the program.
    if (auto* end = GetApp().FindComponent<GameEndManager>()) end->RecordAbandonedMatch();
    if (Run(*this).tournament.popupCase == "CloseGame") {
        // Leaves as the home button's "yes" would, then the game ends.
        leaving_ = true;
        GetApp().CallIfPresent("AdsManager", "DestroyBanner");
        GetApp().Quit();
        return;
    }
    busy_ = true;
    leaving_ = true;
    // Run beside YesButtonIE for the sake of the cover and the table hold, which YesButtonIE does
    // not touch.
    StartRoutine(HideSettingsIE());
    StartRoutine(YesButtonIE());
}

Routine GameButtonController::YesButtonIE() {
    co_await NextFrame();
    if (decisionPopup) PlayPopupClose(GetApp(), decisionPopup);
    co_await Wait(0.5);
    if (decisionPopup) decisionPopup->SetActive(false);
    App& app = GetApp();
    // A copy rather than a reference into the run state, so the choice of screen below rests on
    // the value read here. A value that matches neither name loads nothing, though the banner is
    // still removed.
    const std::string popupCase = Run(*this).tournament.popupCase;
    busy_ = false;  // stays usable when the screen asked for is not there
    if (popupCase == "QuitGame")
        app.LoadScreen("LandingPage");
    else if (popupCase == "NewGame")
        app.LoadScreen("MatchMakingPage");
    app.CallIfPresent("AdsManager", "DestroyBanner");
}

void GameButtonController::NoButton() {
    if (busy_) {
        // Asked while the question is still coming up: it goes once it is up.
        noWhenOpen_ = true;
        return;
    }
    busy_ = true;
    if (Run(*this).tournament.popupCase == "CloseGame") {
        StartRoutine(StayIE());  // straight back to the match
        return;
    }
    StartRoutine(NoButtonIE());
}

// The cover stays up and the table stays held, because the player returns to the settings and
// HideSettingsIE releases both later.
Routine GameButtonController::NoButtonIE() {
    co_await NextFrame();
    // One sequence: the question shrinks away, then the settings bounce back.
    Sequence swap;
    if (decisionPopup) AppendPopupClose(swap, decisionPopup);
    if (settingPopup) AppendPopupBounce(swap, settingPopup);
    GetApp().Tweens().Play(std::move(swap.SetTarget(Self())));
    co_await Wait(0.5);
    if (settingPopup) settingPopup->SetActive(true);
    if (decisionPopup) decisionPopup->SetActive(false);
    busy_ = false;
}

// The advertisement between matches comes when the player leaves the result, never over it;
// the way out waits until it has closed.
bool GameButtonController::AdBeforeLeaving(bool playAgain) {
    auto* end = GetApp().FindComponent<GameEndManager>();
    if (adAfterResult_ || !end || !end->Settled()) return false;
    // Set before the advertisement is asked for, so this component asks at most once. If none
    // comes up, false is returned and the caller leaves at once; when LeaveAfterAdIE calls the
    // same button method again, the flag lets it through.
    adAfterResult_ = true;
    GetApp().CallIfPresent("AdsManager", "ShowInterstitial");
    if (!GetApp().Ads().FullScreenUp()) return false;
    StartRoutine(LeaveAfterAdIE(playAgain));
    return true;
}

// Starts the interrupted button method over from its beginning rather than loading a screen
// itself, so the destination is worked out after the advertisement has closed.
Routine GameButtonController::LeaveAfterAdIE(bool playAgain) {
    co_await NextFrame();
    while (GetApp().Ads().FullScreenUp()) co_await NextFrame();
    if (playAgain)
        PlayAgain();
    else
        EndGameHomeButton();
}

void GameButtonController::EndGameHomeButton() {
    if (AdBeforeLeaving(false)) return;
    GetApp().LoadScreen("LandingPage");
}

void GameButtonController::PlayAgain() {
    if (AdBeforeLeaving(true)) return;
    // Outside a frame the screen loads at once and takes this component with it.
    App& app = GetApp();
    auto& run = Run(*this).tournament;
    const std::string gameType = Prefs::GetGameType(Store());
    // Worked out before gameLost is cleared below. After a loss at stage 1 this gives
    // "TournamentPage"; with the flag cleared first it would give "MatchMakingPage". At stage 3
    // the flag is left as it is.
    const std::string destination = PlayAgainDestination(gameType, run.realStage, run.gameLost);
    if (gameType == "Tournament" && run.realStage != 3 && run.gameLost) run.gameLost = false;
    app.LoadScreen(destination);
    app.CallIfPresent("AdsManager", "DestroyBanner");
}

void GameButtonController::EndGameClaim() {
    if (auto* payout = GetApp().FindComponent<PayoutManager>())
        payout->HidePayoutPopup();
    else
        GetApp().GetLog().WarnOnce("GameButtonController.payout",
                                   "GameButtonController: no PayoutManager on this screen");
}

void GameButtonController::HideDailyReward() {
    if (auto* daily = GetApp().FindComponent<DailyRewardManager>())
        daily->HideDailyRewardPopup();
    else
        GetApp().GetLog().WarnOnce("GameButtonController.daily",
                                   "GameButtonController: no DailyRewardManager on this screen");
}

// The two objects are handled independently, so a missing one is logged and the other is still put
// away. The first is hidden by its scale alone and stays active.
void GameButtonController::CloseThreeCardPopup() {
    World& world = GetApp().GetWorld();
    if (ObjRef dem = world.FindIncludingInactive("ThreeCardDemContainer"))
        dem->localScale = {0, 0, 0};
    else
        GetApp().GetLog().WarnOnce("GameButtonController.ThreeCardDemContainer",
                                   "GameButtonController: no object ThreeCardDemContainer");
    if (ObjRef popup = world.FindIncludingInactive("ThreeCardPopupContainer"))
        popup->SetActive(false);
    else
        GetApp().GetLog().WarnOnce("GameButtonController.ThreeCardPopupContainer",
                                   "GameButtonController: no object ThreeCardPopupContainer");
}

}  // namespace pisti
