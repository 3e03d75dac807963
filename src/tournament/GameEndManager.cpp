// SPDX-License-Identifier: GPL-3.0-or-later
#include "tournament/GameEndManager.h"

#include <algorithm>
#include <cstdlib>

#include "daily/DailyRewardManager.h"
#include "game/PopupBounce.h"
#include "game/RunState.h"
#include "opponent/SoundManager.h"
#include "profile/BalanceCountUp.h"
#include "profile/MatchStatistics.h"
#include "profile/UserPrefsContoller.h"
#include "table/TableKind.h"
#include "tournament/CoinsManager.h"
#include "tournament/PayoutManager.h"

namespace pisti {

namespace {
using Prefs = UserPrefsContoller;

// Settles a finished match and shows its result. YouWinPopup and YouLostPopup both pass
// StartSettling, fill and open the popup, then store the totals, the tournament stage and any
// payout, and last handle the daily challenge and the statistics. RecordAbandonedMatch shares the
// same settled_ flag, so a match is counted by one of these paths only. Scores and pisti counts
// are read from the table state, which must be final by then. ShowStandings replaces the two-sided
// content of a popup whose background is already set with a list of ranked rows.
const char* Pick(bool turkish, const char* tr, const char* other) {
    return turkish ? tr : other;
}
}  // namespace

bool GameEndManager::Turkish() const {
    return Prefs::GetGameLanguage(Store()) == "TR";
}

void GameEndManager::OnLoadEarly() {
    if (!gameEndContainer) {
        GetApp().GetLog().WarnOnce("GameEndManager.gameEndContainer",
                                   "GameEndManager: no end-of-match popup (gameEndContainer)");
        return;
    }
    // Scale 0 and alpha 0 are the start from which ShowPopup bounces and fades the popup in.
    gameEndContainer->localScale = {0, 0, 0};
    gameEndContainer->SetAlpha(0);
}

void GameEndManager::OnLoadLate() {
    // The flag lives in the run state, not in this component. Left set by an earlier loss, it
    // would make NextRoundButton offer the tournament page after a win.
    Run(*this).tournament.gameLost = false;
    GetApp().CallIfPresent("AdsManager", "RequestInterstitial");
}

void GameEndManager::SetText(ObjRef& label, const std::string& field, const std::string& text) {
    // The field name serves only the log: it makes the warning key, so each missing label is
    // reported once and the rest of the popup is still filled.
    if (!label || !label->text) {
        GetApp().GetLog().WarnOnce("GameEndManager." + field,
                                   "GameEndManager: no text label for " + field);
        return;
    }
    label->text->text = text;
}

void GameEndManager::SetColor(ObjRef& label, const std::string& field, Color color) {
    if (!label || !label->text) {
        GetApp().GetLog().WarnOnce("GameEndManager." + field,
                                   "GameEndManager: no text label for " + field);
        return;
    }
    label->text->color = color;
}

// A match settles once; a second call of either popup is only noted.
bool GameEndManager::StartSettling() {
    if (settled_) {
        GetApp().GetLog().Info("GameEndManager: the match is already settled");
        return false;
    }
    // Set before any work is done, so a repeated call cannot pay or count the match again.
    settled_ = true;
    return true;
}

void GameEndManager::YouWinPopup() {
    if (!StartSettling()) return;
    auto& run = Run(*this).tournament;
    KeyValueStore& store = Store();
    // The whole settlement (totals, stage, payout, daily challenge, statistics) is one save.
    StoreGroup settlement(store);
    const bool turkish = Turkish();
    const bool tournament = Prefs::GetGameType(store) == "Tournament";

    // The advertisement asked for at the end waits until the player leaves the result.
    if (auto* sound = GetApp().FindComponent<SoundManager>()) sound->WinGameSound();

    ShowCover();
    SetColor(playerEndScore, "playerEndScore", WinColor());
    SetColor(compEndScore, "compEndScore", LossColor());

    if (tournament) {
        SetColor(playerEndState, "playerEndState", WinColor());
        SetColor(compEndState, "compEndState", LossColor());
        // Stage 3 is the final, so its winner is champion and its loser second; in earlier rounds
        // one side advances and the other is out.
        if (run.realStage == 3) {
            SetText(playerEndState, "playerEndState", Pick(turkish, "ŞAMPİYON", "CHAMPION"));
            SetText(compEndState, "compEndState", Pick(turkish, "2. OLDU", "2ND PLACE"));
        } else {
            SetText(playerEndState, "playerEndState", Pick(turkish, "TUR ATLADI", "WINNER"));
            SetText(compEndState, "compEndState", Pick(turkish, "ELENDİ", "ELIMINATED"));
        }
    }

    SpinBursts();
    SetBackground("Images/StableImages/YouWonPopup");
    ShowAvatars();
    CoinsDemonstration();
    StableContent();
    SetText(endWonTitle, "endWonTitle", Pick(turkish, "KAZANDINIZ!", "YOU WON!"));
    // Both titles are written each time, because the one that does not apply must be blank.
    SetText(endLostTitle, "endLostTitle", "");
    ShowPopup();

    const TableState& table = Run(*this).table;
    Prefs::SetPistiCount(store, table.pistiPlayerCount);
    Prefs::SetWinCount(store);

    if (tournament) {
        // The key is read once, so the payout and the stage change below concern the same
        // division.
        const std::string stageKey = Prefs::CurrentStageKey(store);
        NextRoundButton();
        if (run.realStage == 3) {
            OpenPayout(CoinsManager::Payout::FinalWin);
            // The run is over after a won final; stage 0 makes the tile ask for its fee again.
            Prefs::SetDivisonStage(store, stageKey, 0);
        } else {
            // The stored stage is the round to play next: a win at stage 0 stores 1, which the
            // division tile labels as the quarter final.
            Prefs::SetDivisonStage(store, stageKey, run.realStage + 1);
        }
    } else {
        SetText(endGameGreenButton, "endGameGreenButton",
                Pick(turkish, "TEKRAR OYNA", "PLAY AGAIN"));
    }
    store.Flush();

    // Copied before DailyChallengeAction, which may add a date. RecordStatistics compares this
    // copy with the list afterwards to see whether this match won the day.
    const std::string wonDates = store.GetString(Prefs::kWonDates);
    DailyChallengeAction();
    RecordStatistics(true, wonDates);
}

void GameEndManager::YouLostPopup() {
    if (!StartSettling()) return;
    auto& run = Run(*this).tournament;
    KeyValueStore& store = Store();
    StoreGroup settlement(store);
    const bool turkish = Turkish();
    const bool tournament = Prefs::GetGameType(store) == "Tournament";

    // Must be set before NextRoundButton, which reads it to tell a finished run from one that goes
    // on.
    run.gameLost = true;
    if (auto* sound = GetApp().FindComponent<SoundManager>()) sound->YouLoseSound();

    ShowCover();
    SetColor(playerEndScore, "playerEndScore", LossColor());
    SetColor(compEndScore, "compEndScore", WinColor());

    if (tournament) {
        NextRoundButton();
        SetColor(compEndState, "compEndState", WinColor());
        SetColor(playerEndState, "playerEndState", LossColor());
        if (run.realStage == 3) {
            SetText(compEndState, "compEndState", Pick(turkish, "ŞAMPİYON", "CHAMPION"));
            SetText(playerEndState, "playerEndState", Pick(turkish, "2. OLDU", "2ND PLACE"));
        } else {
            SetText(compEndState, "compEndState", Pick(turkish, "TUR ATLADI", "WINNER"));
            SetText(playerEndState, "playerEndState", Pick(turkish, "ELENDİ", "ELIMINATED"));
        }
    }

    // The bursts belong to a win, so they are switched off here rather than spun.
    for (const char* name : {"Burst", "BurstB", "BurstC"})
        if (ObjRef burst = GetApp().Find(name)) burst->SetActive(false);
    SetBackground("Images/StableImages/YouLostPopup");
    ShowAvatars();
    CoinsDemonstration();
    StableContent();
    SetText(endLostTitle, "endLostTitle", Pick(turkish, "KAYBETTİNİZ :(", "YOU LOST :("));
    SetText(endWonTitle, "endWonTitle", "");
    ShowPopup();

    Prefs::SetPistiCount(store, Run(*this).table.pistiPlayerCount);

    if (tournament) {
        const std::string stageKey = Prefs::CurrentStageKey(store);
        // The stage played decides the outcome to pay: 1 is the quarter final, 2 the semi final
        // and 3 the final.
        switch (run.realStage) {
            case 1:
                OpenPayout(CoinsManager::Payout::QuarterLose);
                break;
            case 2:
                OpenPayout(CoinsManager::Payout::SemiLose);
                break;
            case 3:
                OpenPayout(CoinsManager::Payout::FinalLose);
                break;
            default:
                break;  // a first-round loss pays nothing
        }
        // Any loss ends the run, including one in the first round that paid nothing.
        Prefs::SetDivisonStage(store, stageKey, 0);
    } else {
        // The label would otherwise keep whatever the content says, in one language only.
        SetText(endGameGreenButton, "endGameGreenButton",
                Pick(turkish, "TEKRAR OYNA", "PLAY AGAIN"));
    }
    store.Flush();

    // Taken before the daily challenge for the same comparison as after a win.
    const std::string wonDates = store.GetString(Prefs::kWonDates);
    DailyChallengeAction();
    RecordStatistics(false, wonDates);
}

void GameEndManager::RecordAbandonedMatch() {
    KeyValueStore& store = Store();
    // Only a tournament match counts as abandoned. Other matches return without being marked, so
    // they can still be settled later.
    if (settled_ || Prefs::GetGameType(store) != "Tournament") return;
    // From here both popups refuse to settle this match. The store's stage is not touched, only
    // the loss is recorded.
    settled_ = true;
    RecordStatistics(false, store.GetString(Prefs::kWonDates));
    store.Flush();
}

// Counted with the result, before the popup's first frame is drawn.
void GameEndManager::RecordStatistics(bool won, const std::string& wonDatesBefore) {
    KeyValueStore& store = Store();
    const TableState& table = Run(*this).table;
    MatchStatistics::Match match;
    match.won = won;
    match.playerScore = table.playerScore;
    match.compScore = table.compScore;
    // Capped at the total so that the plain count below cannot fall under zero: 3 pistis with 1 by
    // a jack give 1 and 2, and a jack count of 4 would give 3 and 0.
    match.jackPistis = std::min(Run(*this).opponent.playerJackPistis, table.pistiPlayerCount);
    match.pistis = table.pistiPlayerCount - match.jackPistis;
    if (Prefs::GetGameType(store) == "Tournament") {
        match.kind = MatchStatistics::Kind::Tournament;
        const std::string division = Prefs::GetTournamentDivison(store);
        // The number is what follows "Div": "Div12" gives 12. Any other form of the stored name
        // leaves the division at its default.
        if (division.size() > 3 && division.compare(0, 3, "Div") == 0)
            match.division = std::atoi(division.c_str() + 3);
        match.stage = Run(*this).tournament.realStage;
        // A trophy needs a win in the final of a division that has one; winning the final of
        // DIV5_STAGE, for example, does not count.
        match.trophy = won && match.stage == 3 &&
                       !CoinsManager::TrophyFor(Prefs::CurrentStageKey(store)).empty();
    } else if (Run(*this).profile.dailyMatch) {
        match.kind = MatchStatistics::Kind::Daily;
    }
    // The list grows only when a date is won, so any difference from the earlier copy means this
    // match completed the challenge.
    match.dateWon = store.GetString(Prefs::kWonDates) != wonDatesBefore;
    const TableKind kind = TableKind::ForMatch(store, Run(*this).profile.dailyMatch);
    match.table = kind.PlayersValue();
    match.target = kind.target;
    MatchStatistics::Record(store, match);
}

// The popup opens first; its first counting step waits a frame, so it sees the new amount.
void GameEndManager::OpenPayout(CoinsManager::Payout outcome) {
    if (auto* payout = GetApp().FindComponent<PayoutManager>())
        payout->ShowPayoutPopup();
    else
        GetApp().GetLog().WarnOnce("GameEndManager.payout", "GameEndManager: no PayoutManager");
    // Runs even when there is no payout popup, so the coins do not depend on the popup being
    // present.
    CoinsManager::RunCase(GetApp(), outcome);
}

void GameEndManager::ShowCover() {
    if (gameEndCover) gameEndCover->SetActive(true);
    if (gameEndContainer) gameEndContainer->SetActive(true);
}

void GameEndManager::SpinBursts() {
    // One step of the given degrees takes the given seconds: 1 degree in 0.05 s is 20 degrees a
    // second, a full turn in 18 s. BurstB turns the other way at about 14 degrees a second.
    struct Spin {
        const char* name;
        float degrees;
        float seconds;
    };
    // Relative steps keep the pace whatever angle the content gives the burst.
    for (const Spin& spin :
         {Spin{"Burst", 1, 0.05f}, Spin{"BurstB", -1, 0.07f}, Spin{"BurstC", 1, 0.04f}}) {
        ObjRef burst = GetApp().Find(spin.name);
        if (!burst) {
            GetApp().GetLog().WarnOnce(std::string("GameEndManager.") + spin.name,
                                       std::string("GameEndManager: no object ") + spin.name);
            continue;
        }
        // Incremental loops start each step where the last one ended; restarting instead would
        // make the burst twitch within a single degree.
        GetApp().Tweens().Play(RotateTo(burst, {0, 0, spin.degrees}, spin.seconds)
                                   .SetRelative()
                                   .SetLoops(-1, LoopType::Incremental));
    }
}

void GameEndManager::SetBackground(const std::string& picture) {
    ObjRef background = GetApp().Find("ContainerBG");
    if (!background) {
        GetApp().GetLog().WarnOnce("GameEndManager.ContainerBG",
                                   "GameEndManager: no object ContainerBG");
        return;
    }
    // The picture part is optional, so it is created before its path is set.
    if (!background->picture) background->picture.emplace();
    background->picture->path = picture;
}

void GameEndManager::ShowAvatars() {
    // Both sides take the same steps; a missing picture object is reported once and the other side
    // is still shown.
    const auto show = [this](ObjRef& target, const std::string& field, const std::string& id) {
        if (!target) {
            GetApp().GetLog().WarnOnce("GameEndManager." + field, "GameEndManager: no " + field);
            return;
        }
        if (!target->picture) target->picture.emplace();
        target->picture->path = "Images/Avatars/" + id;
    };
    show(playerEndPicture, "playerEndPicture", Prefs::GetPlayerAvatar(Store()));
    show(compEndPicture, "compEndPicture", Prefs::GetCompAvatar(Store()));
}

void GameEndManager::CoinsDemonstration() {
    // The coin containers are hidden for the game type "Normal" alone; every other type shows
    // them.
    const bool normal = Prefs::GetGameType(Store()) == "Normal";
    for (ObjRef* container : {&playerGameEndCoinsContainer, &compGameEndCoinsContainer})
        if (*container) (*container)->SetActive(!normal);
}

void GameEndManager::StableContent() {
    const TableState& table = Run(*this).table;
    SetText(playerEndScore, "playerEndScore", std::to_string(table.playerScore));
    SetText(compEndScore, "compEndScore", std::to_string(table.compScore));
    SetText(playerEndPisti, "playerEndPisti", std::to_string(table.pistiPlayerCount));
    SetText(compEndPisti, "compEndPisti", std::to_string(table.pistiCompCount));
    SetText(playerEndTitle, "playerEndTitle", Prefs::GetPlayerName(Store()));
    SetText(compEndTitle, "compEndTitle", Prefs::GetCompName(Store()));
}

void GameEndManager::NextRoundButton() {
    const std::string language = Prefs::GetGameLanguage(Store());
    // In any other language the button keeps the text it has.
    if (language != "TR" && language != "ENG") return;
    const auto& run = Run(*this).tournament;
    const bool turkish = language == "TR";
    // The run is over after the final, won or lost, and after a loss in any round. A win at stage
    // 2 is neither, so the button offers the next round.
    const bool runOver = run.realStage == 3 || run.gameLost;
    SetText(endGameGreenButton, "endGameGreenButton",
            runOver ? Pick(turkish, "TURNUVA SAYFASI", "TOURNAMENT PAGE")
                    : Pick(turkish, "SONRAKİ TUR", "NEXT ROUND"));
}

void GameEndManager::ShowPopup() {
    if (!gameEndContainer) return;
    // Fade and bounce start together: the popup is opaque after 0.4 s.
    GetApp().Tweens().Play(FadeTo(gameEndContainer, 1, 0.4f));
    PlayPopupBounce(GetApp(), gameEndContainer, 1.4f);
}

void GameEndManager::ShowStandings(const std::vector<Standing>& sides, bool turkish) {
    App& app = GetApp();
    ObjRef background = app.Find("ContainerBG");
    // The background is the parent of the whole list, so without it nothing is hidden or built.
    if (!background) return;
    for (const char* name :
         {"PlayerEndPicture", "CompEndPicture", "PlayerEndTitle", "CompEndTitle", "PlayerEndScore",
          "ScoreDash", "CompEndScore", "PlayerPistiBadge", "PlayerEndPisti", "CompPistiBadge",
          "CompEndPisti", "PlayerGameEndCoinsContainer", "CompGameEndCoinsContainer"})
        if (ObjRef o = app.Find(name)) o->SetActive(false);
    // The outcome is read from the picture path, so the win or loss popup must have set its
    // background first. "YouWonTablePopup" still contains "Won", so the test gives the same answer
    // once the path has been replaced.
    if (background->picture)
        background->picture->path = background->picture->path.find("Won") != std::string::npos
                                        ? "Images/StableImages/YouWonTablePopup"
                                        : "Images/StableImages/YouLostTablePopup";
    ObjRef list = app.GetWorld().Create("EndStandings", background);
    list->localPosition = {0, 0, 0};
    // The rows sit in the middle of the paper between the title and the buttons.
    const float step = sides.size() > 3 ? 0.56f : 0.68f;
    // Centres the rows on -0.25: four sides with step 0.56 start at 0.59 and end at -1.09, two
    // sides with step 0.68 sit at 0.09 and -0.59.
    const float top = -0.25f + step * static_cast<float>(sides.size() - 1) / 2;
    // Makes one text child. The size may shrink to 70 per cent to fit the width, so 0.3 goes no
    // lower than 0.21 unless the caller changes minSize on the returned object.
    auto text = [&](ObjRef parent, const std::string& name, Vec3 at, const std::string& value,
                    const char* font, float size, Color color, TextAlign align, float fit) {
        ObjRef o = app.GetWorld().Create(name, parent);
        o->localPosition = at;
        o->text.emplace();
        o->text->text = value;
        o->text->font = font;
        o->text->size = size;
        o->text->color = color;
        o->text->align = align;
        o->text->fitWidth = fit;
        o->text->minSize = size * 0.7f;
        return o;
    };
    // Makes one picture child with the same scale on all axes; the band below overrides that scale
    // through the returned object.
    auto picture = [&](ObjRef parent, const std::string& name, Vec3 at, float scale,
                       const std::string& path, Color color) {
        ObjRef o = app.GetWorld().Create(name, parent);
        o->localPosition = at;
        o->localScale = {scale, scale, scale};
        o->picture.emplace();
        o->picture->path = path;
        o->picture->color = color;
        return o;
    };
    const Color ink = Color::Bytes(38, 50, 72, 255);
    // Rows and places follow the order of the vector, so the caller must pass the sides already
    // ranked.
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const Standing& side = sides[i];
        const std::string id = "EndSide" + std::to_string(i + 1);
        ObjRef row = app.GetWorld().Create(id, list);
        row->localPosition = {0, top - step * static_cast<float>(i), 0};
        // Every side on a band of its own, the human's in gold.
        picture(row, id + "Band", {0, 0, 0}, 1, "Images/UI/White",
                side.human ? Color::Bytes(255, 214, 90, 80) : Color::Bytes(214, 222, 236, 110))
            ->localScale = {104, step * 21, 1};
        text(row, id + "Place", {-2.0f, 0, 0}, std::to_string(i + 1) + ".", "Fonts/Title", 0.3f,
             ink, TextAlign::Center, 0.4f);
        // A partner's avatar needs room beside the first, so the first moves left from -1.55 to
        // -1.66 and the second goes to -1.4.
        const float face = side.partnerAvatar.empty() ? -1.55f : -1.66f;
        if (!side.avatar.empty())
            picture(row, id + "Avatar", {face, 0, 0}, 0.3f, side.avatar,
                    Color::Bytes(255, 255, 255));
        if (!side.partnerAvatar.empty())
            picture(row, id + "PartnerAvatar", {-1.4f, 0, 0}, 0.3f, side.partnerAvatar,
                    Color::Bytes(255, 255, 255));
        // The name starts further right when there are two avatars before it.
        const float nameAt = side.partnerAvatar.empty() ? -1.2f : -1.08f;
        if (side.partnerName.empty()) {
            // The width shrinks as the start moves right, so the name ends at 0.55 either way:
            // -1.2 with a width of 1.75, or -1.08 with 1.63. That keeps it clear of the score
            // centred at 0.95.
            text(row, id + "Name", {nameAt, 0.0f, 0}, side.name, "Fonts/Bold", 0.24f, ink,
                 TextAlign::Left, 1.95f + -1.2f - nameAt - 0.2f);
        } else {
            // Two names on one line would shrink past reading: one above the other.
            const float fit = 1.7f;
            // The smallest size is raised to 0.2, because the usual 70 per cent of 0.22 would
            // allow about 0.15.
            text(row, id + "Name", {nameAt, 0.14f, 0}, side.name + " &", "Fonts/Bold", 0.22f, ink,
                 TextAlign::Left, fit)
                ->text->minSize = 0.2f;
            text(row, id + "PartnerName", {nameAt, -0.14f, 0}, side.partnerName, "Fonts/Bold",
                 0.22f, ink, TextAlign::Left, fit)
                ->text->minSize = 0.2f;
        }
        // The colour follows the winner flag, not the place in the list, so several rows can show
        // the winning colour.
        text(row, id + "Score", {0.95f, 0, 0}, std::to_string(side.score), "Fonts/Title", 0.36f,
             side.winner ? WinColor() : LossColor(), TextAlign::Center, 0.9f);
        picture(row, id + "PistiBadge", {1.5f, 0, 0}, 0.13f,
                side.human ? "Images/UI/PistiBadgePlayer" : "Images/UI/PistiBadgeComp",
                Color::Bytes(255, 255, 255));
        text(row, id + "Pisti", {1.78f, 0, 0}, std::to_string(side.pistis), "Fonts/Bold", 0.22f,
             ink, TextAlign::Center, 0.4f);
    }
    (void)turkish;
}

void GameEndManager::DailyChallengeAction() {
    KeyValueStore& store = Store();
    const std::string day = Prefs::GetDayofChallenge(store);
    // No date selected: nothing to charge the pistis to and nothing to pay.
    if (day.empty()) return;
    // The day's own key holds the pistis still needed: with 5 left and 2 made, 3 are stored and
    // the challenge goes on.
    const int remaining = store.GetInt(day) - Run(*this).table.pistiPlayerCount;
    store.SetInt(day, remaining);
    store.Flush();
    // Extra pistis may take the count below zero, so the test is for zero or less rather than for
    // zero exactly.
    if (remaining > 0) return;
    const std::string wonDates = store.GetString(Prefs::kWonDates);
    // The count stays at or below zero after the win, so later matches on the same day get this
    // far too; the list of won dates stops a second payment.
    if (Prefs::DateListContains(wonDates, day)) return;

    // The same amount is credited here, counted up in the next line and written to the log below,
    // so all three must change together.
    Prefs::SetEarnCoins(store, 10000);
    BalanceCountUp::Paid(GetApp(), 10000, {}, "DailyChallengePanel");
    if (auto* reward = GetApp().FindComponent<DailyRewardManager>())
        reward->ShowDailyRewardPopup();
    else
        GetApp().GetLog().WarnOnce("GameEndManager.daily", "GameEndManager: no DailyRewardManager");
    // Adding the day marks it as paid, and it is also the change that RecordStatistics looks for,
    // so this must happen before the statistics are recorded.
    store.SetString(Prefs::kWonDates, wonDates + ", " + day);
    store.Flush();
    GetApp().GetLog().Info("Daily challenge " + day + " completed: 10000 coins");
}

}  // namespace pisti
