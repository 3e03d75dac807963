// SPDX-License-Identifier: GPL-3.0-or-later
#include "tournament/TournamentPageTranslations.h"

#include "profile/NumberText.h"
#include "profile/UserPrefsContoller.h"
#include "tournament/DivisonManager.h"
#include "tournament/EntranceFee.h"
#include "tournament/PageObjects.h"

namespace pisti {

using Prefs = UserPrefsContoller;

void TournamentPageTranslations::OnLoadLate() {
    GetApp().SetTargetFrameRate(60);
    changePlayButton();
    GetApp().CallIfPresent("AdsManager", "DestroyBanner");
    if (noCoinsMessage) noCoinsMessage->SetActive(false);
    UpdatePlayGuard();
}

void TournamentPageTranslations::OnFrame() {
    changeTexts();
    UpdatePlayGuard();
}

void TournamentPageTranslations::changePlayButton() {
    DivisonManager::WritePlayButton(
        GetApp(), Prefs::GetDivisonStage(Store(), Prefs::CurrentStageKey(Store())));
}

void TournamentPageTranslations::changeTexts() {
    App& app = GetApp();
    const bool turkish = Prefs::GetGameLanguage(Store()) == "TR";
    page::SetText(app, app.Find("AmaTitleText"), "AmaTitleText",
                  page::Pick(turkish, "AMATÖRLER", "AMATEURS"));
    page::SetText(app, app.Find("ProTitleText"), "ProTitleText",
                  page::Pick(turkish, "PROFESYONALLER", "PROFESSIONALS"));
    page::SetText(app, app.Find("MasterTitleText"), "MasterTitleText",
                  page::Pick(turkish, "USTALAR", "MASTERS"));
    const char* fee = page::Pick(turkish, "GİRİŞ", "ENTRY FEE");
    for (EntranceFee* caption : app.GetWorld().FindComponents<EntranceFee>(true))
        if (caption->Object().text) caption->Object().text->text = fee;
}

// The play button takes the fee without looking at the balance; while the stored division
// cannot be paid for, a cover over it takes the tap instead, so the balance never goes
// below zero.
void TournamentPageTranslations::UpdatePlayGuard() {
    DivisonManager* stored = DivisonManager::CurrentTile(GetApp());
    const bool guarded = !stored || !Playable(*stored);
    if (!playLockedCover) return;
    if (playLockedCover->ActiveSelf() != guarded) playLockedCover->SetActive(guarded);
    // The cover looks like the button it covers when the highlighted division can be played.
    DivisonManager* shown = HighlightedTile();
    const char* look = shown && Playable(*shown) ? "Images/UI/ButtonGreen" : "Images/UI/ButtonGrey";
    if (playLockedCover->picture && playLockedCover->picture->path != look)
        playLockedCover->picture->path = look;
}

bool TournamentPageTranslations::Playable(const DivisonManager& tile) const {
    KeyValueStore& store = Store();
    return !DivisonManager::IsLocked(Prefs::GetCoinsAmount(store), tile.entryFee,
                                     Prefs::GetDivisonStage(store, tile.StageKeyOfTile()));
}

// The tile the page highlights: the stored division, or the first one when that is locked.
DivisonManager* TournamentPageTranslations::HighlightedTile() const {
    DivisonManager* stored = DivisonManager::CurrentTile(GetApp());
    if (stored && Playable(*stored)) return stored;
    ObjRef first = GetApp().Find("Div1");
    return first ? first->GetComponent<DivisonManager>() : nullptr;
}

// The play button plays the highlighted division: when the stored one has become locked and
// the first is highlighted instead, the first becomes the stored division and its run starts.
void TournamentPageTranslations::PlayLocked() {
    DivisonManager* shown = HighlightedTile();
    if (!shown || !Playable(*shown)) {
        NotEnoughCoins(shown ? shown->entryFee : 0);
        return;
    }
    Prefs::SetTournamentDivison(Store(), std::to_string(shown->divisonRank));
    if (playLockedCover) playLockedCover->SetActive(false);
    GetApp().CallOperation("ButtonController.PlayTournamentGame", "", nullptr);
}

void TournamentPageTranslations::NotEnoughCoins(int entryFee) {
    StopAllRoutines();
    StartRoutine(NotEnoughCoinsIE(entryFee));
}

Routine TournamentPageTranslations::NotEnoughCoinsIE(int entryFee) {
    App& app = GetApp();
    if (!page::Present(app, noCoinsMessage, "TournamentPageTranslations.noCoinsMessage")) co_return;
    const bool turkish = Prefs::GetGameLanguage(Store()) == "TR";
    const std::string amount = FormatAmount(entryFee);
    std::string text = turkish ? "Yetersiz jeton! Bu turnuvanın girişi "
                               : "Not enough coins! This tournament costs ";
    text += amount;
    ObjRef label = noCoinsMessage->FindPath("NoCoinsText");
    page::SetText(app, label ? label : noCoinsMessage, "NoCoinsText", text);

    noCoinsMessage->SetActive(true);
    noCoinsMessage->SetAlpha(1);
    if (label) label->SetAlpha(1);
    noCoinsMessage->localScale = {0.6f, 0.6f, 1};
    Sequence pop;
    pop.Append(ScaleTo(noCoinsMessage, 1.1f, 0.15f)).Append(ScaleTo(noCoinsMessage, 1.0f, 0.1f));
    app.Tweens().Play(std::move(pop));
    co_await Wait(2.2);
    app.Tweens().Play(FadeTo(noCoinsMessage, 0, 0.3f));
    if (label) app.Tweens().Play(FadeTo(label, 0, 0.3f));
    co_await Wait(0.35);
    noCoinsMessage->SetActive(false);
}

}  // namespace pisti
