// SPDX-License-Identifier: GPL-3.0-or-later
#include "tournament/DivisonManager.h"

#include "profile/NumberText.h"
#include "profile/UserPrefsContoller.h"
#include "tournament/CoinsManager.h"
#include "tournament/PageObjects.h"
#include "tournament/SelectedDivison.h"
#include "tournament/TournamentPageTranslations.h"

namespace pisti {

using Prefs = UserPrefsContoller;

namespace {

// Draws one division tile and handles its selection, reading coins, stages and the chosen division
// from the store. Loading fills the tile's texts, then sets its locked, open or running look, and
// then refreshes the group titles and the highlight, which belong to the whole page. A tap stores
// the tile's division, moves the highlight and rewrites the play button, or only explains the
// missing coins.
const Color kWhite = Color::Bytes(255, 255, 255, 255);
const Color kGrey = Color::Bytes(80, 80, 80, 255);
// White at alpha 0: a cleared marker stays active and is shown again by colour alone.
const Color kClear = Color::Bytes(255, 255, 255, 0);

struct GroupTitle {
    const char* prefix;  // "Ama" gives "AmaTitleContainer", "AmaLeftCorner", ...
    // A group is four divisions in a row from here: 1 to 4, 5 to 8 or 9 to 12.
    int firstDivision;
    int threshold;
};
// Evaluated in this order.
constexpr GroupTitle kGroupTitles[] = {{"Master", 9, 100000}, {"Pro", 5, 5000}, {"Ama", 1, 1}};

}  // namespace

// Stage 0 and stages above 3 give nothing, and the caller then leaves the label as it is.
std::optional<std::string> DivisonManager::StageLabel(int stage, std::string_view language) {
    const bool turkish = language == "TR";
    if (!turkish && language != "ENG") return std::nullopt;
    switch (stage) {
        case 1:
            return page::Pick(turkish, "ÇEYREK FİNAL", "QUARTER FINAL");
        case 2:
            return page::Pick(turkish, "YARI FİNAL", "SEMİ FINAL");
        case 3:
            return page::Pick(turkish, "FİNAL", "FINAL");
        default:
            return std::nullopt;
    }
}

std::optional<std::string> DivisonManager::PlayButtonLabel(int stage, std::string_view language) {
    const bool turkish = language == "TR";
    if (!turkish && language != "ENG") return std::nullopt;
    if (stage <= 0) return page::Pick(turkish, "TURNUVAYA BAŞLA", "START TOURNAMENT");
    return page::Pick(turkish, "DEVAM ET", "CONTINUE");
}

bool DivisonManager::GroupLit(KeyValueStore& store, int firstDivision, int threshold) {
    // Pro starts at 5, so DIV5_STAGE to DIV8_STAGE are read. One run under way lights the group
    // even with no coins; without a run, 5000 coins light it and 4999 do not.
    for (int division = firstDivision; division < firstDivision + 4; ++division)
        if (Prefs::GetDivisonStage(store, "DIV" + std::to_string(division) + "_STAGE") > 0)
            return true;
    return Prefs::GetCoinsAmount(store) >= threshold;
}

DivisonManager* DivisonManager::CurrentTile(App& app) {
    ObjRef tile = app.Find(Prefs::GetTournamentDivison(app.Store()));
    // Null when no object has the stored name or it carries no DivisonManager, so callers must
    // check.
    return tile ? tile->GetComponent<DivisonManager>() : nullptr;
}

void DivisonManager::WritePlayButton(App& app, int stage) {
    const auto label = PlayButtonLabel(stage, Prefs::GetGameLanguage(app.Store()));
    // In a language without a label the button keeps its present text.
    if (label) page::SetText(app, app.Find("PlayButtonText"), "PlayButtonText", *label);
}

std::string DivisonManager::StageKeyOfTile() const {
    return Prefs::StageKey(Object().Name());
}

void DivisonManager::OnLoadLate() {
    ShowTileInfo();
    CompetenceCheck();
    TitleCheck();
    SelectedDivisonManager();
}

// The tile's badge, fee and top prize follow its settings, so the content cannot disagree.
void DivisonManager::ShowTileInfo() {
    if (ObjRef badge = Object().FindChild("RightCornerBadge"); badge && badge->picture)
        badge->picture->path = "Images/UI/DivisionBadge" + std::to_string(divisonRank);
    if (ObjRef fee = Object().FindPath("FeeRow/FeeAmount"); fee && fee->text) {
        const bool turkish = Prefs::GetGameLanguage(Store()) == "TR";
        fee->text->text = entryFee > 0 ? FormatAmount(entryFee)
                                       : std::string(page::Pick(turkish, "ÜCRETSİZ", "FREE"));
    }
    // Four ranks share one picture: rank 4 gives 3 / 4 = 0, Amateur, rank 5 gives 1 and rank 12
    // gives 2. The range check on the rank keeps the index inside this array.
    static const char* const kGroupArt[] = {"Amateur", "Professional", "Master"};
    if (ObjRef icon = Object().FindPath("PrizeRow/PrizeIcon");
        icon && icon->picture && divisonRank >= 1 && divisonRank <= 12)
        icon->picture->path =
            std::string("Images/UI/PrizeCoins") + kGroupArt[(divisonRank - 1) / 4];
    if (ObjRef prize = Object().FindPath("PrizeRow/PrizeAmount"); prize && prize->text) {
        // The prize is read from the table that RunCase pays from, so the tile and the payout
        // agree.
        if (auto amount = CoinsManager::PayoutFor(StageKeyOfTile(), CoinsManager::Payout::FinalWin))
            prize->text->text = FormatAmount(*amount);
    }
}

void DivisonManager::CompetenceCheck() {
    App& app = GetApp();
    KeyValueStore& store = Store();
    const int coins = Prefs::GetCoinsAmount(store);
    const int stage = Prefs::GetDivisonStage(store, StageKeyOfTile());
    const std::string name = Object().Name();
    const ObjRef badge = Object().FindChild("RightCornerBadge");
    const ObjRef cover = Object().FindChild("DivCover");
    // With a fee of 500 and 300 coins, stage 0 locks the tile, while stage 2 keeps it open because
    // that run has already begun.
    const bool locked = IsLocked(coins, entryFee, stage);
    // A locked tile shows its lock in place of the prize.
    if (ObjRef lockIcon = Object().FindChild("LockIcon")) lockIcon->SetActive(locked);
    if (ObjRef prizeRow = Object().FindChild("PrizeRow")) prizeRow->SetActive(!locked);
    // The badge's own number sinks under the dark cover with the rest of the tile; it is
    // written again above the cover, light enough to read.
    if (ObjRef rank = Object().FindChild("LockedRank")) {
        rank->SetActive(locked);
        if (rank->text) rank->text->text = std::to_string(divisonRank);
    }

    // The locked look is complete here; the return keeps the open colours below from overwriting
    // it.
    if (locked) {
        page::SetColor(app, badge, name + "/RightCornerBadge", kGrey);
        page::SetColor(app, cover, name + "/DivCover", Color::Bytes(0, 0, 0, 180));
        page::SetActive(app, stageBar, name + ".stageBar", false);
        return;
    }
    page::SetColor(app, badge, name + "/RightCornerBadge", kWhite);
    page::SetColor(app, cover, name + "/DivCover", Color::Bytes(0, 0, 0, 0));
    // Open but not started: the fee row stays and the stage bar is hidden.
    if (stage <= 0) {
        page::SetActive(app, stageBar, name + ".stageBar", false);
        return;
    }
    page::SetColor(app, stageBar, name + ".stageBar", kWhite);
    // The bar takes the place of the fee, which a run under way no longer asks for.
    if (ObjRef feeRow = Object().FindChild("FeeRow")) feeRow->SetActive(false);
    if (const auto label = StageLabel(stage, Prefs::GetGameLanguage(store)))
        page::SetText(app, stageId, name + ".stageId", *label);
}

void DivisonManager::TitleCheck() {
    App& app = GetApp();
    // Object names are joined from prefix and part, as in "ProLeftCorner". Every tile repeats this
    // work when it loads, with the same result for the same store.
    for (const GroupTitle& group : kGroupTitles) {
        const Color color =
            GroupLit(Store(), group.firstDivision, group.threshold) ? kWhite : kGrey;
        const std::string prefix = group.prefix;
        for (const char* part : {"TitleContainer", "LeftCorner", "RightCorner", "TitleText"}) {
            const std::string objectName = prefix + part;
            page::SetColor(app, app.Find(objectName), objectName, color);
        }
    }
}

void DivisonManager::ClearSelection(App& app) {
    for (SelectedDivison* marker : app.GetWorld().FindComponents<SelectedDivison>(true))
        if (marker->Object().picture) marker->Object().picture->color = kClear;
}

void DivisonManager::SelectedDivisonManager() {
    App& app = GetApp();
    // Clearing first leaves one highlight on the page, however many tiles run this while loading.
    ClearSelection(app);
    DivisonManager* current = CurrentTile(app);
    ObjRef highlighted;
    if (current) {
        const int stage = Prefs::GetDivisonStage(Store(), current->StageKeyOfTile());
        // A run under way keeps its division highlighted even when the balance has dropped below
        // the fee.
        if (Prefs::GetCoinsAmount(Store()) >= current->entryFee || stage > 0)
            highlighted = current->Object().FindChild("SelectedCover");
    }
    // A stored division that has become locked is not highlighted; the first one is.
    if (!highlighted) {
        ObjRef first = app.Find("Div1");
        if (first) highlighted = first->FindChild("SelectedCover");
    }
    page::SetColor(app, highlighted, "SelectedCover", kWhite);
}

// A short press of the tile answers the finger; it ends at the tile's own scale.
void DivisonManager::Press() {
    // The scale is taken once, at the first press. Taken again during a running press it could be
    // the shrunken 0.94, and the tile would end smaller after each quick tap.
    if (!restScale_) restScale_ = Object().localScale;
    const Vec3 rest = *restScale_;
    Sequence press;
    press.Append(ScaleTo(Self(), Vec3{rest.x * 0.94f, rest.y * 0.94f, rest.z}, 0.07f))
        .Append(ScaleTo(Self(), rest, 0.12f));
    GetApp().Tweens().Play(std::move(press));
}

bool DivisonManager::OnTap() {
    App& app = GetApp();
    KeyValueStore& store = Store();
    const int stage = Prefs::GetDivisonStage(store, StageKeyOfTile());
    // A tile with a run under way can be selected whatever the balance, since only a new run needs
    // the fee.
    if (Prefs::GetCoinsAmount(store) < entryFee && stage <= 0) {
        // Nothing changes; the page only says why.
        if (auto* texts = app.FindComponent<TournamentPageTranslations>())
            texts->NotEnoughCoins(entryFee);
        return true;
    }
    Prefs::SetTournamentDivison(store, std::to_string(divisonRank));
    Press();
    // All markers are cleared before this tile's cover is coloured; the other way round the new
    // highlight would be wiped too.
    ClearSelection(app);
    page::SetColor(app, Object().FindChild("SelectedCover"), Object().Name() + "/SelectedCover",
                   kWhite);
    // The stage is this tile's own, so the button offers to start or to continue the division just
    // tapped.
    WritePlayButton(app, stage);
    return true;
}

}  // namespace pisti
