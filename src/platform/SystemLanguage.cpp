// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SystemLanguage.h"

#include <cstdlib>

namespace pisti {

namespace {

// Decides whether the user's locale is Turkish by taking the first non-empty of three environment
// variables and testing its language part without regard to case.
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A locale name is language[_territory][.codeset][@modifier]; only the language counts.
bool NamesTurkish(std::string_view locale) {
    if (locale.size() < 2 || AsciiLower(locale[0]) != 't' || AsciiLower(locale[1]) != 'r') {
        return false;
    }
    if (locale.size() == 2) return true;
    const char next = locale[2];
    // Without a separator here a longer language code would match: "trv" is refused, while
    // "TR_tr.UTF-8" passes.
    return next == '_' || next == '-' || next == '.' || next == '@';
}

std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

}  // namespace

bool IsTurkishLocale(std::string_view lcAll, std::string_view lcMessages, std::string_view lang) {
    for (std::string_view value : {lcAll, lcMessages, lang}) {
        // The first non-empty value settles it, so LC_ALL="C" answers false even when LANG is
        // "tr_TR".
        if (!value.empty()) return NamesTurkish(value);
    }
    return false;
}

bool SystemLanguageIsTurkish() {
    return IsTurkishLocale(Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG"));
}

}  // namespace pisti
