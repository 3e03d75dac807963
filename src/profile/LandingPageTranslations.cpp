// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile/LandingPageTranslations.h"

#include "profile/UserPrefsContoller.h"
#include "table/TableLookup.h"

namespace pisti {

namespace {
using Prefs = UserPrefsContoller;
}  // namespace

// Keeps the landing page's labels in step with the stored language and the state of the daily
// challenge. On load the page asks for today's date to be picked; after that each frame checks the
// store watch and does nothing until it reports a change. ChallengeCompleted and the language then
// feed TextsFor, which touches neither store nor page, and OnFrame puts the result on the objects.
LandingPageTranslations::LandingTexts LandingPageTranslations::TextsFor(const std::string& language,
                                                                        bool challengeCompleted) {
    // Only the exact text "TR" selects Turkish; an empty or unknown language gives English.
    const bool tr = language == "TR";
    LandingTexts texts;
    texts.playButton = tr ? "NORMAL OYUN" : "NORMAL GAME";
    texts.playTournament = tr ? "TURNUVA MAÇI OYNA" : "PLAY TOURNAMENT";
    texts.dailyTitle = tr ? "GÜNLÜK GÖREV" : "DAILY CHALLENGE";
    if (challengeCompleted) {
        texts.dailyContent = tr ? "GÖREV TAMAMLANDI" : "CHALLENGE COMPLETED";
        texts.dailyContentColor = Color::Bytes(255, 163, 0, 255);
    } else {
        texts.dailyContent = tr ? "TANE PİŞTİ YAP" : "MADE PİSTİ";
        texts.dailyContentColor = Color::Bytes(255, 255, 255, 255);
    }
    return texts;
}

bool LandingPageTranslations::ChallengeCompleted(KeyValueStore& store) {
    // The stored date is itself a key: the pistis still to make for that day are kept under it.
    const std::string day = Prefs::GetDayofChallenge(store);
    // No date selected yet (no calendar on the page) is no finished challenge.
    if (day.empty()) return false;
    // Below zero counts as done too, as a match can make more pistis than were left.
    return store.GetInt(day) <= 0;
}

void LandingPageTranslations::OnLoadLate() {
    GetApp().SetTargetFrameRate(60);
    GetApp().CallIfPresent("DailyChallengeManager", "PickDayofChallenge",
                           std::to_string(GetApp().System().Today().day));
}

void LandingPageTranslations::OnFrame() {
    // Shown from the store: redone once it (or the page's objects) changed.
    if (!watch_.Changed(GetApp())) return;
    App& app = GetApp();
    const LandingTexts texts =
        TextsFor(Prefs::GetGameLanguage(Store()), ChallengeCompleted(Store()));
    SetLabel(app.Find("PlayButtonText"), texts.playButton);
    SetLabel(app.Find("PlayTournamentText"), texts.playTournament);
    SetLabel(app.Find("DailyChallengeTitleText"), texts.dailyTitle);
    // The colour is set on the text part directly, so both the object and that part must exist.
    if (ObjRef content = app.Find("DailyChallengeContent"); content && content->text) {
        content->text->color = texts.dailyContentColor;
        SetLabel(content, texts.dailyContent);
    }
    // Reached only after a change, because of the early return above.
    app.CallIfPresent("DailyChallengeManager", "CheckDailyPisti");
}

}  // namespace pisti
