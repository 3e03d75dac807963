// SPDX-License-Identifier: GPL-3.0-or-later
#include "daily/DailyTokenManager.h"

#include "game/PopupBounce.h"
#include "game/PopupQueue.h"
#include "profile/BalanceCountUp.h"
#include "profile/UserPrefsContoller.h"

namespace pisti {

namespace {
using Prefs = UserPrefsContoller;

// Decides at load whether a token gift is due, queues the series popup and the daily popup, and
// pays each gift when its turn comes. The state that outlasts a visit is in the store: one flag
// per series day ("0" unclaimed, "1" claimed) and the registration date of the last gift.
// OnLoadLate must take today's date first, since the due check, the stored date and the series
// display use it. ShowSeries opens the same series popup on demand from the stored flags and pays
// nothing.
void SetLabel(ObjRef& label, const char* text) {
    if (label && label->text) label->text->text = text;
}

}  // namespace

// The gift is withheld when all three registered parts are at or above today's. Registered on
// 15.3.2024: the same day and 14.3.2024 give false; 16.3.2024 gives true by the day, 1.4.2024 by
// the month (3 < 4) and 1.1.2025 by the year.
bool DailyTokenManager::IsGiftDay(int regDay, int regMonth, int regYear, int day, int month,
                                  int year) {
    return !(regYear >= year && regMonth >= month && regDay >= day);
}

void DailyTokenManager::OnLoadLate() {
    const Date today = GetApp().System().Today();
    thisDay = today.day;
    thisMonth = today.month;
    thisYear = today.year;
    GeneralText();
    CheckFirstDay();
    // Covers a series that ended on an earlier visit. When day seven is claimed during this one,
    // the popup's callback dims the button again after the claim.
    DimGiftButton();
}

void DailyTokenManager::DimGiftButton() {
    if (giftButton && Prefs::GetSevenDay(Store(), "DAY_SEVEN") != "0") giftButton->SetAlpha(0.5f);
}

// Series days count from 1 and the array from 0. A number outside 1-7 gives an empty reference,
// which callers must test for, just as for a cell left unset in content.
ObjRef DailyTokenManager::Cell(int seriesDay) const {
    const ObjRef cells[7] = {dayOne, dayTwo, dayThree, dayFour, dayFive, daySix, daySeven};
    return seriesDay >= 1 && seriesDay <= 7 ? cells[seriesDay - 1] : ObjRef{};
}

// An unset cell and a cell without the child end in the same warning. Its key holds the child's
// name but not the day, so several faulty cells report once per child.
void DailyTokenManager::ShowChild(int seriesDay, const char* child) {
    ObjRef cell = Cell(seriesDay);
    ObjRef mark = cell ? cell->FindChild(child) : ObjRef{};
    if (mark)
        mark->SetActive(true);
    else
        GetApp().GetLog().WarnOnce(std::string("DailyTokenManager.") + child,
                                   std::string("DailyTokenManager: a day cell lacks ") + child);
}

void DailyTokenManager::StoreRegDate() {
    KeyValueStore& store = Store();
    Prefs::SetRegStatement(store, "REG_DAY", thisDay);
    Prefs::SetRegStatement(store, "REG_MONTH", thisMonth);
    Prefs::SetRegStatement(store, "REG_YEAR", thisYear);
}

// Each gift is paid when its popup comes up, so the balance never runs ahead of the popup
// that explains it.
void DailyTokenManager::CheckFirstDay() {
    KeyValueStore& store = Store();
    // Read before queueing and captured by value, so the callback keeps to this decision even
    // though it changes the flag itself. On a first visit the registration date isn't consulted.
    const bool firstDay = Prefs::GetSevenDay(store, "DAY_ONE") == "0";
    if (!firstDay &&
        !IsGiftDay(Prefs::GetRegStatement(store, "REG_DAY"),
                   Prefs::GetRegStatement(store, "REG_MONTH"),
                   Prefs::GetRegStatement(store, "REG_YEAR"), thisDay, thisMonth, thisYear))
        return;
    InTurn(sevenDayPopup, 1, [firstDay](DailyTokenManager& m) {
        if (firstDay) {
            StoreGroup claim(m.Store());  // the day, its date and its tokens together
            Prefs::SetSevenDay(m.Store(), "DAY_ONE", "1");
            m.StoreRegDate();
            m.ShowChild(1, "TodayContainer");
            Prefs::SetEarnCoins(m.Store(), kSeriesTokens[0]);
            BalanceCountUp::Paid(m.GetApp(), kSeriesTokens[0], m.Cell(1));
            m.ShowSevenDay();
        } else {
            // The popup must open before the claim: ShowSevenDay does nothing once DAY_SEVEN is
            // set, so claiming first would pay the seventh day without showing it.
            m.ShowSevenDay();
            m.CheckSevenDay();
            m.DimGiftButton();
        }
    });
    InTurn(dailyTokenPopup, 2, [](DailyTokenManager& m) { m.ShowDailyToken(); });
}

void DailyTokenManager::InTurn(ObjRef popup, int rank,
                               std::function<void(DailyTokenManager&)> show) {
    // The callback holds a reference to the object instead of `this` and looks the component up
    // when its turn comes. If either is gone by then, the turn passes without a payment.
    PopupQueue::ShowInTurn(GetApp(), popup, rank, [ref = Self(), show = std::move(show)] {
        if (auto* manager = ref ? ref->GetComponent<DailyTokenManager>() : nullptr) show(*manager);
    });
}

void DailyTokenManager::CheckSevenDay() {
    KeyValueStore& store = Store();
    // Starts at 2 because CheckFirstDay claims day one. The first unclaimed day is paid and the
    // method returns, so one call advances the series by at most one day, and skipped calendar
    // days don't reset it. With days 1-3 claimed, n = 4 pays kSeriesTokens[3] = 25000, marks cells
    // 1-3 as past and cell 4 as today. There is no date check here; CheckFirstDay makes it before
    // queueing.
    for (int n = 2; n <= 7; ++n) {
        const char* key = Prefs::kSevenDays[n - 1];
        if (Prefs::GetSevenDay(store, key) != "0") continue;
        StoreGroup claim(store);
        Prefs::SetSevenDay(store, key, "1");
        StoreRegDate();
        for (int earlier = 1; earlier < n; ++earlier) ShowChild(earlier, "PastContainer");
        ShowChild(n, "TodayContainer");
        Prefs::SetEarnCoins(store, kSeriesTokens[n - 1]);
        BalanceCountUp::Paid(GetApp(), kSeriesTokens[n - 1], Cell(n));
        return;
    }
}

void DailyTokenManager::ShowSevenDay() {
    if (Prefs::GetSevenDay(Store(), "DAY_SEVEN") != "0") return;
    if (!sevenDayPopup) {
        GetApp().GetLog().WarnOnce("DailyTokenManager.sevenDayPopup",
                                   "DailyTokenManager: no sevenDayPopup");
        return;
    }
    if (sevenDayBlack) sevenDayBlack->SetActive(true);
    sevenDayPopup->SetActive(true);
    PlayPopupBounce(GetApp(), sevenDayPopup);
    SpinShine(sevenDayPopup);
}

// Pays kDailyTokens on each call without looking at the date, so callers must have established
// that a gift is due. A missing popup is logged but doesn't hold back the tokens.
void DailyTokenManager::ShowDailyToken() {
    KeyValueStore& store = Store();
    StoreGroup claim(store);
    if (dailyTokenPopup) {
        if (dailyTokenBlack) dailyTokenBlack->SetActive(true);
        dailyTokenPopup->SetActive(true);
        PlayPopupBounce(GetApp(), dailyTokenPopup);
        SpinShine(dailyTokenPopup);
    } else {
        GetApp().GetLog().WarnOnce("DailyTokenManager.dailyTokenPopup",
                                   "DailyTokenManager: no dailyTokenPopup");
    }
    Prefs::SetEarnCoins(store, kDailyTokens);
    ObjRef amount = dailyTokenPopup ? dailyTokenPopup->FindChild("DailyTokenAmount") : ObjRef{};
    // Without an amount label the popup itself stands in as the object handed to the count-up.
    BalanceCountUp::Paid(GetApp(), kDailyTokens, amount ? amount : dailyTokenPopup);
    // During the series the claim of a day stores the date. Once day seven is claimed
    // CheckSevenDay finds nothing to do, so the date is stored here; otherwise the daily gift
    // would be due again at the next load on the same day.
    if (Prefs::GetSevenDay(store, "DAY_SEVEN") == "1") StoreRegDate();
}

void DailyTokenManager::HideSevenDay() {
    StartRoutine(HideSevenDayIE());
}
void DailyTokenManager::HideDailyToken() {
    StartRoutine(HideDailyTokenIE());
}
Routine DailyTokenManager::HideSevenDayIE() {
    return HidePopupIE(sevenDayPopup, sevenDayBlack);
}
Routine DailyTokenManager::HideDailyTokenIE() {
    return HidePopupIE(dailyTokenPopup, dailyTokenBlack);
}

// The handles are taken by value because a coroutine keeps its parameters in its own frame, where
// they stay valid across the waits. The second wait matches the 0.2 + 0.2 s of closing animation.
Routine DailyTokenManager::HidePopupIE(ObjRef popup, ObjRef cover) {
    co_await Wait(0.1);
    if (popup) {
        Sequence close;
        close.Append(ScaleTo(popup, 1.8f, 0.2f)).Append(ScaleTo(popup, 0.0f, 0.2f));
        GetApp().Tweens().Play(std::move(close));
    }
    co_await Wait(0.4);
    if (cover) cover->SetActive(false);
    if (popup) popup->SetActive(false);
}

void DailyTokenManager::RewardButton() {
    // The advertisement service pays its reward itself; nothing is added here.
    GetApp().CallIfPresent("AdsManager", "ShowRewardedAd");
    // Runs whether or not an advertisement component was there to take the call, so the popup
    // closes either way.
    HideDailyToken();
}

// The gold shine behind a gift turns slowly while its popup is up; started once per screen.
void DailyTokenManager::SpinShine(ObjRef popup) {
    // A reference into the array, so setting it below is remembered for this popup. Slot 0 belongs
    // to the series popup and slot 1 to the daily one. If the shine isn't found the flag stays
    // false and the next showing tries again. The popup must not be empty; both callers test it
    // first.
    bool& spinning = spinning_[popup == sevenDayPopup ? 0 : 1];
    ObjRef shine = popup->FindChild("Shine");
    if (spinning || !shine) return;
    spinning = true;
    GetApp().Tweens().Play(
        RotateTo(shine, {0, 0, 1}, 0.05f).SetRelative().SetLoops(-1, LoopType::Incremental));
}

void DailyTokenManager::ShowSeries() {
    KeyValueStore& store = Store();
    if (Prefs::GetSevenDay(store, "DAY_SEVEN") != "0") return;
    // The last day claimed is today's when the gift was registered today.
    const bool claimedToday = Prefs::GetRegStatement(store, "REG_DAY") == thisDay &&
                              Prefs::GetRegStatement(store, "REG_MONTH") == thisMonth &&
                              Prefs::GetRegStatement(store, "REG_YEAR") == thisYear;
    // Counts the unbroken run of claimed days from day one; the test against 7 comes first to keep
    // the index inside the table.
    int claimed = 0;
    while (claimed < 7 && Prefs::GetSevenDay(store, Prefs::kSevenDays[claimed]) == "1") ++claimed;
    // With three days claimed and the last one registered today, cells 1 and 2 show as past and
    // cell 3 as today; on a later day all three are past. Both marks are set explicitly, so a mark
    // left from an earlier showing is corrected.
    for (int n = 1; n <= claimed; ++n) {
        const bool today = claimedToday && n == claimed;
        ObjRef cell = Cell(n);
        if (!cell) continue;
        if (ObjRef past = cell->FindChild("PastContainer")) past->SetActive(!today);
        if (ObjRef mark = cell->FindChild("TodayContainer")) mark->SetActive(today);
    }
    ShowSevenDay();
}

void DailyTokenManager::GeneralText() {
    const bool turkish = Prefs::GetGameLanguage(Store()) == "TR";
    static constexpr const char* kTr[7] = {"GÜN1", "GÜN2", "GÜN3", "GÜN4", "GÜN5", "GÜN6", "GÜN7"};
    static constexpr const char* kEn[7] = {"DAY1", "DAY2", "DAY3", "DAY4", "DAY5", "DAY6", "DAY7"};
    for (int n = 1; n <= 7; ++n) {
        ObjRef cell = Cell(n);
        ObjRef text = cell ? cell->FindChild("DayText") : ObjRef{};
        if (text && text->text) text->text->text = turkish ? kTr[n - 1] : kEn[n - 1];
    }
    SetLabel(sevenDayTitle, turkish ? "GÜNLÜK JETON" : "DAILY TOKEN");
    SetLabel(dailyTokenTitle, turkish ? "GÜNLÜK JETON" : "DAILY TOKEN");
    SetLabel(sevenDayButton, turkish ? "YÜKLE" : "CLAIM");
    SetLabel(dailyTokenButton, turkish ? "YÜKLE" : "CLAIM");
    SetLabel(watchAndLearn, turkish ? "İZLE KAZAN" : "WATCH & EARN");
}

}  // namespace pisti
