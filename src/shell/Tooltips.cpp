// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Tooltips.h"

#include <algorithm>
#include <cmath>

#include "platform/KeyboardFocus.h"
#include "profile/UserPrefsContoller.h"
#include "table/TableLookup.h"

namespace pisti {

namespace {

struct TipText {
    std::string_view object;
    const char* turkish;
    const char* english;
};

// Icon-only buttons, by object name. The same name on two screens means the same thing.
constexpr TipText kTips[] = {
    {"CalendarButton", "Günlük görev takvimi", "Daily challenge calendar"},
    {"GiftButton", "Günlük hediye serisi", "Daily gift series"},
    {"SupportUsPageButton", "Bizi destekle", "Support us"},
    {"RewardedAdButton", "Reklam izle, jeton kazan", "Watch an ad, earn tokens"},
    {"StatsButton", "İstatistikler", "Statistics"},
    {"PlayerCountersTap", "İstatistikler", "Statistics"},
    {"RulesButton", "Nasıl oynanır?", "How to play"},
    {"SettingsRulesButton", "Nasıl oynanır?", "How to play"},
    {"QuitButton", "Oyundan çık", "Quit the game"},
    {"SettingsButton", "Ayarlar", "Settings"},
    {"AvatarNext", "Sonraki avatar", "Next avatar"},
    {"SettingPlayerAvatar", "Sonraki avatar", "Next avatar"},
    {"OpponentButton", "Bilgisayarın ustalığı", "How well the computer plays"},
    {"TableButton", "Masa: oyuncular ve hedef puan", "Table: players and target score"},
    {"LeftArrow", "Önceki ay", "Previous month"},
    {"RightArrow", "Sonraki ay", "Next month"},
    {"HomeInGame", "Ana sayfa", "Home"},
    {"NewGameInGame", "Yeni oyun", "New game"},
    {"BackButton", "Ana sayfa", "Home"},
    {"EndHomeButton", "Ana sayfa", "Home"},
};

constexpr float kTextSize = 0.22f;   // 15 pixels at 1280x720
constexpr float kCharWidth = 0.41f;  // of the text size: a generous average for the bold font
constexpr float kPadX = 0.2f, kPadY = 0.09f, kRimWidth = 0.025f;
constexpr float kGap = 0.14f;                 // between the button and its tip (the notch spans it)
constexpr float kNotch = 0.15f;               // side of the square turned into the notch
constexpr float kMargin = 0.12f;              // between the tip and the window's edge
constexpr float kWhiteUnits = 8.0f / 200.0f;  // Images/UI/White: 8 pixels at 200 a unit
constexpr Vec2 kEndSize{40.0f / 200.0f, 90.0f / 200.0f};  // Images/UI/TooltipLeft, -Right

std::size_t Characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace

std::string Tooltips::TextFor(std::string_view objectName, KeyValueStore& store) {
    const bool turkish = UserPrefsContoller::GetGameLanguage(store) == "TR";
    // These two say what they are set to now.
    if (objectName == "SoundButton" || objectName == "GameSound") {
        const bool on = UserPrefsContoller::GetMasterVolume(store) != 0.0f;
        if (turkish) return on ? "Ses açık" : "Ses kapalı";
        return on ? "Sound on" : "Sound off";
    }
    if (objectName == "LanguageButton") return turkish ? "Dil: Türkçe" : "Language: English";
    for (const TipText& tip : kTips)
        if (tip.object == objectName) return turkish ? tip.turkish : tip.english;
    return {};
}

bool Tooltips::HasTip(const GameObject* object) const {
    return object && !TextFor(object->Name(), Store()).empty();
}

void Tooltips::OnLoadEarly() {
    if (tip) tip->SetActive(false);
}

void Tooltips::OnFrame() {
    App& app = GetApp();
    World& world = app.GetWorld();
    const InputLook& look = app.Look();

    // A press (mouse, finger or key) puts the tip away until the pointer and focus leave.
    if (GameObject* down = world.Get(look.pressed)) pressed_ = down->Ref();
    if (app.PointerHeld()) {
        StopAllRoutines();
        wanted_ = {};
        Hide();
        return;
    }

    ObjRef want;
    bool byFocus = false;
    if (GameObject* focused = world.Get(look.focused); HasTip(focused)) {
        want = focused->Ref();
        byFocus = true;
    } else if (GameObject* hovered = world.Get(look.hovered); HasTip(hovered)) {
        want = hovered->Ref();
    }
    // The look lags a frame: while it still shows the press, the pointer has not left.
    if (!look.pressed && want != pressed_) pressed_ = {};
    if (want && want == pressed_) want = {};

    if (want != wanted_) {
        wanted_ = want;
        StopAllRoutines();
        Hide();
        if (want && byFocus)
            Show(want);
        else if (want)
            StartRoutine(ShowLaterIE(want));
        return;
    }
    // The button may move under its tip (a window resized into the wide arrangement).
    if (shownFor_ && shownFor_->WorldPosition() != shownAt_) Place(shownFor_);
}

Routine Tooltips::ShowLaterIE(ObjRef target) {
    co_await Wait(delay);
    if (target && target == wanted_) Show(target);
}

void Tooltips::Show(ObjRef target) {
    if (!tip || !target || !Place(target)) return;
    tip->SetActive(true);
    GetApp().GetWorld().BringToFront(tip);
    shownFor_ = target;
}

bool Tooltips::Place(ObjRef target) {
    App& app = GetApp();
    const std::string text = TextFor(target->Name(), Store());
    if (text.empty()) return false;

    const float width = static_cast<float>(Characters(text)) * kTextSize * kCharWidth + 2 * kPadX;
    const float height = kTextSize + 2 * kPadY;
    const ViewArea& view = app.View();

    // Above the button; below it when the window's top edge is too near.
    const Vec3 at = target->WorldPosition();
    const Vec3 scale = target->WorldScale();
    const Vec2 size = app.WorldSize(*target).value_or(Vec2{0.5f, 0.5f});
    const float halfButton = std::fabs(size.y * scale.y) / 2;
    float y = at.y + halfButton + kGap + height / 2;
    const bool below = y + height / 2 > view.halfHeight - kMargin;
    if (below) y = at.y - halfButton - kGap - height / 2;
    const float limit = std::max(0.0f, view.halfWidth - kMargin - width / 2);
    const float x = std::clamp(at.x, -limit, limit);

    tip->localPosition = {x, y, 0};
    // Rounded ends and a plain middle that runs under their straight part.
    const float outerWidth = width + 2 * kRimWidth, outerHeight = height + 2 * kRimWidth;
    const float endScale = outerHeight / kEndSize.y;
    const float endWidth = kEndSize.x * endScale;
    for (auto [end, side] : {std::pair{endLeft, -1.0f}, std::pair{endRight, 1.0f}}) {
        if (!end) continue;
        end->localPosition = {side * (outerWidth / 2 - endWidth / 2), 0, 0};
        end->localScale = {endScale, endScale, 1};
    }
    const float middle = std::max(0.0f, outerWidth - 2 * endWidth) + endWidth;
    if (rim) rim->localScale = {middle / kWhiteUnits, outerHeight / kWhiteUnits, 1};
    if (plate) plate->localScale = {middle / kWhiteUnits, height / kWhiteUnits, 1};
    // The notch points at the button, wherever the window's edge pushed the plate.
    const float notchRoom = std::max(0.0f, outerWidth / 2 - endWidth - 0.05f);
    const float notchX = std::clamp(at.x - x, -notchRoom, notchRoom);
    const float notchY = below ? height / 2 : -height / 2;
    for (auto [notch, side] :
         {std::pair{notchRim, kNotch + 2 * kRimWidth}, std::pair{notchFill, kNotch}}) {
        if (!notch) continue;
        notch->localPosition = {notchX, notchY, 0};
        notch->localRotation = {0, 0, 45};
        notch->localScale = {side / kWhiteUnits, side / kWhiteUnits, 1};
    }
    if (label) {
        SetLabel(label, text);
        if (label->text) {
            label->text->size = kTextSize;
            label->text->fitWidth = width - 2 * kPadX + 0.1f;  // never past the plate
        }
    }
    shownAt_ = at;
    return true;
}

void Tooltips::Hide() {
    shownFor_ = {};
    if (tip && tip->ActiveSelf()) tip->SetActive(false);
}

}  // namespace pisti
