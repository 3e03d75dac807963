// SPDX-License-Identifier: GPL-3.0-or-later
#include "daily/DailyChallengeManager.h"

#include <array>

#include "daily/DaysManager.h"
#include "game/RunState.h"
#include "profile/UserPrefsContoller.h"

namespace pisti {

namespace {

using Prefs = UserPrefsContoller;

// Runs the daily challenge calendar: which month is shown, which day is being played and how many
// piştis that day still needs. The shown month lives in the run state's daily part, while the
// store keeps the selected day, a remaining count under each day's identifier, and the lists of
// registered and won dates. The early load phase sets the month to today's, the late phase selects
// today's date, and OnFrame then rewrites the labels from that state. The arrow handlers therefore
// only move the month and refresh the trophy and a cell.
constexpr std::array<const char*, 12> kMonthsTr = {"Ocak",  "Şubat",   "Mart",   "Nisan",
                                                   "Mayıs", "Haziran", "Temmuz", "Ağustos",
                                                   "Eylül", "Ekim",    "Kasım",  "Aralık"};
constexpr std::array<const char*, 12> kMonthsEn = {"January",   "February", "March",    "April",
                                                   "May",       "June",     "July",     "August",
                                                   "September", "October",  "November", "December"};

bool TurkishCulture(std::string_view culture) {
    return culture == "tr-TR";
}

void SetLabel(ObjRef& label, const std::string& text) {
    if (label && label->text) label->text->text = text;
}

}  // namespace

// Months count from 1, so 12 reads index 11; a month outside 1..12 gives an empty string instead
// of reading past the table.
std::string DailyChallengeManager::MonthName(int month, std::string_view culture) {
    if (month < 1 || month > 12) return "";
    return TurkishCulture(culture) ? kMonthsTr[month - 1] : kMonthsEn[month - 1];
}

// Works through UTF-8 text by hand, since the letters in kPairs take two bytes each. With tr-TR,
// "Nisan" becomes "NİSAN" and "Kasım" becomes "KASIM"; with any other culture a plain i becomes I.
std::string DailyChallengeManager::UpperCase(std::string_view text, std::string_view culture) {
    const bool turkish = TurkishCulture(culture);
    struct Pair {
        std::string_view lower, upper;
    };
    // The Turkish letters outside ASCII; dotless and dotted i follow the culture.
    static constexpr Pair kPairs[] = {{"ç", "Ç"}, {"ğ", "Ğ"}, {"ı", "I"},
                                      {"ö", "Ö"}, {"ş", "Ş"}, {"ü", "Ü"}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        // This test has to precede the ASCII range below, which would otherwise turn a Turkish i
        // into a dotless I.
        if (c == 'i' && turkish) {
            out += "İ";
            ++i;
            continue;
        }
        if (c >= 'a' && c <= 'z') {
            out += static_cast<char>(c - 'a' + 'A');
            ++i;
            continue;
        }
        bool mapped = false;
        for (const Pair& p : kPairs) {
            if (text.substr(i, p.lower.size()) == p.lower) {
                out += p.upper;
                i += p.lower.size();
                mapped = true;
                break;
            }
        }
        // Anything unmapped is copied one byte at a time, so capitals, digits and other multi-byte
        // letters come through unchanged.
        if (!mapped) out += text[i++];
    }
    return out;
}

std::string DailyChallengeManager::DisplayedDateText(int month, int year,
                                                     std::string_view culture) {
    std::string text = UpperCase(MonthName(month, culture), culture);
    text += ' ';
    text += std::to_string(year);
    return text;
}

// Makes a date the challenge day and returns its identifier. A date in neither list is also given
// its full target and registered.
std::string DailyChallengeManager::SelectDate(KeyValueStore& store, const Date& date) {
    Date day = date;
    // The calendar closes on "today's day" of the shown month, which a shorter month may
    // lack (31 March shown as February): hold it at the month's last day.
    const int last = DaysInMonth(day.year, day.month);
    if (day.day > last) day.day = last;
    if (day.day < 1) day.day = 1;
    const std::string id = Prefs::DayIdentifier(day);
    Prefs::SetDayofChallenge(store, id);
    // A date already registered or won keeps its stored count, so selecting a day with 2 piştis
    // left again leaves it at 2.
    if (!Prefs::DateListContains(store.GetString(Prefs::kWonDates), id) &&
        !Prefs::DateListContains(store.GetString(Prefs::kRegDates), id)) {
        StoreGroup registration(store);  // the date's target and its place in the list
        store.SetInt(id, kPistisPerDate);
        store.Flush();
        Prefs::AddToDateList(store, Prefs::kRegDates, day);
        store.Flush();
    }
    return id;
}

// Reads the count of whichever day is selected in the store, not of the month on show; zero
// already counts as completed.
bool DailyChallengeManager::SelectedDateCompleted(KeyValueStore& store) {
    return store.GetInt(Prefs::GetDayofChallenge(store)) <= 0;
}

bool DailyChallengeManager::IsWon(KeyValueStore& store, const std::string& dayIdentifier) {
    return Prefs::DateListContains(store.GetString(Prefs::kWonDates), dayIdentifier);
}

// January steps back into December of the year before: 2026-1 gives 2025-12.
DailyChallengeManager::YearMonth DailyChallengeManager::PreviousMonth(YearMonth shown) {
    return shown.month <= 1 ? YearMonth{shown.year - 1, 12}
                            : YearMonth{shown.year, shown.month - 1};
}

DailyChallengeManager::YearMonth DailyChallengeManager::NextMonth(YearMonth shown) {
    return shown.month >= 12 ? YearMonth{shown.year + 1, 1}
                             : YearMonth{shown.year, shown.month + 1};
}

// The calendar reaches back exactly twelve months: with today in December 2026, the limit is
// December 2025. The test is for equality, so it relies on the month moving one step at a time.
bool DailyChallengeManager::AtEarliestMonth(YearMonth shown, const Date& today) {
    return shown.month == today.month && shown.year == today.year - 1;
}

bool DailyChallengeManager::AtCurrentMonth(YearMonth shown, const Date& today) {
    return shown.month == today.month && shown.year == today.year;
}

// Set in the early phase, so a date selected by any component's late phase lands in the
// current month whatever the order of the screen's objects.
void DailyChallengeManager::OnLoadEarly() {
    auto& daily = Run(*this).daily;
    const Date today = GetApp().System().Today();
    daily.yearNum = today.year;
    daily.monthNum = today.month;
    daily.dayNum = today.day;
    daily.daysInMonth = DaysInMonth(today.year, today.month);
    // Lets the next TrophyAnimation call start the spins again.
    burstsSpinning_ = false;
}

// Needs the year, month and day that OnLoadEarly stored.
void DailyChallengeManager::OnLoadLate() {
    PickDayofChallenge(Run(*this).daily.dayNum);
    SelectTodayHighlight();
}

// The day is combined with the shown year and month, so after browsing it selects a day in that
// month, not necessarily today's date.
void DailyChallengeManager::PickDayofChallenge(int today) {
    auto& daily = Run(*this).daily;
    daily.rewardQuantity = kPistisPerDate;
    SelectDate(Store(), Date{daily.yearNum, daily.monthNum, today});
}

// The language is read from the store each frame, so a change reaches every label here without a
// separate notification. monthLanguage must be set before the date text is built, because it picks
// both the month name and the casing rules.
void DailyChallengeManager::OnFrame() {
    auto& daily = Run(*this).daily;
    KeyValueStore& store = Store();
    const bool turkish = Prefs::GetGameLanguage(store) == "TR";
    monthLanguage = turkish ? "tr-TR" : "en-GB";
    SetLabel(dailyChallengeTitle, turkish ? "GÜNLÜK GÖREV" : "DAILY CHALLENGE");
    SetLabel(playButtonText, turkish ? "OYNA" : "PLAY");
    if (playDailyChallengeText && playDailyChallengeText->text) {
        if (SelectedDateCompleted(store)) {
            playDailyChallengeText->text->text = turkish ? "GÜN TAMAMLANDI" : "DAY COMPLETED";
            playDailyChallengeText->text->color = Color::Bytes(79, 255, 121, 255);
        } else {
            playDailyChallengeText->text->text = turkish ? "TANE PİŞTİ YAP" : "PISTI AMOUNT";
            playDailyChallengeText->text->color = Color::Bytes(255, 255, 255, 255);
        }
    }
    SetLabel(displayedDate, DisplayedDateText(daily.monthNum, daily.yearNum, monthLanguage));
    daily.daysInMonth = DaysInMonth(daily.yearNum, daily.monthNum);
    CheckDailyPisti();
}

// Shows the selected day's remaining count on both labels. Zero is still printed as a number;
// below zero the labels go blank and the two ticks appear instead.
void DailyChallengeManager::CheckDailyPisti() {
    KeyValueStore& store = Store();
    const int remaining = store.GetInt(Prefs::GetDayofChallenge(store));
    const bool beyond = remaining < 0;
    const std::string text = beyond ? " " : std::to_string(remaining);
    for (ObjRef* label : {&dailyChallengeCount, &todayPistiCount}) {
        if (!*label) continue;
        // The count objects may carry their label on a child.
        GameObject* target = label->get();
        if (!target->text) {
            // Only direct children are searched, and the first with a text wins; if none has one,
            // the label is left alone.
            for (int i = 0; i < target->ChildCount(); ++i)
                if (ObjRef c = target->Child(i); c && c->text) {
                    target = c.get();
                    break;
                }
        }
        if (target->text) target->text->text = text;
    }
    for (ObjRef* mark : {&tick, &tickPopup})
        if (*mark) (*mark)->SetActive(beyond);
}

namespace {
// Each object is looked up by name and skipped when absent, so this can be called on a screen
// without the trophy popup.
void SetTrophy(App& app, const char* picture, Color burstA, Color burstB) {
    if (ObjRef trophy = app.Find("Trophy")) {
        // The picture is optional and has to exist before its path and colour are assigned.
        if (!trophy->picture) trophy->picture.emplace();
        trophy->picture->path = picture;
        trophy->picture->color = Color::Bytes(255, 255, 255, 255);
    }
    if (ObjRef a = app.Find("BurstA")) a->SetColor(burstA);
    if (ObjRef b = app.Find("BurstB")) b->SetColor(burstB);
}
}  // namespace

void DailyChallengeManager::TrophyStateTrue() {
    SetTrophy(GetApp(), "Images/DailyChallenge/TrophyOn", Color::Bytes(255, 191, 39, 120),
              Color::Bytes(255, 173, 36, 50));
}

void DailyChallengeManager::TrophyStateFalse() {
    SetTrophy(GetApp(), "Images/DailyChallenge/TrophyOff", Color::Bytes(85, 151, 255, 80),
              Color::Bytes(85, 151, 255, 30));
}

// The glow colours are reset on every call, but the rotation is started only once, as a second
// endless tween on the same object would add to the first.
void DailyChallengeManager::TrophyAnimation() {
    ObjRef a = GetApp().Find("BurstA");
    ObjRef b = GetApp().Find("BurstB");
    if (a) a->SetColor(Color::Bytes(85, 151, 255, 80));
    if (b) b->SetColor(Color::Bytes(85, 151, 255, 30));
    // One spin per screen, however often the popup opens.
    if (burstsSpinning_) return;
    burstsSpinning_ = true;
    struct Spin {
        ObjRef glow;
        float degrees, seconds;
    };
    // Each loop adds a small relative turn to where the last one ended. BurstA gains 1 degree per
    // 0.05 s, a full circle in 18 s; BurstB turns the other way at half that speed.
    for (const Spin& spin : {Spin{a, 1, 0.05f}, Spin{b, -1, 0.1f}}) {
        if (!spin.glow) continue;
        spin.glow->localRotation = {0, 0, 0};
        GetApp().Tweens().Play(RotateTo(spin.glow, {0, 0, spin.degrees}, spin.seconds)
                                   .SetRelative()
                                   .SetLoops(-1, LoopType::Incremental));
    }
}

// Puts the trophy back to its off look before the cell checks its dates, and asks just the one
// DaysManager that FindComponent returns.
void DailyChallengeManager::RedrawOneCell() {
    TrophyStateFalse();
    if (auto* cell = GetApp().FindComponent<DaysManager>()) cell->CheckDates();
}

// Steps the shown month back without selecting a date itself. At the limit the month stays put and
// the arrow fades to 80/255, about 0.31; the fade comes with the press that is refused, not with
// arrival at the limit.
void DailyChallengeManager::LeftArrow() {
    auto& daily = Run(*this).daily;
    const Date today = GetApp().System().Today();
    ObjRef arrow = GetApp().Find("LeftArrow");
    if (AtEarliestMonth({daily.yearNum, daily.monthNum}, today)) {
        if (arrow) arrow->SetAlpha(80.0f / 255.0f);
        return;
    }
    if (arrow) arrow->SetAlpha(1.0f);
    const YearMonth shown = PreviousMonth({daily.yearNum, daily.monthNum});
    daily.yearNum = shown.year;
    daily.monthNum = shown.month;
    daily.daysInMonth = DaysInMonth(shown.year, shown.month);
    RedrawOneCell();
}

// Mirrors LeftArrow with the current month as its limit, so future months cannot be shown. Each
// handler changes the alpha of its own arrow only.
void DailyChallengeManager::RightArrow() {
    auto& daily = Run(*this).daily;
    const Date today = GetApp().System().Today();
    ObjRef arrow = GetApp().Find("RightArrow");
    if (AtCurrentMonth({daily.yearNum, daily.monthNum}, today)) {
        if (arrow) arrow->SetAlpha(80.0f / 255.0f);
        return;
    }
    if (arrow) arrow->SetAlpha(1.0f);
    const YearMonth shown = NextMonth({daily.yearNum, daily.monthNum});
    daily.yearNum = shown.year;
    daily.monthNum = shown.month;
    daily.daysInMonth = DaysInMonth(shown.year, shown.month);
    RedrawOneCell();
}

// Sets the highlighted day in the run state without touching the store. The day is held to the
// shown month's length, so the 31st becomes 30 in April, matching the identifier SelectDate would
// produce.
void DailyChallengeManager::SelectTodayHighlight() {
    auto& daily = Run(*this).daily;
    Date day{daily.yearNum, daily.monthNum, GetApp().System().Today().day};
    const int last = DaysInMonth(day.year, day.month);
    if (day.day > last) day.day = last;
    daily.dayIdentity = Prefs::DayIdentifier(day);
}

// Takes the day number from the system clock, not from dayNum; SelectDate shortens it where the
// shown month has fewer days.
void DailyChallengeManager::SelectTodayInShownMonth() {
    PickDayofChallenge(GetApp().System().Today().day);
}

// The game type is stored even when the day is already won, but matchmaking opens only for a day
// missing from the won list. That list decides here, not the remaining count.
void DailyChallengeManager::PlayPastDates() {
    KeyValueStore& store = Store();
    Prefs::SetGameType(store, "Normal");
    if (!IsWon(store, Prefs::GetDayofChallenge(store))) GetApp().LoadScreen("MatchMakingPage");
}

}  // namespace pisti
