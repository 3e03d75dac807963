// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pisti {

// One value of a settings choice: what comes after it, its icon and its two labels.
struct SettingsChoice {
    std::string_view value;
    std::string_view next;
    std::string_view icon;
    std::string_view labelTR;
    std::string_view labelENG;
};

// The choices of the settings popup, in their cycling order.
std::span<const SettingsChoice> BackgroundChoices();  // "Bg Color"
std::span<const SettingsChoice> ThemeChoices();       // "Game Theme"
std::span<const SettingsChoice> CardStyleChoices();   // "Card Style"
std::span<const SettingsChoice> CardColorChoices();   // "Card Color"

// The entry of `value`, or nothing for a value outside the list.
const SettingsChoice* FindChoice(std::span<const SettingsChoice> choices, std::string_view value);
// The value after `value` in its cycle; nothing for a value outside the list.
std::optional<std::string> NextChoice(std::span<const SettingsChoice> choices,
                                      std::string_view value);
// "M01".."M15", "F01".."F15", back to "M01"; nothing for any other id.
std::optional<std::string> NextAvatar(std::string_view avatar);
// "TR" <-> "ENG"; nothing for any other value.
std::optional<std::string> NextLanguage(std::string_view language);
// The label of a choice in the stored language: Turkish for "TR", otherwise English.
std::string_view ChoiceLabel(const SettingsChoice& choice, std::string_view language);

}  // namespace pisti
