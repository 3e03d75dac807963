// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile/SettingsChoices.h"

#include <array>

namespace pisti {

namespace {
// Holds the value tables of the settings popup and the functions that step through them. Each
// entry names its successor, so a cycle follows the next strings and not the array order; the last
// entry points back to the first to close the ring. Avatars and languages have no table and are
// stepped by rule. A value that is not recognised yields nothing, which leaves the decision to the
// caller.
constexpr std::array<SettingsChoice, 10> kBackgrounds{{
    {"BgGreen", "BgBlue", "Images/SettingPopup/BgGreen", "Yeşil", "Green"},
    {"BgBlue", "BgRed", "Images/SettingPopup/BgBlue", "Mavi", "Blue"},
    {"BgRed", "BgBlack", "Images/SettingPopup/BgRed", "Kırmızı", "Red"},
    {"BgBlack", "BgBlackWhite", "Images/SettingPopup/BgBlack", "Siyah", "Black"},
    {"BgBlackWhite", "BgYellowBlue", "Images/SettingPopup/BgBlackWhite", "Siyah-Beyaz",
     "Black-White"},
    {"BgYellowBlue", "BgYellowRed", "Images/SettingPopup/BgYellowBlue", "Sarı-Lacivert",
     "Yellow-Blue"},
    {"BgYellowRed", "BgPurpleBlue", "Images/SettingPopup/BgYellowRed", "Sarı-Kırmızı",
     "Yellow-Red"},
    {"BgPurpleBlue", "BgGreenWhite", "Images/SettingPopup/BgPurpleBlue", "Bordo-Mavi",
     "Purple-Blue"},
    {"BgGreenWhite", "BgBlueOrange", "Images/SettingPopup/BgGreenWhite", "Yeşil-Beyaz",
     "Green-White"},
    {"BgBlueOrange", "BgGreen", "Images/SettingPopup/BgBlueOrange", "Turuncu-Mavi", "Orange-Blue"},
}};

// The icon path is written out because it does not follow from the value: "Brown" goes with
// "BrownTheme". A new entry needs the array size raised and its neighbour's next changed as well.
constexpr std::array<SettingsChoice, 3> kThemes{{
    {"Brown", "Gold", "Images/SettingPopup/BrownTheme", "Kahverengi", "Brown"},
    {"Gold", "Red", "Images/SettingPopup/GoldTheme", "Altın", "Gold"},
    {"Red", "Brown", "Images/SettingPopup/RedTheme", "Kırmızı", "Red"},
}};

constexpr std::array<SettingsChoice, 2> kCardStyles{{
    {"Classic", "Modern", "Images/SettingPopup/CardClassic", "Klasik", "Classic"},
    {"Modern", "Classic", "Images/SettingPopup/CardModern", "Modern", "Modern"},
}};

constexpr std::array<SettingsChoice, 5> kCardColors{{
    {"BlueBackOfCard", "RedBackOfCard", "Images/SettingPopup/CardBlue", "Mavi", "Blue"},
    {"RedBackOfCard", "GreenBackOfCard", "Images/SettingPopup/CardRed", "Kırmızı", "Red"},
    {"GreenBackOfCard", "BlackBackOfCard", "Images/SettingPopup/CardGreen", "Yeşil", "Green"},
    {"BlackBackOfCard", "YellowBackOfCard", "Images/SettingPopup/CardBlack", "Siyah", "Black"},
    {"YellowBackOfCard", "BlueBackOfCard", "Images/SettingPopup/CardYellow", "Sarı", "Yellow"},
}};

constexpr int kAvatarsPerLetter = 15;

// The number of an avatar id "M01".."M15" / "F01".."F15", or 0 for anything else.
int AvatarNumber(std::string_view avatar) {
    // The length is checked first because the lines below read positions 1 and 2. The letter is
    // not examined here; NextAvatar does that.
    if (avatar.size() != 3) return 0;
    if (avatar[1] < '0' || avatar[1] > '9' || avatar[2] < '0' || avatar[2] > '9') return 0;
    // "M07" gives 0 * 10 + 7 = 7, while "M00" and "M16" fall outside the range and give 0.
    const int number = (avatar[1] - '0') * 10 + (avatar[2] - '0');
    return number >= 1 && number <= kAvatarsPerLetter ? number : 0;
}

std::string AvatarId(char letter, int number) {
    std::string id(1, letter);
    // Pads to two digits, 9 to "M09" and 10 to "M10", the only form AvatarNumber accepts.
    if (number < 10) id += '0';
    id += std::to_string(number);
    return id;
}
}  // namespace

// The span refers to a constant table that exists for the whole run, so entries found through it
// may be kept by pointer.
std::span<const SettingsChoice> BackgroundChoices() {
    return kBackgrounds;
}
std::span<const SettingsChoice> ThemeChoices() {
    return kThemes;
}
std::span<const SettingsChoice> CardStyleChoices() {
    return kCardStyles;
}
std::span<const SettingsChoice> CardColorChoices() {
    return kCardColors;
}

const SettingsChoice* FindChoice(std::span<const SettingsChoice> choices, std::string_view value) {
    for (const SettingsChoice& choice : choices)
        if (choice.value == value) return &choice;
    return nullptr;
}

std::optional<std::string> NextChoice(std::span<const SettingsChoice> choices,
                                      std::string_view value) {
    const SettingsChoice* choice = FindChoice(choices, value);
    if (!choice) return std::nullopt;
    return std::string(choice->next);
}

std::optional<std::string> NextAvatar(std::string_view avatar) {
    const int number = AvatarNumber(avatar);
    // The number is tested first, so the letter is read only from an id already known to have
    // three characters.
    if (number == 0 || (avatar[0] != 'M' && avatar[0] != 'F')) return std::nullopt;
    if (number < kAvatarsPerLetter) return AvatarId(avatar[0], number + 1);
    // Past the last number the letter switches and counting restarts: "M15" gives "F01", and "F15"
    // gives "M01".
    return AvatarId(avatar[0] == 'M' ? 'F' : 'M', 1);
}

std::optional<std::string> NextLanguage(std::string_view language) {
    if (language == "TR") return std::string("ENG");
    if (language == "ENG") return std::string("TR");
    return std::nullopt;
}

std::string_view ChoiceLabel(const SettingsChoice& choice, std::string_view language) {
    return language == "TR" ? choice.labelTR : choice.labelENG;
}

}  // namespace pisti
