// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace pisti {

// Whether the locale variables name Turkish ("tr", "tr_TR.UTF-8", "tr@..."). As in POSIX, the
// first non-empty of LC_ALL, LC_MESSAGES and LANG decides.
bool IsTurkishLocale(std::string_view lcAll, std::string_view lcMessages, std::string_view lang);

// The same question asked of this process's environment.
bool SystemLanguageIsTurkish();

}  // namespace pisti
